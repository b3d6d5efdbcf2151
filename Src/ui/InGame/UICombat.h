#pragma once
// UICombat: the battle HUD window (app::CombatScreen). Until the interface builds the real window,
// this stand-in keeps its events in an inbox that the interface drains, owns the HUDs adopted into
// it and records the attach. It is the in-mission interface the scene commands reach
// (app::CombatAlerts), published while it exists: the human HUDs by combatant, and the
// talking-head alert window (UITHAllertButton), which keeps its text, picture and hide time.
// Rules: events may be queued from any thread; the inbox has its own lock. Made shared (the screen
// factory does), since the attach command holds the window too.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatScreen.h"
#include "ui/InGame/ScreenInbox.h"
#include "zorez/XWin/XWin.h"

// The talking-head alert window of a HUD: its state only, until the interface draws it.
class UITHAllertButton : public app::TalkHeadAlertWindow {
 public:
  explicit UITHAllertButton(kv::XWin* hud) : app::TalkHeadAlertWindow(hud, kName) {}
  void SetText(const kv::kvString& key) override { m_text = key; }
  void SetPicture(const kv::kvString& picture) override { m_picture = picture; }
  void SetHideTime(float appTime) override { m_hideTime = appTime; }
  const kv::kvString& GetText() const { return m_text; }
  const kv::kvString& GetPicture() const { return m_picture; }
  float GetHideTime() const { return m_hideTime; }

 private:
  kv::kvString m_text;
  kv::kvString m_picture;
  float m_hideTime = 0.0f;
};

class UICombat : public app::CombatScreen, public app::CombatAlerts, public std::enable_shared_from_this<UICombat> {
 public:
  UICombat() { Publish(this); }
  void QueueEvent(int32_t id, int32_t value) override { m_inbox.Queue(id, value); }
  std::vector<Event> TakeEvents() override { return m_inbox.Take(); }
  bool IsAttached() const override { return m_inbox.IsAttached(); }
  // The adopted windows are destroyed with the battle window (those still alive then).
  ~UICombat() override;
  void AdoptWindow(kv::XWin* window) override;
  // PostAttachCombatUI of this window.
  void PostAttach() override;
  // The adopted human HUD of the combatant, or null.
  kv::XWin* GetCombatantHud(int32_t index) override;
  // The battle window's frame (main thread, the interface root's run): once attached, each
  // adopted window still alive runs, as the window's children would (the visible HUD gives the
  // display its colour profile there).
  void RunWindows();
  app::TalkHeadAlertWindow* CreateTalkHeadAlert(kv::XWin* hud) override { return new UITHAllertButton(hud); }

 private:
  friend void PostAttachCombatUI(std::shared_ptr<UICombat> window);
  ScreenInbox m_inbox;
  // By id: a window the tree destroyed meanwhile is not destroyed again.
  std::vector<int32_t> m_windowIds;
};

// Posts the attach of the window to the application process; the command holds the window until
// it has run. Without an application process it logs and does nothing.
void PostAttachCombatUI(std::shared_ptr<UICombat> window);
