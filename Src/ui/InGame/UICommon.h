#pragma once
// UICommon: a front-end screen (app::FrontEndScreen) and its pages. Until the interface builds the
// real pages, a screen is an eventer under its own name with the events of its page registered,
// and an inbox of the interface events the interface drains.
// Rules: created on the logic thread; Raise and the inbox may be used from any thread (the inbox
// has its own lock). Made shared (the screen factory does), since the attach command holds the
// screen too.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/Process/FrontEndScreen.h"
#include "ui/InGame/ScreenInbox.h"
#include "zorez/Text/kvString.h"

class UICommon : public app::FrontEndScreen, public std::enable_shared_from_this<UICommon> {
 public:
  // Registers the screen under name and the page's events under it; without an event manager the
  // screen raises nothing (every GetEventId is -1).
  UICommon(const kv::kvString& name, std::initializer_list<const char16_t*> events);
  ~UICommon() override = default;

  int32_t GetEventId(const kv::kvString& eventName) const override;
  bool Raise(const kv::kvString& eventName, const kv::kvString& payload) override;
  void QueueEvent(int32_t id, int32_t value) override { m_inbox.Queue(id, value); }
  std::vector<Event> TakeEvents() override { return m_inbox.Take(); }
  bool IsAttached() const override { return m_inbox.IsAttached(); }
  // PostAttachScreen of this screen.
  void PostAttach() override;

 private:
  friend void PostAttachScreen(std::shared_ptr<UICommon> screen);
  ScreenInbox m_inbox;
  std::vector<std::pair<kv::kvString, int32_t>> m_events;  // page event name -> event id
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
