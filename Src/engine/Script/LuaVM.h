#pragma once
// crv::LuaVM: the engine's Lua state and the engine's only crv::ScriptingEngine. Engine content
// (material, effect and item descriptions, scene set-up scripts) runs here through the engine
// script package (EngineScriptPackage.h); engine parts read values back by path.
// The state is a kv::kvLuaMachine, so it is the framework's sandbox (no io, os, package, debug,
// dofile or loadfile; text chunks only; the sandbox's tolua table, not tolua++'s) on the
// program's allocator; files reach it only through
// the engine file system (ExecuteFile, ExecuteFileOnce).
// Rules: every operation holds the VM's recursive lock for its whole run, so a script that calls
// back into the engine runs nested on the same thread; lock/unlock let a caller make several reads
// as one step. Every reader and runner leaves the Lua stack as it found it. Without a state every
// operation does nothing and every reader answers its default. A failing script never stops the
// engine: it is reported through the engine log output.
//
// Paths: slash-separated global and field names ("units/tank/speed"); a component that is the
// exact decimal form of an integer ("2", "-3", not "02" or "+3") addresses an array element;
// empty components ("a//b", a trailing slash) are kept and find nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math/crvVec.h"
#include "engine/Core/ScriptReader.h"

struct lua_State;
namespace kv {
class kvLuaMachine;
}

namespace crv {

class LuaVM : public ScriptReader {
 public:
  // Script-instance slots a state offers.
  static constexpr int32_t kInstanceSlots = 1000;

  LuaVM();
  ~LuaVM() override;

  // Nine steps: the sandboxed state; "waitDeath" and "pause"; event 17 (EngineEvent::
  // kLuaStateCreated, the state as its data: handlers add their packages); the engine script
  // package; the six node-function aliases; 1000 free instance slots; the instance table.
  int32_t Init() override;
  void ExecuteFile(const char16_t* path) override;
  void ExecuteFile(const char* path) override;
  void ExecuteFileWithObject(const char16_t* path, const char16_t* globalName, const char16_t* typeName,
                             Object* object) override;
  void ExecuteFileOnce(const char* path) override;
  int32_t ReservedCall(int32_t, int32_t) override { return 0; }
  void ExecuteString(const char16_t* text) override;
  void ExecuteStringA(const char* text) override;
  void ReservedHook() override {}

  // Readers (LuaVM_read.cpp).
  bool hasGlobalTable(const char* path) override;
  float getNumber(const char* path, float fallback) override;
  std::string getString(const char* path, const char* fallback) override;
  bool getBool(const char* path, bool fallback) override;
  // Element i of the table at the path (1 to count) into out[i - 1] when it is a number; false
  // when the path is missing or not a table.
  bool getFloatArray(const char* path, float* out, int32_t count);
  bool getVec2(const char* path, crvVec2& out) { return getFloatArray(path, &out.x, 2); }
  bool getVec3(const char* path, crvVec3& out) { return getFloatArray(path, &out.x, 3); }
  bool getVec4(const char* path, float (&out)[4]) { return getFloatArray(path, out, 4); }
  // The engine object held by the global `name` (a single name), or the fallback.
  void* getUserPointer(const char* name, void* fallback) override;
  int32_t setGlobalNil(const char* name) override;
  bool hasGlobal(const char* name);

  // Calls the global function with no arguments in a protected frame; false (reported) when the
  // global is no function or the call raised an error.
  bool callGlobalFunction(const char* name);
  // The source name of the running Lua chunk into `buffer` of `capacity` bytes (with its
  // terminator); false (reported, buffer empty) when there is none or it does not fit.
  bool getChunkName(char* buffer, size_t capacity);

  void lock() override { m_lock.lock(); }
  void unlock() override { m_lock.unlock(); }
  // Closes the state; the VM then answers as one without a state.
  void close();
  // One full collection when an instance was released since the last one.
  void collectGarbageIfPending();

  lua_State* state() const override;
  // The framework's machine behind the state; null once closed.
  kv::kvLuaMachine* machine() const { return m_machine.get(); }
  // The paths ExecuteFile ran, each once, in order of first run (kept over restarts).
  const std::vector<std::u16string>& executedFiles() const { return m_executedFiles; }
  // The registry reference of the instance table.
  int32_t instanceTableRef() const { return m_instanceTable; }
  const std::vector<int32_t>& freeInstanceSlots() const { return m_freeSlots; }
  // An instance gives back its slot: its entry of the instance table becomes nil, the slot is
  // free again and a collection follows.
  void releaseInstanceSlot(int32_t slot);

 private:
  // Leaves the value at the path on top of the stack (true) or leaves the stack as it was.
  bool walkPath(std::string_view path);
  void rememberFile(std::u16string path);
  bool wasExecuted(const std::u16string& path) const;
  // Loads and runs narrow text under a chunk name; false after a load or run error, whose message
  // stays on top of the stack.
  bool doBuffer(std::string_view bytes, const char* chunkName);

  std::recursive_mutex m_lock;
  bool m_gcPending = false;
  std::unique_ptr<kv::kvLuaMachine> m_machine;
  int32_t m_instanceTable = -2;  // LUA_NOREF
  int32_t m_running = 0;  // script runs in progress (nested ones included)
  int32_t m_instanceSlotCount = kInstanceSlots;
  std::vector<int32_t> m_freeSlots;
  std::vector<std::u16string> m_executedFiles;
};

// Whether the text is the exact decimal form of an integer ("12", "-3"; not "012", "+3", "1.0"
// or ""); `value` receives it.
bool isIntegerText(std::string_view text, int64_t& value);

}  // namespace crv
