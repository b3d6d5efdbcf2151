/*
 * Brings soldiers out of vehicles that have arrived and walks them to free places. Prepare or
 * OnTransportArrived lays a row of exit points behind a vehicle and queues records that pair a
 * soldier with a destination. Step then works each exit point: it takes a record, sets the soldier
 * down, waits out the unloading time and hands him to the traffic controller. From then on he is
 * tracked in m_GoingUnitIDs, which Step, Prepare and the destructor share, until he reaches his
 * goal and leaves m_units.
 */
#include <cstddef>
#include <cstdint>
#include <list>
#include <iterator>
#include <utility>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/TransportCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Transport/TransportSquadHelpers.h"
#include "logic/Transport/TransportUnloaders.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// Destination flag: queue the final destination for recomputation.
constexpr uint32_t kQueueRecompute = TrafficController::kRecomputeFinalDest;
// The soldier last sent on from an exit point frees it once farther than 1.5 (squared).
constexpr float kExitClearQuad = 2.25f;
// A soldier's move state is set once more this long after it was sent on (game ms).
constexpr int32_t kStateRepeatDelay = 2000;
// State flags of a soldier sent on from an exit point.
constexpr int32_t kSentOnStateValue = 2;

using Point = common::PointT<float>;

Point PointOf(const Position& p) { return {p.x, p.y}; }

// A game time plus a delay, without overflowing on times read from a save.
int64_t Later(int32_t time, int32_t delay) { return static_cast<int64_t>(time) + delay; }

// The places, farthest from the exit points' centre first, in the exchange order that fixes the
// order of equal distances: pass k brings the farthest of k .. n-1-k to the front of the range and
// lets larger distances bubble one place forward.
void SortFarthestFirst(std::vector<Position>& places, Point centre) {
  std::vector<std::pair<Position, float>> ranked;
  for (const Position& p : places) ranked.emplace_back(p, SquaredDistance(PointOf(p), centre));
  const size_t n = ranked.size();
  // A pass settles both ends of its range: the farthest place lands at k and the nearest is
  // carried to n-1-k, so n/2 passes order the whole list. Distances 1, 4, 9 become 4, 1, 9, then
  // 9, 1, 4 and finally 9, 4, 1 within the single pass for n = 3.
  for (size_t k = 0; k < n / 2; ++k)
    for (size_t i = k + 1; i + k < n; ++i) {
      if (ranked[i].second > ranked[k].second) std::swap(ranked[i], ranked[k]);
      if (ranked[i].second > ranked[i - 1].second) std::swap(ranked[i], ranked[i - 1]);
    }
  for (size_t i = 0; i < n; ++i) places[i] = ranked[i].first;
}

// In each pair of places the first is the one that suits the first exit point better.
void PairForExitPoints(std::vector<Position>& places, Point first, Point other) {
  // With an odd number of places the last one has no partner and stays where it is.
  for (size_t j = 0; j + 1 < places.size(); j += 2) {
    const Point a = PointOf(places[j]), b = PointOf(places[j + 1]);
    // Compares the summed squared walks of both assignments; a tie keeps the order. With exits at
    // (0,1) and (0,-1), a = (5,-1) and b = (5,1), swapping costs 25 + 25 against 29 + 29, so the
    // two change places.
    if (SquaredDistance(first, b) + SquaredDistance(other, a) < SquaredDistance(first, a) + SquaredDistance(other, b))
      std::swap(places[j], places[j + 1]);
  }
}

}  // namespace

// Makes up the repeated state change for soldiers whose time has already passed, since no further
// Step will do it. Entries that are not yet due are dropped without it.
InfantryUnloader::~InfantryUnloader() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t now = state->GetTime();
  for (StUnlodingUnitInfo& going : m_GoingUnitIDs) {
    // Zero means that no repeat is pending, either because it was done or because none was
    // planned.
    if (going.ststeRepearTime == 0 || going.ststeRepearTime >= now) continue;
    going.ststeRepearTime = 0;
    if (const Unit* unit = state->GetUnit(going.nUnitID); unit != nullptr)
      state->SetUnitState(going.nUnitID, UnitPrototype::getFastestStateIndex(unit->getPrototype(), true), 0);
  }
}

void InfantryUnloader::Serialize(kv::Archive& ar) {
  ar.BaseClass<TransportUnloaderBase>(*this)
      .Member("m_rDeltaDistanceBetweenUnloadingPlaces", m_rDeltaDistanceBetweenUnloadingPlaces)
      .Member("m_nAmountOfUnloadingPlacesPerTransport", m_nAmountOfUnloadingPlacesPerTransport)
      .Member("m_ForcedUnloadingTime", m_ForcedUnloadingTime)
      .Member("m_UnloadingDelayTime", m_UnloadingDelayTime);
  // The count sizes the row of exit points, so a loaded value must lie in 1 .. kMaxExitPoints.
  // Otherwise the archive is marked failed and the member falls back to 2, which leaves the object
  // with a usable count.
  if (ar.IsLoading() && !ar.Failed() &&
      (m_nAmountOfUnloadingPlacesPerTransport < 1 || m_nAmountOfUnloadingPlacesPerTransport > kMaxExitPoints)) {
    ar.MarkFailed("InfantryUnloader::Serialize", "the exit points per vehicle are out of range");
    m_nAmountOfUnloadingPlacesPerTransport = 2;
  }
}

// Lays out the exit points for one vehicle. It may erase the place through dropPlace, so callers
// must look the place up again afterwards and must not hold pointers or iterators across the call.
void InfantryUnloader::initUnloadingPlace(int32_t vehicleID, bool assignPassengers) {
  StUnloadingPlace* place = findPlace(vehicleID);
  if (place == nullptr) return;
  const CombatState* state = GetCombatState();
  const Unit* vehicle = state != nullptr ? state->GetUnit(vehicleID) : nullptr;
  const Unit* first = nullptr;
  if (vehicle != nullptr)
    for (int32_t id : vehicle->m_Passagers)
      if ((first = state->GetUnit(id)) != nullptr) break;
  // Covers both a missing vehicle and one without a living passenger, because first stays null in
  // either case. Below this check vehicle is known to be non-null.
  if (first == nullptr) {
    dropPlace(vehicleID);
    return;
  }
  const Position at = vehicle->m_position;
  place->transportPosition = at;

  // A row across the vehicle's rear, D behind it, spaced delta apart and centred on its axis; a
  // leaving soldier faces away from the vehicle.
  const float behind = first->getPrototype()->coupling_distance + vehicle->getPrototype()->coupling_distance;
  const int32_t count = m_nAmountOfUnloadingPlacesPerTransport;
  const float delta = m_rDeltaDistanceBetweenUnloadingPlaces;
  // The row has count - 1 gaps: two exits 2 apart give a width of 2 and offsets of +1 and -1,
  // while a single exit sits on the axis.
  const float width = static_cast<float>(count - 1) * delta;
  const float c = FloatCos(at.heading), s = FloatSin(at.heading);
  const float away = WrapAngle(at.heading - kPi, kPi);
  place->listOfUnloadingStreams.resize(static_cast<size_t>(count > 0 ? count : 0));
  int32_t k = 0;
  for (StUnloadingStream& exit : place->listOfUnloadingStreams) {
    const float across = width / 2.0f - static_cast<float>(k++) * delta;
    // Steps back along the heading (c, s) and sideways along its left normal (-s, c). For a
    // vehicle at (10,5) with heading 0, behind = 3 and across = 1 the exit is at (7,6); across =
    // -1 gives (7,4).
    exit.appearancePosision = {at.x - behind * c + across * -s, at.y - behind * s + across * c, away};
  }
  // Prepare passes false because it adds the passenger records itself; an arriving vehicle needs
  // them built here.
  if (assignPassengers) assignLeavingOrder(*place, *vehicle);
}

// Gives the vehicle's passengers their destinations, farthest places first, so that early leavers
// do not stand in the way of those who follow.
void InfantryUnloader::assignLeavingOrder(StUnloadingPlace& place, const Unit& vehicle) {
  std::list<int32_t> leaving(vehicle.m_Passagers.begin(), vehicle.m_Passagers.end());
  std::vector<Position> places;
  assignFreePositions(leaving, places);

  const auto& exits = place.listOfUnloadingStreams;
  Point centre;
  for (const StUnloadingStream& exit : exits) {
    centre.x += exit.appearancePosision.x;
    centre.y += exit.appearancePosision.y;
  }
  if (!exits.empty()) {
    centre.x /= static_cast<float>(exits.size());
    centre.y /= static_cast<float>(exits.size());
  }
  const Point first = exits.empty() ? Point{} : PointOf(exits.front().appearancePosision);
  const Point other = exits.size() > 1 ? PointOf(exits.back().appearancePosision) : Point{};
  SortFarthestFirst(places, centre);
  // Pairing works because exit points draw records from the front in turn: with two exits, the
  // first record goes to the front exit and the second to the back one.
  PairForExitPoints(places, first, other);

  // Passengers leave in the vehicle's order; too few free places leave every record without one.
  place.listPassengersInfo.assign(leaving.size(), StPassengerInfo{});
  auto record = place.listPassengersInfo.begin();
  auto id = leaving.begin();
  for (size_t i = 0; i < places.size() && id != leaving.end(); ++i, ++id, ++record) {
    record->nPassengerUnitID = *id;
    record->passengerUnitDestination = places[i];
  }
}

// Starts the unloading in one of two ways. If the company was last loading, the vehicles count as
// arrived at once and every unit is a candidate; otherwise only soldiers already on foot are sent,
// and those aboard wait for OnTransportArrived.
void InfantryUnloader::Prepare() {
  CombatState* state = GetCombatState();
  if (state == nullptr || m_listOfUnloadingPlaces.empty() || m_shape == nullptr || m_shape->getUnitCount() < 1) return;
  std::list<int32_t> candidates;
  if (m_bLastCompanyStateWasLoadingInTransport) {
    // The ids are collected first because initUnloadingPlace can erase entries of
    // m_listOfUnloadingPlaces, which would break a loop running over that list.
    std::vector<int32_t> vehicles;
    for (StUnloadingPlace& place : m_listOfUnloadingPlaces) {
      place.bTransportArrived = true;
      vehicles.push_back(place.nCorrespondingTransportID);
    }
    for (int32_t id : vehicles) initUnloadingPlace(id, false);
    candidates = m_units;
  } else {
    for (int32_t id : m_units)
      if (const Unit* unit = state->GetUnit(id); unit != nullptr && unit->m_transportID == -1) candidates.push_back(id);
  }
  if (candidates.empty()) return;
  std::vector<Position> places;
  assignFreePositions(candidates, places);

  TrafficController& traffic = *state->m_trafficCtrlr;
  bool sent = false;
  size_t next = 0;
  for (int32_t id : candidates) {
    if (next >= places.size()) break;
    Unit* soldier = state->GetUnit(id);
    // A missing unit is passed over before next advances, so it uses up no place.
    if (soldier == nullptr) continue;
    const Position& place = places[next++];
    if (soldier->m_transportID == -1) {
      // On foot already, so he is followed from the start, with 0 for no repeated state change.
      m_GoingUnitIDs.push_back({id, 0});
      state->SetUnitState(id, UnitPrototype::getFastestStateIndex(soldier->getPrototype(), true), 0);
      setOutside(*state->GetUnit(id));
      traffic.setUnitDestination(id, place, kQueueRecompute, {place.x, place.y});
      sent = true;
    } else if (StUnloadingPlace* aboard = findPlace(soldier->m_transportID); aboard != nullptr) {
      StPassengerInfo record;
      record.nPassengerUnitID = id;
      record.passengerUnitDestination = place;
      aboard->listPassengersInfo.push_back(record);
    }
  }
  // One recomputation after the loop serves all the destinations queued in it.
  if (sent) traffic.updateFinalDestinations(false);
  Step(*state);
}

// Ignored when the company was last loading, since Prepare has then already opened every place.
void InfantryUnloader::OnTransportArrived(int32_t vehicleID) {
  const CombatState* state = GetCombatState();
  if (m_bLastCompanyStateWasLoadingInTransport || state == nullptr || findPlace(vehicleID) == nullptr) return;
  if (state->GetUnit(vehicleID) == nullptr) {
    dropPlace(vehicleID);
    return;
  }
  initUnloadingPlace(vehicleID, true);
  // Looked up again because the call above drops the place of a vehicle with nobody left in it.
  if (StUnloadingPlace* place = findPlace(vehicleID); place != nullptr) place->bTransportArrived = true;
}

// Exit points are worked before followGoingUnits, so a soldier sent on in this step also gets his
// first move in it.
void InfantryUnloader::Step(CombatState& state) {
  RemoveMissingUnits();
  for (auto it = m_listOfUnloadingPlaces.begin(); it != m_listOfUnloadingPlaces.end();) {
    StUnloadingPlace& place = *it;
    Unit* vehicle = state.GetUnit(place.nCorrespondingTransportID);
    // Those still waiting inside are given up with the vehicle, but a soldier already held by an
    // exit point is still processed.
    if (vehicle == nullptr) place.listPassengersInfo.clear();
    if (!place.bTransportArrived) {
      // A place whose vehicle has not arrived is kept untouched, unless the vehicle no longer
      // exists.
      it = vehicle != nullptr ? std::next(it) : m_listOfUnloadingPlaces.erase(it);
      continue;
    }
    for (auto exit = place.listOfUnloadingStreams.begin(); exit != place.listOfUnloadingStreams.end();)
      exit = stepExitPoint(state, place, *exit, vehicle) ? std::next(exit) : place.listOfUnloadingStreams.erase(exit);
    if (!place.listOfUnloadingStreams.empty()) {
      ++it;
      continue;
    }
    // Everybody is out: the vehicle goes back to the task force.
    if (vehicle != nullptr) handBack(*vehicle);
    it = m_listOfUnloadingPlaces.erase(it);
  }
  followGoingUnits(state);
}

// Advances one exit point and returns false only when it holds no living passenger and the queue
// is empty, which tells Step to erase it.
bool InfantryUnloader::stepExitPoint(CombatState& state, StUnloadingPlace& place, StUnloadingStream& exit,
                                     Unit* vehicle) {
  auto& waiting = place.listPassengersInfo;
  // Fetches the next passenger after sendOn has reset the id to -1, and also skips records whose
  // unit has disappeared.
  while (state.GetUnit(exit.processingPassenger.nPassengerUnitID) == nullptr) {
    if (waiting.empty()) return false;
    exit.processingPassenger = waiting.front();
    waiting.pop_front();
  }
  const int32_t now = state.GetTime();
  const int32_t id = exit.processingPassenger.nPassengerUnitID;
  const Position& out = exit.appearancePosision;
  if (!exit.bUnloadingIsGoing) {
    const Unit* last = state.GetUnit(exit.nLastDirectedUnitID);
    const bool clear = last == nullptr || SquaredDistance(PointOf(last->m_position), PointOf(out)) > kExitClearQuad;
    // A blocked exit waits until the forced time has passed: with forcedStartTime 10000 and a
    // delay of 3000, the soldier comes out anyway once the time is above 13000.
    if (!clear && !(Later(exit.processingPassenger.forcedStartTime, m_ForcedUnloadingTime) < now)) return true;
    state.PlaceUnit(id, out.x, out.y, out.heading, 0, false);
    exit.unloadingStartTime = now;
    exit.bUnloadingIsGoing = true;
    auto* leaving = new dsp::cmd::TransportLeaving();
    leaving->m_nTrailedLogicalUnitID = id;
    // The vehicle's id is read from the soldier here, before sendOn takes him off its passenger
    // list.
    leaving->m_nTransportLogicalUnitID = state.GetUnit(id)->m_transportID;
    leaving->m_PassengerPosition[0] = out.x;
    leaving->m_PassengerPosition[1] = out.y;
    leaving->m_PassengerPosition[2] = out.heading;
    leaving->m_bInfantry = true;
    dsp::CmdQueue::getInstance()->PushLocked(leaving);
  }
  // Holds the soldier at the exit: placed at 5000 with an unloading time of 1000, he is sent on in
  // the first step at 6000 or later.
  if (now < Later(exit.unloadingStartTime, m_UnloadingTime)) return true;
  sendOn(state, place, exit, vehicle);
  return true;
}

// Ends one soldier's stay at the exit point and frees it for the next. The vehicle may be null if
// it was lost while he was getting out.
void InfantryUnloader::sendOn(CombatState& state, StUnloadingPlace& place, StUnloadingStream& exit, Unit* vehicle) {
  const int32_t now = state.GetTime();
  const int32_t id = exit.processingPassenger.nPassengerUnitID;
  const Position& destination = exit.processingPassenger.passengerUnitDestination;
  // The next soldier's forced delay counts from now.
  if (!place.listPassengersInfo.empty()) place.listPassengersInfo.front().forcedStartTime = now;
  if (vehicle != nullptr) vehicle->removePassenger(id, true);
  Unit& soldier = *state.GetUnit(id);
  state.SetUnitState(id, UnitPrototype::getFastestStateIndex(soldier.getPrototype(), true), kSentOnStateValue);
  setOutside(*state.GetUnit(id));
  const common::PointT<float> towards =
      m_shape != nullptr ? common::PointT<float>{m_shape->getX(), m_shape->getY()} : common::PointT<float>{destination.x, destination.y};
  TrafficController& traffic = *state.m_trafficCtrlr;
  traffic.setUnitDestination(id, destination, kQueueRecompute, towards);
  traffic.updateFinalDestinations(false);
  // The sum is made in 64 bits and capped at INT32_MAX, so a very late game time cannot wrap to a
  // negative repeat time.
  const int64_t repeat = Later(now, kStateRepeatDelay);
  m_GoingUnitIDs.push_back({id, repeat > INT32_MAX ? INT32_MAX : static_cast<int32_t>(repeat)});
  exit.bUnloadingIsGoing = false;
  exit.nLastDirectedUnitID = id;
  // Makes stepExitPoint take a new record next time; nLastDirectedUnitID keeps this soldier for
  // the clearance check.
  exit.processingPassenger.nPassengerUnitID = -1;
}

// Walks each soldier who has left toward his final destination, which is read anew every step
// because the traffic controller may have recomputed it.
void InfantryUnloader::followGoingUnits(CombatState& state) {
  const int32_t now = state.GetTime();
  TrafficController& traffic = *state.m_trafficCtrlr;
  for (auto it = m_GoingUnitIDs.begin(); it != m_GoingUnitIDs.end();) {
    const Unit* soldier = state.GetUnit(it->nUnitID);
    if (soldier != nullptr) {
      const UnitPrototype* prototype = soldier->getPrototype();
      if (it->ststeRepearTime != 0 && it->ststeRepearTime < now) {
        it->ststeRepearTime = 0;
        state.SetUnitState(it->nUnitID, UnitPrototype::getFastestStateIndex(prototype, true), 0);
      }
      const Position goal = traffic.getUnitData(it->nUnitID).finalDest;
      // A true result means he is still on his way and keeps his entry; otherwise he takes up his
      // firing state and is released below.
      if (moveUnit(it->nUnitID, goal.heading, {goal.x, goal.y}, now, 0, false)) {
        ++it;
        continue;
      }
      state.SetUnitState(it->nUnitID, UnitPrototype::getMaxFirepowerStateIndex(prototype, true), 0);
    }
    // Arrived, or gone: the squad is done with it.
    for (auto unit = m_units.begin(); unit != m_units.end(); ++unit)
      if (*unit == it->nUnitID) {
        m_units.erase(unit);
        break;
      }
    it = m_GoingUnitIDs.erase(it);
  }
}

}  // namespace logic::squad
