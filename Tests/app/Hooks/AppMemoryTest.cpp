/*
 * Checks the application's allocation hooks against the allocator under them: which pool owns a
 * block of a given size, what a resize keeps, and how Lua's memory function grows and releases a
 * block. The tests allocate through the hooks and then ask the kv::mm functions for the owner or
 * size of the result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/Hooks/AppMemory.h"
#include "zorez/Memory/MemoryLog.h"
#include "zorez/Memory/mmAllocator.h"

namespace {

class AppMemoryTest : public testing::Test {
 protected:
  // The empty sink drops the memory log's text during a test. TearDown sets null again, so later
  // tests do not inherit it.
  void SetUp() override { kv::SetMemoryLogSink([](const char*) {}); }
  void TearDown() override { kv::SetMemoryLogSink(nullptr); }
};

TEST_F(AppMemoryTest, AllocRoutesBySizeLikeTheAllocator) {
  void* small = AppAlloc(100);
  void* medium = AppAlloc(70000);
  void* large = AppAlloc(600000);
  const int32_t slot = kv::mmGetThreadControllerIndex();
  EXPECT_EQ(kv::mmGetOwner(small), kv::mmGetController(slot));
  EXPECT_EQ(kv::mmGetOwner(medium), kv::mmGetSharedController());
  EXPECT_EQ(kv::mmGetOwner(large), nullptr);
  EXPECT_EQ(kv::mmManager().GetHugeSize(large), 600000u);
  AppFree(small);
  AppFree(medium);
  AppFree(large);
  AppFree(nullptr);
}

TEST_F(AppMemoryTest, ReallocMovesASmallBlockToTheSharedPoolWithItsContent) {
  auto* block = static_cast<unsigned char*>(AppAlloc(100));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 100; ++i) block[i] = static_cast<unsigned char>(i * 3);
  auto* moved = static_cast<unsigned char*>(AppRealloc(block, 70000));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(kv::mmGetOwner(moved), kv::mmGetSharedController());
  for (int i = 0; i < 100; ++i) ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 3));
  auto* shrunk = static_cast<unsigned char*>(AppRealloc(moved, 10));
  ASSERT_NE(shrunk, nullptr);
  // Byte 9 of the pattern is 9 * 3 = 27, so the content survived both resizes, up to 70000 bytes
  // and down to 10.
  EXPECT_EQ(shrunk[9], 27);
  AppFree(shrunk);
}

TEST_F(AppMemoryTest, ReallocOfNothingAllocatesAndOfAForeignBlockFailsSafely) {
  void* zero = AppRealloc(nullptr, 0);
  ASSERT_NE(zero, nullptr);
  // Null with size 0 still gives a real block, of 16 bytes, which has to be freed.
  EXPECT_EQ(kv::mmManager().GetBlockSize(zero), 16u);
  int local = 5;
  EXPECT_EQ(AppRealloc(&local, 64), nullptr);
  EXPECT_EQ(local, 5);
  AppFree(zero);
}

TEST_F(AppMemoryTest, LuaMemoryFunctionReleasesWithFreeOnSizeZero) {
  void* block = AppLuaAlloc(nullptr, nullptr, 0, 40);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, 40);
  void* grown = AppLuaAlloc(nullptr, block, 40, 400);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(grown)[39], 1);
  kv::AbstractMemoryController* owner = kv::mmGetOwner(grown);
  ASSERT_NE(owner, nullptr);
  // Taken after the growth, so the difference below is the release alone: the 400-byte request
  // counts as 512 bytes.
  const uint64_t before = owner->GetAllocatedBytes();
  EXPECT_EQ(AppLuaAlloc(nullptr, grown, 400, 0), nullptr);
  EXPECT_EQ(owner->GetAllocatedBytes(), before - 512);
}

}  // namespace
