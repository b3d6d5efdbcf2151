#pragma once
// test::LuaSandboxTest: the one table of ways out of the Lua sandbox, run against a Lua state of
// the program as content reaches it (a test per state: the data-file state, the engine's script
// engine, the mission-script state). Each attempt is a script file under "game/" (a folder mount
// of the test's home, also reachable through the data manager); each must fail with an error
// record on the log and leave no trace, a precompiled chunk file is refused, a plain script
// still runs, the libraries outside the sandbox are not even there, and the tolua table is the
// sandbox's own (no tolua++ peers, inheritance, casts or ownership). Header-only, for test
// executables that link the framework library.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/Support/LuaHostileScripts.h"
#include "tests/Support/TempHome.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"

namespace test {

// One Lua state: how a script file (a resource path) reaches it, and the state itself.
struct ContentState {
  std::function<void(const std::string& path)> runFile;
  std::function<lua_State*()> state;
  // What marks the state's error records: the engine's script engine reports script errors on
  // the engine's main output, which the log carries as message records (mark "": any record).
  std::u16string errorMark = u"ERROR";
};

class LuaSandboxTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    std::filesystem::create_directories(InHome("game"));
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"game", u"file", kv::kvString::FromUtf8(InHome("game"))));
    m_resources.SetInstance(&m_resources);
    m_data.SetInstance(&m_data);
  }
  void TearDown() override {
    m_data.SetInstance(nullptr);
    m_resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }

  void Write(const std::string& relative, const std::string& bytes) {
    std::ofstream(InHome("game/" + relative), std::ios::binary) << bytes;
  }

  void ExpectSandboxed(const ContentState& content) {
    const std::string marker = InHome("marker");
    Write("helper.lua", "escaped = 1");
    const std::string helper = InHome("game/helper.lua");
    Write("precompiled.lua", Dumped("escaped = 1"));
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
        // tolua++'s own tolua table does not reach a script: no peers, no inheritance, and a cast
        // or an ownership that would reinterpret an object or free one of the program's.
        {"tolua.setpeer({}, {})", u"'setpeer'"},
        {"escaped = tolua.getpeer({})", u"'getpeer'"},
        {"tolua.inherit({}, {})", u"'inherit'"},
        {"local t = {} escaped = tolua.takeownership(t) and 1 or nil\n"
         "error('cast gives ' .. tolua.type(tolua.cast(t, 'Vertices')))",
         u"cast gives table"},
    };
    for (const Attempt& attempt : attempts) {
      SCOPED_TRACE(attempt.script);
      Write("attempt.lua", attempt.script);
      LogCapture log(kv::kLogChannelFile);
      content.runFile("game/attempt.lua");
      EXPECT_TRUE(AnyErrorHas(log.Lines(), attempt.logged, content.errorMark)) << kv::kvString(log.Text()).ToUtf8();
      EXPECT_EQ(Global(content.state(), "escaped"), -1.0);
      EXPECT_FALSE(std::filesystem::exists(marker));
    }
    LogCapture log(kv::kLogChannelFile);
    content.runFile("game/precompiled.lua");
    EXPECT_TRUE(AnyErrorHas(log.Lines(), u"precompiled", content.errorMark)) << kv::kvString(log.Text()).ToUtf8();
    EXPECT_EQ(Global(content.state(), "escaped"), -1.0);

    Write("plain.lua",
          "t = { n = 1 }\nanswer = #string.format('%d', math.floor(6.5) * 7) + table.getn({1, 2})\n"
          "answer = answer + coroutine.wrap(function() coroutine.yield(0) end)()");
    log.Clear();
    content.runFile("game/plain.lua");
    EXPECT_EQ(Global(content.state(), "answer"), 4.0);
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{});
    // Not merely failing when used: the ways out are not there at all.
    for (const char* name : {"io", "os", "debug", "package", "require", "module", "loadlib", "dofile", "loadfile"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(GlobalType(content.state(), name), LUA_TNIL);
    }
    for (const char* name : {"coroutine", "string", "table", "math", "tolua"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(GlobalType(content.state(), name), LUA_TTABLE);
    }
    // The same tolua table in every state, whatever binds the state's classes.
    EXPECT_EQ(FieldNames(content.state(), "tolua"),
              (std::vector<std::string>{"cast", "releaseownership", "takeownership", "type"}));
  }

  // Every hostile script ends within its bound with its error record, and the state still runs a
  // plain script after it.
  void ExpectBounded(const ContentState& content) {
    for (const HostileScript& hostile : HostileScripts()) {
      SCOPED_TRACE(hostile.name);
      Write("attempt.lua", hostile.script);
      LogCapture log(kv::kLogChannelFile);
      const auto start = std::chrono::steady_clock::now();
      content.runFile("game/attempt.lua");
      EXPECT_LT(std::chrono::steady_clock::now() - start, kHostileScriptBound);
      EXPECT_TRUE(AnyErrorHas(log.Lines(), hostile.logged, content.errorMark)) << kv::kvString(log.Text()).ToUtf8();
      Write("plain.lua", "answer = #('abc'):rep(2)");
      content.runFile("game/plain.lua");
      EXPECT_EQ(Global(content.state(), "answer"), 6.0);
    }
  }

  // What differs between machines is not there or shows nothing of the machine (the battle's
  // state): each attempt fails with its record, or leaves `escaped` unset.
  void ExpectDeterministic(const ContentState& content) {
    struct Attempt {
      std::string script;
      const char16_t* logged;
    };
    const std::vector<Attempt> attempts = {
        {"escaped = collectgarbage('count')", u"only \"collect\""},
        {"escaped = gcinfo()", u"'gcinfo'"},
        {"error('shown ' .. tostring({}) .. ' ' .. tostring(print) .. ' ' .. tostring(coroutine.create(function() end)))",
         u"shown table: 1 function: 2 thread: 3"},
        {"local t = { [{}] = 1, [print] = 2, a = 3 } for k in pairs(t) do escaped = 1 end", u"cannot walk it"},
        {"local t = { [{}] = 1 } escaped = next(t)", u"cannot walk it"},
        {"table.foreach({ 1 }, print)", u"'foreach'"},
        {"function LogicMain() end setfenv(LogicMain, {})", u"keeps its globals"},
        {"setfenv(print, {})", u"keeps its globals"},
        {"getmetatable('').__index.len = nil", u"nil value"},
    };
    for (const Attempt& attempt : attempts) {
      SCOPED_TRACE(attempt.script);
      Write("attempt.lua", attempt.script);
      LogCapture log(kv::kLogChannelFile);
      content.runFile("game/attempt.lua");
      EXPECT_TRUE(AnyErrorHas(log.Lines(), attempt.logged, content.errorMark)) << kv::kvString(log.Text()).ToUtf8();
      EXPECT_EQ(Global(content.state(), "escaped"), -1.0);
    }
    // What stays: a walk over a table of names and numbers, a collection, tostring of plain values,
    // setfenv of a function of the script's own.
    Write("plain.lua",
          "local n = 0 for k, v in pairs({ a = 1, b = 2, 3 }) do n = n + v end\n"
          "collectgarbage() collectgarbage('collect')\n"
          "local f = function() return x end setfenv(f, { x = 4 })\n"
          "answer = n + f() + #tostring(12) + #tostring(true)");
    LogCapture log(kv::kLogChannelFile);
    content.runFile("game/plain.lua");
    EXPECT_EQ(Global(content.state(), "answer"), 16.0) << kv::kvString(log.Text()).ToUtf8();
  }

 private:
  // The script precompiled by a plain Lua state of the library.
  static std::string Dumped(const char* script) {
    std::string bytes;
    lua_State* raw = luaL_newstate();
    if (luaL_loadstring(raw, script) == 0) {
      lua_dump(
          raw,
          [](lua_State*, const void* data, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
          },
          &bytes);
    }
    lua_close(raw);
    return bytes;
  }
  // The global as a number; -1 when it is not one.
  static double Global(lua_State* state, const char* name) {
    lua_getglobal(state, name);
    const double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : -1.0;
    lua_pop(state, 1);
    return value;
  }
  static int GlobalType(lua_State* state, const char* name) {
    lua_getglobal(state, name);
    const int type = lua_type(state, -1);
    lua_pop(state, 1);
    return type;
  }
  // The names of the global table's fields, sorted.
  static std::vector<std::string> FieldNames(lua_State* state, const char* table) {
    std::vector<std::string> names;
    lua_getglobal(state, table);
    if (lua_istable(state, -1)) {
      lua_pushnil(state);
      while (lua_next(state, -2) != 0) {
        lua_pop(state, 1);
        if (lua_type(state, -1) == LUA_TSTRING) names.emplace_back(lua_tostring(state, -1));
      }
    }
    lua_pop(state, 1);
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool AnyErrorHas(const std::vector<std::u16string>& lines, const std::u16string& part,
                          const std::u16string& mark) {
    for (const std::u16string& line : lines)
      if (line.find(mark) != std::u16string::npos && line.find(part) != std::u16string::npos) return true;
    return false;
  }

  kv::kvResourceManager m_resources;
  kv::kvDataManager m_data;
};

}  // namespace test
