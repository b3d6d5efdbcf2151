#include "logic/Tactics/Attackers.h"

#include "zorez/Log/kvLog.h"

namespace logic::squad {

namespace {
void NotBuilt(const char* what) { kv::kvLog::ErrorA("%s - not built yet", what); }
}  // namespace

void AttackerBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<SquadBase>(*this);
  ar.Member("m_enemycompanies", m_enemycompanies).Member("m_enemies", m_enemies).Member("m_bIgnoreEnemies", m_bIgnoreEnemies);
}
void AttackerBase::AddEnemyCompany(int32_t) { NotBuilt("AttackerBase::AddEnemyCompany"); }
void AttackerSimple::Serialize(kv::Archive& ar) {
  ar.BaseClass<AttackerBase>(*this);
  ar.Member("m_bHasEnemies", m_bHasEnemies).Member("m_tTargetsSetTime", m_tTargetsSetTime);
}
void AttackerSimple::RemoveMissingUnits() { SquadBase::RemoveMissingUnits(); }
void AttackerSimple::Stop() { NotBuilt("AttackerSimple::Stop"); }
bool AttackerSimple::IsFinished() const { return true; }
void AttackerSimple::AddUnit(int32_t) { NotBuilt("AttackerSimple::AddUnit"); }
void AttackerSimple::UpdateTargets() { NotBuilt("AttackerSimple::UpdateTargets"); }
void AttackerSimple::UpdateUnitTargets(Unit&) {}
void AttackerSimple::FindEnemiesAround(std::vector<int32_t>& out, const Unit&) const { out.clear(); }
float AttackerSimple::TargetScore(const Unit&, const WeaponData&, int32_t, bool) const { return 0.0f; }
void OnceAttacker::Serialize(kv::Archive& ar) {
  ar.BaseClass<AttackerSimple>(*this);
  ar.Member("m_UnitLastShot", m_UnitLastShot);
}
void OnceAttacker::Step(CombatState&) {}
void OnceAttacker::Prepare() { NotBuilt("OnceAttacker::Prepare"); }
bool OnceAttacker::IsFinished() const { return true; }
int32_t OnceAttacker::WatchedWeapon(const Unit&) { return 0; }
void AttackerInSector::Serialize(kv::Archive& ar) {
  ar.BaseClass<AttackerSimple>(*this);
  ar.Member("m_fDirection", m_fDirection);
}
void AttackerInSector::FindEnemiesAround(std::vector<int32_t>& out, const Unit&) const { out.clear(); }

}  // namespace logic::squad
