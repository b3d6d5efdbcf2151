#include "zorez/Script/kvLuaMachine.h"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <string>

#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/ScriptRandom.h"
#include "zorez/Text/CodePage.h"

namespace kv {
namespace {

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

// The one set of libraries every state of the program opens. Run protected (lua_cpcall): only
// memory can fail here, and that must not end the program through the panic handler.
int OpenSandboxLibraries(lua_State* state) {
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

kvLuaMachine::kvLuaMachine(Allocator allocator, Libraries libraries) {
  if (!allocator) allocator = g_defaultAllocator.load();
  m_state = lua_newstate(allocator ? allocator : SystemAllocator, nullptr);
  if (!m_state) {
    kvLog::ErrorA("%s: cannot create a Lua state", "kv::kvLuaMachine::kvLuaMachine");
    return;
  }
  lua_atpanic(m_state, Panic);
  if (libraries == Libraries::Sandbox) OpenSandbox();
}

bool kvLuaMachine::OpenSandbox() {
  if (!m_state) return false;
  const int top = lua_gettop(m_state);
  if (lua_cpcall(m_state, OpenSandboxLibraries, nullptr) != 0) {
    const char* message = lua_tostring(m_state, -1);
    kvLog::ErrorA("%s: %s", "kv::kvLuaMachine::OpenSandbox", message ? message : "(error without message)");
    lua_settop(m_state, top);
    return false;
  }
  lua_settop(m_state, top);
  return true;
}

void kvLuaMachine::SetDefaultAllocator(Allocator allocator) { g_defaultAllocator.store(allocator); }

kvLuaMachine::~kvLuaMachine() {
  kvLuaMachine* self = this;
  g_current.compare_exchange_strong(self, nullptr);
  if (m_state) lua_close(m_state);
}

bool kvLuaMachine::IsBinaryChunk(std::string_view bytes) {
  return !bytes.empty() && bytes[0] == LUA_SIGNATURE[0];
}

int kvLuaMachine::LoadChunk(lua_State* state, std::string_view bytes, const char* chunkName) {
  return LoadTextChunk(state, bytes.data(), bytes.size(), chunkName);
}

bool kvLuaMachine::ExecBuffer(std::string_view bytes, const char* chunkName) {
  if (!m_state) return false;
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
