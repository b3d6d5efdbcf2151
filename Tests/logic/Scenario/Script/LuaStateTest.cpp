// The battle's Lua state: a fatal script error silences every later call, keepAlive keeps the
// state going, the error texts as the log shows them, the lock over every entry point, the calls
// by name, the conversions sized by their result, and the preparation's order.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logic/Lockstep/LogicLuaState.h"
#include "logic/Scenario/Script/LuaState.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Text/CodePage.h"

namespace {

// Runs small scripts through a LuaState, and through the LogicLuaState built on it, and compares
// the log lines, the enabled flag, the stack height and the globals the scripts leave behind.
// Script files come from a map in the fixture, served through an installed data manager, so a test
// fills the map before it has a state run a file. Results are read with Global, which uses the Lua
// API directly and therefore still works on a state that has stopped. Log captures are opened
// right before the calls they judge, so earlier records do not mix in.
constexpr const char* kMainScript = "Game/Scenarios/LogicMain.lua";

// The script files of a test, read through the data manager as the resource manager would serve them.
class LuaStateTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fixture's own manager becomes the shared instance for the length of one test. TearDown
    // sets it back to null, so no pointer to m_data outlives the fixture.
    m_data.SetInstance(&m_data);
    // The map is searched at the moment of the read, by the UTF-8 form of the path, so files added
    // in a test body are found. Returning false makes ExecuteFile report that it cannot read the
    // path.
    m_data.SetResourceReader([this](const kv::kvString& path, std::string& bytes) {
      auto it = files.find(path.ToUtf8());
      if (it == files.end()) return false;
      bytes = it->second;
      return true;
    });
  }
  void TearDown() override { m_data.SetInstance(nullptr); }

  // A state with its libraries, as the client opens it.
  struct OpenState : LuaState {
    // In Lua, error and type belong to the base library, so the chunks that call them need the
    // libraries opened first.
    OpenState() { OpenLibs(); }
  };

  // Gives a global as text and leaves the stack as it was. Nil, tables and booleans have no text
  // in Lua and all come back as "nil", so a boolean has to be read with lua_toboolean instead.
  static std::string Global(LuaState& lua, const char* name) {
    lua_State* state = lua.GetState();
    lua_getglobal(state, name);
    const char* text = lua_tostring(state, -1);
    // Copied before the pop, because Lua owns the characters and may free them once the value is
    // off the stack.
    std::string out = text != nullptr ? text : "nil";
    lua_pop(state, 1);
    return out;
  }

  std::map<std::string, std::string> files;

 private:
  kv::kvDataManager m_data;
};

TEST_F(LuaStateTest, ASyntaxErrorInTheEntryScriptIsReportedAndEveryLaterCallDoesNothing) {
  // The error is on the second line, but a chunk is compiled as a whole before it runs, so
  // LogicMain is never defined either.
  files[kMainScript] = "function LogicMain(id, first) ran = 'main' end\nthis is not lua\n";
  // The file exists, so the refusal further down cannot be put down to a missing file.
  files["scripts/other.lua"] = "ran = 'file'";
  kv::kvDMNode scenario(u"scenario");
  logic::LogicLuaState lua;
  test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelConsole);
  lua.Prepare(&scenario);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"SCRIPT ERROR: Game/Scenarios/LogicMain.lua:2: '=' expected near 'is'"});
  EXPECT_FALSE(lua.IsEnabled());

  // Emptied so that the comparison with an empty list below proves that the later calls add no
  // record of their own.
  log.Clear();
  EXPECT_FALSE(lua.ExecuteString("LogicMain(0, 1)", false));
  // Passing true here shows that keepAlive concerns only errors of the call itself; it does not
  // wake a state that has already stopped.
  EXPECT_FALSE(lua.ExecuteStringW(u"ran = 'text'", true));
  EXPECT_FALSE(lua.ExecuteFileW(u"scripts/other.lua"));
  EXPECT_FALSE(lua.CallByName("LogicMain", true));
  lua.OpenLibs();
  // The function, the text and the file would each have set this global, so "nil" shows that none
  // of them ran.
  EXPECT_EQ(Global(lua, "ran"), "nil");
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{});
  EXPECT_FALSE(lua.IsEnabled());
}

TEST_F(LuaStateTest, ErrorValuesAreReportedWithTheirTextAndKeepAliveDecidesWhetherTheStateGoesOn) {
  struct Case {
    const char* chunk;
    const char16_t* line;
  };
  // Lua's error puts the position in front of a message that is text or a number, hence "string:1:
  // 42"; level 0 leaves the position out. Nil and a table have no text and get the fixed message.
  const std::vector<Case> cases = {
      {"error(nil)", u"SCRIPT ERROR: Supposed to have error on the stack"},
      {"error({})", u"SCRIPT ERROR: Supposed to have error on the stack"},
      {"error(42)", u"SCRIPT ERROR: string:1: 42"},
      {"error(42, 0)", u"SCRIPT ERROR: 42"},
      {"error('boom', 0)", u"SCRIPT ERROR: boom"},
      {"x = = 1", u"SCRIPT ERROR: string:1: unexpected symbol near '='"},
      {"local t = nil; t.x = 1", u"SCRIPT ERROR: string:1: attempt to index local 't' (a nil value)"},
  };
  for (const Case& c : cases) {
    for (const bool keepAlive : {false, true}) {
      SCOPED_TRACE(std::string(c.chunk) + (keepAlive ? " kept alive" : ""));
      // A new state for each pass, since a pass with keepAlive false leaves its state stopped for
      // good.
      OpenState lua;
      test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelConsole);
      EXPECT_FALSE(lua.ExecuteString(c.chunk, keepAlive));
      EXPECT_EQ(log.Lines(), std::vector<std::u16string>{c.line});
      // The error value must be gone from the stack; otherwise a state that is kept alive would
      // grow by one slot per error.
      EXPECT_EQ(lua_gettop(lua.GetState()), 0);
      EXPECT_EQ(lua.IsEnabled(), keepAlive);
      // The chunk is valid, so its result depends only on whether the state still runs: true after
      // a kept-alive error, false after a fatal one.
      EXPECT_EQ(lua.ExecuteString("after = 'ran'", false), keepAlive);
      EXPECT_EQ(Global(lua, "after"), keepAlive ? "ran" : "nil");
    }
  }
}

TEST_F(LuaStateTest, ReportErrorLeavesAValueThatIsNoTextOnTheStack) {
  OpenState lua;
  lua_State* state = lua.GetState();
  test::LogCapture log(kv::kLogChannelConsole);
  // The stack is empty here, and the report is the same as for the table pushed next.
  ReportError(state);
  lua_newtable(state);
  ReportError(state);
  EXPECT_EQ(lua_gettop(state), 1);
  // A number has a text form, so it is reported as "2.5" and popped. The height returns to 1,
  // which is the table from before.
  lua_pushnumber(state, 2.5);
  ReportError(state);
  EXPECT_EQ(lua_gettop(state), 1);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"SCRIPT ERROR: Supposed to have error on the stack",
                                                       u"SCRIPT ERROR: Supposed to have error on the stack",
                                                       u"SCRIPT ERROR: 2.5"}));
  lua_settop(state, 0);
}

TEST_F(LuaStateTest, AFailingFileAlwaysStopsTheScriptsAndAMissingOneIsLogged) {
  files["scripts/broken.lua"] = "started = 1\nerror('half way')";
  {
    OpenState lua;
    test::LogCapture log(kv::kLogChannelFile);
    // A file that cannot be read is an ERROR record and not a SCRIPT ERROR, and it leaves the
    // state enabled. ExecuteFile takes no keepAlive, so an error inside a file stops the state.
    EXPECT_FALSE(lua.ExecuteFile("scripts/missing.lua"));
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: LuaState::ExecuteFile: cannot read 'scripts/missing.lua'"});
    EXPECT_TRUE(lua.IsEnabled());
  }
  OpenState lua;
  test::LogCapture log(kv::kLogChannelFile);
  EXPECT_FALSE(lua.ExecuteFile("scripts/broken.lua"));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"SCRIPT ERROR: scripts/broken.lua:2: half way"});
  EXPECT_FALSE(lua.IsEnabled());
}

TEST_F(LuaStateTest, PathsAreMeasuredInBytesOfTheirNarrowFormAndALongerOneRunsNothing) {
  // 255 bytes run; 256 do not, also when they are only 131 characters.
  const std::u16string wide255 = u"s/" + std::u16string(124, u'\u00e9') + u"a.lua";
  // The accented letter takes two bytes in UTF-8. The path above has 2 + 248 + 5 = 255 bytes, this
  // one has one more, and the next has 2 + 250 + 4 = 256 bytes in 131 characters.
  const std::u16string wide256 = u"s/" + std::u16string(124, u'\u00e9') + u"ab.lua";
  const std::u16string short256 = u"s/" + std::u16string(125, u'\u00e9') + u".lua";
  ASSERT_EQ(kv::kvString(wide255).ToUtf8().size(), 255u);
  ASSERT_EQ(kv::kvString(short256).ToUtf8().size(), 256u);
  // All three files exist and count their runs, so a path that was wrongly run, or cut to a
  // shorter one, could not pass unnoticed.
  for (const std::u16string* path : {&wide255, &wide256, &short256}) files[kv::kvString(*path).ToUtf8()] = "runs = (runs or 0) + 1";

  OpenState lua;
  EXPECT_TRUE(lua.ExecuteFileW(wide255));
  EXPECT_EQ(Global(lua, "runs"), "1");
  for (const std::u16string* path : {&wide256, &short256}) {
    test::LogCapture log(kv::kLogChannelFile);
    EXPECT_FALSE(lua.ExecuteFileW(*path));
    ASSERT_EQ(log.Lines().size(), 1u);
    // A result of 0 from rfind with start 0 means that the line begins with this text.
    EXPECT_EQ(log.Lines()[0].rfind(u"ERROR: LuaState::ExecuteFile: the path 's/", 0), 0u) << kv::kvString(log.Text()).ToUtf8();
    EXPECT_NE(log.Lines()[0].find(u"is 256 bytes long, more than 255; nothing runs"), std::u16string::npos);
  }
  EXPECT_EQ(Global(lua, "runs"), "1");
  EXPECT_TRUE(lua.IsEnabled());
}

TEST_F(LuaStateTest, WideTextIsConvertedWholeWhateverItsNarrowLength) {
  // The code page is a process-wide setting. Restoring it in a destructor also covers the ASSERT
  // lines, which leave the test early when they fail.
  struct CodePageScope {
    uint32_t saved = kv::GetCodePage();
    ~CodePageScope() { kv::SetCodePage(saved); }
  } restore;
  OpenState lua;
  ASSERT_TRUE(kv::SetCodePage(kv::kCodePageWestern));
  ASSERT_TRUE(lua.ExecuteStringW(u"text = '\u00e9\u00e9'", false));
  EXPECT_EQ(Global(lua, "text"), "\xe9\xe9");
  // In UTF-8 the text needs more bytes than it has characters.
  ASSERT_TRUE(kv::SetCodePage(kv::kCodePageUtf8));
  // The two characters need 2 + 3 = 5 bytes. A buffer sized by the character count would lose the
  // end of the chunk, which is why 'end' comes last.
  ASSERT_TRUE(lua.ExecuteStringW(u"text = '\u00e9\u20ac' .. 'end'", false));
  // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
  // of "end" is one.
  EXPECT_EQ(Global(lua, "text"), "\xc3\xa9\xe2\x82\xac" "end");
}

TEST_F(LuaStateTest, PrecompiledChunksAreRefusedInTextAndFilesAndTheStateStaysAlive) {
  // The length is given because the header contains a zero byte, at which a plain C string would
  // end.
  files["scripts/binary.lua"] = std::string("\x1bLua\x51\x00", 6) + "junk";
  OpenState lua;
  test::LogCapture log(kv::kLogChannelFile);
  // Escape followed by "Lua" marks a precompiled chunk. It is refused before anything runs, so the
  // state stays enabled although keepAlive is false.
  EXPECT_FALSE(lua.ExecuteString(std::string("\x1bLuaQ", 5), false));
  EXPECT_FALSE(lua.ExecuteFile("scripts/binary.lua"));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: LuaState::ExecuteString: precompiled chunk '=string' refused",
                                                       u"ERROR: LuaState::ExecuteFile: precompiled chunk '@scripts/binary.lua' refused"}));
  EXPECT_TRUE(lua.IsEnabled());
}

TEST_F(LuaStateTest, CallByNameCallsOnlyAGlobalFunctionAndAnythingElseThatIsNamedIsAScriptError) {
  struct Case {
    const char* name;
    bool keepAlive;
    const char16_t* line;  // null: called without a record
    bool alive;
  };
  // A name that is no identifier is refused with an ERROR and never harms the state. A valid name
  // that leads to no function, or to one that fails, is a script error, and there keepAlive
  // decides.
  const std::vector<Case> cases = {
      {"Count", false, nullptr, true},
      {"os.execute('x')", false, u"ERROR: LuaState::CallByName: 'os.execute('x')' is not a function name; refused", true},
      {"a.b", false, u"ERROR: LuaState::CallByName: 'a.b' is not a function name; refused", true},
      {"f()", false, u"ERROR: LuaState::CallByName: 'f()' is not a function name; refused", true},
      {"1f", false, u"ERROR: LuaState::CallByName: '1f' is not a function name; refused", true},
      {"", false, u"ERROR: LuaState::CallByName: '' is not a function name; refused", true},
      {"Missing", false, u"SCRIPT ERROR: attempt to call global 'Missing' (a nil value)", false},
      {"Missing", true, u"SCRIPT ERROR: attempt to call global 'Missing' (a nil value)", true},
      {"calls", true, u"SCRIPT ERROR: attempt to call global 'calls' (a number value)", true},
      {"Fails", false, u"SCRIPT ERROR: string:3: failed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.keepAlive ? " kept alive" : ""));
    OpenState lua;
    ASSERT_TRUE(lua.ExecuteString(
        "calls = 0\nfunction Count(helper) calls = calls + 1; seen = type(helper) end\nfunction Fails() error('failed') end", false));
    test::LogCapture log(kv::kLogChannelFile);
    EXPECT_EQ(lua.CallByName(c.name, c.keepAlive), c.line == nullptr);
    EXPECT_EQ(log.Lines(), c.line ? std::vector<std::u16string>{c.line} : std::vector<std::u16string>{});
    // The counter stays at 0 for every row that reports something, so neither a refusal nor an
    // error reached Count.
    EXPECT_EQ(Global(lua, "calls"), c.line == nullptr ? "1" : "0");
    EXPECT_EQ(lua.IsEnabled(), c.alive);
    EXPECT_EQ(lua_gettop(lua.GetState()), 0);
  }
  // The greatest length is still allowed; one character more is not.
  EXPECT_TRUE(LuaState::IsIdentifier(std::string(LuaState::kMaxNameLength, 'a')));
  EXPECT_FALSE(LuaState::IsIdentifier(std::string(LuaState::kMaxNameLength + 1, 'a')));
  EXPECT_TRUE(LuaState::IsIdentifier("_On_Timeout2"));
}

// A script that calls back into its own state runs again on the same thread; another thread
// cannot take the state while the script runs.
TEST_F(LuaStateTest, TheLockIsReenteredByTheRunningScriptAndHeldAgainstOtherThreads) {
  OpenState lua;
  lua_State* state = lua.GetState();
  // A lambda used as a Lua C function cannot capture, so the state's address travels as an upvalue
  // of the closure.
  lua_pushlightuserdata(state, &lua);
  lua_pushcclosure(
      state,
      [](lua_State* L) {
        auto* self = static_cast<LuaState*>(lua_touserdata(L, lua_upvalueindex(1)));
        bool otherThreadGotIt = true;
        // The attempt needs a thread of its own, because the running thread already holds the lock
        // and may enter it again.
        std::thread([&] {
          otherThreadGotIt = self->GetLock().try_lock();
          if (otherThreadGotIt) self->GetLock().unlock();
        }).join();
        lua_pushboolean(L, otherThreadGotIt);
        lua_setglobal(L, "otherThreadGotIt");
        // Runs inside the outer ExecuteString, on the same thread. With outer = 1 it sets inner to
        // 2, and the outer chunk then goes on to make after 3.
        self->ExecuteString("inner = outer + 1", false);
        return 0;
      },
      1);
  lua_setglobal(state, "CallBack");
  ASSERT_TRUE(lua.ExecuteString("outer = 1\nCallBack()\nafter = inner + 1", false));
  EXPECT_EQ(Global(lua, "after"), "3");
  lua_getglobal(state, "otherThreadGotIt");
  EXPECT_FALSE(lua_toboolean(state, -1));
  lua_pop(state, 1);
  // Released once the script is done.
  bool freeAfterwards = false;
  std::thread([&] {
    freeAfterwards = lua.GetLock().try_lock();
    if (freeAfterwards) lua.GetLock().unlock();
  }).join();
  EXPECT_TRUE(freeAfterwards);
}

TEST_F(LuaStateTest, LibrariesOpenOnlyWhenAskedAndPreparationAddsTheScriptApiAfterThem) {
  // The types are noted while the entry script runs, so "function function table" shows that
  // libraries, script API and scenario were in place before it started.
  files[kMainScript] = "seen = type(string.format) .. ' ' .. type(getScriptHelper) .. ' ' .. type(scenario)";
  logic::LogicLuaState lua;
  lua_State* state = lua.GetState();
  lua_getglobal(state, "string");
  lua_getglobal(state, "getScriptHelper");
  EXPECT_TRUE(lua_isnil(state, -1) && lua_isnil(state, -2));
  lua_settop(state, 0);
  kv::kvDMNode scenario(u"scenario");
  lua.Prepare(&scenario);
  EXPECT_EQ(Global(lua, "seen"), "function function table");
}

}  // namespace
