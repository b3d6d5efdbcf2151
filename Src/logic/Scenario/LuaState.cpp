/*
 * Runs mission script text inside one Lua state and turns its failures into log records. The file
 * and string entry points all end in Run, which loads and calls a chunk; CallByName instead looks
 * up a global and calls it with the script helper as its one argument. Both paths check m_enabled
 * under the lock and put the stack back to its earlier height, so nested script calls leave no
 * stray values behind.
 */
#include "logic/Scenario/LuaState.h"

#include <lua.hpp>

#include "logic/Scenario/ScriptApi.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace {

// The log channels of script reports: the log file and the console.
constexpr int32_t kScriptChannels = kv::kLogChannelFile | kv::kLogChannelConsole;

}  // namespace

LuaState::LuaState() {
  if (lua_State* state = GetState()) logic::OpenScriptApi(state);
}

// Compares with explicit ASCII ranges, so the locale plays no part: "step_2" passes, while
// "2step", "a.b" and an empty name fail.
bool LuaState::IsIdentifier(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name[0] >= '0' && name[0] <= '9') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void LuaState::ReportError() {
  lua_State* state = GetState();
  if (state == nullptr) return;
  const char* text = lua_tostring(state, -1);
  // The text is copied before the pop, since Lua may free the string once it leaves the stack.
  const std::u16string message = kv::NarrowToWide(text ? text : "(error with no message)");
  lua_pop(state, 1);
  kv::kvLog::MessageOn(kScriptChannels, u"SCRIPT ERROR: %s", message.c_str());
}

bool LuaState::Run(std::string_view bytes, const char* chunkName, bool keepEnabled, const char* method) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  lua_State* state = GetState();
  if (!m_enabled || state == nullptr) return false;
  if (kv::kvLuaMachine::IsBinaryChunk(bytes)) {
    kv::kvLog::Error(u"LuaState::%S: precompiled chunk '%S' refused", method, chunkName);
    return false;
  }
  const int top = lua_gettop(state);
  // Load and call share one branch because either failure leaves its error value on top, where
  // ReportError expects it.
  if (kv::kvLuaMachine::LoadChunk(state, bytes, chunkName) != 0 || lua_pcall(state, 0, 0, 0) != 0) {
    ReportError();
    lua_settop(state, top);
    if (!keepEnabled) m_enabled = false;
    return false;
  }
  lua_settop(state, top);
  return true;
}

bool LuaState::ExecuteFileW(const kv::kvString& path) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!m_enabled) return false;
  std::string bytes;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr || !data->ReadResource(path, bytes)) {
    kv::kvLog::Error(u"LuaState::ExecuteFileW: cannot read '%s'", path.c_str());
    return false;
  }
  // The "@" prefix makes Lua treat the rest as a file name in its error messages; "=" in "=string"
  // shows the text as is.
  const std::string chunkName = "@" + path.ToUtf8();
  return Run(bytes, chunkName.c_str(), false, "ExecuteFileW");
}

bool LuaState::ExecuteStringW(const kv::kvString& text, bool keepEnabled) {
  const std::string narrow = kv::WideToNarrow(text);
  return Run(narrow, "=string", keepEnabled, "ExecuteStringW");
}

bool LuaState::ExecuteString(std::string_view text, bool keepEnabled) {
  return Run(text, "=string", keepEnabled, "ExecuteString");
}

bool LuaState::CallByName(std::string_view name, bool keepEnabled) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  lua_State* state = GetState();
  if (!m_enabled || state == nullptr) return false;
  // Gives Lua a terminated string and bounds what is logged: a 500-character name is cut to 129. A
  // name that passes the check is never cut.
  const std::string text(name.substr(0, kMaxNameLength + 1));
  if (!IsIdentifier(name)) {
    kv::kvLog::Error(u"LuaState::CallByName: '%S' is not a function name; refused", text.c_str());
    return false;
  }
  const int top = lua_gettop(state);
  lua_getglobal(state, text.c_str());
  if (!lua_isfunction(state, -1)) {
    lua_settop(state, top);
    kv::kvLog::Error(u"LuaState::CallByName: '%S' is not a script function", text.c_str());
    return false;
  }
  logic::PushCurrentScriptHelper(state);
  if (lua_pcall(state, 1, 0, 0) != 0) {
    ReportError();
    lua_settop(state, top);
    if (!keepEnabled) m_enabled = false;
    return false;
  }
  lua_settop(state, top);
  return true;
}
