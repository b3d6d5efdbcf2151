#pragma once
// UICombat: the battle HUD window (app::CombatScreen). Until the interface builds the real window,
// this stand-in keeps its events in an inbox that the interface drains, owns the HUDs adopted into
// it and records the attach. It is the in-mission interface the scene commands reach
// (app::CombatAlerts), published while it exists: the human HUDs by combatant, and the
// talking-head alert window (UITHAllertButton), which keeps its text, picture and hide time.
// It also does the battle interface's own work that needs no screen file yet: the combatant table
// (one HUD shown at a time, "Switch Plr." cycles them), the user's hot keys bound into the key
// table, the camera modifiers of a battle added at the first run and released at the end, and the
// automatic pause asked for once per loss of the window's focus in single-player battles.
// Rules: events may be queued from any thread; the inbox has its own lock. Made shared (the screen
// factory does), since the attach command holds the window too. The combatant table is filled on
// the logic thread before the first run; everything else is main-thread work, and a destructor
// that runs elsewhere posts its main-thread part (modifiers, pauses) to the main process.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatScreen.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "ui/InGame/ScreenInbox.h"
#include "zorez/Data/Variant.h"
#include "zorez/XWin/XWin.h"

class UICombatantHuman;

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

// The cinematic camera as the root drives it: created after the explosion shake, told which
// combatant it serves (its gatherer looks at that side's battle), released with the root.
struct UICombatFancyCamera {
  static void Create();
  static void SetCombatant(int32_t combatantIndex);
  static void Release();
};

class UICombat : public app::CombatScreen, public app::CombatAlerts, public std::enable_shared_from_this<UICombat> {
 public:
  // The root's modes: the battle passes kModeBattle ("Switch Plr."); kModeExit captions the
  // switch button "Exit"; kModeNoSwitch hides it.
  static constexpr int32_t kModeExit = 0;
  static constexpr int32_t kModeNoSwitch = 1;
  static constexpr int32_t kModeBattle = 2;
  // The automatic pause asked for when the window loses the focus.
  static constexpr uint32_t kFocusPauseKind = 5;

  explicit UICombat(int32_t mode = kModeBattle);
  void QueueEvent(int32_t id, int32_t value) override { m_inbox.Queue(id, value); }
  std::vector<Event> TakeEvents() override { return m_inbox.Take(); }
  bool IsAttached() const override { return m_inbox.IsAttached(); }
  // The registered HUDs are destroyed with the battle window (those still alive then); pauses are
  // cleared and the camera modifiers released (see Rules).
  ~UICombat() override;
  void AddCombatantUI(kv::XWin* hud, int32_t combatantIndex) override;
  // PostAttachCombatUI of this window.
  void PostAttach() override;
  // The human HUD of the combatant index, or null (an observer's HUD there is logged).
  kv::XWin* GetCombatantHud(int32_t index) override;
  UICombatantHuman* getCombatantUI(int32_t index);
  // Shows the HUD of the index alone and gives it the focus; an empty slot is logged.
  void ActivateCombatant(int32_t index);
  // "Switch Plr.": the HUD after the current one in index order, wrapping to the first.
  void SwitchToNextCombatant();
  int32_t GetCurrentCombatant() const { return m_current; }
  int32_t GetMode() const { return m_mode; }
  // The caption of the player switch button ("" and hidden in kModeNoSwitch) and whether it
  // shows: only for the settings store's "dev_gui".
  kv::kvString GetSwitchCaption() const;
  bool IsSwitchButtonShown() const;
  // Binds the user's 22 hot keys from "settings/game/hot_keys/" and reads the cinematic camera
  // and mouse settings into the tweakables, read from the user's profile (or through `read`, which
  // gives a setting's value or the default passed). Main thread.
  using SettingReader = std::function<Variant(const kv::kvString& path, const Variant& fallback)>;
  static void RegisterHotKeys();
  static void RegisterHotKeys(const SettingReader& read);
  // The battle window's frame (main thread, the interface root's run): once attached, the first
  // run adds the camera modifiers and shows the first HUD; every run watches the focus; then each
  // registered window still alive runs (the visible HUD gives the display its colour profile).
  void RunWindows();
  app::TalkHeadAlertWindow* CreateTalkHeadAlert(kv::XWin* hud) override { return new UITHAllertButton(hud); }

 private:
  friend void PostAttachCombatUI(std::shared_ptr<UICombat> window);
  void FirstRun();
  void WatchFocus();
  ScreenInbox m_inbox;
  // Combatant index -> window id: a window the tree destroyed meanwhile is not touched again.
  std::map<int32_t, int32_t> m_combatants;
  // Every HUD registered, also one whose slot a later HUD took: the root's children.
  std::vector<int32_t> m_windowIds;
  int32_t m_current = 0;
  int32_t m_mode;
  bool m_firstRunPending = true;
  bool m_pauseArmed = true;
  bool m_modifiersMade = false;
};

// The automatic pause the root asks for when the window loses the focus: on the main thread, in a
// single-player battle whose client runs, a kind-5 pause request leaves through the client.
class InterprocessPauseCmd : public hrxInterprocessCmd {
 public:
  void Run(hrxProcess& target) override;
  // The request's work, without a process.
  static void Send();
};

// Posts the attach of the window to the application process; the command holds the window until
// it has run. Without an application process it logs and does nothing.
void PostAttachCombatUI(std::shared_ptr<UICombat> window);
