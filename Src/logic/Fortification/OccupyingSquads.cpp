/*
 * Brings units into a fortification, ranges the rest around it and turns standing units toward
 * their targets. In the occupying squad, addUnits sets destinations, Step walks the units there,
 * and enterPosition confirms each arrival with the fortification manager. The surrounding squad
 * needs Prepare between addUnits and Step, because Prepare hands out the destinations that Step
 * reads back from the traffic controller. In both, a walker that arrives moves from m_units to
 * m_listUnitIDsOnPositions, and the squad is not finished until that list has been emptied too.
 * The rotating squad keeps its units and turns them on the spot.
 */
#include "logic/Fortification/OccupyingSquads.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::squad {

namespace {

// Within this squared distance of its entrance a unit counts as arrived and is placed inside.
constexpr float kEntranceReachSquared = 16.0f;

bool Contains(const std::list<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

void AppendOnce(std::list<int32_t>& list, int32_t id) {
  if (!Contains(list, id)) list.push_back(id);
}

// Removes, for each id, the first entry of units with it.
void RemoveFirstOf(std::list<int32_t>& units, const std::list<int32_t>& ids) {
  // Each id takes out one entry at most: from units 4, 7, 4 the ids {4} leave 7, 4, and the ids
  // {4, 4} leave only 7. An id that is not found is skipped.
  for (const int32_t id : ids) {
    const auto found = std::find(units.begin(), units.end(), id);
    if (found != units.end()) units.erase(found);
  }
}

// Covers a missing battle and a missing manager in one test. A non-null result therefore also
// proves that state is non-null, and the callers dereference state on that basis.
LFortificationManager* ManagerOf(const CombatState* state) {
  return state != nullptr ? state->m_poFortificationManager.get() : nullptr;
}

}  // namespace

// --- OccupierFortification -----------------------------------------------------------------------

OccupierFortification::~OccupierFortification() {
  if (LFortificationManager* manager = ManagerOf(GetCombatState())) manager->m_vecUnitIDsForTeleportation.clear();
}

// The phase flag and m_listFreeUnits are saved so that a restored squad resumes in the same half
// of its two-run cycle and does not redirect a unit a second time.
void OccupierFortification::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoverBaseEx>(*this)
      .Member("m_bComplete", m_bComplete)
      .Member("m_listCompanyIDsInFort", m_listCompanyIDsInFort)
      .Member("m_listCompanyIDsFullyInFort", m_listCompanyIDsFullyInFort)
      .Member("m_listUnitIDsOnPositions", m_listUnitIDsOnPositions)
      .Member("m_listUnitIDsMovingToRotationPoint", m_listUnitIDsMovingToRotationPoint)
      .Member("m_listUnitIDsMovingToPosition", m_listUnitIDsMovingToPosition)
      .Member("m_bAttackMoment", m_bAttackMoment)
      .Member("m_bOccupyImmediately", m_bOccupyImmediately)
      .Member("m_listFreeUnits", m_listFreeUnits);
}

void OccupierFortification::placeOnPosition(int32_t unitID) const {
  CombatState* state = GetCombatState();
  const LFortificationManager* manager = ManagerOf(state);
  if (manager == nullptr) return;
  const Position& at = manager->getUnitPosition(unitID, LFortification::kInner).m_Position;
  state->PlaceUnit(unitID, at.x, at.y, at.heading, 0, true);
}

void OccupierFortification::addUnits(const std::list<int32_t>& units) {
  CombatState* state = GetCombatState();
  const LFortificationManager* manager = ManagerOf(state);
  if (manager == nullptr) return;
  for (const int32_t unitID : units) {
    if (state->GetUnit(unitID) == nullptr) continue;
    // Immediate occupation bypasses m_units, so Step never walks these units. A unit the manager
    // refuses is not placed, though enterPosition has still listed it as arrived.
    if (m_bOccupyImmediately) {
      if (enterPosition(unitID)) placeOnPosition(unitID);
      continue;
    }
    if (manager->isUnitOnPosition(unitID)) {
      enterPosition(unitID);
      continue;
    }
    // The unit is queued even without a traffic controller; Step returns early in that case, so
    // the unit simply waits in the list.
    m_units.push_back(unitID);
    if (state->m_trafficCtrlr)
      state->m_trafficCtrlr->resetUnitDestination(unitID, manager->getUnitEntryPoint(unitID).m_Position, 0);
  }
}

bool OccupierFortification::enterPosition(int32_t unitID) {
  // Listed before any check, because Step drops the unit from m_units whatever the result. A
  // refused unit would otherwise be in neither list, and the code that collects arrivals would not
  // see it.
  m_listUnitIDsOnPositions.push_back(unitID);
  CombatState* state = GetCombatState();
  LFortificationManager* manager = ManagerOf(state);
  if (manager == nullptr || !manager->confirmOccupation(unitID)) return false;
  const Unit* unit = state->GetUnit(unitID);
  if (unit == nullptr) return false;
  state->SetUnitState(unitID, UnitPrototype::getMaxFirepowerStateIndex(unit->getPrototype(), true), 0);
  const int32_t companyID = unit->m_companyID;
  AppendOnce(m_listCompanyIDsInFort, companyID);
  // Looks for another existing unit of the same company still walking. The arriving unit must be
  // excluded because Step erases it from m_units only after this call. With units 1, 2 and 3 of
  // company 7 walking, the arrivals of 1 and 2 find others left, and the arrival of 3 records
  // company 7 as fully in.
  const bool othersLeft = std::any_of(m_units.begin(), m_units.end(), [&](int32_t other) {
    const Unit* member = other != unitID ? state->GetUnit(other) : nullptr;
    return member != nullptr && member->m_companyID == companyID;
  });
  if (!othersLeft) m_listCompanyIDsFullyInFort.push_back(companyID);
  return true;
}

bool OccupierFortification::isCompanyInFort(int32_t companyID) const { return Contains(m_listCompanyIDsInFort, companyID); }

bool OccupierFortification::isCompanyFullyInFort(int32_t companyID) const {
  return Contains(m_listCompanyIDsFullyInFort, companyID);
}

void OccupierFortification::Step(CombatState&) {
  // Acts on the value from before the flip. Starting from false, runs 1 and 3 only set the flag,
  // while runs 2 and 4 do the work.
  const bool working = m_bAttackMoment;
  m_bAttackMoment = !m_bAttackMoment;
  if (!working) return;
  CombatState* state = GetCombatState();
  const LFortificationManager* manager = ManagerOf(state);
  if (manager == nullptr || !state->m_trafficCtrlr) return;
  TrafficController& traffic = *state->m_trafficCtrlr;

  // Assumed true until a unit is found still walking, so an empty list also counts as complete.
  // The early returns above leave the earlier value as it was.
  m_bComplete = true;
  for (auto it = m_units.begin(); it != m_units.end();) {
    const int32_t unitID = *it;
    const Unit* unit = state->GetUnit(unitID);
    if (unit == nullptr) {
      it = m_units.erase(it);
      continue;
    }
    const LFortPosition& inner = manager->getUnitPosition(unitID, LFortification::kInner);
    // When the map entity of the position is destroyed, the unit is sent straight to the position
    // instead of the entrance. m_listFreeUnits makes this happen once per unit; without it the
    // destination would be set again on each working run.
    if (!Contains(m_listFreeUnits, unitID) && inner.m_nMapEntityID == kDestroyedMapEntity) {
      traffic.setUnitDestination(unitID, inner.m_Position, 1, {unit->m_position.x, unit->m_position.y});
      m_listFreeUnits.push_back(unitID);
    }
    // Read after the redirect above, so that a destination changed in this run can be used at
    // once.
    const Position dest = traffic.getUnitData(unitID).finalDest;
    // moveUnit returns true while the unit is still under way, hence the negation.
    bool arrived = !moveUnit(unitID, dest.heading, {dest.x, dest.y}, state->GetTime(), getUnitMovementFlags(unitID), false);
    // A unit bound for a door need not reach the exact point: being less than 4 units away is
    // enough. Offsets of 2 and 3 give 13, below 16, and count as arrived; offsets of 4 and 0 give
    // exactly 16 and do not.
    if (!arrived && inner.m_nDoorIndex >= 0 && !Contains(m_listUnitIDsMovingToPosition, unitID)) {
      const float dx = dest.x - unit->m_position.x;
      const float dy = dest.y - unit->m_position.y;
      arrived = dx * dx + dy * dy < kEntranceReachSquared;
    }
    if (!arrived) {
      m_bComplete = false;
      ++it;
      continue;
    }
    // The door index is read before the confirmation, which may change the record.
    const bool throughDoor = inner.m_nDoorIndex >= 0;
    // Only units that came by a door are moved inside here; one without a door has already walked
    // to the position itself.
    if (enterPosition(unitID) && throughDoor) placeOnPosition(unitID);
    it = m_units.erase(it);
  }
}

// --- SurroundArranger ----------------------------------------------------------------------------

void SurroundArranger::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoverBase>(*this)
      .Member("m_nCurrentFortNumber", m_nCurrentFortNumber)
      .Member("m_listUnitIDsOnPositions", m_listUnitIDsOnPositions)
      .Member("m_nCurrentCombatantID", m_nCurrentCombatantID)
      .Member("m_bOccupyImmediately", m_bOccupyImmediately);
}

// Counts only units that exist and takes radius and company from the last of those. For ids 5, 8
// and 9 with 9 gone, the shape is made for two units with the radius of 8. Without a company the
// prototype id passed is -1.
std::unique_ptr<Shape> SurroundArranger::createShape(const std::list<int32_t>& units) const {
  const CombatState* state = GetCombatState();
  const LFortificationManager* manager = ManagerOf(state);
  if (manager == nullptr) return nullptr;
  uint32_t count = 0;
  const Unit* last = nullptr;
  for (const int32_t unitID : units) {
    if (const Unit* unit = state->GetUnit(unitID)) {
      ++count;
      last = unit;
    }
  }
  if (last == nullptr) return nullptr;
  const Company* company = state->GetCompany(last->m_companyID);
  const int32_t companyPrototype = company != nullptr ? company->GetPrototype()->prototypeID : -1;
  std::unique_ptr<Shape> shape = rule::LayoutManager::CreateShapeForMode(companyPrototype, count, last->getPrototype()->radius,
                                                                         rule::LayoutManager::kModeDefault);
  if (shape) shape->setPosition(manager->getFortification(m_nCurrentFortNumber).m_Centre);
  return shape;
}

void SurroundArranger::addUnits(const std::list<int32_t>& units) {
  // The shape is sized from the list that first creates it; later calls add units but keep it. If
  // no unit in the list exists, the shape stays null and a later call or Prepare tries again.
  if (!m_shape) setShape(createShape(units));
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (const int32_t unitID : units)
    if (state->GetUnit(unitID) != nullptr) m_units.push_back(unitID);
}

void SurroundArranger::removeUnits(const std::list<int32_t>& units) { RemoveFirstOf(m_units, units); }

void SurroundArranger::Prepare() {
  if (m_units.empty()) return;
  if (!m_shape) setShape(createShape(m_units));
  MoverBase::Prepare();
  CombatState* state = GetCombatState();
  if (state == nullptr || !m_shape || !state->m_trafficCtrlr) return;
  // Advances only for existing units, so a vanished one leaves no gap: with ids 5, 8 and 9 and 8
  // gone, 5 gets slot 0 and 9 gets slot 1.
  int32_t slot = 0;
  for (const int32_t unitID : m_units) {
    const Unit* unit = state->GetUnit(unitID);
    if (unit == nullptr) continue;
    m_nCurrentCombatantID = unit->getCombatantId();
    state->m_trafficCtrlr->setUnitDestination(unitID, m_shape->getUnitPosition(slot), 1,
                                              {m_shape->getX(), m_shape->getPosition().y});
    ++slot;
  }
}

void SurroundArranger::Step(CombatState&) {
  CombatState* state = GetCombatState();
  if (state == nullptr || !state->m_trafficCtrlr) return;
  for (auto it = m_units.begin(); it != m_units.end();) {
    if (state->GetUnit(*it) == nullptr) {
      it = m_units.erase(it);
      continue;
    }
    const Position dest = state->m_trafficCtrlr->getUnitData(*it).finalDest;
    if (moveUnit(*it, dest.heading, {dest.x, dest.y}, state->GetTime(), 0, false)) {
      ++it;
      continue;
    }
    // The id must be copied to the arrived list before the erase, which invalidates the iterator.
    m_listUnitIDsOnPositions.push_back(*it);
    it = m_units.erase(it);
  }
}

// --- RotatorToTarget -----------------------------------------------------------------------------

void RotatorToTarget::Serialize(kv::Archive& ar) { ar.BaseClass<MoverBase>(*this); }

void RotatorToTarget::removeUnits(const std::list<int32_t>& units) { RemoveFirstOf(m_units, units); }

// Units stay in the list after turning, so each run follows a target that has moved since the last
// one.
void RotatorToTarget::Step(CombatState&) {
  RemoveMissingUnits();
  const CombatState* state = GetCombatState();
  if (m_units.empty() || state == nullptr) return;
  for (const int32_t unitID : m_units) {
    const Unit* unit = state->GetUnit(unitID);
    float heading = 0.0f;
    // The aim query comes last because it fills heading, which is used only when the query
    // succeeds.
    if (unit == nullptr || unit->isAwayFromTrafficTarget() || !unit->hasClassBit18() || !unit->getWeaponAimDirection(heading))
      continue;
    // The destination is the unit's own position, so only the heading changes. Units already
    // facing exactly that way are skipped.
    if (heading != unit->m_position.heading) moveUnit(unitID, heading, {unit->m_position.x, unit->m_position.y}, -1, 0, false);
  }
}

}  // namespace logic::squad
