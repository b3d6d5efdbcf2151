#pragma once
// kv::UICreator's script registration: the GUI toolkit's Lua functions ("CreateUI",
// "GetCurrentUI", "GetUIChildByName", "UI_LoadSkin", "IncludeScript", "InitObject",
// "GetInitObj") and classes, registered in every Lua state the engine creates.
// The toolkit's registration is installed once at start-up: the engine makes its first Lua state
// while it activates, before any service of the interface could be found in the subsystem
// registry, so this hook is set, not looked up. Until it is installed RegisterLua registers
// nothing and says so, so no script finds a half-made interface library.
// Rules: main thread only. The state is borrowed for the call.
struct lua_State;

namespace kv {

class UICreator {
 public:
  // Registers the toolkit's functions and classes in a Lua state.
  using LuaRegistration = void (*)(lua_State* state);

  // Installs the toolkit's registration (null removes it); the previous one is replaced. Once, at
  // start-up, before the engine starts.
  static void SetLuaRegistration(LuaRegistration registration);
  // True once the toolkit has installed its registration.
  static bool HasLuaRegistration();
  // Registers the toolkit in the state. False (and nothing registered) for a null state or while
  // no toolkit has installed its registration (a warning record then says so).
  static bool RegisterLua(lua_State* state);
};

}  // namespace kv
