/*
 * Runs mission scripts in one Lua interpreter, from files, from text or by calling a global
 * function by name. The public calls take the recursive lock and do nothing once m_alive is false;
 * files and text then meet in Run, which restores the Lua stack and reports errors. An error
 * clears m_alive unless the caller asked to keep the state alive, and nothing here sets it again.
 */
#include "logic/Scenario/Script/LuaState.h"

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "logic/Scenario/Script/ScriptApi.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace {

// The log channels of script reports: the log file and the console.
constexpr int32_t kScriptChannels = kv::kLogChannelFile | kv::kLogChannelConsole;

// How much of a refused long path the log shows.
constexpr size_t kLoggedPathBytes = 64;

using Hold = std::lock_guard<std::recursive_mutex>;

// The registry key under which the interpreter keeps its LuaState.
char g_ownerKey = 0;

}  // namespace

// Takes the message off the top of the stack; a value that is neither string nor number stays
// there, and the callers' lua_settop removes it.
void ReportError(lua_State* state) {
  if (state == nullptr) return;
  std::string text = "Supposed to have error on the stack";
  if (lua_gettop(state) > 0 && lua_isstring(state, -1)) {
    size_t size = 0;
    const char* value = lua_tolstring(state, -1, &size);  // a number becomes its text
    text.assign(value, size);
    lua_pop(state, 1);
  }
  const std::u16string message = kv::NarrowToWide(text);
  kv::kvLog::MessageOn(kScriptChannels, u"SCRIPT ERROR: %s", message.c_str());
}

LuaState::LuaState() {
  m_alive = GetState() != nullptr;
  if (lua_State* state = GetState()) {
    // The key is the address of g_ownerKey, unique in the process; its value does not matter.
    lua_pushlightuserdata(state, &g_ownerKey);
    lua_pushlightuserdata(state, this);
    lua_rawset(state, LUA_REGISTRYINDEX);
  }
}

// Gives null when no owner was registered, since the missing key reads as nil. Coroutines share
// the registry, so their states lead to the same owner.
LuaState* LuaState::FromState(lua_State* state) {
  if (state == nullptr) return nullptr;
  lua_pushlightuserdata(state, &g_ownerKey);
  lua_rawget(state, LUA_REGISTRYINDEX);
  auto* owner = static_cast<LuaState*>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  return owner;
}

LuaState::~LuaState() = default;

void LuaState::OpenLibs() {
  Hold hold(m_lock);
  if (!m_alive) return;
  m_machine.OpenSandbox();
}

// ASCII only, whatever the locale: "_2nd" passes, "2nd" does not.
bool LuaState::IsIdentifier(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name[0] >= '0' && name[0] <= '9') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void LuaState::AfterError(bool keepAlive) {
  if (!keepAlive) m_alive = false;
}

// The caller must hold the lock and have checked m_alive, because the state is used here without a
// null test. A refused binary chunk returns false but leaves the scripts running.
bool LuaState::Run(std::string_view bytes, const char* chunkName, bool keepAlive, const char* method) {
  lua_State* state = GetState();
  if (kv::kvLuaMachine::IsBinaryChunk(bytes)) {
    kv::kvLog::Error(u"LuaState::%S: precompiled chunk '%S' refused", method, chunkName);
    return false;
  }
  const int top = lua_gettop(state);
  const kv::kvLuaMachine::CallScope call(state);
  const bool ok = kv::kvLuaMachine::LoadChunk(state, bytes, chunkName) == 0 && lua_pcall(state, 0, LUA_MULTRET, 0) == 0;
  if (!ok) {
    ReportError(state);
    AfterError(keepAlive);
  }
  // Drops the chunk's results, whose number LUA_MULTRET leaves open, as well as anything left by
  // an error.
  lua_settop(state, top);
  return ok;
}

bool LuaState::ExecuteFile(std::string_view path) {
  Hold hold(m_lock);
  if (!m_alive) return false;
  if (path.size() > kMaxPathBytes) {
    const kv::kvString start = kv::kvString::FromUtf8(path.substr(0, kLoggedPathBytes));
    kv::kvLog::Error(u"LuaState::ExecuteFile: the path '%s...' is %u bytes long, more than %u; nothing runs", start.c_str(),
                     static_cast<uint32_t>(path.size()), static_cast<uint32_t>(kMaxPathBytes));
    return false;
  }
  const kv::kvString wide = kv::kvString::FromUtf8(path);
  std::string bytes;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  // An unreadable file leaves m_alive as it was; only a file that was loaded and failed stops the
  // scripts.
  if (data == nullptr || !data->ReadResource(wide, bytes)) {
    kv::kvLog::Error(u"LuaState::ExecuteFile: cannot read '%s'", wide.c_str());
    return false;
  }
  // Lua takes a chunk name after "@" as a file name in its messages; after "=", as in
  // ExecuteString, it shows the rest as it stands.
  const std::string chunkName = "@" + std::string(path);
  // A file that fails always stops the battle's scripts: its half-run globals cannot be trusted.
  return Run(bytes, chunkName.c_str(), false, "ExecuteFile");
}

bool LuaState::ExecuteFileW(const kv::kvString& path) {
  Hold hold(m_lock);
  if (!m_alive) return false;
  // Locks a second time on the same thread, which is why the mutex must be recursive.
  return ExecuteFile(path.ToUtf8());
}

bool LuaState::ExecuteString(std::string_view text, bool keepAlive) {
  Hold hold(m_lock);
  if (!m_alive) return false;
  return Run(text, "=string", keepAlive, "ExecuteString");
}

bool LuaState::ExecuteStringW(const kv::kvString& text, bool keepAlive) {
  Hold hold(m_lock);
  if (!m_alive) return false;
  return ExecuteString(kv::WideToNarrow(text), keepAlive);
}

// Calls the global function with the script helper as its one argument and discards any results. A
// refused name changes nothing, but a missing function counts as a script error and goes through
// AfterError.
bool LuaState::CallByName(std::string_view name, bool keepAlive) {
  Hold hold(m_lock);
  if (!m_alive) return false;
  // The copy supplies the terminating zero lua_getglobal needs. An accepted name fits in it whole;
  // only an overlong one is cut, for the log.
  const std::string text(name.substr(0, kMaxNameLength + 1));
  if (!IsIdentifier(name)) {
    kv::kvLog::Error(u"LuaState::CallByName: '%S' is not a function name; refused", text.c_str());
    return false;
  }
  lua_State* state = GetState();
  const int top = lua_gettop(state);
  lua_getglobal(state, text.c_str());
  bool ok = false;
  if (!lua_isfunction(state, -1)) {
    // What running "name(getScriptHelper())" as text would have raised.
    lua_pushfstring(state, "attempt to call global '%s' (a %s value)", text.c_str(), luaL_typename(state, -1));
  } else {
    logic::PushCurrentScriptHelper(state);
    const kv::kvLuaMachine::CallScope call(state);
    ok = lua_pcall(state, 1, 0, 0) == 0;
  }
  if (!ok) {
    ReportError(state);
    AfterError(keepAlive);
  }
  lua_settop(state, top);
  return ok;
}
