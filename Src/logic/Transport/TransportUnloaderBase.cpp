/*
 * Keeps the books that the infantry and gun unloaders share: free places of the formation, one
 * record per vehicle and the vehicles to give back. The constructor fills the free places from the
 * shape, setTransports lays out the vehicle records, and assignFreePositions moves places from the
 * free list to units. Finishing with a vehicle takes two independent calls, dropPlace for its
 * record and handBack for the queue that PopUnnecessaryUnit empties.
 */
#include <cstddef>
#include <iterator>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Fortification/AssignmentSolver.h"
#include "logic/Transport/TransportSquadHelpers.h"
#include "logic/Transport/TransportUnloaders.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// Abilities of a unit riding inside a vehicle.
constexpr uint32_t kRidesInside = 0x8;
constexpr uint32_t kInTraffic = Unit::kTakesPartInTraffic | Unit::kMoving;

common::PointT<float> PointOf(const Position& p) { return {p.x, p.y}; }

}  // namespace

// The member names, odd spellings included, belong to the saved format; renaming one would part it
// from data already saved.
void TransportUnloaderBase::StUnlodingUnitInfo::Serialize(kv::Archive& ar) {
  ar.Member("nUnitID", nUnitID).Member("ststeRepearTime", ststeRepearTime);
}

void TransportUnloaderBase::StPassengerInfo::Serialize(kv::Archive& ar) {
  ar.Member("nPassengerUnitID", nPassengerUnitID)
      .Member("passengerUnitDestination", passengerUnitDestination)
      .Member("forcedStartTime", forcedStartTime);
}

void TransportUnloaderBase::StUnloadingStream::Serialize(kv::Archive& ar) {
  ar.Member("appearancePosision", appearancePosision)
      .Member("processingPassenger", processingPassenger)
      .Member("nLastDirectedUnitID", nLastDirectedUnitID)
      .Member("bUnloadingIsGoing", bUnloadingIsGoing)
      .Member("unloadingStartTime", unloadingStartTime);
}

void TransportUnloaderBase::StUnloadingPlace::Serialize(kv::Archive& ar) {
  ar.Member("nCorrespondingTransportID", nCorrespondingTransportID)
      .Member("bTransportArrived", bTransportArrived)
      .Member("transportPosition", transportPosition)
      .Member("listOfUnloadingStreams", listOfUnloadingStreams)
      .Member("listPassengersInfo", listPassengersInfo);
}

TransportUnloaderBase::TransportUnloaderBase(std::unique_ptr<Shape> shape) {
  if (shape != nullptr)
    for (uint32_t i = 0; i < shape->getUnitCount(); ++i)
      m_listOfFreePassengerPositions.push_back(shape->getUnitPosition(static_cast<int32_t>(i)));
  // Comes last because the move leaves shape null, and the loop above still reads it.
  setShape(std::move(shape));
}

void TransportUnloaderBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoverBase>(*this)
      .Member("m_listOfFreePassengerPositions", m_listOfFreePassengerPositions)
      .Member("m_listOfUnloadingPlaces", m_listOfUnloadingPlaces)
      .Member("m_UnloadingTime", m_UnloadingTime)
      .Member("m_GoingUnitIDs", m_GoingUnitIDs)
      .Member("m_bLastCompanyStateWasLoadingInTransport", m_bLastCompanyStateWasLoadingInTransport)
      .Member("m_listOfUnnecessaryTransportIDs", m_listOfUnnecessaryTransportIDs);
}

int32_t TransportUnloaderBase::PopUnnecessaryUnit() {
  return PopExistingUnit(GetCombatState(), m_listOfUnnecessaryTransportIDs);
}

void TransportUnloaderBase::setTransports(const std::vector<int32_t>& vehicleIDs, const std::vector<Position>& stops) {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  // Records that survive the resize keep their exit points, passengers and arrival mark; only the
  // id and the stop are written below.
  m_listOfUnloadingPlaces.resize(vehicleIDs.size());
  auto place = m_listOfUnloadingPlaces.begin();
  for (size_t i = 0; i < vehicleIDs.size() && i < stops.size(); ++i, ++place) {
    // The loop still advances place here, so records stay in step with the ids: on an empty list,
    // vehicles 4, 5 (gone) and 6 give 4, -1 and 6.
    if (state->GetUnit(vehicleIDs[i]) == nullptr) continue;
    place->nCorrespondingTransportID = vehicleIDs[i];
    place->transportPosition = stops[i];
  }
}

void TransportUnloaderBase::assignFreePositions(std::list<int32_t>& units, std::vector<Position>& places) {
  const CombatState* state = GetCombatState();
  if (state == nullptr || units.empty()) return;
  // Counted before the gone units leave: a squad that lost units still needs the full count.
  if (m_listOfFreePassengerPositions.size() < units.size()) return;
  units.remove_if([state](int32_t id) { return state->GetUnit(id) == nullptr; });
  if (units.empty()) return;
  const size_t n = units.size();
  places.resize(n);
  std::vector<const Unit*> unit;
  for (int32_t id : units) unit.push_back(state->GetUnit(id));

  if (unit.front()->getPassabilityClass() == Unit::kInfantry) {
    const std::vector<Position> free(m_listOfFreePassengerPositions.begin(), m_listOfFreePassengerPositions.end());
    const int32_t left = static_cast<int32_t>(n);
    // Units are numbered from 0 and the free places follow them, which is why left is subtracted
    // from each match below.
    AssignmentGraph graph(left, static_cast<int32_t>(free.size()));
    for (int32_t i = 0; i < left; ++i) {
      const Position& at = unit[static_cast<size_t>(i)]->m_position;
      for (size_t j = 0; j < free.size(); ++j)
        graph.addEdge(i, static_cast<int32_t>(j), AssignmentPairCost(free[j].x - at.x, free[j].y - at.y));
    }
    AssignmentWorkspace workspace;
    AssignmentSolver(graph).solve(workspace);
    std::vector<bool> taken(free.size(), false);
    for (size_t i = 0; i < n; ++i) {
      // With 3 units and 5 free places, a match of 4 means free[1]. A result out of range leaves
      // places[i] as the resize left it.
      const int32_t matched = workspace.match[i] - left;
      if (matched < 0 || static_cast<size_t>(matched) >= free.size()) continue;
      places[i] = free[static_cast<size_t>(matched)];
      taken[static_cast<size_t>(matched)] = true;
    }
    // Rebuilt from the copy rather than erased one by one, so the indexes in taken stay valid and
    // the remaining places keep their slot order.
    m_listOfFreePassengerPositions.clear();
    for (size_t j = 0; j < free.size(); ++j)
      if (!taken[j]) m_listOfFreePassengerPositions.push_back(free[j]);
    return;
  }

  // Greedy, so the order of units matters: with free places at x = 0 and 10 and units at x = 4 and
  // then 1, the first takes 0 and the second is left with 10.
  for (size_t i = 0; i < n; ++i) {
    const Position& at = unit[i]->m_position;
    // The list cannot be empty here: it held at least as many places as units at the check above,
    // and each pass erases one.
    auto nearest = m_listOfFreePassengerPositions.begin();
    float best = SquaredDistance(PointOf(*nearest), PointOf(at));
    for (auto it = std::next(nearest); it != m_listOfFreePassengerPositions.end(); ++it)
      if (const float d = SquaredDistance(PointOf(*it), PointOf(at)); d < best) {
        best = d;
        nearest = it;
      }
    places[i] = *nearest;
    m_listOfFreePassengerPositions.erase(nearest);
  }
}

// The pointer leads into the list itself and holds until that record is erased; adding or erasing
// other records does not disturb it. Searching for -1 would find a record without a vehicle.
TransportUnloaderBase::StUnloadingPlace* TransportUnloaderBase::findPlace(int32_t vehicleID) {
  for (StUnloadingPlace& place : m_listOfUnloadingPlaces)
    if (place.nCorrespondingTransportID == vehicleID) return &place;
  return nullptr;
}

void TransportUnloaderBase::dropPlace(int32_t vehicleID) {
  for (auto it = m_listOfUnloadingPlaces.begin(); it != m_listOfUnloadingPlaces.end(); ++it)
    if (it->nCorrespondingTransportID == vehicleID) {
      // The erase invalidates the iterator, so the function returns at once; a further record with
      // the same id would stay.
      m_listOfUnloadingPlaces.erase(it);
      return;
    }
}

// Leaves the vehicle's record in place; as long as records and units remain, IsFinished stays
// false.
void TransportUnloaderBase::handBack(Unit& vehicle) {
  m_listOfUnnecessaryTransportIDs.push_back(vehicle.m_unitID);
  vehicle.setFlags(Unit::kTakesNoDamage);
}

// Changes flags only; the unit's position and its transport id are not touched here.
void TransportUnloaderBase::setOutside(Unit& unit) {
  unit.setFlags(kInTraffic);
  unit.clearFlags(kRidesInside);
}

}  // namespace logic::squad
