#pragma once
// app::CombatScreen: the battle HUD window as the logic sees it. The interface above the logic
// implements it (UICombat); the battle entry has one made by the screen factory
// (app/Process/ScreenFactory.h), has it attached as the current interface window on the main
// thread at its first tick, sends it events (101: the game client allowed more game time; 1:
// close) and drops its reference when the battle ends; the interface deletes it then.
// Rules: events may be queued from any thread; the window and its HUDs are built on the main
// thread (the screen factory posts their construction there and waits), before the window runs.
#include <cstdint>

#include "app/Process/ScreenEvent.h"

namespace kv {
class XWin;
}

namespace app {

class CombatScreen {
 public:
  // Interface events the battle sends.
  static constexpr int32_t kEventClose = 1;
  static constexpr int32_t kEventTargetTime = 101;

  using Event = ScreenEvent;

  virtual ~CombatScreen() = default;

  // Queues the event for the window's next run on the main thread. Any thread.
  virtual void QueueEvent(int32_t id, int32_t value) = 0;
  // Registers the combatant's HUD under its combatant index (replacing one stored there) and
  // hides it until the battle window shows it; the HUD lives as long as the battle window.
  // Called by the HUD's construction, on the thread that builds the windows, before the window
  // runs.
  virtual void AddCombatantUI(kv::XWin* hud, int32_t combatantIndex) = 0;
  // Posts the attach of the window to the application process. Without an application process it
  // logs and does nothing.
  virtual void PostAttach() = 0;
};

}  // namespace app
