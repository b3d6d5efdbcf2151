// math.random in a sandboxed state: a sequence of the state's own, Lua 5.1's argument rules, and
// the generator found from the state, whose one counter is all a save needs.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "zorez/Script/ScriptRandom.h"
#include "zorez/Script/kvLuaMachine.h"

namespace {

// Runs `code` (which returns one value) and gives the value as text, or the error message.
std::string Eval(kv::kvLuaMachine& machine, const std::string& code) {
  lua_State* state = machine.GetState();
  const int top = lua_gettop(state);
  std::string result;
  if (luaL_loadstring(state, code.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0) {
    result = std::string("error: ") + lua_tostring(state, -1);
  } else {
    lua_getglobal(state, "tostring");
    lua_insert(state, -2);
    lua_call(state, 1, 1);
    result = lua_tostring(state, -1);
  }
  lua_settop(state, top);
  return result;
}

std::vector<std::string> Draws(kv::kvLuaMachine& machine, const std::string& call, int count) {
  std::vector<std::string> draws;
  for (int i = 0; i < count; ++i) draws.push_back(Eval(machine, "return " + call));
  return draws;
}

TEST(ScriptRandom, StatesWithTheSameSeedDrawTheSameWhateverElseDrawsMeanwhile) {
  kv::kvLuaMachine first;
  kv::kvLuaMachine second;
  kv::kvLuaMachine other;
  Eval(first, "math.randomseed(42) return 0");
  Eval(second, "math.randomseed(42) return 0");
  std::vector<std::string> firstDraws;
  std::vector<std::string> secondDraws;
  for (int i = 0; i < 50; ++i) {
    firstDraws.push_back(Eval(first, "return math.random(1000)"));
    Eval(other, "return math.random()");
    std::srand(static_cast<unsigned>(i));
    (void)std::rand();
    secondDraws.push_back(Eval(second, "return math.random(1000)"));
  }
  EXPECT_EQ(firstDraws, secondDraws);
  // A new state starts from the default seed; reseeding restarts the sequence.
  kv::kvLuaMachine fresh;
  kv::kvLuaMachine seeded;
  Eval(seeded, "math.randomseed(" + std::to_string(kv::ScriptRandom::kDefaultSeed) + ") return 0");
  EXPECT_EQ(Draws(fresh, "math.random()", 5), Draws(seeded, "math.random()", 5));
  Eval(first, "math.randomseed(42) return 0");
  EXPECT_EQ(Draws(first, "math.random(1000)", 50), firstDraws);
  Eval(first, "math.randomseed(43) return 0");
  EXPECT_NE(Draws(first, "math.random(1000)", 50), firstDraws);
}

TEST(ScriptRandom, TheSequenceIsTheGeneratorsOwnOnEveryBuild) {
  // Splitmix64 from 1: the first outputs, as every client and C library must draw them.
  kv::ScriptRandom generator;
  generator.Seed(1);
  EXPECT_EQ(generator.Next(), 0x910A2DEC89025CC1ull);
  EXPECT_EQ(generator.Next(), 0xBEEB8DA1658EEC67ull);
}

TEST(ScriptRandom, DrawsStayInTheirIntervals) {
  kv::kvLuaMachine machine;
  const struct {
    const char* call;
    const char* check;
  } cases[] = {
      {"math.random()", "x >= 0 and x < 1"},
      {"math.random(1)", "x == 1"},
      {"math.random(6)", "x >= 1 and x <= 6 and x == math.floor(x)"},
      {"math.random(-3, 3)", "x >= -3 and x <= 3 and x == math.floor(x)"},
      {"math.random(7, 7)", "x == 7"},
      {"math.random(2.9)", "x >= 1 and x <= 2"},  // truncated as Lua 5.1 does
      {"math.random(-2147483648, 2147483647)", "x >= -2147483648 and x <= 2147483647 and x == math.floor(x)"},
      {"math.random(1e300)", "x >= 1 and x <= 2147483647"},
  };
  for (const auto& c : cases) {
    const std::string code = std::string("for i = 1, 200 do local x = ") + c.call + " if not (" + c.check +
                             ") then return x end end return 'ok'";
    EXPECT_EQ(Eval(machine, code), "ok") << c.call;
  }
  // Every value of a small interval comes up.
  EXPECT_EQ(Eval(machine, "local seen = {} for i = 1, 400 do seen[math.random(-2, 2)] = true end "
                         "for v = -2, 2 do if not seen[v] then return v end end return 'ok'"),
            "ok");
}

TEST(ScriptRandom, TheStatesGeneratorIsFoundAndItsStateAloneContinuesTheSequence) {
  lua_State* bare = luaL_newstate();
  EXPECT_EQ(kv::FindScriptRandom(bare), nullptr) << "no sandbox opened";
  lua_close(bare);
  EXPECT_EQ(kv::FindScriptRandom(nullptr), nullptr);

  kv::kvLuaMachine first;
  kv::ScriptRandom* generator = kv::FindScriptRandom(first.GetState());
  ASSERT_NE(generator, nullptr);
  Eval(first, "math.randomseed(9) for i = 1, 3 do math.random() end return 0");
  const uint64_t state = generator->state;
  // A script that replaces its math table's function does not hide the generator.
  Eval(first, "math.random = nil return 0");
  EXPECT_EQ(kv::FindScriptRandom(first.GetState()), generator);
  Eval(first, "math = nil return 0");
  EXPECT_EQ(kv::FindScriptRandom(first.GetState()), generator);

  kv::kvLuaMachine second;
  kv::kvLuaMachine reference;
  Eval(reference, "math.randomseed(9) for i = 1, 3 do math.random() end return 0");
  kv::FindScriptRandom(second.GetState())->state = state;
  EXPECT_EQ(Draws(second, "math.random(1000)", 20), Draws(reference, "math.random(1000)", 20));

  // Opening the sandbox again makes a new generator, which the state's functions and the look-up
  // share.
  ASSERT_TRUE(second.OpenSandbox());
  kv::ScriptRandom* reopened = kv::FindScriptRandom(second.GetState());
  ASSERT_NE(reopened, nullptr);
  reopened->state = state;
  kv::kvLuaMachine again;
  Eval(again, "math.randomseed(9) for i = 1, 3 do math.random() end return 0");
  EXPECT_EQ(Draws(second, "math.random()", 5), Draws(again, "math.random()", 5));
}

TEST(ScriptRandom, BadArgumentsGiveLuasErrors) {
  kv::kvLuaMachine machine;
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"math.random(0)", "interval is empty"},
      {"math.random(5, 4)", "interval is empty"},
      {"math.random(1, 2, 3)", "wrong number of arguments"},
      {"math.random('x')", "number expected"},
      {"math.random(0/0)", "number expected, got nan"},
      {"math.randomseed()", "number expected"},
  };
  for (const auto& c : cases) {
    const std::string result = Eval(machine, std::string("return ") + c.call);
    EXPECT_NE(result.find("error: "), std::string::npos) << c.call;
    EXPECT_NE(result.find(c.message), std::string::npos) << c.call << ": " << result;
  }
}

}  // namespace
