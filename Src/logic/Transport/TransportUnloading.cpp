// TransportUnloading: the passengers of one transport company get out at the order's destination
// while the vehicles stop at their places, and the empty vehicles drive away.
#include <algorithm>
#include <vector>

#include "logic/Core/Angles.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Tactics/MovementTaskForces.h"
#include "logic/Transport/PassengerInTransport.h"
#include "logic/Transport/TransportMover.h"
#include "logic/Transport/TransportTaskForceHelpers.h"
#include "logic/Transport/TransportTaskForces.h"
#include "logic/Transport/TransportUnloaders.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::taskforce {

using namespace transport;

namespace {

// Mover settings of the unloading drive: squared radii and game ms.
constexpr float kArriveRegionRadiusQuad = 225.0f;
constexpr float kInfantryStartRegionRadiusQuad = 625.0f;
constexpr float kGunStartRegionRadiusQuad = 225.0f;
constexpr int32_t kBeforeArriveDelay = 2000;
constexpr int32_t kCommonReverseArriveDelay = 15000;
// Hand-over mode for vehicles an unloader gives back: they drive away toward a reinforcement point.
constexpr int32_t kGiveBackDriveAway = 2;
// How far along x an unloaded infantry formation is moved from its order shape.
constexpr float kInfantryAnchorShift = 1.0f;

// The transport company's shape in the current order of its group; without an order, the vehicles
// where they stand.
std::unique_ptr<Shape> VehicleShape(const CombatState& state, const Company& transports) {
  // The clone belongs to the caller, which hands it to the mover, so the order keeps its own shape
  // untouched. startUnloading dereferences the result without a null test, so both branches have
  // to yield a shape.
  if (const order::OrderBase* order = CurrentOrder(state, transports))
    return order->getCompanyShape(transports.m_companyID).clone();
  return MakeCompanyAbsoluteShape(transports.m_companyID);
}

// Every existing vehicle stands on some place of the shape.
bool AllOnTheirPlaces(const CombatState& state, const Company& transports, const Shape& shape) {
  const auto places = static_cast<int32_t>(shape.getUnitCount());
  // Vehicles that no longer exist are skipped, so a company with none left counts as being in
  // place.
  for (const int32_t id : transports.m_units) {
    const Unit* vehicle = state.GetUnit(id);
    if (vehicle == nullptr) continue;
    bool placed = false;
    for (int32_t i = 0; i < places && !placed; ++i) {
      // Only x and y are compared. A vehicle on its spot with a different heading still counts as
      // placed.
      const Position place = shape.getUnitPosition(i);
      placed = Point2Equal({vehicle->m_position.x, vehicle->m_position.y}, {place.x, place.y});
    }
    if (!placed) return false;
  }
  return true;
}

// The guns where they stand, in the frame of their order shape.
std::unique_ptr<Shape> GunsWhereTheyStand(const CombatState& state, const Company& guns, const Shape& ordered) {
  auto shape = std::make_unique<AbsoluteShape>();
  shape->setPosition(ordered.getPosition());
  // Sized for the full company first, because the loop then fills points by index.
  shape->resizePoints(static_cast<int32_t>(guns.m_units.size()));
  int32_t k = 0;
  for (const int32_t id : guns.m_units) {
    const Unit* gun = state.GetUnit(id);
    if (gun == nullptr) continue;
    // k moves on only for guns that exist, so the filled points have no gaps: with four guns and
    // the second one gone, the points 0, 1 and 2 are set. The heading is the order's direction,
    // not the one the gun has.
    shape->setUnitPoint(k++, Position{gun->m_position.x, gun->m_position.y, ordered.getDirection()});
  }
  const UnitPrototype* prototype = guns.getUnitPrototype();
  shape->setUnitCount(static_cast<uint32_t>(guns.m_units.size()), prototype != nullptr ? prototype->radius : 0.0f);
  return shape;
}

// A fresh default formation of the soldiers at their order shape, moved along x.
std::unique_ptr<Shape> InfantryFormation(const Company& soldiers, const Shape& ordered) {
  const UnitPrototype* prototype = soldiers.getUnitPrototype();
  // May come back null; finishUnloading then leaves the order's layout as it is. Otherwise a
  // formation ordered at x = 100 is anchored at x = 101, with y and direction unchanged.
  std::unique_ptr<Shape> shape = rule::LayoutManager::CreateShapeForMode(
      soldiers.GetPrototype()->prototypeID, static_cast<uint32_t>(soldiers.m_units.size()),
      prototype != nullptr ? prototype->radius : 0.0f, rule::LayoutManager::kModeDefault);
  if (shape != nullptr)
    shape->setPosition(ordered.getX() + kInfantryAnchorShift, ordered.getY(), ordered.getDirection());
  return shape;
}

}  // namespace

void TransportUnloading::Serialize(kv::Archive& ar) {
  // The four squad pointers only refer to squads that m_squads owns, so they are stored as cross
  // references after the base class data. m_bChangeStateTrigger and m_bInitAfterSplit are stored
  // too, so a restored rule neither marks the passengers a second time nor forgets a pending
  // restart.
  ar.BaseClass<TaskForce>(*this)
      .Member("m_nPassengerCompanyID", m_nPassengerCompanyID)
      .Member("m_nTransportCompanyID", m_nTransportCompanyID)
      .Member("m_rDestinationLayoutPosition", m_rDestinationLayoutPosition)
      .Member("m_bAllowSplit", m_bAllowSplit)
      .Member("m_bChangeStateTrigger", m_bChangeStateTrigger)
      .Member("Cross(m_pPassengerInTransport)", kv::Cross(m_pPassengerInTransport))
      .Member("Cross(m_pInfantryUnloader)", kv::Cross(m_pInfantryUnloader))
      .Member("Cross(m_pCannonUnloader)", kv::Cross(m_pCannonUnloader))
      .Member("Cross(m_pTransportMover)", kv::Cross(m_pTransportMover))
      .Member("m_bInitAfterSplit", m_bInitAfterSplit);
}

// --- Start ---------------------------------------------------------------------------------------

void TransportUnloading::Start() {
  CombatState* state = GetCombatState();
  // The rule works with one company or with one pair. With any other number nothing is started and
  // the ids stay as they were.
  if (state == nullptr || m_companies.empty() || m_companies.size() > 2) return;
  Company* first = state->GetCompany(m_companies.front());
  if (first == nullptr) return;
  // The pair is found through m_nLastTransportCompany, not through m_transportCompany, because the
  // latter link may be missing here and is restored further down.
  Company* partner = state->GetCompany(first->m_nLastTransportCompany);
  Company* passengers = nullptr;
  Company* transports = nullptr;
  // The kTransportCompany state decides the roles, not the order of the list. With companies 7 and
  // 9, where 9 carries 7, both {7, 9} and {9, 7} give passengers 7 and vehicles 9. A partner this
  // rule does not hold is left out, and the first company is then handled alone.
  if (HasState(*first, kTransportCompany)) {
    transports = first;
    if (partner != nullptr && hasCompany(partner->m_companyID)) passengers = partner;
  } else if (partner != nullptr && hasCompany(partner->m_companyID)) {
    passengers = first;
    transports = partner;
  } else {
    passengers = first;
  }
  m_nTransportCompanyID = transports != nullptr ? transports->m_companyID : -1;
  // Without a passenger company among its own the rule's preset passenger id stays: the order
  // completion and the replacement test read that company's state.

  if (passengers != nullptr) {
    m_nPassengerCompanyID = passengers->m_companyID;
    passengers->ChangeState(0, kBoarding);
    // The carried states are derived again from the units really aboard: 3 of 5 gives kCarried
    // with kPartlyAboard, 5 of 5 sets kCarried only, and 0 clears the carried states. The choice
    // between unloading and setting down below depends on this result.
    const int32_t aboard = CountAboard(*state, *passengers);
    if (aboard > 0) {
      const bool partly = aboard != static_cast<int32_t>(passengers->m_units.size());
      passengers->ChangeState(kCarried | (partly ? kPartlyAboard : 0), 0);
      // The link has to hold in both directions, so both companies are written together.
      if (transports != nullptr && !Linked(*passengers, *transports)) {
        passengers->m_transportCompany = transports->m_companyID;
        transports->m_transportCompany = passengers->m_companyID;
      }
    } else {
      passengers->ChangeState(0, kCarriedStates);
    }
  }

  // Only a carried company whose vehicles are also in this rule gets the full unloading. In the
  // other cases the passengers are set down where they are and the vehicles are sent away, each on
  // its own and only while the company belongs to a group.
  if (passengers != nullptr && transports != nullptr && HasState(*passengers, kCarried)) {
    startUnloading(*state, *passengers, *transports);
    return;
  }
  if (passengers != nullptr && GroupOf(*state, *passengers) != nullptr) setPassengersDown(*state, *passengers);
  if (transports != nullptr && GroupOf(*state, *transports) != nullptr) sendVehiclesAway(*state, *transports);
  if (passengers == nullptr && transports == nullptr) {
    for (const int32_t id : m_companies) {
      const Company* company = state->GetCompany(id);
      if (company == nullptr) continue;
      if (order::OrderBase* order = OrderOfType(CurrentOrder(*state, *company), order::kOrderTransportLoading,
                                                order::kOrderTransportUnloading))
        order->setCompanyComplete(id, true);
    }
  }
}

void TransportUnloading::startUnloading(CombatState& state, Company& passengers, Company& transports) {
  forEachCompanyUnitSetState(transports, &UnitPrototype::getFastestStateIndex, 0);
  std::unique_ptr<Shape> places = VehicleShape(state, transports);
  // Has to be worked out before the shape is moved into the mover, after which places is empty.
  const bool inPlace = AllOnTheirPlaces(state, transports, *places);
  const bool infantry = IsInfantry(passengers);

  // Vehicles that already stand on their places need no drive, so the mover is told to be done at
  // once.
  auto mover = std::make_unique<squad::TransportMover>(
      kUnloadMoverFlags | (inPlace ? squad::TransportMover::kDoneAtOnce : 0u));
  mover->m_CommonReverseArriveDelay = kCommonReverseArriveDelay;
  // The mover gets its own copy of the passengers' shape. Without a current order the field keeps
  // its default.
  if (const order::OrderBase* order = CurrentOrder(state, transports))
    mover->m_pPassengerShape = order->getCompanyShape(passengers.m_companyID).clone();
  mover->setUnitsOfCompany(transports.m_companyID);
  mover->setShape(std::move(places));
  mover->m_rArriveRegionRadiusQuad = kArriveRegionRadiusQuad;
  mover->m_BeforeArriveDelay = kBeforeArriveDelay;
  mover->m_rStartRegionRadiusQuad = infantry ? kInfantryStartRegionRadiusQuad : kGunStartRegionRadiusQuad;
  // addSquad takes over ownership; the member is only a view of the squad, and removeSquad has to
  // clear it when the squad goes.
  m_pTransportMover = dynamic_cast<squad::TransportMover*>(addSquad(std::move(mover)));
  // The mover gets a step of its own before the rule's Step at the end of this method, which reads
  // the mover's list of arrived vehicles.
  if (m_pTransportMover != nullptr) m_pTransportMover->Step(state);

  auto riding = std::make_unique<squad::PassengerInTransport>(infantry, HasState(passengers, kCreatedAboard));
  riding->m_companyID = passengers.m_companyID;
  // Only units that are aboard join this squad. In a partly loaded company, those with transport
  // id -1 are left out.
  for (const int32_t id : passengers.m_units)
    if (const Unit* unit = state.GetUnit(id); unit != nullptr && unit->m_transportID != -1) riding->m_units.push_back(id);
  m_pPassengerInTransport = dynamic_cast<squad::PassengerInTransport*>(addSquad(std::move(riding)));

  // A partly loaded company gets its unloader right away; a fully loaded one waits until Step sees
  // the first vehicle arrive.
  if (HasState(passengers, kPartlyAboard)) createUnloaders();
  passengers.ChangeState(0, kBoarding);
  Step(state);
}

void TransportUnloading::createUnloaders() {
  CombatState* state = GetCombatState();
  Company* passengers = state != nullptr ? state->GetCompany(m_nPassengerCompanyID) : nullptr;
  const Company* transports = state != nullptr ? state->GetCompany(m_nTransportCompanyID) : nullptr;
  if (passengers == nullptr || transports == nullptr) return;
  // Without an order the formation stays null and the unloader is built without one.
  const order::OrderBase* order = CurrentOrder(*state, *passengers);
  std::unique_ptr<Shape> formation = order != nullptr ? order->getCompanyShape(passengers->m_companyID).clone() : nullptr;

  // One place per vehicle in the company's order: its slot in the mover's formation, or where it
  // stands when it has none (more vehicles than places).
  std::vector<int32_t> vehicles;
  std::vector<Position> stops;
  const Shape* shape = m_pTransportMover != nullptr ? m_pTransportMover->getShape() : nullptr;
  const auto slots = shape != nullptr ? static_cast<int32_t>(shape->getUnitCount()) : 0;
  // Both lists grow by one entry per vehicle id, so vehicles[i] and stops[i] belong together. With
  // two slots and three vehicles, the one without a slot gets its own position as its stop. A
  // vehicle that no longer exists still adds a default position, which keeps the indices aligned.
  for (const int32_t id : transports->m_units) {
    const Unit* vehicle = state->GetUnit(id);
    const int32_t slot = m_pTransportMover != nullptr ? m_pTransportMover->getUnitShapeIndex(id) : -1;
    vehicles.push_back(id);
    if (slot >= 0 && slot < slots)
      stops.push_back(m_pTransportMover->getUnitShapePosition(id));
    else
      stops.push_back(vehicle != nullptr ? vehicle->m_position : Position{});
  }

  std::unique_ptr<squad::TransportUnloaderBase> unloader;
  if (IsInfantry(*passengers))
    unloader = std::make_unique<squad::InfantryUnloader>(std::move(formation));
  else
    unloader = std::make_unique<squad::CannonUnloader>(std::move(formation));
  // The battle is bound before the unloader is given its vehicles and units, and all of that is
  // done before addSquad takes the object away.
  unloader->BindBattle(state);
  unloader->setTransports(vehicles, stops);
  unloader->setUnitsOfCompany(passengers->m_companyID);
  squad::SquadBase* added = addSquad(std::move(unloader));
  // At most one of the two unloader pointers is set here. Step takes both being null as the sign
  // that an unloader is still to be created.
  if (auto* infantry = dynamic_cast<squad::InfantryUnloader*>(added))
    m_pInfantryUnloader = infantry;
  else
    m_pCannonUnloader = dynamic_cast<squad::CannonUnloader*>(added);
}

// --- Step and completion -------------------------------------------------------------------------

void TransportUnloading::Step(CombatState& state) {
  if (m_bInitAfterSplit) {
    // Cleared before Start, because Start can call Step again through startUnloading; with the
    // flag still set, the two would call each other without end.
    m_bInitAfterSplit = false;
    // The old roles may name a company that went to the other part, so they are dropped together
    // with the squads and Start finds them anew.
    m_nPassengerCompanyID = m_nTransportCompanyID = -1;
    removeEverySquad();
    Start();
    return;
  }
  if (!m_squads.empty()) {
    if (m_companies.size() == 1) {
      // With a single company there is nobody to unload. The mover is dropped once the first squad
      // is done, which lets UpdateOrderCompletion find the list empty and finish.
      if (m_squads.front() != nullptr && m_squads.front()->IsFinished() && m_pTransportMover != nullptr)
        removeSquad(m_pTransportMover);
    } else if (m_companies.size() == 2) {
      // The first arrival is enough to create the unloader; the other vehicles are handed over in
      // later steps as they come in. The null tests keep a second unloader from being added.
      if (m_pInfantryUnloader == nullptr && m_pCannonUnloader == nullptr && m_pTransportMover != nullptr &&
          !m_pTransportMover->m_listArrivedUnitIDs.empty())
        createUnloaders();
      if (m_pInfantryUnloader != nullptr && !m_pInfantryUnloader->IsFinished()) {
        // Arrived vehicles pass from the mover to the unloader, and those it gives back come under
        // kGiveBackDriveAway. The squad of riding passengers is then told of the arrivals as well.
        // The gun branch below does the same with its own unloader.
        squad::TransportMover::handOverArrivedUnits(m_pTransportMover, m_pInfantryUnloader, false, kGiveBackDriveAway);
        squad::TransportMover::handOverArrivedUnitsOnly(m_pTransportMover, m_pPassengerInTransport, true);
      } else if (m_pCannonUnloader != nullptr && !m_pCannonUnloader->IsFinished()) {
        squad::TransportMover::handOverArrivedUnits(m_pTransportMover, m_pCannonUnloader, false, kGiveBackDriveAway);
        squad::TransportMover::handOverArrivedUnitsOnly(m_pTransportMover, m_pPassengerInTransport, true);
      }
      // Runs once per rule, in the first step that has an unloader. finishUnloading takes the mark
      // off again.
      if ((m_pInfantryUnloader != nullptr || m_pCannonUnloader != nullptr) && !m_bChangeStateTrigger) {
        m_bChangeStateTrigger = true;
        Company* passengers = state.GetCompany(m_nPassengerCompanyID);
        if (passengers != nullptr && HasState(*passengers, kCarried)) passengers->ChangeState(kMarkedForUnloading, 0);
      }
    }
  }
  // Runs even when there are no squads; the order is then finished in this same step.
  UpdateOrderCompletion();
}

void TransportUnloading::UpdateOrderCompletion() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  if (m_pPassengerInTransport != nullptr && m_pPassengerInTransport->IsFinished()) removeSquad(m_pPassengerInTransport);
  // Has to be remembered in a local, since removeSquad sets the unloader pointers to null.
  bool unloaderRemoved = false;
  if (m_pInfantryUnloader != nullptr && m_pInfantryUnloader->IsFinished()) {
    removeSquad(m_pInfantryUnloader);
    unloaderRemoved = true;
  }
  if (m_pCannonUnloader != nullptr && m_pCannonUnloader->IsFinished()) {
    removeSquad(m_pCannonUnloader);
    unloaderRemoved = true;
  }
  // The mover goes together with the unloader, whether or not it reports being finished itself.
  if (unloaderRemoved && m_pTransportMover != nullptr) removeSquad(m_pTransportMover);
  // A finished mover is dropped here only when it is the last squad. While passengers still ride
  // in another squad it stays, because Step needs its list of arrivals.
  if (m_pTransportMover != nullptr && m_pTransportMover->IsFinished() && m_squads.size() == 1 &&
      m_squads.front().get() == m_pTransportMover)
    removeSquad(m_pTransportMover);
  if (m_squads.empty()) finishUnloading(*state);
}

void TransportUnloading::finishUnloading(CombatState& state) {
  Company* passengers = state.GetCompany(m_nPassengerCompanyID);
  Company* transports = state.GetCompany(m_nTransportCompanyID);
  order::OrderBase* order = nullptr;
  const Company* ordered = nullptr;
  // Only passengers still marked as carried and still in a group have their order rewritten.
  // Passengers that were set down earlier have given up their id and do not get here.
  if (passengers != nullptr && HasState(*passengers, kCarried) && GroupOf(state, *passengers) != nullptr) {
    order = CurrentOrder(state, *passengers);
    ordered = passengers;
    // The order's shape is replaced by the one the company really has after getting out: a new
    // formation for infantry, the present positions for guns. Other order types keep their layout.
    if (OrderOfType(order, order::kOrderTransportUnloading, 0) != nullptr) {
      const Shape& shape = order->getCompanyShape(passengers->m_companyID);
      std::unique_ptr<Shape> landed =
          IsInfantry(*passengers) ? InfantryFormation(*passengers, shape) : GunsWhereTheyStand(state, *passengers, shape);
      if (landed != nullptr) {
        Layout layout(order->getDestination());
        layout.setShape(passengers->m_companyID, std::move(landed));
        order->setLayout(layout, true);
      }
    }
    passengers->m_transportCompany = -1;
    passengers->ChangeState(0, kMarkedForUnloading);
  }
  if (transports != nullptr) {
    transports->m_transportCompany = -1;
    // The vehicles' order is used only when the passengers supplied none. Replan is then also
    // called for the vehicles' company.
    if (order == nullptr) {
      order = CurrentOrder(state, *transports);
      ordered = transports;
    }
  }
  if (order != nullptr && order->getTypeId() == order::kOrderTransportUnloading) {
    order->setCompanyComplete(m_nPassengerCompanyID, true);
    order->setCompanyComplete(m_nTransportCompanyID, true);
  }
  // Comes last, so that the re-planning sees the links cut, the new layout in place and both
  // companies reported complete.
  if (ordered != nullptr) Replan(state, *ordered);
}

// --- Re-planning ---------------------------------------------------------------------------------

bool TransportUnloading::IsReplaceableBy(const TaskForce* candidate) const {
  if (candidate == nullptr) return false;
  const CombatState* state = GetCombatState();
  // A rule that has no roles yet, or has lost both, gives way to any candidate.
  if (state == nullptr || (m_nPassengerCompanyID == -1 && m_nTransportCompanyID == -1)) return true;
  const bool loading = dynamic_cast<const TransportLoading*>(candidate) != nullptr;
  if (const Company* passengers = state->GetCompany(m_nPassengerCompanyID)) {
    // While some of the company is aboard and squads are at work, only a loading rule may take
    // over, so a half-finished unloading is not broken off by a plain move. Without squads the
    // last line lets any candidate in.
    if (HasState(*passengers, kPartlyAboard)) {
      if (loading) return true;
      if (!m_squads.empty()) return false;
    } else if (HasState(*passengers, kCarried)) {
      if (dynamic_cast<const TransportInside*>(candidate) != nullptr ||
          dynamic_cast<const Movement*>(candidate) != nullptr)
        return true;
      if (const auto* unloading = dynamic_cast<const TransportUnloading*>(candidate);
          unloading != nullptr && unloading->m_companies.size() == m_companies.size())
        return true;
    } else if (!IsInfantry(*passengers)) {
      // Guns that are no longer carried hold the rule until each existing gun is in its fastest
      // state. Infantry has no such wait.
      for (const int32_t id : passengers->m_units) {
        const Unit* gun = state->GetUnit(id);
        if (gun != nullptr && gun->m_StateID != UnitPrototype::getFastestStateIndex(gun->getPrototype(), true))
          return false;
      }
    }
  } else if (loading) {
    return true;
  }
  // m_bAllowSplit is set by setPassengersDown when there are vehicles to send off, so the rule can
  // be replaced while they are still driving.
  return m_bAllowSplit || m_squads.empty();
}

bool TransportUnloading::isSameType(const TaskForce* other) const {
  if (!TaskForce::isSameType(other)) return false;
  const auto* that = dynamic_cast<const TransportUnloading*>(other);
  if (that == nullptr || that->m_companies.empty() || m_companies.empty() ||
      that->m_companies.size() != m_companies.size())
    return false;
  const CombatState* state = GetCombatState();
  const Company* first = state != nullptr ? state->GetCompany(m_companies.front()) : nullptr;
  // The same pair listed the other way round counts as equal: {7, 9} matches {9, 7} if 7 last
  // travelled with 9. The destination is not compared in this case.
  if (m_companies.front() != that->m_companies.front() && first != nullptr &&
      that->m_companies.front() == first->m_nLastTransportCompany)
    return true;
  const Company* passengers = state != nullptr ? state->GetCompany(m_nPassengerCompanyID) : nullptr;
  // A partly loaded company with squads at work keeps its rule even if the destination differs.
  if (passengers != nullptr && HasState(*passengers, kPartlyAboard) && !m_squads.empty()) return true;
  // One direction is enough, because both lists were found to have the same length above.
  for (const int32_t id : m_companies)
    if (!that->hasCompany(id)) return false;
  return PositionEqual(m_rDestinationLayoutPosition, that->m_rDestinationLayoutPosition);
}

void TransportUnloading::RemoveCompany(int32_t companyID) {
  const size_t before = m_companies.size();
  TaskForce::RemoveCompany(companyID);
  // Nothing more is needed if a pair is still together or if the id was not held here at all.
  if (m_companies.size() > 1 || m_companies.size() == before) return;
  if (m_companies.empty()) {
    m_nPassengerCompanyID = m_nTransportCompanyID = -1;
  } else if (m_companies.front() == m_nTransportCompanyID) {
    // The vehicles left alone start over: they drive away. Their unloading mover goes first, so
    // that no two movers drive the same vehicles.
    m_nPassengerCompanyID = -1;
    removeEverySquad();
    Start();
  } else {
    // The passengers left alone are not started again. With the squads gone, the next Step goes
    // straight to finishUnloading, which closes their order.
    m_nTransportCompanyID = -1;
    removeEverySquad();
  }
}

std::unique_ptr<TaskForce> TransportUnloading::Split(const std::vector<int32_t>& companyIDs) {
  std::unique_ptr<TaskForce> part = TaskForce::Split(companyIDs);
  // The base class may have moved squads to the new part. A pointer to a squad this rule no longer
  // holds has to be cleared before anything uses it.
  ForgetIfNotHeld(*this, m_pPassengerInTransport);
  ForgetIfNotHeld(*this, m_pInfantryUnloader);
  ForgetIfNotHeld(*this, m_pCannonUnloader);
  ForgetIfNotHeld(*this, m_pTransportMover);
  // Both parts only get a flag here and start over in their next Step, where the squads are
  // rebuilt for the companies each part then holds.
  if (auto* unloading = dynamic_cast<TransportUnloading*>(part.get())) unloading->m_bInitAfterSplit = true;
  if (!m_companies.empty()) m_bInitAfterSplit = true;
  return part;
}

void TransportUnloading::removeSquad(squad::SquadBase* squad) {
  if (squad == nullptr) return;
  // The members are cleared before the base class drops the squad, so none is left dangling.
  // Callers may pass the member itself, since the parameter is a copy and stays valid after the
  // member becomes null.
  if (squad == m_pPassengerInTransport) m_pPassengerInTransport = nullptr;
  if (squad == m_pInfantryUnloader) m_pInfantryUnloader = nullptr;
  if (squad == m_pCannonUnloader) m_pCannonUnloader = nullptr;
  if (squad == m_pTransportMover) m_pTransportMover = nullptr;
  TaskForce::removeSquad(squad);
}

void TransportUnloading::removeEverySquad() { RemoveEverySquad(*this); }

}  // namespace logic::taskforce
