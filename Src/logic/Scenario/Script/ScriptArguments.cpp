#include "logic/Scenario/Script/ScriptArguments.h"

#include <lua.hpp>

#include <algorithm>

#include "engine/Math/FloatMath.h"

namespace logic::script {

namespace {

// The value at the top as a float when it is a number or numeric text (IEEE rounding: beyond the
// float range gives the infinity of its sign).
bool TopFloat(lua_State* L, float& value) {
  if (!lua_isnumber(L, -1)) return false;
  value = static_cast<float>(lua_tonumber(L, -1));
  return true;
}

// Pushes t[name] of the table at index without metamethods; nil when it is not a table.
void PushRawField(lua_State* L, int index, const char* name) {
  if (!lua_istable(L, index)) {
    lua_pushnil(L);
    return;
  }
  const int table = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
  lua_pushstring(L, name);
  lua_rawget(L, table);
}

// The number of array entries to read of the table at index.
size_t ArrayLength(lua_State* L, int index) { return std::min<size_t>(lua_objlen(L, index), kMaxListItems); }

}  // namespace

float ArgFloat(lua_State* L, int index) {
  lua_pushvalue(L, index);
  float value = 0.0f;
  TopFloat(L, value);
  lua_pop(L, 1);
  return value;
}

double ArgNumber(lua_State* L, int index) {
  return lua_isnumber(L, index) ? static_cast<double>(lua_tonumber(L, index)) : 0.0;
}

int32_t ArgInt(lua_State* L, int index) { return TruncToInt32(ArgFloat(L, index)); }

int32_t ArgMilliseconds(lua_State* L, int index) { return TruncToInt32(ArgFloat(L, index) * 1000.0f); }

bool ArgBool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

std::string ArgText(lua_State* L, int index) {
  // lua_tolstring turns a number argument into its text in place, which the binding may keep.
  size_t size = 0;
  const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &size) : nullptr;
  return text != nullptr ? std::string(text, size) : std::string();
}

void FieldFloat(lua_State* L, int index, const char* name, float& value) {
  PushRawField(L, index, name);
  TopFloat(L, value);
  lua_pop(L, 1);
}

void FieldInt(lua_State* L, int index, const char* name, int32_t& value) {
  float number = 0.0f;
  PushRawField(L, index, name);
  if (TopFloat(L, number)) value = TruncToInt32(number);
  lua_pop(L, 1);
}

void FieldBool(lua_State* L, int index, const char* name, bool& value) {
  PushRawField(L, index, name);
  if (lua_type(L, -1) == LUA_TBOOLEAN) value = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
}

void FieldText(lua_State* L, int index, const char* name, std::string& value) {
  PushRawField(L, index, name);
  value = lua_isstring(L, -1) ? ArgText(L, -1) : value;
  lua_pop(L, 1);
}

std::vector<int32_t> IdArray(lua_State* L, int index) {
  std::vector<int32_t> ids;
  if (!lua_istable(L, index)) return ids;
  const size_t count = ArrayLength(L, index);
  ids.reserve(count);
  for (size_t i = 1; i <= count; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i));
    float number = 0.0f;
    ids.push_back(lua_type(L, -1) == LUA_TNUMBER && TopFloat(L, number) ? TruncToInt32(number) : -1);
    lua_pop(L, 1);
  }
  return ids;
}

bool NumbersOfArray(lua_State* L, int index, std::vector<int32_t>& ids) {
  if (!lua_istable(L, index)) return false;
  const size_t count = ArrayLength(L, index);
  for (size_t i = 1; i <= count; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i));
    float number = 0.0f;
    if (lua_type(L, -1) == LUA_TNUMBER && TopFloat(L, number)) ids.push_back(TruncToInt32(number));
    lua_pop(L, 1);
  }
  return true;
}

void PushIdList(lua_State* L, const std::vector<int32_t>& ids) {
  lua_createtable(L, static_cast<int>(std::min<size_t>(ids.size(), kMaxListItems)), 0);
  int key = 1;
  for (int32_t id : ids) {
    lua_pushinteger(L, id);
    lua_rawseti(L, -2, key++);
  }
}

void PushText(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

}  // namespace logic::script
