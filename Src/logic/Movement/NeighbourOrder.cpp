#include "logic/Movement/NeighbourOrder.h"

#include <algorithm>
#include <cstddef>

namespace logic {

namespace {

constexpr size_t kShiftsPerKey = 4;  // insertion sort's budget before std::sort takes over

}  // namespace

void SortNeighbourKeys(std::vector<uint64_t>& keys, bool nearlySorted) {
  if (!nearlySorted) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  // Through a local pointer: each key written would otherwise make the compiler read the
  // vector's bounds again.
  uint64_t* const key = keys.data();
  const size_t count = keys.size();
  size_t budget = kShiftsPerKey * count;
  for (size_t i = 1; i < count; ++i) {
    const uint64_t moving = key[i];
    size_t j = i;
    for (; j > 0 && moving < key[j - 1]; --j) {
      if (budget == 0) {
        // Far from sorted: the keys are a permutation again once the moving one is put down.
        key[j] = moving;
        std::sort(keys.begin(), keys.end());
        return;
      }
      --budget;
      key[j] = key[j - 1];
    }
    key[j] = moving;
  }
}

}  // namespace logic
