// The neighbour list's order: its integer keys sort like a stable sort by distance, on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "logic/Movement/NeighbourOrder.h"

namespace {

using logic::NeighbourKey;
using logic::NeighbourPlace;
using logic::SortNeighbourKeys;

// The places of the distances, nearest first, equal distances in list order.
std::vector<uint32_t> StableOrder(const std::vector<float>& squared) {
  std::vector<uint32_t> places(squared.size());
  for (uint32_t i = 0; i < places.size(); ++i) places[i] = i;
  std::stable_sort(places.begin(), places.end(), [&](uint32_t a, uint32_t b) { return squared[a] < squared[b]; });
  return places;
}

std::vector<uint32_t> KeyOrder(const std::vector<float>& squared, bool nearlySorted) {
  std::vector<uint64_t> keys;
  for (uint32_t i = 0; i < squared.size(); ++i) keys.push_back(NeighbourKey(squared[i], i));
  SortNeighbourKeys(keys, nearlySorted);
  std::vector<uint32_t> places;
  for (const uint64_t key : keys) places.push_back(NeighbourPlace(key));
  return places;
}

TEST(NeighbourOrderTest, KeysCompareLikeTheDistancesThenThePlaces) {
  EXPECT_LT(NeighbourKey(0.0f, 7), NeighbourKey(std::numeric_limits<float>::denorm_min(), 0));
  EXPECT_LT(NeighbourKey(1.0f, 9), NeighbourKey(1.0000001f, 0));
  EXPECT_LT(NeighbourKey(4.0f, 2), NeighbourKey(4.0f, 3));
  EXPECT_LT(NeighbourKey(3.0e38f, 0), NeighbourKey(std::numeric_limits<float>::infinity(), 0));
  EXPECT_EQ(NeighbourKey(-0.0f, 5), NeighbourKey(0.0f, 5));  // equal distances keep the list order
  EXPECT_EQ(NeighbourPlace(NeighbourKey(12.5f, 4000000000u)), 4000000000u);
}

// Lists of every shape the step meets: short and long, fresh (random), kept from the last step
// (a few neighbours moved), reversed, and with many equal distances.
TEST(NeighbourOrderTest, EverySortPathGivesTheStableOrderByDistance) {
  std::mt19937 random(74);
  for (const size_t length : {0u, 1u, 2u, 5u, 31u, 32u, 33u, 100u, 400u}) {
    std::vector<float> fresh(length), kept, ties(length), reversed;
    std::uniform_real_distribution<float> distance(0.0f, 14400.0f);
    for (float& d : fresh) d = distance(random);
    kept = fresh;
    std::sort(kept.begin(), kept.end());
    for (size_t moved = 0; moved < length / 8; ++moved) kept[random() % length] = distance(random);
    for (float& d : ties) d = static_cast<float>(random() % 4);
    reversed = kept;
    std::reverse(reversed.begin(), reversed.end());
    for (const std::vector<float>* list : {&fresh, &kept, &ties, &reversed}) {
      for (const bool nearlySorted : {false, true}) {
        EXPECT_EQ(KeyOrder(*list, nearlySorted), StableOrder(*list)) << "length " << length << ", nearly sorted "
                                                                    << nearlySorted;
      }
    }
  }
}

}  // namespace
