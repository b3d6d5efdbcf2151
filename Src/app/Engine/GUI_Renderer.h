#pragma once
// crv::GUI_Renderer: the engine event handler that drives the application's main thread and its
// interface. On engine event 4 (frame move) it steps the application's main process once and
// then, when the interface root exists and a re-layout is pending (after events 1 and 19), lays
// the interface out again; on event 25 (frame move while the device is lost) it only steps the
// main process; on event 17 it registers the script packages in the new Lua state; on event 20
// the interface root draws itself.
// Rules: main thread only; created by the engine start before the engine is initialised, deleted
// by its shutdown.
#include <cstdint>

#include "Facade/crvEventHandler.h"

namespace crv {

// The interface's root window as the renderer drives it.
class GuiRootWindow {
 public:
  virtual ~GuiRootWindow() = default;
  // Lays the window tree out again after a device reset or a display-mode change.
  virtual void Refresh() = 0;
  // Draws the window tree.
  virtual void OnDraw() = 0;
};

class GUI_Renderer : public crvEventHandler {
 public:
  GUI_Renderer() = default;
  ~GUI_Renderer() override = default;

  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;

  // The interface root (null: none yet). Not owned; its owner clears it before deleting it.
  static void SetRootWindow(GuiRootWindow* root);
  static GuiRootWindow* RootWindow();
  // True while a re-layout waits for the next frame move with a root window.
  static bool IsRefreshPending();
};

// The engine's blend code of a toolkit blend mode: 0 -> 2, 1 -> 3, 2 -> 4, 3 -> 7, else 0.
int32_t EngineBlendCode(int32_t toolkitBlendMode);

}  // namespace crv
