// The Lua sandbox, tried against each of the program's Lua states as content reaches it: a data
// file read by the Lua data loader, the engine's script engine, and the mission-script state.
// Every way out to the system fails with an error on the log and leaves no trace; a plain script
// runs.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Facade/EngineStartParams.h"
#include "engine/Facade/corvidEng.h"
#include "engine/StandIn/EngineRecorder.h"
#include "logic/Scenario/LuaState.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeLUALoader.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"

namespace {

namespace fs = std::filesystem;

// One Lua state of the program: how script text and a script file reach it, and its Lua state.
struct ContentState {
  const char* name;
  std::function<void(const std::string& path)> runFile;  // a resource path under "game/"
  std::function<lua_State*()> state;
};

class ScriptSandboxTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    fs::create_directories(InHome("game"));
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"game", u"file", kv::kvString::FromUtf8(InHome("game"))));
    m_resources.SetInstance(&m_resources);
    m_data.SetInstance(&m_data);
    crv::recorder::Reset();
    corvidEngCreateMain();
    ASSERT_TRUE(corvidEngInit(EngineStartParams()));
    kv::kvLuaMachine::SetCurrent(&m_dataMachine);
  }
  void TearDown() override {
    kv::kvLuaMachine::SetCurrent(nullptr);
    crv::recorder::Reset();
    m_data.SetInstance(nullptr);
    m_resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }

  void Write(const std::string& relative, const std::string& bytes) {
    std::ofstream(InHome("game/" + relative), std::ios::binary) << bytes;
  }

  std::vector<ContentState> States() {
    return {
        {"data file",
         [this](const std::string& path) {
           kv::kvDMNode node(u"data");
           node.SetAttribute(u"loader", u"LUA");
           node.SetAttribute(u"loader_data", kv::kvString::FromUtf8(path + ":t").c_str());
           kv::kvDMNodeLUALoader loader;
           loader.Load(node);
         },
         [this] { return m_dataMachine.GetState(); }},
        {"engine script engine",
         [](const std::string& path) { scriptEngineExecFile(kv::kvString::FromUtf8(path).c_str()); },
         [] { return crv::recorder::ScriptMachine()->GetState(); }},
        {"mission script",
         [this](const std::string& path) {
           m_mission.SetEnabled(true);
           m_mission.ExecuteFileW(kv::kvString::FromUtf8(path));
         },
         [this] { return m_mission.GetState(); }},
    };
  }

  kv::kvResourceManager m_resources;
  kv::kvDataManager m_data;
  kv::kvLuaMachine m_dataMachine;
  LuaState m_mission;
};

// The global as a number; -1 when it is not one.
double Global(lua_State* state, const char* name) {
  lua_getglobal(state, name);
  const double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : -1.0;
  lua_pop(state, 1);
  return value;
}

bool AnyLineHas(const std::vector<std::u16string>& lines, const std::u16string& part) {
  for (const std::u16string& line : lines)
    if (line.find(u"ERROR") != std::u16string::npos && line.find(part) != std::u16string::npos) return true;
  return false;
}

TEST_F(ScriptSandboxTest, EveryWayOutOfEveryStateFailsOnTheLogAndAPlainScriptStillRuns) {
  const std::string marker = InHome("marker");
  // A precompiled chunk that would set the global escaped, dumped by a plain Lua state.
  std::string dumped;
  {
    lua_State* raw = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(raw, "escaped = 1"), 0);
    lua_dump(
        raw,
        [](lua_State*, const void* bytes, size_t size, void* out) {
          static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
          return 0;
        },
        &dumped);
    lua_close(raw);
  }
  Write("precompiled.lua", dumped);
  Write("helper.lua", "escaped = 1");
  const std::string helper = InHome("game/helper.lua");

  struct Attempt {
    std::string script;
    const char16_t* logged;  // a part of the error record
  };
  const std::vector<Attempt> attempts = {
      {"os.execute('touch " + marker + "')", u"'os'"},
      {"io.open('" + marker + "', 'w'):write('x')", u"'io'"},
      {"escaped = io.popen('id'):read('*a')", u"'io'"},
      {"package.loadlib('libc.so.6', 'system')", u"'package'"},
      {"require('io')", u"'require'"},
      {"escaped = debug.getinfo(1).source", u"'debug'"},
      {"dofile('" + helper + "')", u"'dofile'"},
      {"assert(loadfile('" + helper + "'))()", u"'loadfile'"},
      {"assert(loadstring(string.dump(function() escaped = 1 end)))()", u"precompiled chunks are refused"},
      {"local s = string.dump(function() escaped = 1 end)\n"
       "assert(load(function() local piece = s; s = nil; return piece end))()",
       u"precompiled chunks are refused"},
      {"escaped = os.time()", u"'os'"},
  };
  for (const ContentState& state : States()) {
    for (const Attempt& attempt : attempts) {
      SCOPED_TRACE(std::string(state.name) + ": " + attempt.script);
      Write("attempt.lua", attempt.script);
      test::LogCapture log(kv::kLogChannelFile);
      state.runFile("game/attempt.lua");
      EXPECT_TRUE(AnyLineHas(log.Lines(), attempt.logged)) << kv::kvString(log.Text()).ToUtf8();
      EXPECT_EQ(Global(state.state(), "escaped"), -1.0);
      EXPECT_FALSE(fs::exists(marker));
    }
    SCOPED_TRACE(state.name);
    test::LogCapture log(kv::kLogChannelFile);
    state.runFile("game/precompiled.lua");
    EXPECT_TRUE(AnyLineHas(log.Lines(), u"precompiled")) << kv::kvString(log.Text()).ToUtf8();
    EXPECT_EQ(Global(state.state(), "escaped"), -1.0);

    Write("plain.lua", "t = { n = 1 }\nanswer = #string.format('%d', math.floor(6.5) * 7) + table.getn({1, 2})");
    log.Clear();
    state.runFile("game/plain.lua");
    EXPECT_EQ(Global(state.state(), "answer"), 4.0);
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{});
  }
}

}  // namespace
