/*
 * Exercises the Lua virtual machine of a started engine: its start and restart, running files and
 * texts, reading globals by path, script instances and the lock. Each test gets a fresh engine
 * from the fixture, puts script files into the Files map and runs them through the VM. Results
 * come back through the VM's readers or straight from the Lua state. Most script failures show up
 * as log lines, not as C++ errors, so tests clear the log where they depend on the position of a
 * line. Several compare the stack height before and after, because a leftover value would stay on
 * the shared state.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Core/Timer.h"
#include "engine/Scene/Nodes.h"
#include "engine/Script/LuaScriptInstance.h"
#include "engine/Script/LuaVM.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace {

using LuaVMTest = test::ScriptEngineTest;

TEST_F(LuaVMTest, StartingTheEngineMakesTheLuaStateAndAnnouncesItOnce) {
  const auto announced = std::count_if(recorder.events.begin(), recorder.events.end(),
                                       [](const test::RecordedEvent& e) { return e.code == crv::EngineEvent::kLuaStateCreated; });
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(crv::ScriptingEngine::pScrEng, crvMain::pScriptEngine);
  EXPECT_EQ(crvMain::pSceneManager->scriptEngine(), crvMain::pScriptEngine);
  // The free list starts with 1000 instance slots; the restart test below builds on this number.
  EXPECT_EQ(Vm()->freeInstanceSlots().size(), 1000u);
  EXPECT_EQ(Number("FN_ROTATE"), 5.0);
  // These codes have two names each, and both names have to keep the same value.
  EXPECT_EQ(Number("FN_STEP_EMIT1"), Number("FN_STEPEMITTER1"));
  EXPECT_EQ(Number("FN_FAN"), Number("FN_EF_SMOKE0"));
}

TEST_F(LuaVMTest, TheClassIdFactoryMakesLuaScriptInstancesForBothIds) {
  for (const int32_t id : {crv::CRV_SCRIPTINSTANCE, crv::CRV_LUASCRIPTINSTANCE}) {
    // Either id gives the Lua class, and the object then reports the Lua id, even when it was
    // asked for by the other one.
    crv::Pointer<crv::Object> object(engine->createCorvidClass(id));
    ASSERT_NE(object.get(), nullptr) << id;
    EXPECT_EQ(object->getType(), crv::CRV_LUASCRIPTINSTANCE);
    EXPECT_NE(dynamic_cast<crv::LuaScriptInstance*>(object.get()), nullptr);
  }
}

TEST_F(LuaVMTest, PathsReadFieldsElementsAndDefaultsAndLeaveTheStackAsItWas) {
  // The keys '02' and 2 are different in Lua, and so are a negative index and a field of the same
  // text. The table holds both kinds, so a wrong reading of a component finds another value or
  // none.
  Run("a = { b = { c = 7 } }\n"
      "t = { 10, 20, ['02'] = 30, [-3] = 40, x = 50 }\n"
      "_G[-3] = 60\n"
      "n = '12'\n");
  struct Case {
    const char* path;
    float expected;
  };
  const Case cases[] = {
      {"a/b/c", 7.0f},   // a field of a field of a global
      {"t/2", 20.0f},    // an element
      {"t/02", 30.0f},   // not an integer's form: the field named "02"
      {"t/-3", 40.0f},   // a negative element
      {"-3", 60.0f},     // an element of the globals table
      {"t//x", -1.0f},   // an empty component finds nothing
      {"t/x/", -1.0f},   // so does a trailing slash
      {"a/b", -1.0f},    // a table is no number
      {"a/b/c/d", -1.0f},  // a number has no fields
      {"n", 12.0f},      // a numeric string counts as a number
      {"missing", -1.0f},
  };
  // Taken once before the loop and compared after each path, so the paths that stop halfway, such
  // as a/b/c/d, are held to the same balance as those that succeed.
  const int height = lua_gettop(L());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The default -1 is no value in the tables, so a result of -1 means that nothing was found.
    EXPECT_EQ(Vm()->getNumber(c.path, -1.0f), c.expected);
    EXPECT_EQ(lua_gettop(L()), height);
  }
  EXPECT_TRUE(Vm()->hasGlobalTable("a/b"));
  EXPECT_FALSE(Vm()->hasGlobalTable("a/b/c"));
  // A number is handed out as text, so 7 becomes "7".
  EXPECT_EQ(Vm()->getString("a/b/c", "none"), "7");
  EXPECT_EQ(Vm()->getString("a/x", "none"), "none");
  EXPECT_EQ(lua_gettop(L()), height);
}

TEST_F(LuaVMTest, FloatArraysAndBooleansKeepWhatIsNotThere) {
  Run("v = { 1, 'x', 3 }\nflag = false\n");
  // The -1 entries mark untouched places. The 'x' at 2 is no number and index 4 does not exist, so
  // both keep -1 while 1 and 3 are filled; the call still returns true because v is a table.
  float out[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  EXPECT_TRUE(Vm()->getFloatArray("v", out, 4));
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1.0f, -1.0f, 3.0f, -1.0f}));
  EXPECT_FALSE(Vm()->getFloatArray("flag", out, 2));
  // A stored false has to win over the default true.
  EXPECT_FALSE(Vm()->getBool("flag", true));
  EXPECT_TRUE(Vm()->getBool("v", true));
  // A table is no user pointer, so the default comes back; out merely serves as a recognisable
  // address.
  EXPECT_EQ(Vm()->getUserPointer("v", out), out);
}

TEST_F(LuaVMTest, AFileRunsEachTimeUntilExecuteFileOnceFindsItRunBefore) {
  Files()[u"count.lua"] = "runs = (runs or 0) + 1";
  Vm()->ExecuteFile(u"count.lua");
  Vm()->ExecuteFile("count.lua");
  EXPECT_EQ(Number("runs"), 2.0);
  // The list of run files also takes in those run by plain ExecuteFile, so this call does nothing.
  Vm()->ExecuteFileOnce("count.lua");
  EXPECT_EQ(Number("runs"), 2.0);
  // Another spelling is another entry.
  Vm()->ExecuteFileOnce("COUNT.lua");
  // Two runs of count.lua left one entry. COUNT.lua is entered too, although the map has no such
  // file, as the comparison minds case.
  EXPECT_EQ(Vm()->executedFiles(), (std::vector<std::u16string>{u"count.lua", u"COUNT.lua"}));
}

TEST_F(LuaVMTest, AMissingFileIsLoggedOnceThroughExecuteFileOnce) {
  for (int i = 0; i < 3; ++i) Vm()->ExecuteFileOnce("missing.lua");
  // The failed first try already counts as run, so the other two calls do not look for the file
  // again.
  EXPECT_EQ(CountLogged(u"File not found: missing.lua"), 1u);
}

TEST_F(LuaVMTest, RunErrorsAreReportedWithTheFileAndTheStateStaysUsable) {
  Files()[u"broken.lua"] = "x = ";
  Files()[u"raises.lua"] = "error('bang')";
  const int height = lua_gettop(L());
  Vm()->ExecuteFile(u"broken.lua");
  EXPECT_TRUE(Logged(u"\"Error parsing lua\" && false"));
  // Drops the parse error, so that the run error below is at index 0.
  log.Clear();
  Vm()->ExecuteFile(u"raises.lua");
  ASSERT_GE(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], u"\"Error executing lua\" && false");
  // rfind with position 0 tests for a prefix: the line has to begin with the file's name.
  EXPECT_EQ(log.Lines()[1].rfind(u"raises.lua: ", 0), 0u) << std::string(log.Lines()[1].begin(), log.Lines()[1].end());
  EXPECT_EQ(lua_gettop(L()), height);
  Run("after = 1");
  EXPECT_EQ(Number("after"), 1.0);
}

TEST_F(LuaVMTest, TheBoundGlobalIsNilAgainAfterSuccessAndFailure) {
  Files()[u"bind.lua"] = "seen = item ~= nil";
  // The flag is set before the error, which proves that the object was bound during the failing
  // run as well.
  Files()[u"bindfails.lua"] = "seen2 = item ~= nil; error('no')";
  // The test keeps its own hold on the node, so it stays valid through both runs.
  crv::Pointer<crv::Node1> node(new crv::Node1());
  Vm()->ExecuteFileWithObject(u"bind.lua", u"item", u"Node1", node.get());
  EXPECT_EQ(Type("seen"), LUA_TBOOLEAN);
  EXPECT_TRUE(Vm()->getBool("seen", false));
  EXPECT_EQ(Type("item"), LUA_TNIL);
  Vm()->ExecuteFileWithObject(u"bindfails.lua", u"item", u"Node1", node.get());
  EXPECT_TRUE(Vm()->getBool("seen2", false));
  EXPECT_EQ(Type("item"), LUA_TNIL);
  EXPECT_TRUE(Logged(u"error && 0"));
  // A type the package does not know is refused before anything runs.
  log.Clear();
  Vm()->ExecuteFileWithObject(u"bind.lua", u"item", u"NoSuchType", node.get());
  EXPECT_TRUE(Logged(u"is no script type"));
}

TEST_F(LuaVMTest, TwoDollarSignsRestartTheStateAndKeepTheExecutedFiles) {
  Files()[u"count.lua"] = "runs = (runs or 0) + 1";
  Vm()->ExecuteFile(u"count.lua");
  Run("marker = 1");
  Vm()->ExecuteString(u"$$ anything");
  EXPECT_EQ(Type("marker"), LUA_TNIL);
  EXPECT_EQ(Number("FN_ROTATE"), 5.0);
  // The list of run files survives the restart but the globals do not. The call is therefore
  // skipped, and runs stays nil in the new state.
  Vm()->ExecuteFileOnce("count.lua");
  EXPECT_EQ(Type("runs"), LUA_TNIL);
  EXPECT_EQ(Vm()->executedFiles().size(), 1u);
  // The restart adds another 1000 slots to the 1000 from the start.
  EXPECT_EQ(Vm()->freeInstanceSlots().size(), 2000u);
}

TEST_F(LuaVMTest, ARestartFromInsideARunningScriptIsRefused) {
  // The registered function asks for a restart while its caller is still on the Lua stack. Closing
  // the state there would pull it away from the running chunk, so the request is refused and the
  // next statement still runs.
  lua_register(L(), "restart", [](lua_State*) {
    crvMain::pScriptEngine->ExecuteString(u"$$");
    return 0;
  });
  Run("restart()\nstill = 1");
  EXPECT_EQ(Number("still"), 1.0);
  EXPECT_TRUE(Logged(u"a script is running"));
}

TEST_F(LuaVMTest, TheStateIsTheSandbox) {
  for (const char* name : {"io", "os", "package", "debug", "dofile", "loadfile", "require", "loadlib"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Type(name), LUA_TNIL);
  }
  for (const char* name : {"coroutine", "string", "table", "math"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Type(name), LUA_TTABLE);
  }
}

TEST_F(LuaVMTest, PrecompiledChunksAreRefusedByTheLoaderAndByLoadstring) {
  std::string dumped;
  // A separate plain state compiles the chunk, so the VM under test sees nothing but the finished
  // bytes.
  lua_State* raw = luaL_newstate();
  ASSERT_EQ(luaL_loadstring(raw, "escaped = 1"), 0);
  lua_dump(
      raw,
      [](lua_State*, const void* data, size_t size, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
        return 0;
      },
      &dumped);
  lua_close(raw);
  // Precompiled Lua chunks begin with the escape byte, and this makes sure the dump is one before
  // it is used.
  ASSERT_EQ(dumped[0], '\x1b');
  Files()[u"compiled.lua"] = dumped;
  Vm()->ExecuteFile(u"compiled.lua");
  EXPECT_TRUE(Logged(u"\"Error parsing lua\" && false"));
  EXPECT_TRUE(Logged(u"precompiled chunks are refused"));
  // The text ends at the first zero byte of the dump, but the leading escape byte is still there
  // to be refused.
  Vm()->ExecuteStringA(dumped.c_str());
  // Here the bytes are made inside the state. loadstring returns nil for them, assert turns that
  // into an error, and pcall stores false in ok.
  Run("ok = pcall(function() assert(loadstring(string.dump(function() escaped = 1 end)))() end)");
  EXPECT_EQ(Type("escaped"), LUA_TNIL);
  EXPECT_FALSE(Vm()->getBool("ok", true));
}

TEST_F(LuaVMTest, CallGlobalFunctionRunsProtectedAndReportsAnError) {
  Run("function fine() called = 1 end\nfunction boom() error('bang') end\nnotAFunction = 3");
  EXPECT_TRUE(Vm()->callGlobalFunction("fine"));
  EXPECT_EQ(Number("called"), 1.0);
  EXPECT_FALSE(Vm()->callGlobalFunction("boom"));
  ASSERT_GE(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], u"\"Error executing lua\" && false");
  EXPECT_NE(log.Lines()[1].find(u"bang"), std::u16string::npos);
  log.Clear();
  EXPECT_FALSE(Vm()->callGlobalFunction("notAFunction"));
  // A global that is no function is reported by exactly one line, without the execution error that
  // boom gives.
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"false && \"funcName\""});
}

TEST_F(LuaVMTest, PauseAndWaitDeathOutsideAResumedInstanceRaiseAnError) {
  Run("okPause, pauseMessage = pcall(pause, 1)\nokWait, waitMessage = pcall(waitDeath)");
  EXPECT_FALSE(Vm()->getBool("okPause", true));
  EXPECT_FALSE(Vm()->getBool("okWait", true));
  EXPECT_NE(String("pauseMessage").find("outside a resumed script instance"), std::string::npos);
  EXPECT_NE(String("waitMessage").find("outside a resumed script instance"), std::string::npos);
}

TEST_F(LuaVMTest, AResumedInstanceSleepsAfterPauseUntilItsWakeTime) {
  Run("function sleeper() pause(5) woke = 1 end");
  lua_State* thread = lua_newthread(L());
  // The registry reference keeps the thread from being collected once it is off the stack; it is
  // dropped at the end, after the instance has been released.
  const int threadRef = luaL_ref(L(), LUA_REGISTRYINDEX);
  lua_getglobal(thread, "sleeper");
  crv::LuaScriptInstance instance;
  instance.setCoroutine(thread, 0);
  // resume gives 0 while the script still has work to do and 1 once it has ended or there is
  // nothing to run.
  EXPECT_EQ(instance.resume(0), 0);
  EXPECT_FLOAT_EQ(instance.getWakeTime(), crv::getEngineTimer()->getGameTime() + 5.0f);
  EXPECT_EQ(instance.resume(0), 0);  // still asleep
  EXPECT_EQ(Type("woke"), LUA_TNIL);
  // Moves the wake time back to now, so the test need not wait five seconds of game time.
  instance.setWakeTime(crv::getEngineTimer()->getGameTime());
  EXPECT_EQ(instance.resume(0), 1);
  EXPECT_EQ(Number("woke"), 1.0);
  EXPECT_EQ(crv::LuaScriptInstance::resumed(), nullptr);
  instance.release(*Vm());
  EXPECT_EQ(instance.resume(0), 1);
  luaL_unref(L(), LUA_REGISTRYINDEX, threadRef);
}

TEST_F(LuaVMTest, GetChunkNameCopiesOnlyWhatFitsTheBuffer) {
  lua_register(L(), "chunkInto", [](lua_State* state) {
    char buffer[64];
    // The capacity comes from the script and must not exceed the 64 bytes of the buffer; the calls
    // below pass 64 and 4.
    const auto capacity = static_cast<size_t>(luaL_checknumber(state, 1));
    const bool copied = test::ScriptEngineTest::Vm()->getChunkName(buffer, capacity);
    lua_pushboolean(state, copied);
    lua_pushstring(state, buffer);
    return 2;
  });
  // "named.lua" needs 10 bytes with its terminator, so it fits in 64 but not in 4. The refused
  // copy leaves an empty string, not a cut name.
  Files()[u"named.lua"] = "fits, name = chunkInto(64)\ncut, rest = chunkInto(4)";
  Vm()->ExecuteFile(u"named.lua");
  EXPECT_TRUE(Vm()->getBool("fits", false));
  EXPECT_EQ(String("name"), "named.lua");
  EXPECT_FALSE(Vm()->getBool("cut", true));
  EXPECT_EQ(String("rest"), "");
  EXPECT_TRUE(Logged(u"GetChunkName:named.lua"));
  EXPECT_TRUE(Logged(u"false && \"GetChunkName - no room to copy\""));
}

TEST_F(LuaVMTest, PathsBeyondTheirLimitsRunNothingAndAreLogged) {
  const std::string longNarrow(300, 'a');
  Files()[std::u16string(longNarrow.begin(), longNarrow.end())] = "ran = 1";
  // The name cut to 259 characters exists as well, so a path that was shortened instead of refused
  // would run this file and set ran.
  Files()[std::u16string(longNarrow.begin(), longNarrow.begin() + 259)] = "ran = 2";
  Vm()->ExecuteFile(longNarrow.c_str());
  Vm()->ExecuteFileOnce(longNarrow.c_str());
  EXPECT_EQ(CountLogged(u"is longer than 259 characters; nothing runs"), 2u);
  // A wide path that narrows to more than 255 bytes.
  const std::u16string longWide(256, u'b');
  Files()[longWide] = "ran = 3";
  Vm()->ExecuteFile(longWide.c_str());
  EXPECT_TRUE(Logged(u"is longer than 255 bytes; nothing runs"));
  EXPECT_EQ(Type("ran"), LUA_TNIL);
  EXPECT_TRUE(Reads().empty() || Reads().count(longWide) == 0);
}

TEST_F(LuaVMTest, AReaderOnAnotherThreadWaitsWhileTheLockIsHeld) {
  Run("x = 1");
  std::atomic<bool> read{false};
  Vm()->lock();
  std::thread reader([&read] {
    // Expects 2, the value written while the lock was held; 1 would mean that the read did not
    // wait.
    EXPECT_EQ(test::ScriptEngineTest::Vm()->getNumber("x", 0.0f), 2.0f);
    read = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(read);
  Run("x = 2");  // the lock is recursive: the holder still runs scripts
  // The unlock has to come before the join, or the reader would wait for the lock and this thread
  // for the reader.
  Vm()->unlock();
  reader.join();
  EXPECT_TRUE(read);
}

TEST_F(LuaVMTest, AVmWithoutAStateAnswersItsDefaults) {
  // From here on the test asks the VM itself, since Number and Type work directly on the Lua
  // state, which is gone.
  Vm()->close();
  Vm()->ExecuteStringA("x = 1");
  Vm()->ExecuteFile(u"count.lua");
  EXPECT_EQ(Vm()->getNumber("x", 4.0f), 4.0f);
  EXPECT_FALSE(Vm()->callGlobalFunction("x"));
  EXPECT_FALSE(Vm()->hasGlobal("x"));
  EXPECT_EQ(Vm()->ReservedCall(1, 2), 0);
}

}  // namespace
