#include "logic/Orders/ControlBase.h"

namespace logic::cmd::control {

void ControlBase::Serialize(kv::Archive& ar) {
  ar.Member("m_prolonged", m_prolonged);
}

}  // namespace logic::cmd::control
