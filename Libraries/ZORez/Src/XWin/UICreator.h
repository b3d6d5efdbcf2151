#pragma once
// kv::UICreator: the one object that builds screens from Lua screen files. It runs a screen's file
// and start function (InitUI), creates controls by their Lua type name (CreateControl: the
// toolkit's own types first, then the application's providers) and gives the Lua code its API:
// "CreateUI", "GetCurrentUI", "GetUIChildByName", "UI_LoadSkin", "IncludeScript", "InitObject"
// and "GetInitObj" with the script types "CLuaInitableObj" and "XWinLua" (OpenLua).
//
// The engine's GUI renderer registers the toolkit into every new Lua state of the engine's script
// engine through RegisterLua. The registration is installed once at start-up (InstallToolkit):
// the engine makes its first Lua state while it activates, before any service of the interface
// could be found in the subsystem registry, so this hook is set, not looked up. Until it is
// installed RegisterLua registers nothing and says so, so no script finds a half-made toolkit.
//
// Rules:
// - Main thread only: screens run there (the logic posts its HUD events to the main thread). The
//   main thread is the one that first asked for the creator, start-up's InstallToolkit; InitUI on
//   any other thread logs and runs nothing.
// - Screen references come from code, data and HUD payloads, so their text is never run as code:
//   a start function's name must be a Lua identifier, else nothing runs. Files run only through
//   the application's script hook (the resource manager) in the engine's sandboxed state.
// - Screens are bounded (XWinLimits.h): "CreateUI" makes nothing (the script gets nil) past the
//   windows one screen may make while it builds or past the nesting depth, with one record.
// - Providers are not owned; they add and remove themselves.
#include <cstdint>
#include <thread>
#include <vector>

#include "zorez/Subsystem/kvSingleton.h"
#include "zorez/Text/kvString.h"

struct lua_State;

namespace kv {

class XWin;
class XWinLua;

// A control provider: makes the application's own control types. Its construction appends it to
// the creator's providers, its destruction removes it.
class UIProvider {
 public:
  UIProvider();
  virtual ~UIProvider();
  UIProvider(const UIProvider&) = delete;
  UIProvider& operator=(const UIProvider&) = delete;

  // A new control of the type under the parent, or null for a type the provider does not make
  // (the base makes none). Never asked for the toolkit's own type names.
  virtual XWinLua* CreateControl(XWinLua* parent, const char* typeName, const kvString& controlName);
};

class UICreator : public kvSingleton<UICreator> {
 public:
  // Registers the toolkit's functions and classes in a Lua state.
  using LuaRegistration = void (*)(lua_State* state);

  // Installs the toolkit's own registration (OpenLua) and makes the creator on this thread,
  // which becomes the interface's main thread. Once, at start-up, before the engine starts.
  static void InstallToolkit();
  // Installs a registration (null removes it); the previous one is replaced.
  static void SetLuaRegistration(LuaRegistration registration);
  // True once a registration is installed.
  static bool HasLuaRegistration();
  // Registers the toolkit in the state. False (and nothing registered) for a null state or while
  // no registration is installed (a warning record then says so).
  static bool RegisterLua(lua_State* state);
  // The toolkit's registration: the script types "CLuaInitableObj" and "XWinLua" and the seven
  // functions as globals.
  static void OpenLua(lua_State* state);

  // Builds a screen: runs the file of the screen reference, then its start function with the
  // window as the current UI (nested calls restore the outer one), then, unless skipCreate, the
  // window's onGUICreate (the layout of the whole tree). A reference is either a path ending in
  // ".lua" (any case), optionally with ":" and the start function ("InitUI" without), split at
  // its first colon; or a screen folder's name, whose file is "data\GUI\<name>\_init.lua"
  // ("<name>\_init.lua" for a name starting with "/" or "."). A start function that is not a Lua
  // identifier, or a call off the main thread, is logged and nothing runs. The start function's
  // global is cleared before the file runs, so a missing or broken file runs no other screen's
  // function of the same name; a missing file or function is reported by the script engine only.
  void InitUI(XWinLua* window, const kvString& reference, bool skipCreate = false);

  // A control of the Lua type name under the parent. An empty name becomes the type name and the
  // next window id ("%s%03d"). The toolkit's own types first, then each provider in registration
  // order; otherwise "Unknown UI type: %s (name: '%s')" is logged and the creation is repeated
  // once with the type "<Unknown>" (a provider may make placeholders); null when nothing made it.
  XWinLua* CreateControl(XWinLua* parent, const char* typeName, const kvString& controlName);

  // The window whose screen is being started; null outside InitUI (or once it was destroyed).
  XWinLua* GetCurrentUI() const;

  // Providers in registration order. A null provider is not added; removing one that is not
  // listed does nothing.
  void AddProvider(UIProvider* provider);
  void RemoveProvider(UIProvider* provider);
  const std::vector<UIProvider*>& GetProviders() const { return m_providers; }

  // Whether the calling thread is the interface's main thread.
  bool IsMainThread() const { return std::this_thread::get_id() == m_mainThread; }

  // The start function and file of a screen reference (see InitUI); tests and diagnostics.
  struct ScreenReference {
    kvString file;
    kvString function;
  };
  static ScreenReference SplitReference(const kvString& reference);
  // Whether the text is a Lua identifier: letters, digits and underscores, not starting with a
  // digit, not a keyword.
  static bool IsLuaIdentifier(const kvString& name);

  // The script functions (see the Lua API above). Wrong argument lists return nothing.
  static int CreateUI_lua(lua_State* state);
  static int GetCurrentUI_lua(lua_State* state);
  static int GetChildByName_lua(lua_State* state);
  static int LoadSkin_lua(lua_State* state);
  static int IncludeScript_lua(lua_State* state);

 private:
  friend class kvSingleton<UICreator>;
  UICreator();
  ~UICreator() = default;

  // Whether a screen's script may make one more window under the parent (XWinLimits): within
  // the windows a screen may make while it builds and the nesting depth. False with one record
  // per screen build and limit.
  bool MayCreateUnder(const XWin& parent);

  std::vector<UIProvider*> m_providers;
  int32_t m_currentId = -1;  // by id: a start function may destroy its own window
  // The screen being built (the outermost InitUI): the first id of its windows (-1: none being
  // built), its reference, and whether each limit refused already.
  int32_t m_screenFirstId = -1;
  kvString m_screenName;
  bool m_windowsRefused = false;
  bool m_depthRefused = false;
  std::thread::id m_mainThread;
};

}  // namespace kv
