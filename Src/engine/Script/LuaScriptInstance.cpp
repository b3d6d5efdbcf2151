/*
 * Runs script files in a borrowed Lua state and drives coroutines that sleep and wake by game
 * time. A file run reads the bytes, loads them as a chunk, calls it in protected mode, logs any
 * error message and puts the stack back. A coroutine run goes through resume, which publishes the
 * instance in a thread-local pointer while Lua code executes. The script functions "pause" and
 * "waitDeath" find their instance through that pointer and yield, which hands control back to
 * resume.
 */
#include "engine/Script/LuaScriptInstance.h"

#include <tolua++.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Script/LuaVM.h"
#include "engine/Script/ScriptPaths.h"
#include "zorez/Script/kvLuaMachine.h"

namespace crv {
namespace {

// Set for the duration of lua_resume, so C functions called by the script can find their instance
// without an argument. Each thread has its own pointer.
thread_local LuaScriptInstance* t_resumed = nullptr;

// A script message is logged with at most this many characters.
constexpr size_t kMaxMessageChars = 1023;

// The whole file through the engine file system; size -1 when it could not be read.
struct FileBytes {
  std::unique_ptr<uint8_t[]> bytes;
  int32_t size = -1;
};

// A null service pointer leaves size at -1, the same result as an unreadable file. The buffer that
// getFile hands out is owned by the result from here on.
FileBytes ReadFile(const char16_t* path) {
  FileBytes file;
  if (EngineServices::running == nullptr) return file;
  uint8_t* buffer = nullptr;
  file.size = EngineServices::running->getFile(path, &buffer, nullptr);
  file.bytes.reset(buffer);
  return file;
}

std::string_view View(const FileBytes& file) {
  if (file.size <= 0) return {};
  return {reinterpret_cast<const char*>(file.bytes.get()), static_cast<size_t>(file.size)};
}

// "%s: %s" with the path and the message on top of the stack, when it is a string.
void LogMessage(lua_State* state, const char16_t* path) {
  // The type test comes first because lua_tostring would convert a number on the stack in place
  // and gives null for a table or nil.
  if (lua_type(state, -1) != LUA_TSTRING) return;
  const std::string message(lua_tostring(state, -1));
  crvLogOutputF(u"%s: %S", path, message.substr(0, kMaxMessageChars).c_str());
}

float GameTime() { return getEngineTimer()->getGameTime(); }

int LuaPause(lua_State* state) {
  LuaScriptInstance* instance = t_resumed;
  // Comparing the states rejects a call from another coroutine that the resumed script started
  // itself; yielding there would suspend the wrong one.
  if (instance == nullptr || instance->getState() != state) {
    return luaL_error(state, "pause: called outside a resumed script instance");
  }
  // At game time 10 a pause of 2.5 sets the wake time to 12.5. A non-numeric argument raises the
  // error before the wake time changes.
  instance->setWakeTime(GameTime() + static_cast<float>(luaL_checknumber(state, 1)));
  return lua_yield(state, 0);
}

int LuaWaitDeath(lua_State* state) {
  LuaScriptInstance* instance = t_resumed;
  if (instance == nullptr || instance->getState() != state) {
    return luaL_error(state, "waitDeath: called outside a resumed script instance");
  }
  // The wake time stays as it was, so unlike after "pause" the next resume continues the script at
  // once.
  return lua_yield(state, 0);
}

}  // namespace

bool LuaScriptInstance::executeFile(const char16_t* path, lua_State* state) {
  const std::optional<std::string> chunkName = BoundedNarrow(path, kNarrowPathBytes, "LuaScriptInstance::executeFile");
  if (!chunkName || state == nullptr) return false;
  m_state = state;
  const FileBytes file = ReadFile(path);
  // An empty file counts as not found here, whereas executeFileWithObject accepts size 0 and runs
  // an empty chunk.
  if (file.size <= 0) {
    crvLogOutputF(u"File not found: %s", path);
    return false;
  }
  const int top = lua_gettop(state);
  bool ran = false;
  if (kv::kvLuaMachine::LoadChunk(state, View(file), chunkName->c_str()) != 0) {
    crvLogOutput(u"\"Error parsing lua\" && false");
  } else if (lua_pcall(state, 0, LUA_MULTRET, 0) != 0) {
    crvLogOutput(u"\"Error executing lua\" && false");
  } else {
    ran = true;
  }
  // The message must be read before lua_settop, which drops it together with any values the chunk
  // returned.
  if (!ran) LogMessage(state, path);
  lua_settop(state, top);
  return ran;
}

bool LuaScriptInstance::executeFileWithObject(const char16_t* path, lua_State* state, const char16_t* globalName,
                                              const char16_t* typeName, Object* object) {
  constexpr const char* kCaller = "LuaScriptInstance::executeFileWithObject";
  const std::optional<std::string> chunkName = BoundedNarrow(path, kNarrowPathBytes, kCaller);
  const std::optional<std::string> global = BoundedNarrow(globalName, kNarrowPathBytes, kCaller);
  const std::optional<std::string> type = BoundedNarrow(typeName, kNarrowPathBytes, kCaller);
  if (!chunkName || !global || !type || state == nullptr) return false;
  m_state = state;
  const FileBytes file = ReadFile(path);
  if (file.size < 0) {
    crvLogOutputF(u"File not found: %s", path);
    return false;
  }
  const int top = lua_gettop(state);
  // Only a registered script type can be pushed; any other name would push a broken value.
  luaL_getmetatable(state, type->c_str());
  const bool known = lua_istable(state, -1);
  lua_settop(state, top);
  if (!known) {
    crvLogOutputF(u"%S: \"%s\" is no script type; nothing runs", kCaller, typeName);
    return false;
  }
  tolua_pushusertype(state, object, type->c_str());
  lua_setglobal(state, global->c_str());
  // The call happens only after a successful load. Either failure leaves its error value on top of
  // the stack, so one branch below reports both.
  const bool ran =
      kv::kvLuaMachine::LoadChunk(state, View(file), chunkName->c_str()) == 0 && lua_pcall(state, 0, LUA_MULTRET, 0) == 0;
  if (!ran) {
    if (lua_type(state, -1) == LUA_TSTRING) {
      crvLogOutput(u"error && 0");
      LogMessage(state, path);
    } else {
      crvLogOutput(u"\"error exec LUA\" && 0");
      crvLogOutputF(u"LUA Do not Open File:%s", path);
    }
  }
  // This runs after the message was logged, since it pushes onto the stack. Clearing the global
  // keeps later scripts from reaching the object under this name once its owner may have deleted
  // it.
  lua_pushnil(state);
  lua_setglobal(state, global->c_str());
  lua_settop(state, top);
  return ran;
}

int32_t LuaScriptInstance::resume(int32_t argumentCount) {
  if (m_state == nullptr) return 1;
  // A sleeping script is not entered at all; it continues as soon as the game time equals or
  // passes the wake time.
  if (GameTime() < m_wakeTime) return 0;
  // A script may cause another instance to be resumed, so the outer one is saved and put back
  // instead of setting null.
  LuaScriptInstance* previous = t_resumed;
  t_resumed = this;
  int status = 0;
  {
    const kv::kvLuaMachine::CallScope call(m_state);
    status = lua_resume(m_state, argumentCount);
  }
  t_resumed = previous;
  if (status == LUA_YIELD) return 0;
  if (status != 0) {
    crvLogOutput(u"\"Error executing lua\" && false");
    if (lua_type(m_state, -1) == LUA_TSTRING) {
      crvLogOutputF(u"%S: %S", "LuaScriptInstance::resume", lua_tostring(m_state, -1));
    }
    return 1;
  }
  return lua_gettop(m_state) == 0 ? 1 : 0;
}

// With the state null a later resume answers 1, and with the slot at -1 a second release passes a
// number that the VM's range check ignores.
void LuaScriptInstance::release(LuaVM& vm) {
  m_state = nullptr;
  vm.releaseInstanceSlot(m_slot);
  m_slot = -1;
}

LuaScriptInstance* LuaScriptInstance::resumed() { return t_resumed; }

void RegisterInstanceFunctions(lua_State* state) {
  lua_register(state, "waitDeath", &LuaWaitDeath);
  lua_register(state, "pause", &LuaPause);
}

}  // namespace crv
