#include "logic/Tactics/ActivityTaskForces.h"

namespace logic::taskforce {

void CancelActivity::Serialize(kv::Archive& ar) { ar.BaseClass<TaskForce>(*this); }
void CancelActivity::Start() {}
void CancelActivity::UpdateOrderCompletion() {}

void Idle::Serialize(kv::Archive& ar) { ar.BaseClass<CancelActivity>(*this); }
void Idle::UpdateOrderCompletion() {}

void NeutralBehaviour::Serialize(kv::Archive& ar) { ar.BaseClass<TaskForce>(*this); }
void NeutralBehaviour::UpdateOrderCompletion() {}

}  // namespace logic::taskforce
