#include "logic/Orders/ControlBase.h"

namespace logic::cmd::control {

namespace {
const bool g_executerRegistered =
    kv::PatternFactory<Evaluation>::getInstance().Register<eval::Executer<ControlBase>>("Executer_ControlBase");
}  // namespace

void ControlBase::Serialize(kv::Archive& ar) {
  (void)g_executerRegistered;
  ar.Member("m_prolonged", m_prolonged);
}

}  // namespace logic::cmd::control
