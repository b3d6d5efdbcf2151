#include "logic/Movement/PlacementOrder.h"

#include <algorithm>
#include <bit>

namespace logic {

namespace {

// The bits of a float that is a number, as an unsigned number of the same order: -0 and +0 alike.
uint32_t OrderedBits(float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v + 0.0f);  // -0 + 0 is +0
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// A key of KeyBefore's order as three unsigned numbers compared in turn, for a key whose radius
// and distance are numbers.
struct PlacementRank {
  uint64_t kind = 0;      // infantry, queued, then the radius, larger first
  uint64_t distance = 0;  // the distance, then the company id
  uint32_t unitID = 0;
  uint32_t key = 0;  // the key's place in its list
  friend bool operator<(const PlacementRank& a, const PlacementRank& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.unitID < b.unitID;
  }
};

}  // namespace

bool KeyBefore(const PlacementKey& a, const PlacementKey& b) {
  if (a.infantry != b.infantry) return !a.infantry;
  if (a.queued != b.queued) return !a.queued;
  if (a.radius != b.radius) return a.radius > b.radius;
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.companyID != b.companyID) return a.companyID < b.companyID;
  return a.unitID < b.unitID;
}

void SortPlacementKeys(std::vector<PlacementKey>& keys) {
  const bool numbers = std::all_of(keys.begin(), keys.end(), [](const PlacementKey& key) {
    return key.radius == key.radius && key.distance == key.distance;
  });
  if (!numbers) {
    std::sort(keys.begin(), keys.end(), KeyBefore);
    return;
  }
  constexpr uint32_t kSignFlip = 0x80000000u;  // signed ids in the order of unsigned numbers
  std::vector<PlacementRank> ranks;
  ranks.reserve(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    const PlacementKey& key = keys[k];
    ranks.push_back({(static_cast<uint64_t>(key.infantry) << 33) | (static_cast<uint64_t>(key.queued) << 32) |
                         static_cast<uint32_t>(~OrderedBits(key.radius)),
                     (static_cast<uint64_t>(OrderedBits(key.distance)) << 32) |
                         (static_cast<uint32_t>(key.companyID) ^ kSignFlip),
                     static_cast<uint32_t>(key.unitID) ^ kSignFlip, static_cast<uint32_t>(k)});
  }
  std::sort(ranks.begin(), ranks.end());
  std::vector<PlacementKey> sorted;
  sorted.reserve(keys.size());
  for (const PlacementRank& rank : ranks) sorted.push_back(keys[rank.key]);
  keys.swap(sorted);
}

}  // namespace logic
