#include "zorez/Script/kvLuaMachine.h"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/ScriptDeterminism.h"
#include "zorez/Script/ScriptPatterns.h"
#include "zorez/Script/ScriptRandom.h"
#include "zorez/Text/CodePage.h"

namespace kv {

// The allocator's user data of every state a machine makes: its limits and counters.
struct LuaStateControl {
  kvLuaMachine::Allocator base = nullptr;
  kvLuaMachine::Limits limits{};
  size_t memoryInUse = 0;
  uint64_t work = 0;       // of the call in progress: instructions, allocated bytes, pattern steps
  int32_t callDepth = 0;   // nested CallScopes
  bool exhausted = false;  // the call in progress ran past its budget
};

namespace {

std::atomic<bool> g_stopRequested{false};

// ---- The limits of each kind of state: the one place they are named ----
// The budgets are far above what the sample's content uses in one call (its heaviest, a data file
// or the mission's start, stays below a tenth of them) and end a runaway script within a fraction
// of a second. A battle's state is sized for the mission scripts' tables; the engine's for its
// scene scripts and material descriptions.
constexpr kvLuaMachine::Limits kDataFileLimits{100'000'000, 256u << 20};
constexpr kvLuaMachine::Limits kEngineLimits{50'000'000, 128u << 20};
constexpr kvLuaMachine::Limits kBattleLimits{50'000'000, 256u << 20};
constexpr kvLuaMachine::Limits kInterfaceLimits{50'000'000, 64u << 20};

// The count hook fires every this many instructions.
constexpr int kHookStride = 1000;
// Every this many bytes a state allocates count as one instruction of work: a loop of large
// string building costs its time although no instruction runs while C builds the string.
constexpr size_t kBytesPerWorkUnit = 16;

std::atomic<kvLuaMachine*> g_current{nullptr};
std::atomic<kvLuaMachine::Allocator> g_defaultAllocator{nullptr};

// Script files larger than this are not run (data scripts are a few hundred kilobytes).
constexpr uint32_t kMaxScriptBytes = 64u << 20;

void* SystemAllocator(void*, void* block, size_t, size_t newSize) {
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, newSize);
}

// Every state's allocator: the base allocator, refusing to grow the state past its limit (Lua
// then raises "not enough memory"). Shrinking and freeing always go through.
void* LimitedAllocator(void* userData, void* block, size_t oldSize, size_t newSize) {
  auto* control = static_cast<LuaStateControl*>(userData);
  if (block == nullptr) oldSize = 0;
  if (newSize > oldSize) {
    const size_t growth = newSize - oldSize;
    if (control->memoryInUse + growth > control->limits.memoryBytes) return nullptr;
    void* grown = control->base(nullptr, block, oldSize, newSize);
    if (grown == nullptr) return nullptr;
    control->memoryInUse += growth;
    control->work += growth / kBytesPerWorkUnit;
    return grown;
  }
  void* result = control->base(nullptr, block, oldSize, newSize);
  if (newSize == 0 || result != nullptr) control->memoryInUse -= oldSize - newSize;
  return result;
}

// The control of a state a machine made; null for any other state.
LuaStateControl* ControlOf(lua_State* state) {
  if (state == nullptr) return nullptr;
  void* userData = nullptr;
  return lua_getallocf(state, &userData) == LimitedAllocator ? static_cast<LuaStateControl*>(userData) : nullptr;
}

// Raises the Lua error of a spent budget or a stopping process; `where` names the function.
[[noreturn]] void RaiseLimit(lua_State* state, LuaStateControl& control, const char* where) {
  if (g_stopRequested.load()) {
    lua_pushfstring(state, "%s: stopped, the program is ending", where);
  } else {
    control.exhausted = true;
    lua_pushfstring(state, "%s: ran past its budget of %s instructions", where,
                    std::to_string(control.limits.instructions).c_str());
  }
  lua_error(state);
  std::abort();  // lua_error does not return
}

bool OverLimit(const LuaStateControl& control) {
  return g_stopRequested.load() || control.exhausted || control.work > control.limits.instructions;
}

// The count hook: counts the instructions of the call in progress and ends it past the budget.
void CountHook(lua_State* state, lua_Debug* info) {
  LuaStateControl* control = ControlOf(state);
  if (control == nullptr) return;
  control->work += kHookStride;
  if (!OverLimit(*control)) return;
  // A fixed buffer, not a string: the error below unwinds this frame without running destructors.
  char where[LUA_IDSIZE * 2 + 64] = "script";
  if (lua_getinfo(state, "nSl", info) != 0) {
    int length = info->name != nullptr
                     ? std::snprintf(where, sizeof where, "function '%s'", info->name)
                     : std::snprintf(where, sizeof where, "function <%s:%d>", info->short_src, info->linedefined);
    if (info->currentline > 0 && length >= 0 && static_cast<size_t>(length) < sizeof where) {
      std::snprintf(where + length, sizeof where - length, " at %s:%d", info->short_src, info->currentline);
    }
  }
  RaiseLimit(state, *control, where);
}

// pcall, xpcall and coroutine.resume: a script may catch its own errors, but not the end of its
// budget or of the program (or it could go on for ever): those are raised again.
void PassOnLimit(lua_State* state) {
  LuaStateControl* control = ControlOf(state);
  if (control == nullptr || !OverLimit(*control)) return;
  // The message, unless a handler (xpcall's) made something else of it.
  if (lua_type(state, -1) == LUA_TSTRING) lua_error(state);
  RaiseLimit(state, *control, "script");
}

int BoundedPcall(lua_State* state) {
  luaL_checkany(state, 1);
  const int status = lua_pcall(state, lua_gettop(state) - 1, LUA_MULTRET, 0);
  if (status != 0) PassOnLimit(state);
  lua_pushboolean(state, status == 0);
  lua_insert(state, 1);
  return lua_gettop(state);
}

int BoundedXpcall(lua_State* state) {
  luaL_checkany(state, 2);
  lua_settop(state, 2);
  lua_insert(state, 1);  // the handler below the function
  const int status = lua_pcall(state, 0, LUA_MULTRET, 1);
  if (status != 0) PassOnLimit(state);
  lua_pushboolean(state, status == 0);
  lua_replace(state, 1);
  return lua_gettop(state);
}

// coroutine.resume through Lua's own (upvalue 1): its error comes back as false and the message.
int BoundedResume(lua_State* state) {
  const int arguments = lua_gettop(state);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, arguments, LUA_MULTRET);
  if (lua_gettop(state) >= 2 && lua_isboolean(state, 1) && !lua_toboolean(state, 1)) {
    const LuaStateControl* control = ControlOf(state);
    if (control != nullptr && OverLimit(*control)) {
      lua_pushvalue(state, 2);
      lua_error(state);
    }
  }
  return lua_gettop(state);
}

// getmetatable through Lua's own (upvalue 1), but nothing for a userdata (whose metatable holds
// the program's class and, for some, a finalizer no hook could stop) or a string (whose
// metatable every script of the state shares).
int GuardedGetMetatable(lua_State* state) {
  luaL_checkany(state, 1);
  const int type = lua_type(state, 1);
  if (type == LUA_TUSERDATA || type == LUA_TLIGHTUSERDATA || type == LUA_TSTRING) {
    lua_pushnil(state);
    return 1;
  }
  lua_settop(state, 1);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, 1, 1);
  return 1;
}

// setfenv(f or level, table): as Lua's, but level 0 (the thread's globals), C functions and the
// functions the global table names keep their environment, so that no script breaks the state
// for the scripts after it.
int GuardedSetfenv(lua_State* state) {
  luaL_checktype(state, 2, LUA_TTABLE);
  lua_settop(state, 2);
  if (lua_type(state, 1) == LUA_TNUMBER) {
    const lua_Integer level = lua_tointeger(state, 1);
    if (level == 0) return luaL_error(state, "setfenv: the state's globals (level 0) cannot be replaced");
    lua_Debug info;
    if (level < 0 || lua_getstack(state, static_cast<int>(level), &info) == 0)
      return luaL_argerror(state, 1, "invalid level");
    lua_getinfo(state, "f", &info);
    lua_replace(state, 1);
  }
  luaL_checktype(state, 1, LUA_TFUNCTION);
  if (lua_iscfunction(state, 1)) return luaL_error(state, "setfenv: a function of the program keeps its globals");
  lua_pushnil(state);
  while (lua_next(state, LUA_GLOBALSINDEX) != 0) {
    if (lua_rawequal(state, -1, 1)) {
      const char* name = lua_type(state, -2) == LUA_TSTRING ? lua_tostring(state, -2) : "?";
      return luaL_error(state, "setfenv: the global function '%s' keeps its globals", name);
    }
    lua_pop(state, 1);
  }
  lua_pushvalue(state, 2);
  if (lua_setfenv(state, 1) == 0) return luaL_error(state, "setfenv: cannot change the environment of this function");
  lua_settop(state, 1);
  return 1;
}

// Replaces the global function `name` with `function`, given Lua's own as its upvalue.
void WrapGlobal(lua_State* state, const char* table, const char* name, lua_CFunction function) {
  if (table != nullptr) {
    lua_getglobal(state, table);
  } else {
    lua_pushvalue(state, LUA_GLOBALSINDEX);
  }
  lua_getfield(state, -1, name);
  lua_pushcclosure(state, function, 1);
  lua_setfield(state, -2, name);
  lua_pop(state, 1);
}

// ---- The sandbox ----
// Content files run with the user's rights, so a state offers scripts nothing that reaches the
// operating system, the file system or the interpreter's internals: the base library without
// dofile and loadfile, and string, table and math. Binary chunks are refused wherever text is
// loaded, since a crafted one breaks out of the interpreter. No os either (not even its clock):
// mission scripts run on every client of a battle and must compute the same on each.

constexpr const char* kBinaryRefused = "precompiled chunks are refused";

// Loads `bytes` as a text chunk: pushes the function (0) or an error message (non-zero).
int LoadTextChunk(lua_State* state, const char* bytes, size_t size, const char* chunkName) {
  if (kvLuaMachine::IsBinaryChunk(std::string_view(bytes, size))) {
    lua_pushfstring(state, "%s: %s", chunkName, kBinaryRefused);
    return LUA_ERRSYNTAX;
  }
  return luaL_loadbuffer(state, bytes, size, chunkName);
}

// The loaded function, or nil and the message, as Lua's own load functions answer.
int LoadResult(lua_State* state, int status) {
  if (status == 0) return 1;
  lua_pushnil(state);
  lua_insert(state, -2);
  return 2;
}

// loadstring(text [, chunk name]): text chunks only.
int SandboxLoadString(lua_State* state) {
  size_t size = 0;
  const char* text = luaL_checklstring(state, 1, &size);
  const char* chunkName = luaL_optstring(state, 2, text);
  return LoadResult(state, LoadTextChunk(state, text, size, chunkName));
}

// load(reader [, chunk name]): the pieces the reader returns, gathered on the Lua stack (an error
// in the reader unwinds nothing of ours), then loaded as one text chunk.
int SandboxLoad(lua_State* state) {
  luaL_checktype(state, 1, LUA_TFUNCTION);
  const char* chunkName = luaL_optstring(state, 2, "=(load)");
  lua_settop(state, 2);
  luaL_Buffer buffer;
  luaL_buffinit(state, &buffer);
  for (;;) {
    lua_pushvalue(state, 1);
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1)) {
      lua_pop(state, 1);
      break;
    }
    if (!lua_isstring(state, -1)) return luaL_error(state, "reader function must return a string");
    luaL_addvalue(&buffer);
  }
  luaL_pushresult(&buffer);
  size_t size = 0;
  const char* bytes = lua_tolstring(state, -1, &size);
  return LoadResult(state, LoadTextChunk(state, bytes, size, chunkName));
}

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name) {
  lua_pushcfunction(state, open);
  lua_pushstring(state, name);
  lua_call(state, 1, 0);
}

void SetGlobalFunction(lua_State* state, const char* name, lua_CFunction function) {
  if (function) {
    lua_pushcfunction(state, function);
  } else {
    lua_pushnil(state);
  }
  lua_setglobal(state, name);
}

// ---- The tolua table ----
// Every state offers the same tolua table, whatever binds its classes: type (the script type
// name the program gave a userdata's class, else Lua's type name), takeownership and
// releaseownership (scripts never own an object of the program: false), and cast (the value
// unchanged: a script cannot make an object another class). tolua++'s own table also has
// inherit, setpeer and getpeer, and its cast and takeownership reinterpret an object or hand one
// made by the program to the collector; none of that reaches a script.

// The registry key of the table from a class metatable to its script type name, where no script
// can write.
constexpr const char* kTypeNamesKey = "kv.typenames";

void PushTypeNames(lua_State* state) {
  lua_getfield(state, LUA_REGISTRYINDEX, kTypeNamesKey);
  if (lua_istable(state, -1)) return;
  lua_pop(state, 1);
  lua_newtable(state);
  lua_pushvalue(state, -1);
  lua_setfield(state, LUA_REGISTRYINDEX, kTypeNamesKey);
}

int ToluaType(lua_State* state) {
  const std::string name = kvLuaMachine::TypeName(state, 1);
  if (!name.empty()) {
    lua_pushlstring(state, name.data(), name.size());
  } else {
    lua_pushstring(state, luaL_typename(state, 1));
  }
  return 1;
}

int ToluaOwnership(lua_State* state) {
  lua_pushboolean(state, 0);
  return 1;
}

int ToluaCast(lua_State* state) {
  lua_settop(state, 1);
  return 1;
}

void OpenSandboxTolua(lua_State* state) {
  static const luaL_Reg kTolua[] = {
      {"type", ToluaType},
      {"takeownership", ToluaOwnership},
      {"releaseownership", ToluaOwnership},
      {"cast", ToluaCast},
      {nullptr, nullptr},
  };
  lua_newtable(state);
  for (const luaL_Reg* entry = kTolua; entry->name != nullptr; ++entry) {
    lua_pushcfunction(state, entry->func);
    lua_setfield(state, -2, entry->name);
  }
  lua_setglobal(state, "tolua");
}

// The globals no state offers (the libraries the sandbox leaves out and the base functions it
// removes).
constexpr const char* kAbsentGlobals[] = {"io",      "os",       "debug",   "package", "require",
                                          "module",  "loadlib",  "dofile",  "loadfile", "newproxy"};

// The one set of libraries every state of the program opens. Run protected (lua_cpcall): only
// memory can fail here, and that must not end the program through the panic handler.
int OpenSandboxLibraries(lua_State* state) {
  const auto* kind = static_cast<const kvLuaMachine::Kind*>(lua_touserdata(state, 1));
  OpenLibrary(state, luaopen_base, "");
  OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
  OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
  OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
  // math.random draws from the state's own generator, not the C library's process-wide one.
  lua_getglobal(state, LUA_MATHLIBNAME);
  OpenScriptRandom(state);
  lua_pop(state, 1);
  SetGlobalFunction(state, "dofile", nullptr);
  SetGlobalFunction(state, "loadfile", nullptr);
  SetGlobalFunction(state, "load", SandboxLoad);
  SetGlobalFunction(state, "loadstring", SandboxLoadString);
  // No finalizers of the scripts' own: Lua 5.1 runs them with every hook off.
  SetGlobalFunction(state, "newproxy", nullptr);
  SetGlobalFunction(state, "pcall", BoundedPcall);
  SetGlobalFunction(state, "xpcall", BoundedXpcall);
  WrapGlobal(state, "coroutine", "resume", BoundedResume);
  WrapGlobal(state, nullptr, "getmetatable", GuardedGetMetatable);
  SetGlobalFunction(state, "setfenv", GuardedSetfenv);
  OpenBoundedPatterns(state);
  OpenSandboxTolua(state);
  if (kind != nullptr && *kind == kvLuaMachine::Kind::Battle) OpenDeterministicBase(state);
  return 0;
}

// After a binding library opened itself: the sandbox's tolua table again, and what no state
// offers removed again.
int RestoreSandboxGlobals(lua_State* state) {
  OpenSandboxTolua(state);
  for (const char* name : kAbsentGlobals) SetGlobalFunction(state, name, nullptr);
  return 0;
}

int Panic(lua_State* state) {
  kvLog::ErrorA("kv::kvLuaMachine: unprotected error: %s", lua_tostring(state, -1));
  return 0;
}

bool ReadScript(const kvString& path, std::string& bytes) {
  kvResourceManager* resources = kvResourceManager::Instance();
  if (!resources) return false;
  const bool fileSystem = path.find(u':') != kvString::npos || (!path.empty() && path[0] == u'/');
  const int32_t handle = fileSystem ? resources->OpenFileSystemPath(path, 0x1) : resources->Open(path, 0x1);
  if (handle < 0) return false;
  const bool ok = resources->ReadAll(handle, bytes, kMaxScriptBytes);
  resources->Close(handle);
  return ok;
}

}  // namespace

kvLuaMachine::Limits kvLuaMachine::LimitsOf(Kind kind) {
  switch (kind) {
    case Kind::DataFile:
      return kDataFileLimits;
    case Kind::Engine:
      return kEngineLimits;
    case Kind::Battle:
      return kBattleLimits;
    case Kind::Interface:
      return kInterfaceLimits;
  }
  return kDataFileLimits;
}

kvLuaMachine::kvLuaMachine(Allocator allocator, Libraries libraries, Kind kind)
    : m_control(std::make_unique<LuaStateControl>()), m_kind(kind) {
  if (!allocator) allocator = g_defaultAllocator.load();
  m_control->base = allocator ? allocator : SystemAllocator;
  m_control->limits = LimitsOf(kind);
  m_state = lua_newstate(LimitedAllocator, m_control.get());
  if (!m_state) {
    kvLog::ErrorA("%s: cannot create a Lua state", "kv::kvLuaMachine::kvLuaMachine");
    return;
  }
  lua_atpanic(m_state, Panic);
  // Threads made later take the hook from the state they are made in.
  lua_sethook(m_state, CountHook, LUA_MASKCOUNT, kHookStride);
  if (libraries == Libraries::Sandbox) OpenSandbox();
}

kvLuaMachine::CallScope::CallScope(lua_State* state) : m_control(ControlOf(state)) {
  if (m_control == nullptr) return;
  if (m_control->callDepth++ == 0) {
    m_control->work = 0;
    m_control->exhausted = false;
  }
}

kvLuaMachine::CallScope::~CallScope() {
  if (m_control != nullptr) --m_control->callDepth;
}

void kvLuaMachine::RequestStop() { g_stopRequested.store(true); }
void kvLuaMachine::ClearStop() { g_stopRequested.store(false); }
bool kvLuaMachine::StopRequested() { return g_stopRequested.load(); }

size_t kvLuaMachine::MemoryInUse(lua_State* state) {
  const LuaStateControl* control = ControlOf(state);
  return control != nullptr ? control->memoryInUse : 0;
}

uint64_t kvLuaMachine::WorkDone(lua_State* state) {
  const LuaStateControl* control = ControlOf(state);
  return control != nullptr ? control->work : 0;
}

bool kvLuaMachine::IsBounded(lua_State* state) { return ControlOf(state) != nullptr; }

void kvLuaMachine::ChargeWork(lua_State* state, uint64_t units, const char* what) {
  LuaStateControl* control = ControlOf(state);
  if (control == nullptr) return;
  control->work += units;
  if (OverLimit(*control)) RaiseLimit(state, *control, what);
}

bool kvLuaMachine::OpenSandbox() {
  if (!m_state) return false;
  const int top = lua_gettop(m_state);
  if (lua_cpcall(m_state, OpenSandboxLibraries, &m_kind) != 0) {
    const char* message = lua_tostring(m_state, -1);
    kvLog::ErrorA("%s: %s", "kv::kvLuaMachine::OpenSandbox", message ? message : "(error without message)");
    lua_settop(m_state, top);
    return false;
  }
  lua_settop(m_state, top);
  return true;
}

bool kvLuaMachine::RestoreSandbox(lua_State* state) {
  if (state == nullptr) return false;
  const int top = lua_gettop(state);
  if (lua_cpcall(state, RestoreSandboxGlobals, nullptr) != 0) {
    const char* message = lua_tostring(state, -1);
    kvLog::ErrorA("%s: %s", "kv::kvLuaMachine::RestoreSandbox", message ? message : "(error without message)");
    lua_settop(state, top);
    return false;
  }
  lua_settop(state, top);
  return true;
}

std::string kvLuaMachine::TypeName(lua_State* state, int index) {
  if (lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index)) return {};
  // Ours first, then the name a binding library keeps for its class under the metatable itself.
  PushTypeNames(state);
  lua_pushvalue(state, -2);
  lua_rawget(state, -2);
  if (lua_type(state, -1) != LUA_TSTRING) {
    lua_pop(state, 2);
    lua_pushvalue(state, -1);
    lua_rawget(state, LUA_REGISTRYINDEX);
  } else {
    lua_remove(state, -2);
  }
  std::string name = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "";
  lua_pop(state, 2);
  return name;
}

void kvLuaMachine::SetTypeName(lua_State* state, int metatable, const char* typeName) {
  if (metatable < 0 && metatable > LUA_REGISTRYINDEX) metatable = lua_gettop(state) + metatable + 1;
  PushTypeNames(state);
  lua_pushvalue(state, metatable);
  lua_pushstring(state, typeName);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

void kvLuaMachine::SetDefaultAllocator(Allocator allocator) { g_defaultAllocator.store(allocator); }

kvLuaMachine::~kvLuaMachine() {
  kvLuaMachine* self = this;
  g_current.compare_exchange_strong(self, nullptr);
  if (m_state) lua_close(m_state);
  m_state = nullptr;
}

bool kvLuaMachine::IsBinaryChunk(std::string_view bytes) {
  return !bytes.empty() && bytes[0] == LUA_SIGNATURE[0];
}

int kvLuaMachine::LoadChunk(lua_State* state, std::string_view bytes, const char* chunkName) {
  return LoadTextChunk(state, bytes.data(), bytes.size(), chunkName);
}

bool kvLuaMachine::ExecBuffer(std::string_view bytes, const char* chunkName) {
  if (!m_state) return false;
  const CallScope call(m_state);
  if (LoadChunk(m_state, bytes, chunkName) != 0 ||
      lua_pcall(m_state, 0, 0, 0) != 0) {
    const char* message = lua_tostring(m_state, -1);
    kvLog::ErrorA("%s: %s", "kv::kvLuaMachine::Exec", message ? message : "(error without message)");
    lua_pop(m_state, 1);
    return false;
  }
  return true;
}

bool kvLuaMachine::ExecString(const kvString& script) {
  return ExecBuffer(WideToNarrow(script), "=string");
}

bool kvLuaMachine::ExecFile(const kvString& path) {
  std::string bytes;
  if (!ReadScript(path, bytes)) {
    kvLog::Error(u"%S: cannot read '%s'", "kv::kvLuaMachine::ExecFile", path.c_str());
    return false;
  }
  const std::string chunkName = "@" + path.ToUtf8();
  return ExecBuffer(bytes, chunkName.c_str());
}

kvLuaMachine* kvLuaMachine::Current() { return g_current.load(); }

void kvLuaMachine::SetCurrent(kvLuaMachine* machine) { g_current.store(machine); }

}  // namespace kv
