// The route search's heap: smallest key first, keys lowered in place, and the fixed rules that
// settle equal keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "logic/Combat/RouteHeap.h"

namespace {

std::vector<int32_t> Drain(RouteHeap& heap) {
  std::vector<int32_t> order;
  while (!heap.empty()) order.push_back(heap.pop());
  return order;
}

TEST(RouteHeap, GivesSmallestKeysFirstAndSettlesEqualKeysByItsRiseAndSinkRules) {
  struct Case {
    std::vector<float> keys;  // pushed for nodes 0, 1, 2, ...
    std::vector<int32_t> order;
  };
  const Case cases[] = {
      {{3, 1, 2}, {1, 2, 0}},
      // Equal keys: the root goes first, then the last pair, moved to the root, stays there
      // because neither child is strictly smaller.
      {{1, 1, 1}, {0, 2, 1}},
      {{1, 1, 1, 1}, {0, 3, 2, 1}},
      {{2, 1, 1}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    RouteHeap heap(c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) heap.push(c.keys[i], int32_t(i));
    EXPECT_EQ(Drain(heap), c.order);
  }
}

TEST(RouteHeap, LowersAKeyInPlaceAndHoldsEachNodeOnce) {
  RouteHeap heap(4);
  heap.push(5, 0);
  heap.push(6, 1);
  heap.push(7, 2);
  EXPECT_TRUE(heap.contains(2));
  EXPECT_FALSE(heap.contains(3));
  heap.decreaseKey(2, 5);  // equal to the root: does not pass it
  EXPECT_EQ(heap.size(), 3u);
  EXPECT_EQ(heap.pop(), 0);
  EXPECT_FALSE(heap.contains(0));
  heap.decreaseKey(1, 1);
  EXPECT_EQ(heap.topKey(), 1.0f);
  EXPECT_EQ(Drain(heap), (std::vector<int32_t>{1, 2}));
}

}  // namespace
