#include "logic/Orders/CompanyOrderCommands.h"

#include "zorez/Log/kvLog.h"

namespace logic::cmd::control {

namespace {

void NotBuiltYet(const char* name) { kv::kvLog::WarningA("%s: not built yet", name); }

}  // namespace

bool CompanyCommand::IsAdmittedFrom(const ControlSender& sender) const {
  return sender.host;
}

bool MoveCompaniesToPoint::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }
bool RotateCompanies::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }
bool AttackGround::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }
bool FortificationOccupy::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }
bool FortificationLeave::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }
bool TransportUnloading::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }

void MoveCompaniesToPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Member("m_companies", m_companies)
      .Member("m_bIgnoreEnemies", m_bIgnoreEnemies)
      .Member("m_layout", m_layout)
      .Member("m_waypoints", m_waypoints)
      .Member("m_sTempShape", m_sTempShape)
      .Member("m_fSpeedLimit", m_fSpeedLimit)
      .Member("m_bIgnoreCommonSpeed", m_bIgnoreCommonSpeed);
}
void MoveCompaniesToPoint::Apply(CombatState&) { NotBuiltYet("MoveCompaniesToPoint"); }

void RotateCompanies::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_companies", m_companies).Member("m_fDirection", m_fDirection);
}
void RotateCompanies::Apply(CombatState&) { NotBuiltYet("RotateCompanies"); }

void ChangeLayout::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_companies", m_companies).Member("m_nLayout", m_nLayout);
}

void CancelAllOrders::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_companies", m_companies);
}
void CancelAllOrders::Apply(CombatState&) { NotBuiltYet("CancelAllOrders"); }

void AttackEnemy::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Member("m_companies", m_companies)
      .Member("m_enemies", m_enemies)
      .Member("m_bIgnoreEnemies", m_bIgnoreEnemies)
      .Member("m_bLeaveFortification", m_bLeaveFortification)
      .Member("m_bIgnoreCommonSpeed", m_bIgnoreCommonSpeed);
}
void AttackEnemy::Apply(CombatState&) { NotBuiltYet("AttackEnemy"); }

void AttackGround::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_companies", m_companies).Member("m_point", m_point);
}
void AttackGround::Apply(CombatState&) { NotBuiltYet("AttackGround"); }

void FortificationOccupy::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Member("m_companies", m_companies)
      .Member("m_point", m_point)
      .Member("m_nFortID", m_nFortID)
      .Member("m_bIgnoreEnemies", m_bIgnoreEnemies);
}
void FortificationOccupy::Apply(CombatState&) { NotBuiltYet("FortificationOccupy"); }

void FortificationLeave::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_companies", m_companies).Member("m_layout", m_layout);
}
void FortificationLeave::Apply(CombatState&) { NotBuiltYet("FortificationLeave"); }

void TransportLoading::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_companies", m_companies);
}
void TransportLoading::Apply(CombatState&) { NotBuiltYet("TransportLoading"); }

void TransportUnloading::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_companies", m_companies).Member("m_layout", m_layout);
}
void TransportUnloading::Apply(CombatState&) { NotBuiltYet("TransportUnloading"); }

void ChangeAntiaircraftMode::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_companies", m_companies).Member("m_bEnable", m_bEnable);
}
void ChangeAntiaircraftMode::Apply(CombatState&) { NotBuiltYet("ChangeAntiaircraftMode"); }

void Idle::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_combatantID", m_combatantID).Member("m_bRelease", m_bRelease);
}
void Idle::Apply(CombatState&) { NotBuiltYet("Idle"); }

void ModifyPosition::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_companyID", m_companyID).Member("m_position", m_position);
}
void ModifyPosition::Apply(CombatState&) { NotBuiltYet("ModifyPosition"); }

}  // namespace logic::cmd::control
