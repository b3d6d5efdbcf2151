/*
 * Owns the engine's Lua state and runs files, strings and global functions in it. Each runner
 * takes the recursive lock, checks that a state exists, and counts itself as running while Lua
 * code executes. File runs go through a temporary script instance and are then noted in a list
 * that ExecuteFileOnce consults; string runs load the text directly. Init must have built the
 * state before anything can run, and a string starting with "$$" closes and rebuilds it, but not
 * while a script is in progress.
 */
#include "engine/Script/LuaVM.h"

#include <algorithm>
#include <cstring>
#include <lua.hpp>
#include <optional>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Script/EngineScriptPackage.h"
#include "engine/Script/LuaScriptInstance.h"
#include "engine/Script/ScriptPaths.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

// The short names of node-function codes that content uses; tabs as the engine always wrote them.
constexpr const char* kNodeFunctionAliases =
    "FN_ROTATE = FN_ROTATEVEHICLE\n"
    "FN_WHEEL = FN_SIMPLEWHEEL\n"
    "FN_GUNRECOILED = FN_GUNRECOILED0\n"
    "FN_STEP_EMIT0 =\tFN_STEPEMITTER0\n"
    "FN_STEP_EMIT1 =\tFN_STEPEMITTER1\n"
    "FN_FAN = FN_EF_SMOKE0";

using Guard = std::lock_guard<std::recursive_mutex>;

// Counts the script runs in progress, so that nothing frees the state under one; each is one call
// into the state, under its work budget.
class RunningScope {
 public:
  // The call scope is a member, so it opens before the count rises and closes after the count
  // falls. The depth is held by reference, so the object must not outlive the VM.
  RunningScope(int32_t& depth, lua_State* state) : m_depth(depth), m_call(state) { ++m_depth; }
  ~RunningScope() { --m_depth; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  int32_t& m_depth;
  kv::kvLuaMachine::CallScope m_call;
};

}  // namespace

LuaVM::LuaVM() = default;

LuaVM::~LuaVM() { close(); }

lua_State* LuaVM::state() const { return m_machine ? m_machine->GetState() : nullptr; }

int32_t LuaVM::Init() {
  Guard guard(m_lock);
  // 1-2. A new state with the sandbox's libraries, on the program's allocator.
  m_machine = std::make_unique<kv::kvLuaMachine>(nullptr, kv::kvLuaMachine::Libraries::Sandbox,
                                                 kv::kvLuaMachine::Kind::Engine);
  lua_State* L = m_machine->GetState();
  // Without a usable state the machine is dropped again, so state() answers null and the other
  // operations do nothing.
  if (L == nullptr) {
    m_machine.reset();
    return 0;
  }
  // 3. The instance functions.
  RegisterInstanceFunctions(L);
  // 4. Other services add their packages.
  if (EngineServices::running != nullptr) EngineServices::running->invokeEvent(EngineEvent::kLuaStateCreated, 0, L);
  // 5-6. The engine script package (it opens tolua++ itself).
  OpenEngineScriptPackage(L);
  // 7. The aliases.
  ExecuteStringA(kNodeFunctionAliases);
  // 8. The instance slots.
  for (int32_t slot = 0; slot < m_instanceSlotCount; ++slot) m_freeSlots.push_back(slot);
  // 9. The instance table lives as long as the state. It is held in the registry, not at a stack
  //    index: a stack index means another slot inside every nested call.
  lua_newtable(L);
  // luaL_ref pops the table and returns its key in the registry. The key has meaning in this state
  // alone, so close resets it.
  m_instanceTable = luaL_ref(L, LUA_REGISTRYINDEX);
  return 1;
}

void LuaVM::close() {
  Guard guard(m_lock);
  m_machine.reset();
  m_instanceTable = LUA_NOREF;
}

// The caller must hold the lock, have a state and restore the stack, because results and error
// values stay on it. The load is tried first and the chunk is called only when that returns 0.
bool LuaVM::doBuffer(std::string_view bytes, const char* chunkName) {
  const RunningScope running(m_running, state());
  lua_State* L = state();
  return kv::kvLuaMachine::LoadChunk(L, bytes, chunkName) == 0 && lua_pcall(L, 0, LUA_MULTRET, 0) == 0;
}

void LuaVM::ExecuteFile(const char16_t* path) {
  if (path == nullptr) return;
  // The copy stays valid whatever the script does to the caller's buffer, and it is later moved
  // into the list of executed files.
  std::u16string copy(path);
  Guard guard(m_lock);
  if (state() == nullptr || EngineServices::running == nullptr) return;
  // The factory returns a plain Object, so the cast confirms the type before use. The unique_ptr
  // deletes the object at the end of the call, also when the cast fails.
  std::unique_ptr<Object> object(EngineServices::running->createCorvidClass(CRV_LUASCRIPTINSTANCE));
  auto* instance = dynamic_cast<LuaScriptInstance*>(object.get());
  if (instance == nullptr) return;
  {
    const RunningScope running(m_running, state());
    instance->executeFile(copy.c_str(), state());
  }
  // The path is noted whatever the outcome, so a file that was missing or failed is also skipped
  // by a later ExecuteFileOnce.
  rememberFile(std::move(copy));
}

void LuaVM::ExecuteFile(const char* path) {
  const std::optional<std::u16string> wide = BoundedWide(path, kWidePathChars, "LuaVM::ExecuteFile");
  if (wide) ExecuteFile(wide->c_str());
}

void LuaVM::ExecuteFileWithObject(const char16_t* path, const char16_t* globalName, const char16_t* typeName,
                                  Object* object) {
  if (path == nullptr) return;
  std::u16string copy(path);
  Guard guard(m_lock);
  if (state() == nullptr || EngineServices::running == nullptr) return;
  std::unique_ptr<Object> created(EngineServices::running->createCorvidClass(CRV_LUASCRIPTINSTANCE));
  auto* instance = dynamic_cast<LuaScriptInstance*>(created.get());
  if (instance == nullptr) return;
  {
    const RunningScope running(m_running, state());
    instance->executeFileWithObject(copy.c_str(), state(), globalName, typeName, object);
  }
  rememberFile(std::move(copy));
}

void LuaVM::ExecuteFileOnce(const char* path) {
  const std::optional<std::u16string> wide = BoundedWide(path, kWidePathChars, "LuaVM::ExecuteFileOnce");
  if (!wide) return;
  // The lock covers both the check and the run, so two threads cannot both find the file new and
  // run it twice.
  Guard guard(m_lock);
  if (!wasExecuted(*wide)) ExecuteFile(wide->c_str());
}

void LuaVM::ExecuteString(const char16_t* text) {
  if (text == nullptr) return;
  Guard guard(m_lock);
  // Anything after the two signs is ignored: "$$x = 1" restarts the state and does not run the
  // assignment. An empty string is handled too, as its first character is the terminator and the
  // second is then not read.
  if (text[0] == u'$' && text[1] == u'$') {
    // A restart from inside a running script would free the state under it.
    if (m_running > 0) {
      crvLogOutputF(u"%S: a script is running; the state is not restarted", "LuaVM::ExecuteString");
      return;
    }
    close();
    Init();
    return;
  }
  const std::string narrow = kv::WideToNarrow(std::u16string_view(text));
  ExecuteStringA(narrow.c_str());
}

void LuaVM::ExecuteStringA(const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  Guard guard(m_lock);
  lua_State* L = state();
  if (L == nullptr) return;
  const int top = lua_gettop(L);
  // The text serves as both code and chunk name. An error value that is not a string is dropped
  // without a log line.
  if (!doBuffer(text, text) && lua_type(L, -1) == LUA_TSTRING) {
    crvLogOutput(u"error && 0");
    crvLogOutputF(u"%S: %S", "LuaVM::ExecuteStringA", lua_tostring(L, -1));
  }
  lua_settop(L, top);
}

void LuaVM::rememberFile(std::u16string path) {
  if (!wasExecuted(path)) m_executedFiles.push_back(std::move(path));
}

// Paths are compared character by character, so the same file written with other letter case or
// slashes counts as a different one.
bool LuaVM::wasExecuted(const std::u16string& path) const {
  return std::find(m_executedFiles.begin(), m_executedFiles.end(), path) != m_executedFiles.end();
}

bool LuaVM::callGlobalFunction(const char* name) {
  Guard guard(m_lock);
  lua_State* L = state();
  if (L == nullptr || name == nullptr) return false;
  const int top = lua_gettop(L);
  lua_pushstring(L, name);
  // The raw lookup bypasses metamethods, so no script code can run or raise an error outside the
  // protected call below.
  lua_rawget(L, LUA_GLOBALSINDEX);
  bool ran = false;
  if (!lua_isfunction(L, -1)) {
    // The scope declared in the next condition lasts through both following branches, so the run
    // still counts while its error is being logged.
    crvLogOutput(u"false && \"funcName\"");
  } else if (const RunningScope running(m_running, state()); lua_pcall(L, 0, 0, 0) != 0) {
    crvLogOutput(u"\"Error executing lua\" && false");
    if (lua_type(L, -1) == LUA_TSTRING) crvLogOutputF(u"%S: %S", name, lua_tostring(L, -1));
  } else {
    ran = true;
  }
  lua_settop(L, top);
  return ran;
}

bool LuaVM::getChunkName(char* buffer, size_t capacity) {
  Guard guard(m_lock);
  if (buffer == nullptr || capacity == 0) return false;
  // Emptying the buffer before the state check makes each later failure leave a valid empty
  // string.
  buffer[0] = '\0';
  lua_State* L = state();
  if (L == nullptr) return false;
  lua_Debug info;
  // Level 0 is the innermost function. C functions are skipped, so a call from a bound engine
  // function finds the script that called it.
  for (int level = 0; lua_getstack(L, level, &info) != 0; ++level) {
    if (lua_getinfo(L, "S", &info) == 0 || std::strcmp(info.what, "C") == 0) continue;
    const size_t length = std::strlen(info.source);
    // The terminator needs a place of its own: a source of 4 characters needs a capacity of 5.
    if (length >= capacity) {
      crvLogOutputF(u"GetChunkName:%S", info.source);
      crvLogOutput(u"false && \"GetChunkName - no room to copy\"");
      return false;
    }
    std::memcpy(buffer, info.source, length + 1);
    return true;
  }
  return false;
}

void LuaVM::releaseInstanceSlot(int32_t slot) {
  Guard guard(m_lock);
  lua_State* L = state();
  // The range check ignores the -1 of an instance without a slot. It does not look for a slot that
  // is already free, so each must be given back once; LuaScriptInstance::release keeps to this by
  // setting its own slot to -1.
  if (L != nullptr && slot >= 0 && slot < m_instanceSlotCount) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_instanceTable);
    lua_pushnil(L);
    // The table lies just below the nil, hence index -2. The assignment pops the nil and the next
    // line pops the table. With the entry gone, the table no longer keeps its value alive for the
    // collector.
    lua_rawseti(L, -2, slot);
    lua_pop(L, 1);
    m_freeSlots.push_back(slot);
  }
  m_gcPending = true;
  collectGarbageIfPending();
}

void LuaVM::collectGarbageIfPending() {
  Guard guard(m_lock);
  if (!m_gcPending) return;
  if (state() != nullptr) lua_gc(state(), LUA_GCCOLLECT, 0);
  m_gcPending = false;
}

}  // namespace crv
