#pragma once
// app::FrontEndScreen: a front-end screen as the logic sees it (the main menu, the campaign
// screen, the LAN and Internet match screens). The interface above the logic implements it
// (UICommon and its pages); the logic has one made by the screen factory
// (app/Process/ScreenFactory.h), has it attached to the interface on the main thread, listens to
// the named events the screen raises ("StartCampaign", "StartCombat", ...) through the eventer and
// sends it interface events (1: close, 3: update content, 4: the game client's state event id).
// Rules: created on the logic thread; Raise and the events may be used from any thread. Shared:
// the interface keeps the screen alive while the logic entry holds it.
#include <cstdint>

#include "app/Process/ScreenEvent.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

namespace app {

// The eventer is a virtual base, as the toolkit's windows have it, so a screen that is also a
// window raises its events under one name.
class FrontEndScreen : public virtual kv::kvEventer {
 public:
  // Interface events a screen is sent.
  static constexpr int32_t kEventClose = 1;
  static constexpr int32_t kEventUpdateContent = 3;
  // A multiplayer screen is handed the id of the game client's state event (the value), which it
  // follows to leave its session when the battle ends.
  static constexpr int32_t kEventClientStateEvent = 4;

  using Event = ScreenEvent;

  ~FrontEndScreen() override = default;

  // The id of the page's event of that name ("StartCombat"), -1 when the page has none.
  int32_t GetEventId(const kv::kvString& eventName) const override = 0;
  // Posts the page's named event with the payload (UTF-16 text with its terminator), as the page
  // does when the player asks for it. False for an event the page does not have.
  virtual bool Raise(const kv::kvString& eventName, const kv::kvString& payload) = 0;
  // Queues the interface event for the screen's next run on the main thread. Any thread.
  virtual void QueueEvent(int32_t id, int32_t value) = 0;
  // Posts the attach of the screen under the interface's main window to the application process.
  // Without an application process it logs and does nothing.
  virtual void PostAttach() = 0;
};

}  // namespace app
