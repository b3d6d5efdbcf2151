#include "logic/Tactics/MovementTaskForces.h"

#include "logic/Combat/Company.h"
#include "logic/Movement/Mover.h"
#include "logic/Orders/Shape.h"

namespace logic::taskforce {

void MovementBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<TaskForce>(*this);
  ar.Member("m_Destination", m_Destination)
      .Member("m_bIgnoreEnemies", m_bIgnoreEnemies)
      .Member("m_MovingUnits", m_MovingUnits);
}

void MovementBase::Start() {}
void MovementBase::Step(CombatState&) {}
std::unique_ptr<TaskForce> MovementBase::Split(const std::vector<int32_t>& companyIDs) {
  return TaskForce::Split(companyIDs);
}
void MovementBase::CreateMoverSquad(const Company&) {}
void MovementBase::CreateAttackerSquad(const Company&) {}
void MovementBase::SelectUnitStates() {}
TaskForce::StateChooser MovementBase::ChooseState(bool, bool, bool, int32_t& value) {
  value = 0;
  return nullptr;
}

void Movement::Serialize(kv::Archive& ar) {
  ar.BaseClass<MovementBase>(*this);
  ar.Member("m_bPreferBackward", m_bPreferBackward)
      .Member("m_nForcedMoverFlags", m_nForcedMoverFlags)
      .Member("m_sTempShape", m_sTempShape)
      .Member("m_IntermediatePoints", m_IntermediatePoints)
      .Member("m_fSpeedLimit", m_fSpeedLimit)
      .Member("m_bIgnoreCommonSpeed", m_bIgnoreCommonSpeed);
}

void Movement::Start() {}
void Movement::Step(CombatState&) {}
bool Movement::isSameType(const TaskForce* other) const { return TaskForce::isSameType(other); }
void Movement::UpdateOrderCompletion() {}
void Movement::RemoveCompany(int32_t companyID) { MovementBase::RemoveCompany(companyID); }
void Movement::TakeOver(TaskForce*) {}
std::unique_ptr<TaskForce> Movement::Split(const std::vector<int32_t>& companyIDs) {
  return MovementBase::Split(companyIDs);
}
kv::kvString& Movement::GetDebugName(kv::kvString& out) const { return MovementBase::GetDebugName(out); }
void Movement::CreateMoverSquad(const Company&) {}
void Movement::CreateAttackerSquad(const Company&) {}
void Movement::ApplyCommonSpeed() {}

void Default::Serialize(kv::Archive& ar) { ar.BaseClass<MovementBase>(*this); }

void Rotate::Serialize(kv::Archive& ar) {
  ar.BaseClass<MovementBase>(*this);
  ar.Member("m_CompanyFinishedTime", m_CompanyFinishedTime).Member("m_fDirection", m_fDirection);
}

void Rotate::Start() {}
bool Rotate::isSameType(const TaskForce* other) const { return TaskForce::isSameType(other); }
void Rotate::UpdateOrderCompletion() {}
std::unique_ptr<TaskForce> Rotate::Split(const std::vector<int32_t>& companyIDs) {
  return MovementBase::Split(companyIDs);
}
void Rotate::CreateAttackerSquad(const Company&) {}

std::unique_ptr<squad::Mover> MakeFormationMover(const Company&, const Shape&, const std::list<MapPoint2>&) {
  return nullptr;
}
order::OrderBase* CurrentOrderOf(const Company&) { return nullptr; }

}  // namespace logic::taskforce
