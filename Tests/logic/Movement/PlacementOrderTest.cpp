// The placement order's sort gives the sequence a sort by the order's own comparison gives: ties
// down to the unit id, both zeros, infinite and negative values, and keys that are not numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "logic/Movement/PlacementOrder.h"

namespace {

using logic::PlacementKey;

std::vector<int32_t> UnitsOf(const std::vector<PlacementKey>& keys) {
  std::vector<int32_t> units;
  for (const PlacementKey& key : keys) units.push_back(key.unitID);
  return units;
}

// Keys of distinct unit ids drawing their fields from small sets, so that most comparisons tie.
std::vector<PlacementKey> Keys(uint32_t seed, size_t count, const std::vector<float>& distances) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> radii{2.5f, 0.6f, 0.6f, 0.0f, -0.0f, inf};
  const std::vector<int32_t> companies{3, -7, 12, 0, 3};
  std::mt19937 draw(seed);
  std::vector<int32_t> units(count);
  for (size_t k = 0; k < count; ++k) units[k] = static_cast<int32_t>(k) * 37 - 900;
  std::shuffle(units.begin(), units.end(), draw);
  std::vector<PlacementKey> keys;
  for (size_t k = 0; k < count; ++k)
    keys.push_back({(draw() & 1) != 0, (draw() & 2) != 0, radii[draw() % radii.size()],
                    distances[draw() % distances.size()], companies[draw() % companies.size()], units[k]});
  return keys;
}

TEST(PlacementOrder, SortsAsTheComparisonDoes) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A key that is not a number leaves the comparison no strict order, which a sort of more than
  // 16 elements may not be given: that row stays at 16.
  const struct {
    std::vector<float> distances;
    std::vector<size_t> counts;
    const char* what;
  } cases[] = {
      {{0.0f, -0.0f, 1.5f, 1.5f, 40.25f, inf, std::nextafter(1.5f, 2.0f)}, {0, 1, 2, 17, 300},
       "numbers, ties and both zeros"},
      {{0.0f, 1.5f, nan}, {2, 9, 16}, "a distance that is not a number"},
  };
  for (const auto& c : cases) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      for (const size_t count : c.counts) {
        std::vector<PlacementKey> keys = Keys(seed, count, c.distances);
        std::vector<PlacementKey> want = keys;
        std::sort(want.begin(), want.end(), logic::KeyBefore);
        logic::SortPlacementKeys(keys);
        ASSERT_EQ(UnitsOf(keys), UnitsOf(want)) << c.what << ", seed " << seed << ", " << count << " keys";
      }
    }
  }
}

}  // namespace
