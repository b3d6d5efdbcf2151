// The AI events: damage of one shot folded into one event, dispatch to the hooked global of a real
// Lua state, the clean-up after a dispatch and the saved form.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "logic/AI/AIEventsManager.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/CombatState.h"
#include "logic/Scenario/Script/LuaState.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Each call of the global hook appends "<company>:<attacker>:<damage>;" to the global calls.
constexpr const char* kRecorder =
    "calls = ''\n"
    "function hook(id, t) calls = calls .. string.format('%d:%d:%d;', id, t.attacker, t.damage) end\n";

// Damage enters through the combat state, is queued by the manager inside data, and reaches the
// Lua function hook when Dispatch runs. The calls are read back as one string, so a single
// comparison checks their number, order and contents.
class AIEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    lua.OpenLibs();
    ASSERT_TRUE(lua.ExecuteString(kRecorder, false));
    // The ids are fixed because the tests name them; AddCompany must return the id it was asked
    // for. The companies have no owner (-1).
    for (int32_t id : {5, 12, 13}) ASSERT_EQ(cs.AddCompany(std::make_unique<logic::Company>(), -1, id), id);
  }
  logic::AIEventsManager& Events() { return data->GetEventsManager(); }
  void Damage(int32_t company, int32_t damage, int32_t attacker, int32_t shot) {
    cs.onDamageCompany(company, damage, attacker, shot);
  }
  void Dispatch() { Events().DispatchAll(lua.GetState(), &cs); }
  std::string Calls() {
    lua_getglobal(lua.GetState(), "calls");
    std::string out = lua_tostring(lua.GetState(), -1);
    lua_pop(lua.GetState(), 1);
    return out;
  }

  logic::CombatState cs;
  // Declared after cs, so it is built after the combat state and destroyed before it.
  std::unique_ptr<logic::CommonAIData> data = std::make_unique<logic::CommonAIData>();
  LuaState lua;
};

TEST_F(AIEventsTest, DamageOfOneShotOnOneCompanyReachesTheHookOnceWithTheSum) {
  data->HookEvent(12, 0, "hook");
  // Attacker 5 and shot 77 are the same in all three hits, so they fold into one event of 10 + 15
  // + 20 = 45.
  for (int32_t damage : {10, 15, 20}) Damage(12, damage, 5, 77);
  ASSERT_EQ(Events().GetEvents(12, 0).size(), 1u);
  Dispatch();
  EXPECT_EQ(Calls(), "12:5:45;");
  EXPECT_TRUE(Events().GetEvents(12, 0).empty());
  EXPECT_TRUE(Events().IsHooked(12, 0)) << "a living, hooked company keeps its record";
}

TEST_F(AIEventsTest, ShotsAttackersAndCompaniesStaySeparateInTheOrderOfTheirFirstDamage) {
  data->HookEvent(12, 0, "hook");
  data->HookEvent(13, 0, "hook");
  Damage(13, 4, 5, 1);
  Damage(12, 1, 5, 1);
  Damage(12, 2, 5, 2);
  Damage(12, 3, -1, 0);
  Damage(12, 10, 5, 1);
  Dispatch();
  // Company 12 is dispatched before 13 although 13 was hit first: the order of first damage holds
  // within one company's queue. There, shot 1 keeps its first place and sums 1 + 10 = 11, although
  // its second hit came after shot 2 and after the hit without an attacker.
  EXPECT_EQ(Calls(), "12:5:11;12:5:2;12:-1:3;13:5:4;");
}

TEST_F(AIEventsTest, UnhookingBetweenStepsDropsTheQueueWithoutACallAndErasesTheRecord) {
  data->HookEvent(12, 0, "hook");
  Damage(12, 10, 5, 1);
  data->UnhookEvent(12, 0);
  // This hit comes after the unhooking and is not queued, so the one event counted below is that
  // of shot 1.
  Damage(12, 10, 5, 2);
  EXPECT_EQ(Events().GetEvents(12, 0).size(), 1u) << "the queued event stays until the dispatch";
  Dispatch();
  EXPECT_EQ(Calls(), "");
  EXPECT_TRUE(Events().GetEvents(12, 0).empty());
  Events().Hook(12, 0, u"");
  EXPECT_FALSE(Events().IsHooked(12, 0));
}

TEST_F(AIEventsTest, UnhookingInsideAHookStillDispatchesTheRestOfThatCompanysQueue) {
  ASSERT_TRUE(lua.ExecuteString("function unhooking(id, t) calls = calls .. t.damage .. ';'; unhook(id) end", false));
  lua_pushlightuserdata(lua.GetState(), data.get());
  // A Lua C function must be a plain function pointer, so the lambda captures nothing. The AI data
  // travels as a light userdata upvalue, which Lua does not own: data has to stay alive as long as
  // unhook can be called.
  lua_pushcclosure(
      lua.GetState(),
      [](lua_State* L) {
        auto* ai = static_cast<logic::CommonAIData*>(lua_touserdata(L, lua_upvalueindex(1)));
        ai->UnhookEvent(static_cast<int32_t>(lua_tonumber(L, 1)), 0);
        return 0;
      },
      1);
  lua_setglobal(lua.GetState(), "unhook");
  data->HookEvent(12, 0, "unhooking");
  Damage(12, 1, 5, 1);
  Damage(12, 2, 5, 2);
  Dispatch();
  // The first call already unhooks company 12, yet the event of shot 2 still arrives. A dispatch
  // must therefore survive its own record being unhooked while it walks the queue.
  EXPECT_EQ(Calls(), "1;2;");
  EXPECT_FALSE(Events().IsHooked(12, 0));
  Damage(12, 3, 5, 3);
  Dispatch();
  EXPECT_EQ(Calls(), "1;2;");
}

TEST_F(AIEventsTest, ADestroyedCompanyGetsItsLastEventsThenLosesItsRecord) {
  data->HookEvent(12, 0, "hook");
  Damage(12, 8, 5, 1);
  // The company is gone before the dispatch, so its queue must not depend on the company still
  // existing.
  cs.RemoveCompany(12);
  Dispatch();
  EXPECT_EQ(Calls(), "12:5:8;");
  EXPECT_FALSE(Events().IsHooked(12, 0));
}

TEST_F(AIEventsTest, OtherEventTypesAndUnhookedCompaniesCreateNothing) {
  data->HookEvent(12, 1, "hook");
  EXPECT_FALSE(Events().IsHooked(12, 1));
  EXPECT_FALSE(Events().IsHooked(12, 0));
  Damage(12, 8, 5, 1);
  EXPECT_TRUE(Events().GetEvents(12, 0).empty());
  // Posting directly, without going through the combat state, makes no record for an unhooked
  // company either.
  Events().Post(13, std::make_unique<logic::DamageEvent>());
  EXPECT_TRUE(Events().GetEvents(13, 0).empty());
}

TEST_F(AIEventsTest, AHookThatIsNoFunctionOrFailsIsDroppedSilentlyAndLaterEventsStillArrive) {
  // Two ways to fail: a global that holds a number, and a function that raises an error when
  // called.
  ASSERT_TRUE(lua.ExecuteString("notAFunction = 3\nfunction failing() error('boom') end", false));
  data->HookEvent(5, 0, "notAFunction");
  data->HookEvent(12, 0, "failing");
  data->HookEvent(13, 0, "hook");
  Damage(5, 1, 12, 1);
  Damage(12, 1, 5, 1);
  Damage(13, 1, 5, 1);
  // The depth is taken before the dispatch, because a message left behind by each failed call
  // would make the stack grow from step to step.
  const int top = lua_gettop(lua.GetState());
  Dispatch();
  EXPECT_EQ(lua_gettop(lua.GetState()), top) << "errors are taken off the stack";
  EXPECT_EQ(Calls(), "13:5:1;");
  EXPECT_TRUE(lua.IsEnabled());
}

TEST_F(AIEventsTest, ASecondDispatchInOneStepFindsEmptyQueues) {
  data->HookEvent(12, 0, "hook");
  Damage(12, 8, 5, 1);
  Dispatch();
  Dispatch();
  EXPECT_EQ(Calls(), "12:5:8;");
}

TEST_F(AIEventsTest, ASavedQueueHoldsTheSumAndDispatchesOnceAfterLoading) {
  data->HookEvent(12, 0, "hook");
  Damage(12, 10, 5, 1);
  Damage(12, 15, 5, 1);
  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, Events()));
  std::vector<uint8_t> bytes = stream.ToBytes();
  // The first manager is gone before the load, so the call recorded below can come only from the
  // loaded one.
  data.reset();

  logic::AIEventsManager loaded;
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  loaded.DispatchAll(lua.GetState(), &cs);
  // The second dispatch shows that a loaded queue is emptied like any other; otherwise 12:5:25
  // would appear twice.
  loaded.DispatchAll(lua.GetState(), &cs);
  EXPECT_EQ(Calls(), "12:5:25;");
}

TEST_F(AIEventsTest, ALoadedHookNameThatIsNoIdentifierFailsTheLoad) {
  // Hook takes the name and saving succeeds; the name is checked when it is loaded. The load must
  // report failure, as the saved name would otherwise be looked up in the script's state.
  Events().Hook(12, 0, u"os.exit()");
  kv::kvMemStream stream;
  ArchiveHolder holder;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, Events()));
  std::vector<uint8_t> bytes = stream.ToBytes();
  logic::AIEventsManager loaded;
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  EXPECT_FALSE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
}

}  // namespace
