#pragma once
// The application hooks: the services that the framework and the libraries linked into the
// program need and that only the application can give: running scripts, the nested message loop
// of modal dialogs, the main window and screen, the time, text translation, the interface's click
// sound and resource checks (the memory hooks are in Hooks/AppMemory.h).
// Rules: the modal loop and window hooks run on the main thread only; the script hooks on the
// thread of the script machine (the main thread); the rest on any thread.
#include <cstdint>

#include "app/Hooks/AppScripts.h"
#include "app/Hooks/AppTime.h"
#include "engine/Facade/corvidEng.h"
#include "zorez/Text/kvString.h"

namespace crv {
class GUI_Renderer;
}

// A rectangle of screen pixels: left, top, right, bottom.
using AppRect = corvidEngRect;

// AppExecScriptString and AppExecScriptFile: AppScripts.h.

// Nested message loop of a modal dialog: while no message waits, the engine moves and renders one
// frame (platform::d3d9::RenderOneFrame, as in the main loop), until AppEndModalLoop (this loop returns) or a
// quit message (every open modal loop returns, and the quit goes on to the main loop).
void AppRunModalLoop();
// Ends the innermost modal loop at its next turn.
void AppEndModalLoop();
// Modal loops open now (0 when none runs).
int32_t AppGetModalLoopDepth();

// The main window; null while there is none (always, headless).
void* AppGetMainWindow();
// {0, 0, width, height} of the back buffer while the engine runs (corvidEngGetScreenRect);
// otherwise the rectangle is left untouched.
void AppGetScreenRect(AppRect& rect);
// GetTimeSeconds, PublishFrameClocks and AppUseEngineTimer: AppTime.h.

// The engine subsystem's GUI renderer; null while the engine is not running.
crv::GUI_Renderer* AppGetGUIRenderer();

// LocalizePath of the localisation tables (changed in place; returned).
kv::kvString& AppLocalizePath(kv::kvString& path);
// LocalizeNarrow of the localisation tables.
kv::kvString AppTranslateText(const char* key);
// Plays the named event of the interface's sound project through the registered sound system
// (Hooks/GuiSoundPlayer.h); a null name, a missing sound system or sound off does nothing.
void AppPlayGuiSound(const char16_t* name);
// Plays a wave file once through the registered sound system; a null or empty path or a missing
// sound system does nothing.
void AppPlayWaveFile(const char16_t* path);
// True when the resource can be opened for reading.
bool ResourceExists(const kv::kvString& name);
