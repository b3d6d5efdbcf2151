#include "logic/Orders/ControlBase.h"

#include <algorithm>

namespace logic::cmd::control {

bool ControlSender::Commands(int32_t combatantID) const {
  return std::find(combatants.begin(), combatants.end(), combatantID) != combatants.end();
}

void ControlBase::Serialize(kv::Archive& ar) {
  ar.Member("m_prolonged", m_prolonged);
}

}  // namespace logic::cmd::control
