// Where a Lua state takes its memory from, how much it may take and how much work one call may do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/Support/LogCapture.h"

#include <lua.hpp>

#include <string>
#include <vector>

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

// The count hook counts the same on every machine: two states doing the same work are stopped at
// the same instruction, and every budget's call starts afresh.
TEST(LuaMachine, TheBudgetEndsACallAtTheSameInstructionEveryTimeAndTheNextCallStartsAfresh) {
  std::vector<std::string> counts;
  for (int run = 0; run < 2; ++run) {
    kv::kvLuaMachine machine(nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Battle);
    EXPECT_FALSE(machine.ExecString(u"n = 0 while true do n = n + 1 end"));
    EXPECT_TRUE(machine.ExecString(u"counted = tostring(n)"));
    lua_getglobal(machine.GetState(), "counted");
    counts.push_back(lua_tostring(machine.GetState(), -1));
    lua_pop(machine.GetState(), 1);
  }
  EXPECT_EQ(counts[0], counts[1]);
  EXPECT_NE(counts[0], "0");
}

TEST(LuaMachine, AStateRefusesToGrowPastItsLimitAndGoesOn) {
  kv::kvLuaMachine machine(nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface);
  test::LogCapture log(kv::kLogChannelFile);
  EXPECT_FALSE(machine.ExecString(u"big = string.rep('x', 100 * 1024 * 1024)"));
  EXPECT_NE(log.Text().find(u"not enough memory"), std::u16string::npos);
  EXPECT_LE(kv::kvLuaMachine::MemoryInUse(machine.GetState()),
            kv::kvLuaMachine::LimitsOf(kv::kvLuaMachine::Kind::Interface).memoryBytes);
  EXPECT_TRUE(machine.ExecString(u"small = string.rep('x', 1024)"));
}

// A stopping process ends a running script at once, long before its budget would.
TEST(LuaMachine, AStopEndsARunningScriptAtOnceAndEveryCallAfterIt) {
  kv::kvLuaMachine machine;
  test::LogCapture log(kv::kLogChannelFile);
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kv::kvLuaMachine::RequestStop();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(machine.ExecString(u"while true do pcall(function() while true do end end) end"));
  const auto took = std::chrono::steady_clock::now() - start;
  stopper.join();
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_FALSE(machine.ExecString(u"while true do end"));
  kv::kvLuaMachine::ClearStop();
  EXPECT_NE(log.Text().find(u"stopped, the program is ending"), std::u16string::npos);
  EXPECT_TRUE(machine.ExecString(u"x = 1"));
}

}  // namespace
