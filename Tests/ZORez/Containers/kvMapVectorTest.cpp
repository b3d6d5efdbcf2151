#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zorez/Containers/kvMapVector.h"

namespace {

using Table = kv::kvMapVector<std::string>;

std::vector<int32_t> Ids(const Table& t) {
  std::vector<int32_t> ids;
  for (auto it = t.begin(); it != t.end(); ++it) ids.push_back(it.id());
  return ids;
}

TEST(kvMapVector, InsertTakesTheSmallestFreeIdAndReusesReleasedOnes) {
  Table t;
  EXPECT_EQ(t.Insert("a"), 0);
  EXPECT_EQ(t.Insert("b"), 1);
  EXPECT_EQ(t.Insert("c"), 2);
  EXPECT_EQ(t.Capacity(), 16);  // the first insert grew the array by 16
  EXPECT_TRUE(t.Release(1));
  EXPECT_TRUE(t.Release(0));
  EXPECT_FALSE(t.Release(0));
  EXPECT_EQ(t.Insert("d"), 0);
  EXPECT_EQ(t.Insert("e"), 1);
  EXPECT_EQ(t.Insert("f"), 3);
  EXPECT_EQ(*t.Find(1), "e");
  EXPECT_EQ(t.Count(), 4);
}

TEST(kvMapVector, AFullArrayGrowsBySixteenSlots) {
  Table t;
  for (int32_t i = 0; i < 16; ++i) ASSERT_EQ(t.Insert(std::to_string(i)), i);
  EXPECT_EQ(t.Capacity(), 16);
  EXPECT_EQ(t.Insert("x"), 16);
  EXPECT_EQ(t.Capacity(), 32);
}

TEST(kvMapVector, InsertAtAFarIdGrowsToFitAndLeavesTheGapFree) {
  Table t;
  EXPECT_EQ(t.InsertAt(1000, "far"), 1000);
  EXPECT_EQ(t.Capacity(), 1001);
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.Insert("near"), 0);  // the gap below is free
  EXPECT_EQ(t.InsertAt(1000, "again"), 1000);  // replaces
  EXPECT_EQ(t.Count(), 2);
  EXPECT_EQ(*t.Find(1000), "again");
  // An id taken through InsertAt is not handed out again by Insert.
  EXPECT_EQ(t.InsertAt(1, "one"), 1);
  EXPECT_EQ(t.Insert("two"), 2);
  EXPECT_EQ(Ids(t), (std::vector<int32_t>{0, 1, 2, 1000}));
}

TEST(kvMapVector, NegativeBeyondAndFreeIdsFindNothing) {
  Table t;
  EXPECT_EQ(t.InsertAt(-1, "neg"), -1);
  EXPECT_EQ(t.InsertAt(-7, "neg"), -1);
  EXPECT_EQ(t.Count(), 0);
  t.InsertAt(3, "three");
  for (int32_t id : {-1, -100, 2, 4, 1 << 30}) {
    EXPECT_FALSE(t.IsPresent(id)) << id;
    EXPECT_EQ(t.Find(id), nullptr) << id;
    EXPECT_FALSE(t.Release(id)) << id;
  }
  EXPECT_TRUE(t.IsPresent(3));
}

TEST(kvMapVector, IterationIsInAscendingIdWhateverTheInsertionOrder) {
  Table t;
  t.InsertAt(2, "c");
  t.InsertAt(0, "a");
  t.InsertAt(1, "b");
  std::string joined;
  for (auto [id, value] : t) joined += std::to_string(id) + value;
  EXPECT_EQ(joined, "0a1b2c");
}

TEST(kvMapVector, ErasingWhileIteratingVisitsEveryOtherEntryOnce) {
  Table t;
  for (int32_t i = 0; i < 40; ++i) t.Insert(std::to_string(i));
  std::vector<int32_t> visited;
  for (auto it = t.begin(); it != t.end();) {
    visited.push_back(it.id());
    if (it.id() % 3 != 0) it = t.Erase(it); else ++it;
  }
  EXPECT_EQ(visited.size(), 40u);
  EXPECT_EQ(Ids(t), (std::vector<int32_t>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39}));
  // An iterator stays valid when the table grows under it.
  auto it = t.begin();
  for (int32_t i = 0; i < 100; ++i) t.Insert("x");
  EXPECT_EQ(it.id(), 0);
  EXPECT_EQ(it.value(), "0");
}

TEST(kvMapVector, ClearFreesEverySlotAndNewIdsStartAtZero) {
  Table t;
  t.InsertAt(5, "x");
  t.Insert("y");
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.begin(), t.end());
  EXPECT_EQ(t.Insert("z"), 0);
}

TEST(kvMapVector, HoldsValuesThatCannotBeCopied) {
  kv::kvMapVector<std::unique_ptr<int>> t;
  const int32_t id = t.Insert(std::make_unique<int>(7));
  EXPECT_EQ(**t.Find(id), 7);
  t.Release(id);
  EXPECT_EQ(t.Find(id), nullptr);
}

TEST(kvMapVector, ChurnAtOneIdLeavesTheSmallestFreeIdRight) {
  Table t;
  t.Insert("keep");
  for (int32_t i = 0; i < 10000; ++i) {
    t.InsertAt(5, "x");
    t.Release(5);
  }
  EXPECT_EQ(t.Insert("a"), 1);
  EXPECT_EQ(t.Count(), 2);
}

}  // namespace
