/*
 * Starts and stops one engine per test and connects it to the test's file map. A file request goes
 * to ServeFile, which answers from Files, counts the read in Reads and passes unknown names on to
 * the effect files. Run sends text into the VM, and Number, Type and String read the globals it
 * leaves, each restoring the stack.
 */
#pragma once
// A started engine (the headless back end) with its Lua script engine, engine files served from
// a map of the test's own, the engine log captured, and helpers that read the Lua state.
// Main thread.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/Script/LuaVM.h"
#include "tests/engine/Core/EngineMainFixture.h"

namespace test {

class ScriptEngineTest : public EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    // The maps are static and outlive a test, so entries of an earlier one are removed before the
    // engine can ask for files.
    Files().clear();
    Reads().clear();
    // Has to be set before Start, which may already request files.
    params.getFileCallback = &ServeFile;
    ASSERT_TRUE(Start());
    ASSERT_NE(Vm(), nullptr);
    log.Clear();
  }
  void TearDown() override {
    Files().clear();
    Reads().clear();
    EngineMainTest::TearDown();
  }

  static crv::LuaVM* Vm() { return dynamic_cast<crv::LuaVM*>(crvMain::pScriptEngine); }
  static lua_State* L() { return Vm()->state(); }
  static std::map<std::u16string, std::string>& Files() {
    static std::map<std::u16string, std::string> files;
    return files;
  }
  // How often the engine file system read each file.
  static std::map<std::u16string, int>& Reads() {
    static std::map<std::u16string, int> reads;
    return reads;
  }

  // Runs a text through the engine.
  void Run(const char* text) { Vm()->ExecuteStringA(text); }
  double Number(const char* global) {
    lua_getglobal(L(), global);
    // A numeric string counts as a number here, as in Lua; anything else gives -1.
    const double value = lua_isnumber(L(), -1) ? lua_tonumber(L(), -1) : -1.0;
    lua_pop(L(), 1);
    return value;
  }
  int Type(const char* global) {
    lua_getglobal(L(), global);
    const int type = lua_type(L(), -1);
    lua_pop(L(), 1);
    return type;
  }
  std::string String(const char* global) {
    lua_getglobal(L(), global);
    // Copied before the pop, after which Lua may free the text.
    const std::string value = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "";
    lua_pop(L(), 1);
    return value;
  }
  bool Logged(const std::u16string& part) const {
    return std::any_of(log.Lines().begin(), log.Lines().end(),
                       [&part](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
  }
  size_t CountLogged(const std::u16string& part) const {
    return static_cast<size_t>(std::count_if(log.Lines().begin(), log.Lines().end(), [&part](const std::u16string& line) {
      return line.find(part) != std::u16string::npos;
    }));
  }

 private:
  static int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
    const auto found = Files().find(name);
    if (found == Files().end()) return test::ServeEffectFile(name, buffer, size);
    // A request for the size alone, with a null buffer, counts as a read too.
    ++Reads()[name];
    const std::string& bytes = found->second;
    if (buffer != nullptr) {
      *buffer = new uint8_t[bytes.size() + 1];
      std::memcpy(*buffer, bytes.data(), bytes.size());
    }
    if (size != nullptr) *size = static_cast<int32_t>(bytes.size());
    return static_cast<int32_t>(bytes.size());
  }
};

}  // namespace test
