#pragma once
// UICommon: a front-end screen as the logic sees it (the main menu, the campaign screen, the LAN
// and Internet match screens). The logic creates the screen, has it attached to the interface on
// the main thread, listens to the named events the screen raises ("StartCampaign", "StartCombat",
// ...) and sends it interface events (1: close, 3: update content). Until the interface builds the
// real pages, a screen is an eventer under its own name with the events of its page registered,
// and an inbox of the interface events the interface drains.
// Rules: created on the logic thread; Raise and the inbox may be used from any thread (the inbox
// has its own lock). Shared: the logic entry and the attach command hold it.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

class UICommon : public kv::kvEventer {
 public:
  // Interface events a screen is sent.
  static constexpr int32_t kEventClose = 1;
  static constexpr int32_t kEventUpdateContent = 3;

  struct Event {
    int32_t id = 0;
    int32_t value = 0;
    bool operator==(const Event&) const = default;
  };

  // Registers the screen under name and the page's events under it; without an event manager the
  // screen raises nothing (every GetEventId is -1).
  UICommon(const kv::kvString& name, std::initializer_list<const char16_t*> events);
  ~UICommon() override = default;

  // The id of the page's event of that name ("StartCombat"), -1 when the page has none.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  // Posts the page's named event with the payload (UTF-16 text with its terminator), as the page
  // does when the player asks for it. False for an event the page does not have.
  bool Raise(const kv::kvString& eventName, const kv::kvString& payload);

  // Appends an interface event to the inbox. Any thread.
  void QueueEvent(int32_t id, int32_t value);
  // Empties the inbox; the events in the order queued.
  std::vector<Event> TakeEvents();
  // Whether the attach command has run on the main thread.
  bool IsAttached() const;

 private:
  friend class InterprocessCmd_AttachScreen;
  mutable std::mutex m_lock;
  std::vector<Event> m_inbox;
  std::vector<std::pair<kv::kvString, int32_t>> m_events;  // page event name -> event id
  bool m_attached = false;
};

// The main menu: starts of every game kind, loads, saves, replays, the return to the menu.
class UIMainMenu : public UICommon {
 public:
  UIMainMenu();
};

// The campaign screen: a mission start and the update of its parameters.
class UICampaign : public UICommon {
 public:
  UICampaign();
};

// The LAN match screen (kind 1: the host's or the joiner's page).
class UILANGame : public UICommon {
 public:
  explicit UILANGame(int32_t kind);
};

// The Internet match screen.
class UIInetGame : public UICommon {
 public:
  explicit UIInetGame(int32_t kind);
};

// Posts the attach of the screen to the application process; the command holds the screen until
// it has run. Without an application process it logs and does nothing.
void PostAttachScreen(std::shared_ptr<UICommon> screen);
