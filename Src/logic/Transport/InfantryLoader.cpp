/*
 * Lines soldiers up in columns behind transport vehicles and boards them one at a time from the
 * head of each column. Prepare plans the column places, matches soldiers to them and sends out the
 * first orders. Step then drives each vehicle's place through StepPlace, which sends the head to
 * the boarding point, waits out the loading time, calls Board and moves the rest up. A soldier is
 * in m_units and in one column's list until it boards or is lost, and a vehicle whose columns are
 * empty is handed back.
 */
#include <cstddef>
#include <iterator>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/TransportCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/AssignmentSolver.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Transport/TransportLoaders.h"
#include "logic/Transport/TransportSquadHelpers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// Places per column: normally 4; 5 when the soldiers would not fit otherwise.
constexpr int32_t kShortColumn = 4;
constexpr int32_t kLongColumn = 5;
constexpr int32_t kColumnsPerVehicle = 2;
// Movement flags of the walk to the vehicle's rear.
constexpr int32_t kBoardingWalkFlags = 96;
// Destination flag: queue the final destination for recomputation.
constexpr uint32_t kQueueRecompute = 1;
// A column head this close (squared) to the boarding point stands there.
constexpr float kBoardingReachQuad = 2.0f;
// Grid cells of fortifications: a soldier standing on one first steps out ahead.
constexpr int32_t kFortificationCell = 0x400000;
constexpr float kStepOutDistance = 3.0f;
// Abilities of a soldier aboard: no longer in the traffic, not moving, riding inside.
constexpr uint32_t kOffTraffic = Unit::kTakesPartInTraffic | Unit::kMoving;
constexpr uint32_t kRidesInside = 0x8;
// Company state bits of a company that has begun boarding.
constexpr uint32_t kCompanyBoarding = 0x10002;

common::PointT<float> PointOf(const Position& p) { return {p.x, p.y}; }

}  // namespace

// bFinishMovement says that the present goal is reached. bMovement says that the soldier has had
// its order to move up one place and needs no other until the next boarding.
void InfantryLoader::StPrivateUnitState::Serialize(kv::Archive& ar) {
  ar.Member("nUnitID", nUnitID)
      .Member("bFinishMovement", bFinishMovement)
      .Member("UMS_Flags", UMS_Flags)
      .Member("bMovement", bMovement);
}

// The front of listUnitStates is the head of the column. unloadingStartTime holds the time at
// which the head reached the boarding point, and bLoadingIsGoing is set while the head walks there
// or waits there.
void InfantryLoader::StPassangerColumn::Serialize(kv::Archive& ar) {
  ar.Member("vecPositions", vecPositions)
      .Member("listUnitStates", listUnitStates)
      .Member("unloadingStartTime", unloadingStartTime)
      .Member("bLoadingIsGoing", bLoadingIsGoing);
}

void InfantryLoader::StTransportPosition::Serialize(kv::Archive& ar) {
  ar.Member("position", position)
      .Member("nTransportUnitID", nTransportUnitID)
      .Member("bArrived", bArrived)
      .Member("bValid", bValid)
      .Member("listPassengerColumns", listPassengerColumns);
}

void InfantryLoader::Serialize(kv::Archive& ar) {
  ar.BaseClass<TransportLoaderBase>(*this)
      .Member("m_vecOfTransportPositions", m_vecOfTransportPositions)
      .Member("m_rDeltaDistanceBetweenColumns", m_rDeltaDistanceBetweenColumns)
      .Member("m_bOrderingBeforeLoading", m_bOrderingBeforeLoading);
}

// Places have to be added before Prepare, which builds their columns. One without columns counts
// as finished at its first step.
void InfantryLoader::AddTransportPlace(const Position& place, int32_t transportID) {
  StTransportPosition added;
  added.position = place;
  added.nTransportUnitID = transportID;
  m_vecOfTransportPositions.push_back(std::move(added));
}

// The vehicle may stop beside its planned place, so the column places shift by the same
// difference: planned at (100, 50) and stopped at (102, 49), each moves by (2, -1). Storing the
// real position keeps a repeated call from shifting them twice.
void InfantryLoader::OnTransportArrived(int32_t transportID) {
  for (StTransportPosition& place : m_vecOfTransportPositions) {
    if (place.nTransportUnitID != transportID) continue;
    place.bArrived = true;
    const CombatState* state = GetCombatState();
    const Unit* vehicle = state ? state->GetUnit(transportID) : nullptr;
    if (vehicle == nullptr) return;
    const Position& at = vehicle->m_position;
    const float dx = at.x - place.position.x, dy = at.y - place.position.y;
    const float dh = at.heading - place.position.heading;
    place.position = at;
    for (StPassangerColumn& column : place.listPassengerColumns)
      for (Position& p : column.vecPositions) p = {p.x + dx, p.y + dy, p.heading + dh};
    return;
  }
}

// Soldiers already aboard are removed first so that they take up no column place. The columns must
// exist before soldiers are matched to them.
void InfantryLoader::Prepare() {
  TransportLoaderBase::Prepare();
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  RemoveLoadedUnits();
  if (m_units.empty() || m_vecOfTransportPositions.empty()) return;
  PlanColumns(*state);
  AssignUnitsToColumns();
  // Soldiers inside a fortification step out ahead first, toward their company.
  TrafficController& traffic = *state->m_trafficCtrlr;
  for (int32_t id : m_units) {
    const Unit* soldier = state->GetUnit(id);
    if (soldier == nullptr || state->m_pMap == nullptr) continue;
    const Position& at = soldier->m_position;
    if ((state->m_pMap->GetCellFlags(at.x, at.y) & kFortificationCell) == 0) continue;
    const Company* company = state->GetCompany(soldier->m_companyID);
    const common::PointT<float> centre = company ? PointOf(company->GetCenterAndDirection()) : PointOf(at);
    const Position ahead{at.x + kStepOutDistance * FloatCos(at.heading), at.y + kStepOutDistance * FloatSin(at.heading),
                         at.heading};
    // Comes after AssignUnitsToColumns, so that this short step out is the last order given. At
    // (10, 10) with heading 0 the soldier goes to (13, 10).
    traffic.setUnitDestination(id, ahead, kQueueRecompute, centre);
  }
  traffic.updateFinalDestinations(false);
}

// Needs at least one vehicle, which Prepare checks, or the division fails. With 2 vehicles, 16
// soldiers give 4.0 per column and length 4; 17 give 4.25 and length 5. Length stops at 5, so of
// 24 soldiers at most 20 get a place.
void InfantryLoader::PlanColumns(CombatState& state) {
  const int32_t soldiers = static_cast<int32_t>(m_units.size());
  const int32_t vehicles = static_cast<int32_t>(m_vecOfTransportPositions.size());
  const float perColumn = static_cast<float>(soldiers) / static_cast<float>(kColumnsPerVehicle * vehicles);
  const int32_t length = perColumn > static_cast<float>(kShortColumn) ? kLongColumn : kShortColumn;
  const Unit* first = nullptr;
  for (const StTransportPosition& place : m_vecOfTransportPositions)
    if ((first = state.GetUnit(place.nTransportUnitID)) != nullptr) break;
  if (first == nullptr) return;
  // The first vehicle found sets this distance for the columns of all places; the boarding point
  // in StepPlace uses each vehicle's own.
  const float rear = first->getPrototype()->coupling_distance;
  const float delta = m_rDeltaDistanceBetweenColumns;
  for (StTransportPosition& place : m_vecOfTransportPositions) {
    const Unit* vehicle = state.GetUnit(place.nTransportUnitID);
    if (vehicle == nullptr) continue;
    const float c = FloatCos(place.position.heading), s = FloatSin(place.position.heading);
    int32_t free = kColumnsPerVehicle * length - static_cast<int32_t>(vehicle->m_Passagers.size());
    // (c, s) points forward and (-s, c) sideways. At the origin with heading 0, rear 3 and delta
    // 1, the columns start at (-3, 0.5) and (-3, -0.5), and the first place of the first column is
    // (-5, 0.5).
    common::PointT<float> start{place.position.x - rear * c - 0.5f * delta * s,
                                place.position.y - rear * s + 0.5f * delta * c};
    // An already full vehicle still gets a column (empty), an over-full one both (free stays below
    // zero): it is handed back at the first step.
    for (int32_t made = 0; made < kColumnsPerVehicle && (made == 0 || free != 0); ++made) {
      StPassangerColumn& column = place.listPassengerColumns.emplace_back();
      // The first column takes the odd place: 5 free places split into 3 and 2.
      const int32_t count = made == 0 ? (free + 1) / 2 : free;
      for (int32_t k = 1; k <= count; ++k) {
        const float back = 2.0f * static_cast<float>(k) * delta;
        column.vecPositions.push_back({start.x - back * c, start.y - back * s, place.position.heading});
      }
      free -= count;
      start = {start.x + delta * s, start.y - delta * c};
    }
  }
}

void InfantryLoader::AssignUnitsToColumns() {
  CombatState* state = GetCombatState();
  if (state == nullptr) {
    m_units.clear();
    return;
  }
  // These point into the columns, so no column or place may be added or removed while they are in
  // use.
  std::vector<StPassangerColumn*> columnOfPlace;
  std::vector<const Position*> places;
  for (StTransportPosition& place : m_vecOfTransportPositions)
    for (StPassangerColumn& column : place.listPassengerColumns)
      for (const Position& p : column.vecPositions) {
        columnOfPlace.push_back(&column);
        places.push_back(&p);
      }
  // Must come before the copy, because the cost loop uses GetUnit without a null check.
  RemoveMissingUnits();
  const std::vector<int32_t> units(m_units.begin(), m_units.end());
  if (places.empty() || units.empty()) {
    m_units.clear();
    return;
  }
  const int32_t left = static_cast<int32_t>(units.size());
  AssignmentGraph graph(left, static_cast<int32_t>(places.size()));
  for (int32_t i = 0; i < left; ++i) {
    const Position& at = state->GetUnit(units[static_cast<size_t>(i)])->m_position;
    for (size_t j = 0; j < places.size(); ++j)
      graph.addEdge(i, static_cast<int32_t>(j), AssignmentPairCost(places[j]->x - at.x, places[j]->y - at.y));
  }
  AssignmentWorkspace workspace;
  AssignmentSolver(graph).solve(workspace);
  std::vector<int32_t> unitOfPlace(places.size(), -1);
  for (int32_t i = 0; i < left; ++i) {
    // Places are numbered after the soldiers in the graph. With 3 soldiers, a match of 5 means
    // place 5 - 3 = 2, and a value below 3 means no place.
    const int32_t matched = workspace.match[static_cast<size_t>(i)];
    if (matched >= left) unitOfPlace[static_cast<size_t>(matched - left)] = units[static_cast<size_t>(i)];
  }
  // A soldier without a place would wait for ever: it leaves the squad and stays where it stands.
  m_units.remove_if([&](int32_t id) {
    for (int32_t placed : unitOfPlace)
      if (placed == id) return false;
    return true;
  });
  TrafficController& traffic = *state->m_trafficCtrlr;
  // Places were collected from front to back, so this order makes the soldier nearest the vehicle
  // the head of its column.
  for (size_t j = 0; j < places.size(); ++j) {
    if (unitOfPlace[j] == -1) continue;
    StPrivateUnitState soldier;
    soldier.nUnitID = unitOfPlace[j];
    columnOfPlace[j]->listUnitStates.push_back(soldier);
    // Without this flag the soldiers get no order to form up here, and StepPlace gives the first
    // one when the vehicle has arrived.
    if (m_bOrderingBeforeLoading) traffic.setUnitDestination(soldier.nUnitID, *places[j], kQueueRecompute, PointOf(*places[j]));
  }
}

void InfantryLoader::Step(CombatState& state) {
  if (GetCombatState() == nullptr) {
    m_units.clear();
    return;
  }
  for (StTransportPosition& place : m_vecOfTransportPositions) {
    if (!place.bValid) continue;
    const Unit* vehicle = place.nTransportUnitID == -1 ? nullptr : state.GetUnit(place.nTransportUnitID);
    if (vehicle == nullptr) {
      // The place stays in use without its vehicle, and StepPlace sends a head that was on its way
      // to board back to the column.
      place.nTransportUnitID = -1;
      place.bArrived = false;
    }
    // Once bValid is false the place is skipped, so its vehicle is listed as unnecessary a single
    // time.
    place.bValid = StepPlace(state, place, vehicle);
    if (!place.bValid && vehicle != nullptr) m_listOfUnnecessaryUnitIDs.push_back(vehicle->m_unitID);
  }
}

// Returns true while a column still holds soldiers. n counts the soldiers kept so far, so when the
// head boards or is lost the next one becomes head in the same step.
bool InfantryLoader::StepPlace(CombatState& state, StTransportPosition& place, const Unit* vehicle) {
  TrafficController& traffic = *state.m_trafficCtrlr;
  const bool arrived = vehicle != nullptr && place.bArrived;
  const int32_t columns = static_cast<int32_t>(place.listPassengerColumns.size());
  const float delta = m_rDeltaDistanceBetweenColumns;
  bool anyLeft = false;
  int32_t index = 0;
  for (auto columnIt = place.listPassengerColumns.begin(); columnIt != place.listPassengerColumns.end();
       ++columnIt, ++index) {
    StPassangerColumn& column = *columnIt;
    size_t n = 0;
    for (auto it = column.listUnitStates.begin(); it != column.listUnitStates.end();) {
      StPrivateUnitState& entry = *it;
      const Unit* soldier = state.GetUnit(entry.nUnitID);
      if (soldier == nullptr) {
        // Losing any soldier of the column cancels a boarding under way; the head is sent to the
        // boarding point again and its wait starts over.
        column.bLoadingIsGoing = false;
        m_units.remove(entry.nUnitID);
        it = column.listUnitStates.erase(it);
        continue;
      }
      const bool head = n == 0;
      if (head && arrived && column.bLoadingIsGoing) {
        if (entry.bFinishMovement) {
          // With arrival at 10000 and a loading time of 2000, the head boards in the first step at
          // 12000 or later.
          if (state.GetTime() < TimeSum(column.unloadingStartTime, m_LoadingTime)) {
            ++it, ++n;
            continue;
          }
          Board(state, column, *soldier, *vehicle);
          // The entry is erased after Board, which still walks the whole list.
          it = column.listUnitStates.erase(it);
          continue;
        }
      } else if (head && arrived) {
        const float c = FloatCos(vehicle->m_position.heading), s = FloatSin(vehicle->m_position.heading);
        const float rear = vehicle->getPrototype()->coupling_distance + soldier->getPrototype()->coupling_distance;
        // With two columns this gives +0.25 and -0.25 delta, half as far from the centre line as
        // the columns themselves. A single column boards at the centre.
        const float side = 0.5f * (0.5f * static_cast<float>(columns - 1) * delta - static_cast<float>(index) * delta);
        const Position boarding{vehicle->m_position.x - rear * c - side * s, vehicle->m_position.y - rear * s + side * c,
                                vehicle->m_position.heading};
        entry.UMS_Flags = kBoardingWalkFlags;
        traffic.resetUnitDestination(entry.nUnitID, boarding, 0);
        column.bLoadingIsGoing = true;
        entry.bFinishMovement = false;
      } else if (head) {
        if (column.bLoadingIsGoing) {
          // A soldier enters a column through one of its places, so vecPositions cannot be empty
          // here.
          const Position& first = column.vecPositions.front();
          traffic.setUnitDestination(entry.nUnitID, first, kQueueRecompute, PointOf(first));
          entry.bFinishMovement = false;
        }
        column.bLoadingIsGoing = false;
      } else if (arrived && !entry.bMovement && n - 1 < column.vecPositions.size()) {
        entry.bMovement = true;
        entry.bFinishMovement = false;
        // Each soldier behind the head moves up one place: the second goes to vecPositions[0], the
        // third to vecPositions[1].
        const Position& ahead = column.vecPositions[n - 1];
        traffic.setUnitDestination(entry.nUnitID, ahead, kQueueRecompute, PointOf(ahead));
      }
      // MoveOn stands before the head test so that the others walk too. The loading clock starts
      // in the step in which the head gets there.
      if (!entry.bFinishMovement && MoveOn(state, entry, head) && head && column.bLoadingIsGoing)
        column.unloadingStartTime = state.GetTime();
      ++it, ++n;
    }
    if (!column.listUnitStates.empty()) anyLeft = true;
  }
  return anyLeft;
}

// The soldier must exist, which StepPlace has checked. A false result from moveUnit counts as
// arrival.
bool InfantryLoader::MoveOn(CombatState& state, StPrivateUnitState& soldier, bool head) {
  const TrafficController::UnitData& record = state.m_trafficCtrlr->getUnitData(soldier.nUnitID);
  const Position goal = record.finalDest;
  bool there = !moveUnit(soldier.nUnitID, goal.heading, PointOf(goal), state.GetTime(),
                         static_cast<uint32_t>(soldier.UMS_Flags), false);
  // The head need not hit its goal exactly: 1.0 and 0.9 off give 1.81, below 2, and count as
  // there.
  if (!there && head) {
    const Unit* unit = state.GetUnit(soldier.nUnitID);
    const float dx = goal.x - unit->m_position.x, dy = goal.y - unit->m_position.y;
    there = dx * dx + dy * dy < kBoardingReachQuad;
  }
  soldier.bFinishMovement = there;
  return there;
}

// Puts the soldier inside the vehicle and frees the column for its next head. The ID is copied
// first because the later steps look the units up again through the state.
void InfantryLoader::Board(CombatState& state, StPassangerColumn& column, const Unit& soldier, const Unit& vehicle) {
  const int32_t id = soldier.m_unitID;
  state.SetUnitState(id, UnitPrototype::getInTransportStateIndex(soldier.getPrototype(), true), 0);
  state.PlaceUnit(id, vehicle.m_position.x, vehicle.m_position.y, vehicle.m_position.heading, 0, false);
  column.bLoadingIsGoing = false;
  m_bAnyUnitLoaded = true;
  state.GetUnit(vehicle.m_unitID)->addPassenger(id, true);
  Unit* aboard = state.GetUnit(id);
  aboard->clearFlags(kOffTraffic);
  aboard->setFlags(kRidesInside);
  // Both bits must be set for the company to count as boarding. A state with just 0x2 still leads
  // to ChangeState, while later soldiers find both bits set and skip it.
  if (Company* company = state.GetCompany(aboard->m_companyID);
      company != nullptr && (company->m_companyState & kCompanyBoarding) != kCompanyBoarding)
    company->ChangeState(kCompanyBoarding, 0);
  auto* loading = new dsp::cmd::TransportLoading();
  loading->m_nTrailedLogicalUnitID = id;
  loading->m_nTransportLogicalUnitID = vehicle.m_unitID;
  loading->m_rTransportDistance = 0.0f;
  loading->m_bEntryPassenger = true;
  dsp::CmdQueue::getInstance()->PushLocked(loading);
  // Lets the soldiers behind take their next order to move up in StepPlace.
  for (StPrivateUnitState& other : column.listUnitStates) other.bMovement = false;
  m_units.remove(id);
}

}  // namespace logic::squad
