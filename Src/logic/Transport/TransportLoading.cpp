// TransportLoading: the boarding of one passenger company into the vehicles of its transport
// company.
#include <algorithm>
#include <list>

#include "logic/Fortification/FortificationSquads.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Transport/PassengerInTransport.h"
#include "logic/Transport/TransportLoaders.h"
#include "logic/Transport/TransportMover.h"
#include "logic/Transport/TransportTaskForceHelpers.h"
#include "logic/Transport/TransportTaskForces.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::taskforce {

using namespace transport;

namespace {

// Mover settings of the boarding drive: squared radii and game ms.
constexpr float kInfantryStartRegionRadiusQuad = 900.0f;
// 10 units squared, since the mover compares squared distances.
constexpr float kArriveRegionRadiusQuad = 100.0f;
// Under kArriveByRegion a vehicle that has been inside the arrive region this long counts as
// arrived where it stands, even short of its slot.
constexpr int32_t kBeforeArriveDelay = 15000;
// Under kCommonTimeout this delay starts once the count of arrived vehicles has caught up with the
// number still driving.
constexpr int32_t kCommonReverseArriveDelay = 15000;
// Hand-over mode for vehicles a loader gives back: they vanish unless they carry someone.
constexpr int32_t kGiveBackVanish = 1;

}  // namespace

TransportLoading::~TransportLoading() = default;

void TransportLoading::Serialize(kv::Archive& ar) {
  ar.BaseClass<TaskForce>(*this)
      .Member("m_nTransportCompanyID", m_nTransportCompanyID)
      .Member("m_nPassengerCompanyID", m_nPassengerCompanyID)
      .Member("m_bChangeStateOneLoaded", m_bChangeStateOneLoaded)
      .Member("m_bChangeStateBeginLoading", m_bChangeStateBeginLoading)
      .Member("Cross(m_pInfantryLoader)", kv::Cross(m_pInfantryLoader))
      .Member("Cross(m_pCannonLoader)", kv::Cross(m_pCannonLoader))
      .Member("Cross(m_pTransportMover)", kv::Cross(m_pTransportMover))
      .Member("m_bCreationMode", m_bCreationMode)
      .Member("m_pTransportDestination", m_pTransportDestination)
      .Member("m_bInvalid", m_bInvalid);
}

// --- Start ---------------------------------------------------------------------------------------

void TransportLoading::Start() {
  CombatState* state = GetCombatState();
  // A boarding needs exactly one passenger and one transport company; with another count nothing
  // is started and both company ids stay unset.
  if (state == nullptr || m_pTransportDestination == nullptr || m_companies.size() != 2) return;
  Company* transports = nullptr;
  for (const int32_t id : m_companies) {
    Company* company = state->GetCompany(id);
    if (company != nullptr && HasState(*company, kTransportCompany)) {
      transports = company;
      break;
    }
  }
  if (transports == nullptr) return;
  m_nTransportCompanyID = transports->m_companyID;
  // m_transportCompany is read here from the carrier's side, where it names the passenger company.
  // The order of m_companies therefore doesn't matter for finding the pair.
  m_nPassengerCompanyID = transports->m_transportCompany;
  Company* passengers = state->GetCompany(m_nPassengerCompanyID);
  if (passengers == nullptr || GroupOf(*state, *transports) == nullptr ||
      !order::TransportLoading::isTransportable(*passengers))
    return;
  if (HasState(*passengers, kCreatedAboard))
    startCreation(*state, *passengers, *transports);
  else
    startBoarding(*state, *passengers, *transports);
}

// Puts the passengers aboard in one go: the boarding squad is a local object that does its work in
// Prepare and is never added to the task force. Both companies' parts of the order are then marked
// complete and a new plan is requested.
void TransportLoading::startCreation(CombatState& state, Company& passengers, Company& transports) {
  squad::PassengerInTransport boarding(IsInfantry(passengers), true);
  boarding.BindBattle(&state);
  boarding.setUnitsOfCompany(passengers.m_companyID);
  boarding.Prepare();
  passengers.ChangeState(kCarried, kBoardingOrPartly);
  if (order::OrderBase* order = CurrentOrder(state, transports)) {
    order->setCompanyComplete(passengers.m_companyID, true);
    order->setCompanyComplete(transports.m_companyID, true);
  }
  // Set before Replan because Step and IsReplaceableBy both read it: Step does nothing but ask for
  // a new plan in this mode, and most candidates may then take over.
  m_bCreationMode = true;
  Replan(state, transports);
}

// Sets up the mover first and the loader second, because the loader's places depend on the slot
// index the mover gives each vehicle. If everybody is aboard already, neither is created.
void TransportLoading::startBoarding(CombatState& state, Company& passengers, Company& transports) {
  passengers.ChangeState(0, kPartlyAboard);
  const int32_t aboard = CountAboard(state, passengers);
  if (aboard > 0) passengers.ChangeState(kCarried, 0);
  // A company without units passes this test too, as 0 equals 0, and is marked carried. With no
  // squad created here, UpdateOrderCompletion is free to complete the order.
  if (aboard == static_cast<int32_t>(passengers.m_units.size())) {
    passengers.ChangeState(kCarried, kBoardingOrPartly);
    return;
  }
  const bool infantry = IsInfantry(passengers);
  forEachCompanyUnitSetState(transports, &UnitPrototype::getFastestStateIndex, 0);

  auto mover = std::make_unique<squad::TransportMover>(infantry ? kInfantryMoverFlags : kGunMoverFlags);
  // 900 is 30 units squared: without kSlotApproach, a vehicle no further than that from its goal
  // is finished where it stands. For guns the mover's default of 0 stays.
  if (infantry) mover->m_rStartRegionRadiusQuad = kInfantryStartRegionRadiusQuad;
  mover->m_rArriveRegionRadiusQuad = kArriveRegionRadiusQuad;
  mover->m_BeforeArriveDelay = kBeforeArriveDelay;
  mover->m_CommonReverseArriveDelay = kCommonReverseArriveDelay;
  mover->setUnitsOfCompany(transports.m_companyID);
  // The mover gets a copy of its own; the order's shape is still read below for the slot
  // positions.
  mover->setShape(m_pTransportDestination->clone());
  // Two points are enough: the first vehicle found and the centre of the destination. If no
  // vehicle exists the list stays empty, and the mover then builds no road path.
  std::list<common::PointT<float>> path;
  for (const int32_t id : transports.m_units) {
    if (const Unit* vehicle = state.GetUnit(id)) {
      path.push_back({vehicle->m_position.x, vehicle->m_position.y});
      path.push_back({m_pTransportDestination->getX(), m_pTransportDestination->getY()});
      break;
    }
  }
  mover->setPathPoints(path);
  // Ownership passes to the task force with the move. The member is a plain pointer for access,
  // which removeSquad and Split must clear when the squad goes.
  m_pTransportMover = dynamic_cast<squad::TransportMover*>(addSquad(std::move(mover)));

  bool leftFortification = false;
  // The soldiers are taken out of the fortification before their loader exists. leftFortification
  // then makes the InfantryLoader send them to their column places at once instead of letting them
  // wait where they stand.
  if (HasState(passengers, kInFortification)) {
    squad::FortificationLeave leaving;
    leaving.BindBattle(&state);
    leaving.setUnitsOfCompany(passengers.m_companyID);
    leaving.Prepare();
    passengers.ChangeState(0, kInFortification);
    leftFortification = true;
  }

  std::unique_ptr<squad::TransportLoaderBase> loader;
  if (infantry) {
    forEachCompanyUnitSetState(passengers, &UnitPrototype::getFastestStateIndex, 0);
    loader = std::make_unique<squad::InfantryLoader>(leftFortification);
  } else {
    loader = std::make_unique<squad::CannonLoader>();
  }
  loader->setUnitsOfCompany(passengers.m_companyID);
  const auto slots = static_cast<int32_t>(m_pTransportDestination->getUnitCount());
  // The outer loop runs over slots so that places are added in slot order, not in company order:
  // if vehicles 7 and 9 hold slots 1 and 0, vehicle 9 comes first. This matters for guns, as the
  // k-th gun gets the k-th place. Vehicles that are gone or have no hit points left get none.
  for (int32_t slot = 0; slot < slots; ++slot) {
    for (const int32_t id : transports.m_units) {
      const Unit* vehicle = state.GetUnit(id);
      if (vehicle == nullptr || vehicle->m_HP <= 0 || m_pTransportMover == nullptr ||
          m_pTransportMover->getUnitShapeIndex(id) != slot)
        continue;
      loader->AddTransportPlace(m_pTransportDestination->getUnitPosition(slot), id);
      break;
    }
  }
  squad::SquadBase* added = addSquad(std::move(loader));
  if (infantry)
    m_pInfantryLoader = dynamic_cast<squad::InfantryLoader*>(added);
  else
    m_pCannonLoader = dynamic_cast<squad::CannonLoader*>(added);
  // The first step runs at once, so a loader that has nobody to load is removed without waiting a
  // period.
  Step(state);
}

// --- Step ----------------------------------------------------------------------------------------

void TransportLoading::Step(CombatState& state) {
  // The passenger company may have ceased to exist while the squads still run, hence the null test
  // before each change of its state.
  Company* passengers = state.GetCompany(m_nPassengerCompanyID);
  if (m_bCreationMode) {
    if (const Company* transports = state.GetCompany(m_nTransportCompanyID)) Replan(state, *transports);
    return;
  }
  // A latch: the boarding state is set a single time, when the first vehicle has arrived. With
  // guns a meeting place must be initialised as well, so an early tractor alone does not start it.
  if (!m_bChangeStateBeginLoading) {
    bool begun = m_pTransportMover != nullptr && m_pTransportMover->m_bAnyUnitArrivedTrigger;
    if (m_pCannonLoader != nullptr) begun = begun && m_pCannonLoader->AnyMeetingPlaceInitialised();
    if (begun) {
      m_bChangeStateBeginLoading = true;
      if (passengers != nullptr) passengers->ChangeState(kBoarding, 0);
    }
  }
  // The second latch works in the same way for the first unit aboard. Only one of the two loaders
  // is created per boarding, so whichever pointer is set is asked.
  if (!m_bChangeStateOneLoaded) {
    const squad::TransportLoaderBase* loader = m_pInfantryLoader;
    if (loader == nullptr) loader = m_pCannonLoader;
    if (loader != nullptr && loader->m_bAnyUnitLoaded) {
      m_bChangeStateOneLoaded = true;
      if (passengers != nullptr) passengers->ChangeState(kFirstAboard, 0);
    }
  }
  if (m_pInfantryLoader != nullptr) {
    if (!m_pInfantryLoader->IsFinished()) {
      // While passengers are left, arrived vehicles go from the mover to the loader, and the step
      // ends here so that finishBoarding cannot run early.
      squad::TransportMover::handOverArrivedUnits(m_pTransportMover, m_pInfantryLoader, true, kGiveBackVanish);
      return;
    }
    removeSquad(m_pInfantryLoader);
  }
  if (m_pCannonLoader != nullptr) {
    if (!m_pCannonLoader->IsFinished()) {
      squad::TransportMover::handOverArrivedUnits(m_pTransportMover, m_pCannonLoader, true, kGiveBackVanish);
      return;
    }
    removeSquad(m_pCannonLoader);
  }
  finishBoarding(state);
}

// Reached when no loader is left. Removing the mover takes away the last squad created by
// startBoarding, and UpdateOrderCompletion waits for that before it completes the order.
void TransportLoading::finishBoarding(CombatState& state) {
  if (Company* passengers = state.GetCompany(m_nPassengerCompanyID)) passengers->ChangeState(kCarried, kBoarding);
  if (m_pTransportMover != nullptr) removeSquad(m_pTransportMover);

  // The source is the current order of the first company that has a group, the target the loading
  // order of the last company that still exists. If either is missing, no formation is written.
  const order::OrderBase* source = nullptr;
  for (const int32_t id : m_companies) {
    const Company* company = state.GetCompany(id);
    if (company != nullptr && GroupOf(state, *company) != nullptr) {
      source = CurrentOrder(state, *company);
      break;
    }
  }
  const Company* last = nullptr;
  for (auto it = m_companies.rbegin(); it != m_companies.rend() && last == nullptr; ++it) last = state.GetCompany(*it);
  order::OrderBase* target =
      last != nullptr ? OrderOfType(CurrentOrder(state, *last), order::kOrderTransportLoading, 0) : nullptr;
  if (source != nullptr && target != nullptr) FormationWhereTheyStand(state, *source, *target, m_companies);
}

// --- Re-planning ---------------------------------------------------------------------------------

void TransportLoading::UpdateOrderCompletion() {
  const CombatState* state = GetCombatState();
  // An order is not complete while a squad is still at work.
  if (state == nullptr || !m_squads.empty()) return;
  for (const int32_t id : m_companies) {
    const Company* company = state->GetCompany(id);
    if (company == nullptr) continue;
    if (order::OrderBase* order = OrderOfType(CurrentOrder(*state, *company), order::kOrderTransportLoading,
                                              order::kOrderTransportLoading))
      order->setCompanyComplete(id, true);
  }
  if (m_companies.empty()) return;
  if (const Company* last = state->GetCompany(m_companies.back())) Replan(*state, *last);
}

// The order of the tests decides. An invalid force always gives way; an intact pair refuses
// another loading force, even in creation mode; an unloading force may replace it at any time
// after that.
bool TransportLoading::IsReplaceableBy(const TaskForce* candidate) const {
  if (m_bInvalid) return true;
  if (dynamic_cast<const TransportLoading*>(candidate) != nullptr && m_companies.size() == 2) return false;
  if (m_bCreationMode) return true;
  if (dynamic_cast<const TransportUnloading*>(candidate) != nullptr) return true;
  const CombatState* state = GetCombatState();
  const Company* passengers = state != nullptr ? state->GetCompany(m_nPassengerCompanyID) : nullptr;
  // With the passengers carried or gone, the remaining squads must finish first. Before that point
  // the boarding may still be broken off.
  if (passengers == nullptr || HasState(*passengers, kCarried)) return m_squads.empty();
  return true;
}

bool TransportLoading::isSameType(const TaskForce* other) const {
  if (!TaskForce::isSameType(other)) return false;
  const auto* that = dynamic_cast<const TransportLoading*>(other);
  if (that == nullptr || that->m_companies.empty() || m_companies.empty() ||
      that->m_companies.size() != m_companies.size())
    return false;
  const bool allThere = std::all_of(m_companies.begin(), m_companies.end(),
                                    [that](int32_t id) { return that->hasCompany(id); });
  // Same companies in either order: {3, 8} matches {8, 3}.
  if (allThere) return true;
  if (m_companies.front() == that->m_companies.front()) return false;
  const CombatState* state = GetCombatState();
  const Company* first = state != nullptr ? state->GetCompany(m_companies.front()) : nullptr;
  // Otherwise the forces match if this one's first company is paired with the other's first: {3,
  // 5} matches {8, 9} when company 3 names 8 in m_transportCompany.
  return first != nullptr && that->m_companies.front() == first->m_transportCompany;
}

void TransportLoading::RemoveCompany(int32_t companyID) {
  const size_t before = m_companies.size();
  TaskForce::RemoveCompany(companyID);
  // One company cannot board alone. The id of the side that left becomes -1, and the one that
  // stays keeps its role.
  if (m_companies.size() <= 1) {
    if (m_companies.empty()) {
      m_nTransportCompanyID = m_nPassengerCompanyID = -1;
    } else if (m_companies.front() == m_nTransportCompanyID) {
      m_nPassengerCompanyID = -1;
    } else {
      m_nTransportCompanyID = -1;
    }
  }
  // The squads are dropped only if a company really left; an id that was not in the list leaves a
  // running boarding untouched.
  if (m_companies.size() != before)
    RemoveEverySquad(*this);
}

std::unique_ptr<TaskForce> TransportLoading::Split(const std::vector<int32_t>& companyIDs) {
  std::unique_ptr<TaskForce> part = TaskForce::Split(companyIDs);
  // The base split can hand squads to the new part. Pointers to squads this force no longer holds
  // are cleared first, before the code below works with the rest.
  ForgetIfNotHeld(*this, m_pInfantryLoader);
  ForgetIfNotHeld(*this, m_pCannonLoader);
  ForgetIfNotHeld(*this, m_pTransportMover);
  if (auto* loading = dynamic_cast<TransportLoading*>(part.get())) {
    loading->m_bInvalid = loading->m_companies.size() != 2;
    // The squads that went along belong to a boarding the part does not run.
    RemoveEverySquad(*loading);
  }
  // What stays behind has lost its partner or its plan, so its ids are reset and its squads
  // removed. A force left with no companies skips this.
  if (!m_companies.empty()) {
    if (m_companies.size() != 2) m_bInvalid = true;
    m_nTransportCompanyID = m_nPassengerCompanyID = -1;
    RemoveEverySquad(*this);
  }
  return part;
}

// The matching pointer is cleared before the base class drops the squad, so none is left dangling.
// The parameter is a copy, so callers may pass the member itself.
void TransportLoading::removeSquad(squad::SquadBase* squad) {
  if (squad == nullptr) return;
  if (squad == m_pInfantryLoader) m_pInfantryLoader = nullptr;
  if (squad == m_pCannonLoader) m_pCannonLoader = nullptr;
  if (squad == m_pTransportMover) m_pTransportMover = nullptr;
  TaskForce::removeSquad(squad);
}

}  // namespace logic::taskforce
