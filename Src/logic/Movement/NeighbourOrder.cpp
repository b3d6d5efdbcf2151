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
  size_t budget = kShiftsPerKey * keys.size();
  for (size_t i = 1; i < keys.size(); ++i) {
    const uint64_t moving = keys[i];
    size_t j = i;
    for (; j > 0 && moving < keys[j - 1]; --j) {
      if (budget == 0) {
        // Far from sorted: the keys are a permutation again once the moving one is put down.
        keys[j] = moving;
        std::sort(keys.begin(), keys.end());
        return;
      }
      --budget;
      keys[j] = keys[j - 1];
    }
    keys[j] = moving;
  }
}

}  // namespace logic
