#pragma once
// UICombat: the battle HUD window (app::CombatScreen). Until the interface builds the real window,
// this stand-in keeps its events in an inbox that the interface drains, owns the HUDs adopted into
// it and records the attach.
// Rules: events may be queued from any thread; the inbox has its own lock. Made shared (the screen
// factory does), since the attach command holds the window too.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Process/CombatScreen.h"
#include "ui/InGame/ScreenInbox.h"
#include "zorez/XWin/XWin.h"

class UICombat : public app::CombatScreen, public std::enable_shared_from_this<UICombat> {
 public:
  void QueueEvent(int32_t id, int32_t value) override { m_inbox.Queue(id, value); }
  std::vector<Event> TakeEvents() override { return m_inbox.Take(); }
  bool IsAttached() const override { return m_inbox.IsAttached(); }
  // The adopted windows are destroyed with the battle window (those still alive then).
  ~UICombat() override;
  void AdoptWindow(kv::XWin* window) override;
  // PostAttachCombatUI of this window.
  void PostAttach() override;

 private:
  friend void PostAttachCombatUI(std::shared_ptr<UICombat> window);
  ScreenInbox m_inbox;
  // By id: a window the tree destroyed meanwhile is not destroyed again.
  std::vector<int32_t> m_windowIds;
};

// Posts the attach of the window to the application process; the command holds the window until
// it has run. Without an application process it logs and does nothing.
void PostAttachCombatUI(std::shared_ptr<UICombat> window);
