#pragma once
// The order of a unit's neighbour list: nearest first, equal distances in the order the list had.
// Rules: pure functions on caller-owned storage; no state.
#include <bit>
#include <cstdint>
#include <vector>

namespace logic {

// The sort key of the neighbour at place visit of the list, at squared distance squared (never
// negative): comparing keys as integers compares the distances first and the places second. The
// bits of a non-negative float grow with its value, so no float comparison is needed; a NaN comes
// after every distance.
inline uint64_t NeighbourKey(float squared, uint32_t visit) {
  // -0.0 is folded onto +0.0, which it equals, so both keep the place order.
  const uint32_t bits = squared == 0.0f ? 0u : std::bit_cast<uint32_t>(squared);
  return (static_cast<uint64_t>(bits) << 32) | visit;
}
// The place a key was made for.
inline uint32_t NeighbourPlace(uint64_t key) { return static_cast<uint32_t>(key); }

// Sorts the keys ascending. The keys of a list kept from the last step (nearlySorted) are nearly in
// order, so an insertion sort runs in about linear time; when it has to shift more than a few
// entries per key, and for a freshly gathered list, std::sort does the work. The keys are distinct,
// so every path gives the same order.
void SortNeighbourKeys(std::vector<uint64_t>& keys, bool nearlySorted);

}  // namespace logic
