// The computer player's questions about the battle. They read only the combat state (tables in
// ascending id order, a combatant's companies in its own order), so every client answers alike.
#include <algorithm>
#include <set>
#include <utility>

#include "logic/AI/AIHelper.h"
#include "logic/AI/CommonAIData.h"
#include "logic/AI/ScriptGroups.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic {

namespace {

// The starting value of both nearest-enemy searches, and the answer of GetDistanceToEnemy when no
// enemy unit exists. Scripts see this number, so changing it changes what they must compare with.
constexpr float kNoEnemy = 1e10f;

// A missing battle and an unknown id both end as null, so the queries built on it need one test
// for the two cases.
const Company* CompanyOf(int32_t id) {
  const CombatState* battle = GetCurrentCombatState();
  return battle != nullptr ? battle->GetCompany(id) : nullptr;
}

// The callers pass looked-up pointers straight in and read the company right after a true answer,
// without a null test of their own; they count on this filter to turn null away.
bool Counted(const Company* company) { return Company::IsOtherCombatants(company); }

// Every requested bit must be set, not just one: for bits 5, state 7 passes, while state 4 gives 4
// & 5 = 4 and fails.
bool HasAll(const Company& company, uint32_t bits) { return (company.m_companyState & bits) == bits; }

float Distance(float ax, float ay, float bx, float by) { return FloatLength(ax - bx, ay - by); }

}  // namespace

bool AIHelper::IsEnemyOf(int32_t combatantId) const {
  const CombatState* battle = GetCurrentCombatState();
  // Without a battle nobody is an enemy. A caller that negates the answer must therefore test the
  // battle itself, as GetMyValue does.
  return battle != nullptr && battle->AreEnemies(m_nCombatantID, combatantId);
}

// --- enemy positions and strength ----------------------------------------------------------------

float AIHelper::GetDistanceToEnemy(float x, float y) const {
  const CombatState* battle = GetCurrentCombatState();
  float best = kNoEnemy;
  if (battle == nullptr) return best;
  // The search goes over units, not companies, and does not apply Counted, so an enemy unit
  // matters here even if its company is left out of the value sums.
  for (const auto& [id, unit] : battle->m_units) {
    if (unit == nullptr || !IsEnemyOf(unit->getCombatantId())) continue;
    best = std::min(best, Distance(x, y, unit->m_position.x, unit->m_position.y));
  }
  return best;
}

int32_t AIHelper::GetNearestEnemy(float x, float y) const {
  const CombatState* battle = GetCurrentCombatState();
  if (battle == nullptr) return -1;
  float best = kNoEnemy;
  int32_t nearest = -1;
  for (const auto& [id, unit] : battle->m_units) {
    if (unit == nullptr || !IsEnemyOf(unit->getCombatantId())) continue;
    const float distance = Distance(x, y, unit->m_position.x, unit->m_position.y);
    if (distance < best) {  // an equal distance keeps the earlier unit
      best = distance;
      // The answer is the company of the nearest unit, not the unit's id. The company's centre may
      // be farther away than that of another enemy company.
      nearest = unit->m_companyID;
    }
  }
  return nearest;
}

float AIHelper::GetMyValue() const {
  const CombatState* battle = GetCurrentCombatState();
  float sum = 0.0f;
  if (battle == nullptr) return sum;
  // The test is for not being an enemy rather than for ownership, so companies of combatants
  // friendly to the helper's add to the sum as well.
  for (const auto& [id, company] : battle->m_companies)
    if (Counted(company) && !IsEnemyOf(company->m_combatantID)) sum += company->GetStrength();
  return sum;
}

std::vector<int32_t> AIHelper::CompaniesInZone(const CombatState& battle, const CommonAIData& aiData,
                                               int32_t combatantId, int32_t zone, bool enemy) {
  std::vector<int32_t> ids;
  for (const auto& [id, company] : battle.m_companies) {
    // One comparison serves both questions: with enemy true only the enemies' companies stay, with
    // enemy false only the others.
    if (!Counted(company) || battle.AreEnemies(combatantId, company->m_combatantID) != enemy) continue;
    // Only the centre is tested. A company with some units inside the zone and its centre outside
    // is left out here, though GetZoneCompanies lists it.
    const Position centre = company->GetCenterAndDirection();
    if (aiData.IsPointInZone({centre.x, centre.y}, zone)) ids.push_back(company->m_companyID);
  }
  return ids;
}

std::vector<int32_t> AIHelper::GetCompaniesInZone(int32_t zone, bool enemy) const {
  const CombatState* battle = GetCurrentCombatState();
  // Both pointers are dereferenced in the call below; a helper made without shared AI data answers
  // with an empty list for any zone.
  if (battle == nullptr || m_pCommonAIData == nullptr) return {};
  return CompaniesInZone(*battle, *m_pCommonAIData, m_nCombatantID, zone, enemy);
}

float AIHelper::GetEnemyValueInZone(int32_t zone) const {
  float sum = 0.0f;
  // The ids were just collected from the same battle, with nothing changed in between, so the
  // lookup is used without a null test.
  for (int32_t id : GetCompaniesInZone(zone, true)) sum += CompanyOf(id)->GetStrength();
  return sum;
}

float AIHelper::GetMyValueInZone(int32_t zone) const {
  float sum = 0.0f;
  for (int32_t id : GetCompaniesInZone(zone, false)) sum += CompanyOf(id)->GetStrength();
  return sum;
}

float AIHelper::GetCompaniesValue(const LogicGroup& group) const {
  const CombatState* battle = GetCurrentCombatState();
  float sum = 0.0f;
  if (battle == nullptr) return sum;
  // Ownership is not asked: an enemy company that the script put into the group adds its strength
  // too.
  for (const Company* company : group.GetCompanies(*battle))
    if (Counted(company)) sum += company->GetStrength();
  return sum;
}

// The value is that of a single unit and is not multiplied by the unit count: a prototype of ten
// units worth 5 each gives 5.
float GetCompanyValueByName(const kv::kvString& name) {
  const CompanyPrototype* prototype = GetCompanyPrototype(name);
  return prototype != nullptr ? prototype->GetPrimaryUnitPrototype()->value : 0.0f;
}

// --- companies -----------------------------------------------------------------------------------

bool AIHelper::IsCompany(int32_t id) const { return Counted(CompanyOf(id)); }

bool AIHelper::IsEnemyCompany(int32_t id) const {
  const Company* company = CompanyOf(id);
  // Counted is not applied, so a company that IsCompany refuses can still be reported as an enemy
  // here.
  return company != nullptr && IsEnemyOf(company->m_combatantID);
}

bool AIHelper::IsEnemyCombatant(int32_t combatantId) const { return IsEnemyOf(combatantId); }

bool AIHelper::IsInTransport(int32_t id) const {
  const Company* company = CompanyOf(id);
  // Both state bits must be set and bit 0x20 clear. With 0x20 set the company is neither in
  // transport by this query nor out of it by the next one.
  return company != nullptr && HasAll(*company, Company::kStateLinked | Company::kStateLoading) &&
         (company->m_companyState & 0x20u) == 0;
}

bool AIHelper::IsOutOfTransport(int32_t id) const {
  const Company* company = CompanyOf(id);
  // This is not the negation of IsInTransport: it ignores bit 0x20, and an unknown id answers true
  // here and false there. A script that waits for unloading thus also stops waiting when the
  // company is gone.
  return company == nullptr || !HasAll(*company, Company::kStateLinked | Company::kStateLoading);
}

bool AIHelper::IsInFortification(int32_t id) const {
  const Company* company = CompanyOf(id);
  // The linked bit also appears in the transport queries, so it does not suffice alone; bit 0x1
  // beside it makes the answer about a fortification.
  return company != nullptr && HasAll(*company, Company::kStateLinked | 0x1u);
}

bool AIHelper::IsCompanyOf(int32_t id, int32_t combatantId) const {
  const Company* company = CompanyOf(id);
  return company != nullptr && company->m_combatantID == combatantId;
}

common::PointT<float> AIHelper::GetCompanyCenter(int32_t id) const {
  const Company* company = CompanyOf(id);
  if (company == nullptr) return {kNoValue, kNoValue};
  const Position centre = company->GetCenterAndDirection();
  return {centre.x, centre.y};
}

common::PointT<float> AIHelper::GetZoneCenter(int32_t zone) const {
  if (m_pCommonAIData == nullptr) return {CommonAIData::kNoCentre, CommonAIData::kNoCentre};
  return m_pCommonAIData->GetZoneCenter(zone);
}

float AIHelper::GetCompanyLastFireTime(int32_t id) const {
  const Company* company = CompanyOf(id);
  const CombatState* battle = GetCurrentCombatState();
  if (company == nullptr || battle == nullptr) return kNoValue;
  // Zero doubles as the mark for no shot yet, so only a shot time above 0 ms counts as a value at
  // the end.
  int32_t latest = 0;
  for (int32_t unitID : company->m_units) {
    const Unit* unit = battle->GetUnit(unitID);
    if (unit == nullptr) continue;
    const auto& mounts = unit->getPrototype()->getDefaultStateInfo().m_weapons;
    // The first mount of the default state names the weapon slot; a unit type without mounts there
    // falls back to slot 0.
    const int32_t slot = mounts.empty() ? 0 : mounts.front().weaponID;
    // The slot indexes the unit's own weapon data, which may be shorter than the prototype
    // suggests. The negative test must come first, since the cast would turn -1 into a huge index.
    if (slot < 0 || static_cast<size_t>(slot) >= unit->m_WeaponsData.size()) continue;
    latest = std::max(latest, unit->m_WeaponsData[static_cast<size_t>(slot)].lastShotTime);
  }
  // Shot times are kept in milliseconds: 12500 becomes 12.5 s.
  return latest > 0 ? static_cast<float>(latest) * 0.001f : kNoValue;
}

kv::kvString AIHelper::GetCompanyType(int32_t id) const {
  const Company* company = CompanyOf(id);
  return company != nullptr ? company->GetPrototype()->type : kv::kvString(u"CT_UNKNOWN");
}

kv::kvString AIHelper::GetCompanyName(int32_t id) const {
  const Company* company = CompanyOf(id);
  return company != nullptr ? company->GetPrototype()->name : kv::kvString(u"noname");
}

const CompanyPrototype* AIHelper::GetCompanyPrototype(int32_t id) const {
  const Company* company = CompanyOf(id);
  // The namespace qualifier is needed: inside the class the plain name finds this member, which
  // takes an id, and hides the free function that takes a name.
  return company != nullptr ? company->GetPrototype() : logic::GetCompanyPrototype(kv::kvString(), true);
}

int32_t AIHelper::GetCompanyByTag(int32_t tag) const {
  const CombatState* battle = GetCurrentCombatState();
  const Combatant* combatant = battle != nullptr ? battle->GetCombatant(m_nCombatantID) : nullptr;
  if (combatant == nullptr) return -1;
  // Only the helper's own combatant is searched. Tags are handed out before their companies exist,
  // so -1 may just mean not yet. The first tag of combatant 3 is (3 << 16) | 0 = 196608.
  for (int32_t id : combatant->m_companies) {
    const Company* company = battle->GetCompany(id);
    if (company != nullptr && company->m_Tag == tag) return id;
  }
  return -1;
}

// --- combatants and lists of companies -----------------------------------------------------------

kv::kvString AIHelper::GetCombatantRace(int32_t combatantId) const {
  const CombatState* battle = GetCurrentCombatState();
  const Combatant* combatant = battle != nullptr ? battle->GetCombatant(combatantId) : nullptr;
  return combatant != nullptr ? combatant->GetRace()->name : kv::kvString(u"noname");
}

std::vector<int32_t> AIHelper::GetCombatantCompanies(int32_t combatantId) const {
  const CombatState* battle = GetCurrentCombatState();
  const Combatant* combatant = battle != nullptr ? battle->GetCombatant(combatantId) : nullptr;
  std::vector<int32_t> ids;
  if (combatant == nullptr) return ids;
  // The ids come in the order of the combatant's own list, which need not be ascending, unlike the
  // answers of the zone queries.
  for (int32_t id : combatant->m_companies)
    if (Counted(battle->GetCompany(id))) ids.push_back(id);
  return ids;
}

std::vector<int32_t> AIHelper::GetCombatantTeam(int32_t combatantId) const {
  const CombatState* battle = GetCurrentCombatState();
  const Combatant* given = battle != nullptr ? battle->GetCombatant(combatantId) : nullptr;
  std::vector<int32_t> ids;
  if (given == nullptr) return ids;
  const int32_t flagged = battle->FirstCombatantWithFlag1();
  for (const auto& [id, combatant] : battle->m_combatants) {
    // The flagged combatant is skipped before the enemy test, so it is missing even from its own
    // team's list.
    if (combatant == nullptr || combatant->m_combatantID == flagged) continue;
    // Enmity is asked from the given combatant's side, not the helper's, so a script can ask for
    // the team of an opponent.
    if (!given->IsEnemy(combatant->m_combatantID)) ids.push_back(combatant->m_combatantID);
  }
  return ids;
}

std::vector<int32_t> AIHelper::GetZoneCompanies(int32_t zone) const {
  const CombatState* battle = GetCurrentCombatState();
  std::vector<int32_t> ids;
  if (battle == nullptr || m_pCommonAIData == nullptr) return ids;
  for (const auto& [id, company] : battle->m_companies) {
    if (!Counted(company)) continue;
    // One unit inside is enough, and the search stops there, so a company enters the list once
    // however many of its units are in the zone.
    const bool inside = std::any_of(company->m_units.begin(), company->m_units.end(), [&](int32_t unitID) {
      const Unit* unit = battle->GetUnit(unitID);
      return unit != nullptr && m_pCommonAIData->IsPointInZone({unit->m_position.x, unit->m_position.y}, zone);
    });
    if (inside) ids.push_back(company->m_companyID);
  }
  return ids;
}

std::vector<int32_t> AIHelper::GetAroundCompanies(float x, float y, float radius) const {
  const CombatState* battle = GetCurrentCombatState();
  std::vector<int32_t> ids;
  if (battle == nullptr) return ids;
  // The radius loses its fraction before the comparison: 10.9 becomes 10, so a unit at 10.5 is
  // outside. The limit itself is inside, so a unit at exactly 10 counts.
  const float reach = static_cast<float>(TruncToInt32(radius));
  for (const auto& [id, company] : battle->m_companies) {
    if (!Counted(company)) continue;
    const bool near = std::any_of(company->m_units.begin(), company->m_units.end(), [&](int32_t unitID) {
      const Unit* unit = battle->GetUnit(unitID);
      return unit != nullptr && Distance(x, y, unit->m_position.x, unit->m_position.y) <= reach;
    });
    if (near) ids.push_back(company->m_companyID);
  }
  return ids;
}

std::vector<int32_t> AIHelper::JoinGroup(int32_t companyId, float distance) const {
  const CombatState* battle = GetCurrentCombatState();
  const Company* start = battle != nullptr ? battle->GetCompany(companyId) : nullptr;
  if (start == nullptr) return {};
  const Combatant* owner = battle->GetCombatant(start->m_combatantID);
  // The distance is truncated as well, but here the limit is outside: 5.7 becomes 5, and a centre
  // exactly 5 away does not join.
  const float reach = static_cast<float>(TruncToInt32(distance));
  // The set marks the companies already taken, which ends the walk, and its order makes the answer
  // ascending. The start goes in first so that it cannot join again through a neighbour.
  std::set<int32_t> joined{companyId};
  if (owner == nullptr) return {companyId};
  // Depth first without recursion: each frame is a company and the place reached in its owner's
  // list; a company that joins is visited at once, before the rest of the list.
  std::vector<std::pair<Position, std::list<int32_t>::const_iterator>> stack;
  stack.emplace_back(start->GetCenterAndDirection(), owner->m_companies.begin());
  while (!stack.empty()) {
    // These are references into the stack's last frame. The emplace_back at the end of the loop
    // may move the frames, so nothing may use centre or next after it.
    auto& [centre, next] = stack.back();
    if (next == owner->m_companies.end()) {
      stack.pop_back();
      continue;
    }
    // The iterator stored in the frame moves on before any test below can skip the company;
    // otherwise the same entry would be read again without end.
    const Company* other = battle->GetCompany(*next++);
    if (!Counted(other) || joined.count(other->m_companyID) != 0) continue;
    const Position at = other->GetCenterAndDirection();
    // The distance is measured from the company of the current frame, not from the start. With a
    // reach of 10 and centres at x = 0, 8 and 16, the third joins through the second although it
    // is 16 from the first.
    if (!(Distance(centre.x, centre.y, at.x, at.y) < reach)) continue;
    joined.insert(other->m_companyID);
    // The new frame scans the list from its beginning, because a company that was too far from an
    // earlier centre may be near this one.
    stack.emplace_back(at, owner->m_companies.begin());
  }
  return {joined.begin(), joined.end()};
}

// --- map, zones, fortifications and control points -----------------------------------------------

int32_t AIHelper::GetNearestFortification(float x, float y) const {
  const CombatState* battle = GetCurrentCombatState();
  if (battle == nullptr || battle->m_poFortificationManager == nullptr) return -1;
  return battle->m_poFortificationManager->findNearestFortificationId({x, y});
}

int32_t AIHelper::GetNearestControlPoint(float x, float y) const {
  const CombatState* battle = GetCurrentCombatState();
  if (battle == nullptr || battle->m_scenarioTracker == nullptr) return -1;
  return battle->m_scenarioTracker->findControlPointAt(x, y);
}

int32_t AIHelper::GetControlPointOwner(int32_t controlPointId) const {
  const CombatState* battle = GetCurrentCombatState();
  if (battle == nullptr || battle->m_scenarioTracker == nullptr) return -1;
  const ControlPoint* point = battle->m_scenarioTracker->getControlPoint(controlPointId);
  // The answer -1 also stands for a missing battle, a missing tracker and an unknown point; the
  // script cannot tell these cases apart.
  return point != nullptr ? point->owner : -1;
}

std::vector<int32_t> AIHelper::GetCombatantControlPointIDs(int32_t combatantId) const {
  const CombatState* battle = GetCurrentCombatState();
  std::vector<int32_t> ids;
  if (battle == nullptr || battle->m_scenarioTracker == nullptr) return ids;
  const ScenarioTracker& tracker = *battle->m_scenarioTracker;
  // Points are matched by team, not by owner, so one held by another member of the combatant's
  // team is listed too.
  const int32_t team = tracker.getTeamId(combatantId);
  for (int32_t id : tracker.getControlPointIds()) {
    const ControlPoint* point = tracker.getControlPoint(id);
    if (point != nullptr && tracker.getTeamId(point->owner) == team) ids.push_back(id);
  }
  return ids;
}

int32_t AIHelper::GetDecorationHP(const kv::kvString& tag) const {
  const CombatState* battle = GetCurrentCombatState();
  if (battle == nullptr || battle->m_grid == nullptr) return 0;
  // The tag is first turned into an entity id and then into the entity. No entity gives 0, the
  // same answer as an entity whose hit points are 0.
  const Grid::MapEntityData* entity = battle->m_grid->findMapEntity(battle->m_grid->getTaggedEntityID(tag));
  return entity != nullptr ? entity->HP : 0;
}

}  // namespace logic
