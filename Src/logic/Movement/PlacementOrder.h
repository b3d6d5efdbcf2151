#pragma once
// logic::PlacementKey and its order: what the placement passes compare of each unit they place,
// read once, and the order the units are placed in.
// Rules: pure functions, any thread.
#include <cstdint>
#include <vector>

namespace logic {

// What the placement order compares of one entry, read once: the order's many comparisons then
// touch no unit table and no queue set.
struct PlacementKey {
  bool infantry = false;
  bool queued = false;
  float radius = 0.0f;
  float distance = 0.0f;
  int32_t companyID = 0;
  int32_t unitID = -1;
};

// Vehicles, units not queued, larger radius, nearer the ideal destination, smaller company id,
// smaller unit id: every client must agree on the order of equal entries.
bool KeyBefore(const PlacementKey& a, const PlacementKey& b);

// Sorts keys of distinct unit ids by KeyBefore. Where every radius and distance is a number the
// order is total, so the keys are sorted as three unsigned numbers each (cheaper to compare) into
// the one sequence a sort by KeyBefore gives; otherwise by KeyBefore itself.
void SortPlacementKeys(std::vector<PlacementKey>& keys);

// A key of KeyBefore's order as three unsigned numbers compared in turn, for a key whose radius
// and distance are numbers; key is the place of its key in the list being sorted (not compared).
struct PlacementRank {
  uint64_t kind = 0;      // infantry, queued, then the radius, larger first
  uint64_t distance = 0;  // the distance, then the company id
  uint32_t unitID = 0;
  uint32_t key = 0;
  friend bool operator<(const PlacementRank& a, const PlacementRank& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.unitID < b.unitID;
  }
  bool sameKey(const PlacementRank& other) const {
    return kind == other.kind && distance == other.distance && unitID == other.unitID;
  }
};

// Sorts the keys of successive placement passes into the sequence SortPlacementKeys gives. A
// pass's keys mostly come back unchanged in the next (the units placed before keep their place
// and distance): those keep the order the last sort gave them, only the new and changed keys are
// sorted, and the two runs are merged. Under the total order of numbers that is the one sorted
// sequence; keys that are not numbers, or unit ids out of the dense range, are sorted whole.
// Rules: logic thread only; a cache (never saved, forget() leaves the next sort whole).
class PlacementSorter {
 public:
  void sort(std::vector<PlacementKey>& keys);
  void forget() { m_last.clear(); }

 private:
  static constexpr uint32_t kMostDenseID = uint32_t(1) << 20;
  std::vector<PlacementRank> m_last;  // the last sort's ranks, in order
  std::vector<uint32_t> m_placeOf;    // by unit id: 1 + place in m_last, else 0
  std::vector<uint32_t> m_keyAt;      // by place in m_last: the key that kept it, else none
  std::vector<PlacementRank> m_ranks, m_fresh, m_merged;
  std::vector<PlacementKey> m_sorted;
};

}  // namespace logic
