// Where a Lua state takes its memory from.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "zorez/Script/kvLuaMachine.h"

namespace {

std::atomic<int> g_calls{0};

void* CountingAllocator(void*, void* block, size_t, size_t newSize) {
  ++g_calls;
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, newSize);
}

TEST(LuaMachine, AMachineMadeWithoutAnAllocatorTakesTheDefaultOneOnlyWhileItIsSet) {
  kv::kvLuaMachine::SetDefaultAllocator(&CountingAllocator);
  g_calls = 0;
  {
    kv::kvLuaMachine machine;
    EXPECT_TRUE(machine.ExecString(u"local t = {} for i = 1, 100 do t[i] = i end"));
  }
  EXPECT_GT(g_calls.load(), 0);

  kv::kvLuaMachine::SetDefaultAllocator(nullptr);
  g_calls = 0;
  {
    kv::kvLuaMachine machine;
    EXPECT_TRUE(machine.ExecString(u"local t = {} for i = 1, 100 do t[i] = i end"));
  }
  EXPECT_EQ(g_calls.load(), 0);
}

}  // namespace
