// The dense index by unit id over a map: bound (lazily or all at once), it answers find and at as
// the map does (entries made while bound included); unbound, or for another map or an id out of its range, it asks the
// map itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "logic/Movement/UnitIdIndex.h"

namespace {

using Index = logic::UnitIdIndex<int32_t>;
using Scope = logic::UnitIdIndexScope<int32_t>;

// Bound lazily or with every slot filled at once, the answers are the same.
TEST(UnitIdIndexTest, BoundItAnswersAsTheMap) {
  for (const bool all : {false, true}) {
    std::map<int32_t, int32_t> map{{-4, 40}, {2, 20}, {7, 70}};
    Index index;
    const Scope scope(index, map, all);
    for (const int32_t id : {-4, -1, 0, 2, 5, 7, 8, 1 << 21}) {
      const auto it = map.find(id);
      int32_t* found = index.find(map, id);
      EXPECT_EQ(found, it != map.end() ? &it->second : nullptr) << id << (all ? ", all bound" : "");
      EXPECT_EQ(index.find(map, id), found) << id << " asked again" << (all ? ", all bound" : "");
    }
    // Entries it makes, and entries made in the map behind its back, are found where the map has them.
    index.at(map, 5) = 50;
    map[3] = 30;
    map[1 << 21] = 9;
    for (const int32_t id : {3, 5, 1 << 21}) EXPECT_EQ(index.find(map, id), &map.at(id)) << id;
    EXPECT_EQ(index.at(map, 7), 70);
    EXPECT_EQ(map.size(), 6u);
  }
}

TEST(UnitIdIndexTest, UnboundOrForAnotherMapItAsksTheMap) {
  std::map<int32_t, int32_t> bound{{1, 10}};
  std::map<int32_t, int32_t> other{{1, 11}};
  Index index;
  {
    const Scope scope(index, bound);
    EXPECT_EQ(index.find(other, 1), &other.at(1));
    EXPECT_EQ(index.find(bound, 1), &bound.at(1));
  }
  // Unbound, an entry erased and made again is found at its new place.
  bound.erase(1);
  bound[1] = 12;
  EXPECT_EQ(index.find(bound, 1), &bound.at(1));
  EXPECT_EQ(index.at(bound, 4), 0);
  EXPECT_EQ(bound.count(4), 1u);
}

}  // namespace
