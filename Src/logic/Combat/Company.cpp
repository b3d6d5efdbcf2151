/*
 * Keeps a company's unit list in step with the units' own company ids and answers questions about
 * the company from its units' present condition. Units are stored as ids and looked up through the
 * current combat state at each query, so nothing is cached between calls. Ids that find no unit
 * are left out of the sums and counts. Several answers, such as the map layer, the default weapon
 * and the strength, depend on getUnitPrototype and therefore on which unit stands first in the
 * list.
 */
#include "logic/Combat/Company.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic {

namespace {

Unit* FindUnit(int32_t unitID) {
  CombatState* state = GetCurrentCombatState();
  // No current battle gives the same answer as an unknown id, so callers need only one null test.
  return state ? state->GetUnit(unitID) : nullptr;
}

// The units of the list that exist, in list order.
std::vector<const Unit*> UnitsOf(const std::list<int32_t>& ids) {
  std::vector<const Unit*> units;
  units.reserve(ids.size());
  for (int32_t id : ids)
    if (const Unit* unit = FindUnit(id)) units.push_back(unit);
  return units;
}

}  // namespace

bool Company::SetPrototype(const CompanyPrototype* prototype) {
  if (prototype == nullptr) return false;
  m_pPrototype = prototype;
  return true;
}

void Company::SetRegularUnitCount(int32_t n) { m_regularUnitCount = n >= 1 ? n : 1; }

void Company::ChangeState(uint32_t set, uint32_t clear) {
  // Registered once, on the first call, and reused for every company after that.
  static const int32_t kChangeState = RegisterLogicMessageName(u"CS::Company::ChangeState");
  // Clearing comes before setting, so a bit named in both masks ends up set. State 0x402 with set
  // 0x4 and clear 0x6 becomes 0x400, then 0x404.
  m_companyState = (m_companyState & ~clear) | set;
  PostLogicMessage(kChangeState);
}

void Company::SetTransportCompany(int32_t companyID, bool alsoLast) {
  m_transportCompany = companyID;
  // Lets the current link be dropped while the last one is remembered: after 7 with alsoLast and
  // then -1 without it, m_transportCompany is -1 and m_nLastTransportCompany is still 7.
  if (alsoLast) m_nLastTransportCompany = companyID;
}

void Company::MarkUnderAttack() {
  const CombatState* state = GetCurrentCombatState();
  m_lastUnderAttackTime = state ? state->GetTime() : 0;
}

void Company::AddUnit(int32_t unitID) {
  Unit* unit = FindUnit(unitID);
  // A unit that belongs to a company, this one included, is refused. That prevents duplicates in
  // the list; moving a unit takes RemoveUnit first.
  if (unit == nullptr || unit->m_companyID != -1) return;
  unit->m_companyID = m_companyID;
  m_units.push_back(unitID);
}

void Company::RemoveUnit(int32_t unitID) {
  auto it = std::find(m_units.begin(), m_units.end(), unitID);
  if (it == m_units.end()) return;
  if (Unit* unit = FindUnit(unitID)) unit->m_companyID = -1;
  m_units.erase(it);
}

bool Company::TestStateBits() const {
  return (m_companyState & (kStateLinked | kStateLoading)) == (kStateLinked | kStateLoading);
}

const UnitPrototype* Company::getUnitPrototype() const {
  // If the front id finds no unit, the company prototype decides, even when later ids in the list
  // would find one.
  if (!m_units.empty())
    if (const Unit* first = FindUnit(m_units.front())) return first->getPrototype();
  return GetPrototype()->GetPrimaryUnitPrototype();
}

int32_t Company::getMapLayerIndex() const {
  // Only the low four bits of unit_class hold the kind; higher bits are masked off so they cannot
  // affect the choice.
  switch (getUnitPrototype()->unit_class & 0xF) {
    case 1: return 0;
    case 3: return 2;
    default: return 1;
  }
}

bool Company::IsOtherCombatants(const Company* company) {
  if (company == nullptr || (company->m_companyState & kStateTransported) != 0) return false;
  if ((company->getUnitPrototype()->unit_class & 0xF) == 4 || company->GetPrototype()->reinf_type == 5) return false;
  const CombatState* state = GetCurrentCombatState();
  // Without a current battle there is no flagged combatant to compare with, so a company that
  // passed the earlier tests counts.
  return state == nullptr || company->m_combatantID != state->FirstCombatantWithFlag1();
}

const UnitWeaponInfo* Company::GetDefaultWeaponPrototype() const {
  return getUnitPrototype()->getDefaultWeaponPrototype();
}

Position Company::GetCenterAndDirection() const { return CenterAndDirectionOf(m_units); }

Position CenterAndDirectionOf(const std::list<int32_t>& unitIDs) {
  const std::vector<const Unit*> units = UnitsOf(unitIDs);
  Position result;
  if (units.empty()) return result;
  float sumX = 0.0f, sumY = 0.0f, sumSin = 0.0f, sumCos = 0.0f;
  for (const Unit* unit : units) {
    sumX += unit->m_position.x;
    sumY += unit->m_position.y;
    const float heading = WrapAngle(unit->m_position.heading, kPi);
    // Summing sines and cosines handles the wrap at pi. For headings 3.1 and -3.1 the sines cancel
    // and the cosines are both near -1, giving a direction near pi, where a plain average would
    // give 0.
    sumSin += FloatSin(heading);
    sumCos += FloatCos(heading);
  }
  const float n = static_cast<float>(units.size());
  result.x = sumX / n;
  result.y = sumY / n;
  // Headings are averaged as directions, not as numbers.
  result.heading = CircularMeanHeading(sumSin, sumCos, n, units.front()->m_position.heading);
  return result;
}

float Company::GetStrength() const {
  float sum = 0.0f;
  for (const Unit* unit : UnitsOf(m_units)) {
    const int32_t maxHP = unit->getPrototype()->max_HP;
    // A prototype with max_HP 0 adds nothing, which avoids a division by zero. The casts keep the
    // fraction that integer division would lose.
    if (maxHP != 0) sum += static_cast<float>(unit->m_HP) / static_cast<float>(maxHP);
  }
  // Divides by the regular count and not by the units present, so losses lower the result. With a
  // regular count of 4, two full units and one at half health give 2.5 / 4, or 0.625 times the
  // value.
  return sum * getUnitPrototype()->value / static_cast<float>(m_regularUnitCount);
}

bool Company::AllUnitsAtTrafficDestination() const {
  for (const Unit* unit : UnitsOf(m_units))
    if (!unit->isAtTrafficDestination()) return false;
  return true;
}

bool Company::MostUnitsHaveTargetInRange() const {
  const std::vector<const Unit*> units = UnitsOf(m_units);
  if (units.empty()) return false;
  size_t inRange = 0;
  for (const Unit* unit : units) {
    for (const WeaponData& weapon : unit->m_WeaponsData) {
      const Unit* target = FindUnit(weapon.targetID);
      const UnitWeaponInfo* prototype = weapon.pWeaponSet != nullptr ? weapon.pWeaponSet->m_pWeapon : nullptr;
      if (target == nullptr || prototype == nullptr) continue;
      if (FloatLength(target->m_position.x - unit->m_position.x, target->m_position.y - unit->m_position.y) <
          prototype->max_range) {
        ++inRange;
        // One weapon in range is enough; leaving the loop keeps a unit with several such weapons
        // from being counted twice.
        break;
      }
    }
  }
  // Exactly half is not enough: 2 of 4 compares 4 > 4 and fails, 3 of 4 compares 6 > 4 and passes.
  // Doubling avoids the rounding of units.size() / 2.
  return inRange * 2 > units.size();
}

void Company::GetCornerPositions(std::vector<Position>& out) const {
  const std::vector<const Unit*> units = UnitsOf(m_units);
  if (units.empty()) return;
  float maxX = units.front()->m_position.x, maxY = units.front()->m_position.y;
  float minX = maxX, minY = maxY;
  for (const Unit* unit : units) {
    maxX = std::max(maxX, unit->m_position.x);
    maxY = std::max(maxY, unit->m_position.y);
    minX = std::min(minX, unit->m_position.x);
    minY = std::min(minY, unit->m_position.y);
  }
  constexpr float kSide = 0.001f;
  // Units within 0.001 of a side count as lying on it, so small float differences do not exclude a
  // unit that is level with the extreme one.
  auto onSide = [](float value, float side) { return FloatAbs(value - side) < kSide; };
  const Unit* corners[4] = {units.front(), units.front(), units.front(), units.front()};
  // The first unit is the starting candidate of every corner; a later one replaces it only when it
  // lies on the corner's side and beats it strictly.
  for (const Unit* unit : units) {
    const Position& p = unit->m_position;
    // For units at (0,0), (4,1) and (4,3), maxX is 4: the first unit is off that side, so (4,1)
    // replaces it, and (4,3) then wins with the larger y.
    if (onSide(p.x, maxX) && (!onSide(corners[0]->m_position.x, maxX) || p.y > corners[0]->m_position.y)) corners[0] = unit;
    if (onSide(p.y, maxY) && (!onSide(corners[1]->m_position.y, maxY) || p.x < corners[1]->m_position.x)) corners[1] = unit;
    if (onSide(p.x, minX) && (!onSide(corners[2]->m_position.x, minX) || p.y > corners[2]->m_position.y)) corners[2] = unit;
    if (onSide(p.y, minY) && (!onSide(corners[3]->m_position.y, minY) || p.x < corners[3]->m_position.x)) corners[3] = unit;
  }
  // Appends four positions in the order maxX, maxY, minX, minY. One unit can hold several corners,
  // so a single unit yields its position four times.
  for (const Unit* corner : corners) out.push_back(corner->m_position);
}

void Company::Serialize(kv::Archive& ar) {
  ar.Member("m_companyID", m_companyID)
      .Member("m_combatantID", m_combatantID)
      .Member("m_groupID", m_groupID)
      .Member("m_transportCompany", m_transportCompany)
      .Member("m_regularUnitCount", m_regularUnitCount)
      .Member("m_units", m_units)
      .Member("Cross(m_pPrototype)", kv::Cross(m_pPrototype))
      .Member("m_companyState", m_companyState)
      .Member("m_lastUnderAttackTime", m_lastUnderAttackTime)
      .Member("m_nLastTransportCompany", m_nLastTransportCompany)
      .Member("m_Tag", m_Tag);
}

}  // namespace logic
