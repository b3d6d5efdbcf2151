#include "zorez/XWin/CLuaInitableObj.h"

#include <lua.hpp>

#include <map>
#include <mutex>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWinLua.h"

namespace kv {

namespace {

// What a script value holds: the object and its serial, so that an object made later at the same
// address is not taken for a deleted one.
struct LuaRef {
  CLuaInitableObj* object;
  uint64_t serial;
};

struct LiveSet {
  std::mutex lock;
  std::map<const CLuaInitableObj*, uint64_t> serials;
  uint64_t next = 1;
};

LiveSet& Live() {
  static LiveSet live;
  return live;
}

}  // namespace

CLuaInitableObj::CLuaInitableObj() {
  LiveSet& live = Live();
  std::lock_guard<std::mutex> hold(live.lock);
  m_serial = live.next++;
  live.serials[this] = m_serial;
}

CLuaInitableObj::~CLuaInitableObj() {
  LiveSet& live = Live();
  std::lock_guard<std::mutex> hold(live.lock);
  live.serials.erase(this);
}

void CLuaInitableObj::InitValue(const char* key, const variant&) {
  kvLog::ErrorA("%s: unknown parameter - '%s'", "kv::CLuaInitableObj::InitValue", key ? key : "");
}

void CLuaInitableObj::InitFromTable(lua_State* L, int tableIndex) {
  const int table = tableIndex < 0 ? lua_gettop(L) + tableIndex + 1 : tableIndex;
  if (!lua_istable(L, table)) return;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    // Copies: converting the walk's own key to text would break the walk.
    lua_pushvalue(L, -2);
    const char* key = lua_tostring(L, -1);
    variant value;
    switch (lua_type(L, -2)) {
      case LUA_TBOOLEAN: value = variant::FromInt(lua_toboolean(L, -2) ? 1 : 0); break;
      case LUA_TNUMBER: value = variant::FromDouble(lua_tonumber(L, -2)); break;
      case LUA_TSTRING: value = variant::FromNarrow(lua_tostring(L, -2)); break;
      default: value = variant::FromNarrow(""); break;
    }
    InitValue(key ? key : "", value);
    lua_pop(L, 2);
  }
}

void CLuaInitableObj::PushLua(lua_State* L, CLuaInitableObj* object) { PushLua(L, object, kLuaType); }

void CLuaInitableObj::PushLua(lua_State* L, CLuaInitableObj* object, const char* luaType) {
  if (object == nullptr) {
    lua_pushnil(L);
    return;
  }
  auto* ref = static_cast<LuaRef*>(lua_newuserdata(L, sizeof(LuaRef)));
  ref->object = object;
  ref->serial = object->m_serial;
  luaL_getmetatable(L, luaType);
  lua_setmetatable(L, -2);
}

CLuaInitableObj* CLuaInitableObj::FromLua(lua_State* L, int index) {
  CLuaInitableObj* object = FromLua(L, index, kLuaType);
  return object != nullptr ? object : FromLua(L, index, XWinLua::kLuaType);
}

CLuaInitableObj* CLuaInitableObj::FromLua(lua_State* L, int index, const char* luaType) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  luaL_getmetatable(L, luaType);
  const bool ours = lua_istable(L, -1) && lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  if (!ours) return nullptr;
  const auto* ref = static_cast<const LuaRef*>(lua_touserdata(L, index));
  LiveSet& live = Live();
  std::lock_guard<std::mutex> hold(live.lock);
  auto it = live.serials.find(ref->object);
  return it != live.serials.end() && it->second == ref->serial ? ref->object : nullptr;
}

int CLuaInitableObj::InitObject_lua(lua_State* L) {
  if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TUSERDATA || !lua_istable(L, 2)) {
    kvLog::Error(u"InitFromLUA - invalid parameters");
    return 0;
  }
  CLuaInitableObj* object = FromLua(L, 1);
  if (object == nullptr) {
    kvLog::Error(u"InitFromLUA - object is not a CLuaInitableObj");
    return 0;
  }
  object->InitFromTable(L, 2);
  return 0;
}

int CLuaInitableObj::GetInitObj_lua(lua_State* L) {
  CLuaInitableObj* object = lua_gettop(L) == 1 ? FromLua(L, 1) : nullptr;
  if (object == nullptr) {
    kvLog::Error(u"GetInitObj_lua - invalid parameters");
    return 0;
  }
  PushLua(L, object);
  return 1;
}

void CLuaInitableObj::OpenLua(lua_State* L) {
  static const luaL_Reg kFunctions[] = {
      {"GetInitObj", GetInitObj_lua},
      {"InitObject", InitObject_lua},
      {nullptr, nullptr},
  };
  luaL_newmetatable(L, kLuaType);
  lua_newtable(L);
  luaL_register(L, nullptr, kFunctions);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
  lua_register(L, "InitObject", InitObject_lua);
  lua_register(L, "GetInitObj", GetInitObj_lua);
}

}  // namespace kv
