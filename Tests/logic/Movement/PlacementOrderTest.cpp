// The placement order's sort, and the sorter that keeps the last pass's order, give the sequence
// a sort by the order's own comparison gives: ties down to the unit id, both zeros, infinite and
// negative values, and keys that are not numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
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

// Pass after pass, keys come back unchanged, changed (queued no longer, a new distance), leave
// or arrive; the sorter's sequence is the sort's every time, through passes it sorts whole (a key
// that is not a number, an id out of its range) and after it forgets.
TEST(PlacementOrder, ASorterKeepingTheLastOrderSortsEachPassAsTheComparisonDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> distances{0.0f, -0.0f, 1.5f, 1.5f, 40.25f, std::nextafter(1.5f, 2.0f)};
  const std::vector<float> radii{2.5f, 0.6f, 0.0f};
  std::mt19937 draw(7);
  std::map<int32_t, PlacementKey> live;
  int32_t nextID = 0;
  const auto arrive = [&](size_t count) {
    for (size_t k = 0; k < count; ++k, ++nextID)
      live[nextID] = {(draw() & 1) != 0, true, radii[draw() % radii.size()], distances[draw() % distances.size()],
                      static_cast<int32_t>(draw() % 4) - 1, nextID};
  };
  logic::PlacementSorter sorter;
  arrive(40);
  for (int32_t pass = 0; pass < 60; ++pass) {
    std::vector<PlacementKey> keys;
    for (auto& [id, key] : live) {
      const uint32_t roll = draw() % 10;
      if (roll == 0) key.queued = false;
      if (roll == 1) key.distance = distances[draw() % distances.size()];
      if (roll == 2) key.companyID += 1;
      keys.push_back(key);
    }
    const char* what = "numbers";
    if (pass % 17 == 5) {
      keys.insert(keys.begin(), {true, false, 0.6f, nan, 0, nextID + 1});
      what = "a distance that is not a number";
    } else if (pass % 17 == 9) {
      keys.push_back({true, false, 0.6f, 1.0f, 0, -3});
      what = "a negative id";
    } else if (pass % 17 == 13) {
      sorter.forget();
      what = "after forgetting";
    }
    // The order is total only where the keys are numbers: a smaller list then.
    if (pass % 17 == 5) keys.resize(std::min<size_t>(keys.size(), 16));
    std::vector<PlacementKey> want = keys;
    std::sort(want.begin(), want.end(), logic::KeyBefore);
    sorter.sort(keys);
    ASSERT_EQ(UnitsOf(keys), UnitsOf(want)) << "pass " << pass << ", " << what;
    for (auto it = live.begin(); it != live.end();) it = draw() % 8 == 0 ? live.erase(it) : std::next(it);
    arrive(draw() % 6);
  }
}

}  // namespace
