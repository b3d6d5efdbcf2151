#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zorez/Containers/kvTable.h"

namespace {

std::vector<int32_t> UsedIds(const kv::kvTable<int>& table) {
  std::vector<int32_t> ids;
  table.ForEach([&](int32_t id, const int&) { ids.push_back(id); });
  return ids;
}

TEST(kvTable, AddTakesTheLowestFreeSlotAndRemoveFreesItForReuse) {
  kv::kvTable<int> table;
  EXPECT_EQ(table.Add(10), 0);
  EXPECT_EQ(table.Add(11), 1);
  EXPECT_EQ(table.Add(12), 2);
  EXPECT_TRUE(table.Remove(1));
  EXPECT_TRUE(table.Remove(0));
  EXPECT_EQ(table.Add(20), 0);
  EXPECT_EQ(table.Add(21), 1);
  EXPECT_EQ(table.Add(22), 3);
  EXPECT_EQ(*table.Find(1), 21);
  EXPECT_EQ(table.Count(), 4);
}

TEST(kvTable, CapacityGrowsInStepsOfSixteen) {
  kv::kvTable<int> table;
  EXPECT_EQ(table.Capacity(), 0);
  for (int i = 0; i < 16; ++i) table.Add(i);
  EXPECT_EQ(table.Capacity(), 16);
  EXPECT_EQ(table.Add(16), 16);
  EXPECT_EQ(table.Capacity(), 32);
  table.Clear();
  EXPECT_EQ(table.Capacity(), 32);
  EXPECT_EQ(table.Add(0), 0);
}

TEST(kvTable, InvalidIdsFindNothingAndRemoveNothing) {
  kv::kvTable<int> table;
  table.Add(1);
  table.Add(2);
  table.Remove(1);
  for (int32_t id : {-1, -5, 1, 2, 15, 16, 1 << 30}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(table.IsValid(id));
    EXPECT_EQ(table.Find(id), nullptr);
    EXPECT_FALSE(table.Remove(id));
  }
  EXPECT_EQ(table.Count(), 1);
}

TEST(kvTable, IterationVisitsUsedSlotsInAscendingOrder) {
  kv::kvTable<int> table;
  for (int i = 0; i < 20; ++i) table.Add(i);
  for (int32_t id : {0, 3, 4, 17}) table.Remove(id);
  const std::vector<int32_t> expected = {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19};
  EXPECT_EQ(UsedIds(table), expected);

  std::vector<int32_t> walked;
  for (int32_t id = table.Next(-1); id != -1; id = table.Next(id)) {
    walked.push_back(id);
    table.Remove(id);  // removing while walking with Next is allowed
  }
  EXPECT_EQ(walked, expected);
  EXPECT_TRUE(table.IsEmpty());
}

TEST(kvTable, HoldsMoveOnlyEntries) {
  kv::kvTable<std::unique_ptr<int>> table;
  const int32_t id = table.Add(std::make_unique<int>(7));
  EXPECT_EQ(**table.Find(id), 7);
  EXPECT_TRUE(table.Remove(id));
}

}  // namespace
