#include <gtest/gtest.h>

#include <map>
#include <random>

#include "zorez/Resource/ResourceHandleTable.h"

namespace {

// Handles come in rising order, live for different spans and share low bits; the table must
// answer as an ordered map does, through growth and removals in the middle of probe runs.
TEST(ResourceHandleTable, AnswersAsAnOrderedMapThroughGrowthAndRemovals) {
  kv::ResourceHandleTable<int> table;
  std::map<int32_t, int> reference;
  std::mt19937 random(7);
  int32_t next = 0;
  for (int step = 0; step < 20000; ++step) {
    const bool open = reference.empty() || random() % 100 < (step < 10000 ? 60 : 40);
    if (open) {
      const int32_t handle = next++;
      next += static_cast<int32_t>(random() % 3 == 0 ? 64 * (random() % 4) : 0);  // same low bits
      table.Add(handle, handle * 3);
      reference[handle] = handle * 3;
    } else {
      auto it = reference.begin();
      std::advance(it, static_cast<long>(random() % reference.size()));
      EXPECT_TRUE(table.Remove(it->first));
      EXPECT_FALSE(table.Remove(it->first));
      reference.erase(it);
    }
    if (step % 97 == 0) {
      for (const auto& [handle, value] : reference) {
        const int* found = table.Find(handle);
        ASSERT_NE(found, nullptr) << "handle " << handle << " step " << step;
        EXPECT_EQ(*found, value);
      }
      EXPECT_EQ(table.Find(next), nullptr);
      EXPECT_EQ(table.Find(-1), nullptr);
      EXPECT_EQ(table.LowestHandle(), reference.empty() ? -1 : reference.begin()->first);
      EXPECT_EQ(table.Empty(), reference.empty());
    }
  }
}

}  // namespace
