// The path readers of crv::LuaVM: engine parts read values that description files left in the
// state. Each takes the lock and leaves the stack as it found it.
#include <lua.hpp>

#include <charconv>

#include "engine/Script/LuaVM.h"

namespace crv {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Sets the stack back to its height when the reader is done.
class StackRestore {
 public:
  // Declare it after the lock guard: destruction runs in reverse order, so the stack is restored
  // before the lock is released. The state must not be null.
  explicit StackRestore(lua_State* state) : m_state(state), m_top(lua_gettop(state)) {}
  ~StackRestore() { lua_settop(m_state, m_top); }
  StackRestore(const StackRestore&) = delete;
  StackRestore& operator=(const StackRestore&) = delete;

 private:
  lua_State* m_state;
  int m_top;
};

}  // namespace

// The value is meaningful only when the result is true, because "12a" stores 12 and still fails.
bool isIntegerText(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const char* digits = first[0] == '-' ? first + 1 : first;
  if (digits == last || *digits < '0' || *digits > '9') return false;
  // The decimal form of a number has no leading zero, and zero has no sign.
  if (*digits == '0' && (digits + 1 != last || digits != first)) return false;
  const auto [end, error] = std::from_chars(first, last, value);
  // A number too large for 64 bits gives an error here and is likewise treated as a string key.
  return error == std::errc() && end == last;
}

// The walk keeps one value above the starting height: the current table, replaced by its field at
// each step. For "units/tank/speed" that is the globals, units, tank and finally the speed. The
// caller must hold the lock and have a state, and must remove the value after success.
bool LuaVM::walkPath(std::string_view path) {
  lua_State* L = state();
  const int height = lua_gettop(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  for (;;) {
    const size_t end = path.find('/', start);
    const std::string_view component = path.substr(start, end == std::string_view::npos ? end : end - start);
    // A raw read needs a real table, so a path that goes on past a number or string ends here as
    // not found.
    if (!lua_istable(L, -1)) {
      lua_settop(L, height);
      return false;
    }
    int64_t index = 0;
    if (isIntegerText(component, index)) {
      lua_pushnumber(L, static_cast<lua_Number>(index));
    } else {
      lua_pushlstring(L, component.data(), component.size());
    }
    // The read replaces the key with the field's value, and the next line removes the parent from
    // beneath it. Being raw, it ignores metatables, so a field supplied by an __index handler is
    // not found.
    lua_rawget(L, -2);
    lua_remove(L, -2);
    // Only nil counts as missing; a field holding false is found, which getBool relies on.
    if (lua_isnil(L, -1)) {
      lua_settop(L, height);
      return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool LuaVM::hasGlobalTable(const char* path) {
  Guard guard(m_lock);
  if (state() == nullptr || path == nullptr) return false;
  const StackRestore restore(state());
  return walkPath(path) && lua_istable(state(), -1);
}

float LuaVM::getNumber(const char* path, float fallback) {
  Guard guard(m_lock);
  if (state() == nullptr || path == nullptr) return fallback;
  const StackRestore restore(state());
  // Lua also accepts strings that read as numbers, so a field holding "12" gives 12.
  if (!walkPath(path) || lua_isnumber(state(), -1) == 0) return fallback;
  return static_cast<float>(lua_tonumber(state(), -1));
}

std::string LuaVM::getString(const char* path, const char* fallback) {
  Guard guard(m_lock);
  const std::string otherwise = fallback != nullptr ? fallback : "";
  if (state() == nullptr || path == nullptr) return otherwise;
  const StackRestore restore(state());
  if (!walkPath(path) || lua_isstring(state(), -1) == 0) return otherwise;
  size_t length = 0;
  // A number is accepted and turned into text, but only in the stack's copy; the field keeps its
  // type. The explicit length preserves embedded zero bytes, and the result is copied before the
  // stack restore can release the text.
  const char* text = lua_tolstring(state(), -1, &length);
  return std::string(text, length);
}

bool LuaVM::getBool(const char* path, bool fallback) {
  Guard guard(m_lock);
  if (state() == nullptr || path == nullptr) return fallback;
  const StackRestore restore(state());
  // No conversion takes place: a field holding 1 or "true" gives the fallback.
  if (!walkPath(path) || !lua_isboolean(state(), -1)) return fallback;
  return lua_toboolean(state(), -1) != 0;
}

bool LuaVM::getFloatArray(const char* path, float* out, int32_t count) {
  Guard guard(m_lock);
  if (state() == nullptr || path == nullptr || out == nullptr) return false;
  const StackRestore restore(state());
  if (!walkPath(path) || !lua_istable(state(), -1)) return false;
  for (int32_t i = 1; i <= count; ++i) {
    lua_rawgeti(state(), -1, i);
    // Elements that are missing or not numeric leave their place in the output untouched, so the
    // caller should fill in defaults first. With defaults 0, 0, 0 the table {1, "x", 3} gives 1,
    // 0, 3 and still returns true.
    if (lua_isnumber(state(), -1) != 0) out[i - 1] = static_cast<float>(lua_tonumber(state(), -1));
    lua_pop(state(), 1);
  }
  return true;
}

void* LuaVM::getUserPointer(const char* name, void* fallback) {
  Guard guard(m_lock);
  if (state() == nullptr || name == nullptr) return fallback;
  const StackRestore restore(state());
  lua_getglobal(state(), name);
  // An engine object is a block that holds its pointer; a smaller block is some other value.
  if (lua_type(state(), -1) != LUA_TUSERDATA || lua_objlen(state(), -1) < sizeof(void*)) return fallback;
  // The script type is not checked, so the caller must know what kind of object the global holds.
  return *static_cast<void**>(lua_touserdata(state(), -1));
}

int32_t LuaVM::setGlobalNil(const char* name) {
  Guard guard(m_lock);
  if (state() == nullptr || name == nullptr) return 0;
  lua_pushstring(state(), name);
  lua_pushnil(state());
  // The assignment pops both key and value, so the stack needs no restore here.
  lua_rawset(state(), LUA_GLOBALSINDEX);
  return 0;
}

bool LuaVM::hasGlobal(const char* name) {
  Guard guard(m_lock);
  if (state() == nullptr || name == nullptr) return false;
  const StackRestore restore(state());
  lua_getglobal(state(), name);
  // A global holding false exists too. The name is not split at slashes, so "a/b" means one global
  // of that exact name.
  return !lua_isnil(state(), -1);
}

}  // namespace crv
