// The pair cache against an ordered map fed the same keys: answers, sizes and the sorted entries
// agree through growth and many emptyings, and an emptied cache forgets every answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "logic/Units/UnitPairCache.h"
#include "logic/Units/UnitsIntersections.h"

namespace {

using logic::UnitPairCache;
using logic::UnitsIntersections;

TEST(UnitPairCache, AnswersAsAnOrderedMapThroughGrowthAndEmptying) {
  UnitPairCache cache;
  std::map<int64_t, bool> reference;
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  // Rounds of very different sizes: the table grows past its first capacity, then serves
  // smaller rounds from the same storage.
  for (int32_t round : {10, 3000, 1, 700, 0, 5000, 64}) {
    cache.clear();
    reference.clear();
    for (int32_t i = 0; i < round; ++i) {
      const int32_t a = static_cast<int32_t>(next() % 2000);
      const int32_t b = static_cast<int32_t>(next() % 2000);
      const int64_t key = UnitsIntersections::PairKey(a, b);
      const bool blocked = (next() & 1) != 0;
      const auto [slot, inserted] = cache.emplace(key);
      const auto [it, expected] = reference.emplace(key, blocked);
      ASSERT_EQ(inserted, expected) << "round " << round << " key " << key;
      if (inserted) *slot = blocked;
      ASSERT_EQ(*slot, it->second);
      const bool* found = cache.find(key);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, it->second);
    }
    EXPECT_EQ(cache.size(), reference.size());
    EXPECT_EQ(cache.sorted(), reference);
  }
}

TEST(UnitPairCache, AnEmptiedCacheForgetsEveryAnswer) {
  UnitPairCache cache;
  for (int32_t i = 0; i < 100; ++i) *cache.emplace(UnitsIntersections::PairKey(i, i + 1)).first = true;
  cache.clear();
  EXPECT_TRUE(cache.empty());
  EXPECT_TRUE(cache.sorted().empty());
  for (int32_t i = 0; i < 100; ++i) {
    const int64_t key = UnitsIntersections::PairKey(i, i + 1);
    EXPECT_EQ(cache.find(key), nullptr);
    const auto [slot, inserted] = cache.emplace(key);
    EXPECT_TRUE(inserted);
    EXPECT_FALSE(*slot) << "a new entry starts unanswered";
  }
}

}  // namespace
