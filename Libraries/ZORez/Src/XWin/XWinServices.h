#pragma once
// kv::XWinServices: what the window toolkit asks of the application that hosts it: the wall
// clock, the screen, the engine's GUI renderer, scripts, translated texts and interface sounds.
// The toolkit sits below the application, so the application installs its implementation at
// start-up (as it installs the toolkit's script registration, UICreator.h) and removes it at
// shutdown; tests install their own (an injected clock).
// Rules: main thread only. While none is installed the toolkit uses the defaults of this base
// class: time 0, an empty screen, no renderer, scripts and sounds do nothing, keys translate to
// themselves.
#include <cstdint>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace kv {

class XWinServices {
 public:
  virtual ~XWinServices() = default;

  // Seconds: wall clock (the engine's real-time clock) when `wallClock`, else the step clock.
  virtual float GetTimeSeconds(bool /*wallClock*/) { return 0.0f; }
  // {0, 0, back-buffer width, back-buffer height} in pixels.
  virtual kvGUIRect GetScreenRect() { return {}; }
  // The engine's GUI renderer; null while the engine does not run.
  virtual kvGUIRenderer* GetGUIRenderer() { return nullptr; }
  // The system's double-click time in seconds; the mouse hint waits this long.
  virtual float GetDoubleClickSeconds() { return 0.5f; }
  // Runs a Lua file or text in the engine's script engine.
  virtual void ExecScriptFile(const kvString& /*path*/) {}
  virtual void ExecScriptString(const kvString& /*script*/) {}
  // The text of a localisation key (without its "$").
  virtual kvString TranslateText(const char* key) { return kvString(key ? key : ""); }
  // Plays the named event of the interface's sound project.
  virtual void PlayGuiSound(const char16_t* /*name*/) {}

  // Installs the services (null restores the defaults); the caller keeps ownership and removes
  // them before they go.
  static void Install(XWinServices* services);
  // The installed services, or the defaults; never null.
  static XWinServices& Get();
  // True while an application's (or a test's) services are installed.
  static bool IsInstalled();
};

}  // namespace kv
