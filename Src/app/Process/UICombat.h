#pragma once
// UICombat: the battle HUD window as the logic sees it. The battle entry creates it, has it
// attached as the current interface window on the main thread at its first tick, sends it events
// (101: the game client allowed more game time; 1: close) and never deletes it: the window tree
// holds it from the attach on. Until the interface builds the real window, this stand-in keeps
// its events in an inbox that the interface drains.
// Rules: events may be queued from any thread; the inbox has its own lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "zorez/XWin/XWin.h"

class UICombat {
 public:
  // Interface events the battle sends.
  static constexpr int32_t kEventClose = 1;
  static constexpr int32_t kEventTargetTime = 101;

  struct Event {
    int32_t id = 0;
    int32_t value = 0;
    bool operator==(const Event&) const = default;
  };

  // Appends the event to the inbox. Any thread.
  void QueueEvent(int32_t id, int32_t value);
  // Empties the inbox; the events in the order queued. Any thread.
  std::vector<Event> TakeEvents();
  // Whether the attach command has run on the main thread.
  bool IsAttached() const;
  // Takes the window (a combatant's HUD) as a child; it lives as long as the battle window.
  // Logic thread, before the window runs.
  void AdoptWindow(kv::XWin* window);

 private:
  friend class InterprocessCmd_AttachCombatUI;
  mutable std::mutex m_lock;
  std::vector<Event> m_inbox;
  bool m_attached = false;
  std::vector<std::unique_ptr<kv::XWin>> m_windows;
};

// Posts the attach of the window to the application process; the command holds the window until
// it has run. Without an application process it logs and does nothing.
void PostAttachCombatUI(std::shared_ptr<UICombat> window);
