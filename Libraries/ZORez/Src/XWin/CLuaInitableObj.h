#pragma once
// kv::CLuaInitableObj: an object that a script configures from a Lua table, one key and one value
// at a time (InitValue). Windows and script-made objects (camera maneuvers) derive from it; a
// subclass handles its own keys and passes any other to its base, which logs it.
// Its script side: the Lua type "CLuaInitableObj" (a userdata naming one live object) with the
// functions GetInitObj and InitObject, which OpenLua also registers as globals. Windows have a
// type of their own ("XWinLua", XWinLua.h) made the same way; InitObject takes both. A script value
// never outlives its object unnoticed: every use looks the object up among the live ones by its
// serial number, so a value kept after the object was deleted names nothing.
// Rules: an object is configured on the thread that owns it; the live set is locked, so objects
// of different threads may be made and deleted at once.
#include <cstdint>

#include "zorez/Text/kvVariant.h"

struct lua_State;

namespace kv {

class CLuaInitableObj {
 public:
  static constexpr const char* kLuaType = "CLuaInitableObj";

  CLuaInitableObj();
  CLuaInitableObj(const CLuaInitableObj&) = delete;
  CLuaInitableObj& operator=(const CLuaInitableObj&) = delete;
  virtual ~CLuaInitableObj();

  // One key of an initialisation table. The base logs "%s: unknown parameter - '%s'" with
  // "kv::CLuaInitableObj::InitValue" and the key.
  virtual void InitValue(const char* key, const variant& value);

  // Hands every pair of the table at tableIndex to InitValue in the order of the Lua table walk:
  // the key as text, a boolean as the integer 0 or 1, a number as a double, anything else as its
  // text (empty when it has none). Raises no script error; the stack is left as it was.
  void InitFromTable(lua_State* state, int tableIndex);

  // Pushes a script value of the type "CLuaInitableObj" naming the object (nil for null).
  static void PushLua(lua_State* state, CLuaInitableObj* object);
  // The same with another of the object types (`luaType`, whose metatable OpenLua of that type
  // made).
  static void PushLua(lua_State* state, CLuaInitableObj* object, const char* luaType);
  // The live object a script value at index names, when it is of the type `luaType`; null for
  // anything else or a deleted object.
  static CLuaInitableObj* FromLua(lua_State* state, int index, const char* luaType);
  // The same for a value of any of the object types ("CLuaInitableObj", "XWinLua").
  static CLuaInitableObj* FromLua(lua_State* state, int index);
  // Registers the type with GetInitObj and InitObject, and both as global functions.
  static void OpenLua(lua_State* state);

  // The script functions. InitObject(object, table): exactly two arguments, else "InitFromLUA -
  // invalid parameters" and nothing applied; an object that names no live one: "InitFromLUA -
  // object is not a CLuaInitableObj". GetInitObj(object): the object as a "CLuaInitableObj"
  // value; other arguments log "GetInitObj_lua - invalid parameters" and return nothing.
  static int InitObject_lua(lua_State* state);
  static int GetInitObj_lua(lua_State* state);

 private:
  uint64_t m_serial;  // unique over the process's life; the key of the live set
};

}  // namespace kv
