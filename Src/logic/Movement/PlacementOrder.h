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

}  // namespace logic
