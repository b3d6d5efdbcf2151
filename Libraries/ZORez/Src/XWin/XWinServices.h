#pragma once
// kv::XWinServices: what the window toolkit asks of the application that hosts it: the wall
// clock, the screen, the engine's GUI renderer, scripts, translated texts, interface sounds and
// the nested loop of modal dialogs.
// The toolkit sits below the application, so the application installs its implementation at
// start-up (as it installs the toolkit's script registration, UICreator.h) and removes it at
// shutdown; tests install their own (an injected clock).
// Rules: main thread only. While none is installed the toolkit uses the defaults of this base
// class: time 0, an empty screen, no renderer, scripts and sounds do nothing, the modal loop
// returns at once, keys translate to themselves.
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
  // Plays a wave file once, as the Windows call PlaySoundW(path, no module, flags) does (the
  // skin's sounds: by file name, asynchronous, given up at once when the device is busy).
  static constexpr uint32_t kSoundFileAsyncNoWait = 0x22001;
  virtual void PlayWaveFile(const char16_t* /*path*/, uint32_t /*flags*/) {}
  // The nested loop of a modal dialog: frames are drawn and events delivered until EndModalLoop
  // ends it or the application quits; loops nest. Without an application it returns at once.
  virtual void RunModalLoop() {}
  // Makes the innermost running modal loop return after its current turn.
  virtual void EndModalLoop() {}

  // Installs the services (null restores the defaults); the caller keeps ownership and removes
  // them before they go.
  static void Install(XWinServices* services);
  // The installed services, or the defaults; never null. Inline: every draw asks for them.
  static XWinServices& Get() { return s_installed != nullptr ? *s_installed : Defaults(); }
  // True while an application's (or a test's) services are installed.
  static bool IsInstalled() { return s_installed != nullptr; }

 private:
  static XWinServices& Defaults();
  static inline XWinServices* s_installed = nullptr;
};

}  // namespace kv
