#pragma once
// logic::TrafficScratch: the storage the traffic controller's hot loops reuse from unit to unit
// and step to step, so that the neighbour lists, the footprints and the placement search do not
// allocate on every call. Every list is emptied before each use; nothing in it is saved, and only
// the caches that say so outlive one use.
// Rules: logic thread only; owned by one traffic controller.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Core/GenerationTable.h"
#include "logic/Core/PointT.h"
#include "logic/Movement/FigureCrossings.h"
#include "logic/Movement/InflatedFigures.h"
#include "logic/Movement/PlacementChanges.h"
#include "logic/Movement/PlacementFootprints.h"
#include "logic/Movement/PlacementMarks.h"
#include "logic/Movement/PlacementOrder.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Movement/TrafficGridAccess.h"
#include "logic/Movement/SampledPoses.h"
#include "logic/Movement/UnitIdIndex.h"
#include "logic/Movement/VehicleCensus.h"
#include "logic/Orders/Figure.h"

namespace logic {

class Unit;
class UnitPrototype;

// What the placement passes read of one unit with a record, read once per placement call: the
// passes visit every unit many times, and neither the units nor their prototypes change meanwhile.
struct PlacementMember {
  TrafficController::UnitData* data = nullptr;
  const Unit* unit = nullptr;
  const UnitPrototype* prototype = nullptr;
  common::PointT<float> position;
  int32_t unitID = -1;
  int32_t companyID = 0;
  uint32_t passability = 0;
  bool infantry = false;
  bool queued = false;  // among the units the call was asked to place
};

// One candidate spot of the placement search; equal costs leave in insertion order.
struct PlacementCandidate {
  float x = 0.0f;
  float y = 0.0f;
  float cost = 0.0f;
  uint32_t outsideOf = 0;  // the number of grown figures the spot was found outside of when pushed
  uint64_t order = 0;
};
// The heap order of the candidates: the cheapest on top.
struct CostlierCandidateFirst {
  bool operator()(const PlacementCandidate& a, const PlacementCandidate& b) const {
    return a.cost != b.cost ? a.cost > b.cost : a.order > b.order;
  }
};

// What one placement search has learnt of a spot: inside its grown figures (for good, as the set
// only grows and its figures keep their radii), or outside the first outsideOf of them. One word,
// so that the search's spot table keeps a slot in 16 bytes.
struct SpotVerdict {
  static constexpr uint32_t kInside = UINT32_MAX;  // beyond any count of grown figures
  uint32_t outsideOf = 0;
  bool inside() const { return outsideOf == kInside; }
};
// A spot's key: the bits of its coordinates (equal bits, the same spot and the same answers).
inline uint64_t SpotKey(float x, float y) {
  return (static_cast<uint64_t>(std::bit_cast<uint32_t>(x)) << 32) | std::bit_cast<uint32_t>(y);
}
struct SpotKeyHash {
  uint64_t operator()(uint64_t key) const { return key; }
};

struct TrafficScratch {
  // The neighbour lists of one unit, and the vehicles of one pass of them.
  VehicleCensus vehicles;
  std::vector<GridObstaclePiece> pieces;
  std::vector<common::PointT<float>> nearPositions;  // where a list's units stand, in its order
  std::vector<uint64_t> byDistance;  // sort keys of the list (see NeighbourKey)
  std::vector<int32_t> unsorted;     // the list before its sort
  std::vector<int32_t> lastUnits;    // a rebuilt list's last contents, nearest first
  std::vector<uint32_t> placeOf;     // by unit id: place + 1 in the list being sorted, else 0
  std::vector<uint64_t> seededKeys;  // a rebuilt list's keys in the last list's order
  // One footprint's edges, and the footprints of the placement passes, kept from pass to pass (a
  // cache: it never changes an answer, and starts empty after a load).
  std::vector<FigureSegment> footprintEdges;
  PlacementFootprints footprints;
  // The footprints one placement pass has filed at new spots (emptied at each pass's start).
  PlacementChanges changes;
  // The spots one placement pass has chosen, by company id; each pass starts with every list
  // empty (a company without spots reads as one never met), their storage kept.
  std::map<int32_t, std::vector<common::PointT<float>>> companyDestinations;
  // The placement passes' order, kept from pass to pass (a cache: it never changes an answer).
  PlacementSorter placementOrder;
  // One unit's placement search.
  std::vector<PlacementCandidate> candidates;  // a heap by CostlierCandidateFirst
  InflatedFigures inflated;
  GenerationTable<uint64_t, SpotVerdict, SpotKeyHash> spots;  // by SpotKey, looked up only
  PlacementMarks marks;
  std::vector<uint32_t> found;  // the records (in marks) of the figures found around a candidate
  std::vector<common::PointT<float>> escapes;
  std::vector<common::PointT<float>> crossings;
  // The figure pairs' crossings by their shapes, kept from pass to pass (a cache: it never changes
  // an answer, and starts empty after a load).
  FigureCrossings pairCrossings;
  // The units with records of one placement call, in id order, and their places by unit id.
  std::vector<PlacementMember> roster;
  struct IdHash {
    uint64_t operator()(int32_t id) const { return static_cast<uint32_t>(id); }
  };
  GenerationTable<int32_t, uint32_t, IdHash> rosterPlace;  // looked up only
  // The spot lists by company id, bound while placement passes run.
  UnitIdIndex<std::vector<common::PointT<float>>> companySpots;
  // The records and neighbour lists by unit id, bound while a crowding pass runs.
  UnitIdIndex<TrafficController::UnitData> records;
  UnitIdIndex<std::vector<int32_t>> nearestUnits;
  // The vehicles' poses the infantry units of a crowding pass test theirs against.
  SampledPoses vehiclePoses;
};

}  // namespace logic
