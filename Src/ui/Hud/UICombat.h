#pragma once
// UICombat: the root window of one battle's interface ("UICombat", screen file
// "data/GUI/Game/UICombat.lua"), the app::CombatScreen the battle entry has made. Every combatant
// with an interface registers its HUD here under its combatant index; the root shows one HUD at a
// time ("Switch Plr." cycles them for developers), binds the user's hot keys into the key table
// when it is first drawn, adds the camera modifiers a battle needs at its first run and releases
// them at its end, asks for the automatic pause once per loss of the window's focus in
// single-player battles, and in multiplayer battles shows the connection indicator, which each
// time adjustment (event 101) makes transparent for 3.5 s. It is the in-mission interface the
// scene commands reach (app::CombatAlerts): the human HUDs by combatant, and the talking-head
// alert window (UITHAllertButton, ui/Hud/UITHAllertButton.h).
// Rules: main thread only (the screen factory builds it there for the logic), but for QueueEvent,
// which any thread may call (UICommon's queue). The logic holds it through UICommon::MakeHeld;
// its last reference destroys it on the main thread.
#include <cstdint>
#include <functional>
#include <map>

#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatScreen.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "ui/Hud/UITHAllertButton.h"
#include "ui/Screens/ControlSettings.h"
#include "ui/Screens/UICommon.h"
#include "zorez/Data/Variant.h"
#include "zorez/XWin/XWin.h"

class UICombatantHuman;

// The cinematic camera as the root drives it: created after the explosion shake, told which
// combatant it serves (its gatherer looks at that side's battle), released with the root.
struct UICombatFancyCamera {
  static void Create();
  static void SetCombatant(int32_t combatantIndex);
  static void Release();
};

class UICombat : public UICommon, public app::CombatScreen, public app::CombatAlerts {
 public:
  static constexpr const char16_t* kScreenFile = u"data/GUI/Game/UICombat.lua";
  // The root's modes: the battle passes kModeBattle ("Switch Plr."); kModeExit captions the
  // switch button "Exit"; kModeNoSwitch hides it.
  static constexpr int32_t kModeExit = 0;
  static constexpr int32_t kModeNoSwitch = 1;
  static constexpr int32_t kModeBattle = 2;
  // The automatic pause asked for when the window loses the focus.
  static constexpr uint32_t kFocusPauseKind = 5;
  // How long the connection indicator stays transparent after a time adjustment.
  static constexpr const char16_t* kIndicatorEffect = u"alpha_begin:0, alpha_end:0, duration:3.5";

  // Builds the screen's children from the screen file (bound when first drawn); hidden until the
  // main window shows it at the first run.
  explicit UICombat(int32_t mode = kModeBattle, const kv::kvString& screenFile = kv::kvString(kScreenFile));
  // Resets the engine timer, clears every pause, releases the camera modifiers, closes the
  // in-game menu, stops the scene sounds ("mob") and destroys the children, the HUDs among them.
  ~UICombat() override;

  // The battle's root, or null.
  static UICombat* Instance();

  kv::kvString GetClassName() const override { return kv::kvString(u"XWinLua"); }
  // app::CombatScreen: UICommon's queue and attach under the main window.
  void QueueEvent(int32_t id, int32_t value) override { UICommon::QueueEvent(id, value); }
  void PostAttach() override { UICommon::PostAttach(); }
  // Moves the HUD to the front of this window's children (drawn below the root's own controls),
  // stores it in the index's slot (a HUD stored there before stays a child) and hides it. Null is
  // ignored.
  void AddCombatantUI(kv::XWin* hud, int32_t combatantIndex) override;

  // The human HUD of the combatant index, or null (an observer's HUD there is logged).
  kv::XWin* GetCombatantHud(int32_t index) override;
  UICombatantHuman* getCombatantUI(int32_t index);
  app::TalkHeadAlertWindow* CreateTalkHeadAlert(kv::XWin* hud) override { return new UITHAllertButton(hud); }
  // Shows the HUD of the index alone and gives it the focus; an empty slot is logged.
  void ActivateCombatant(int32_t index);
  // "Switch Plr.": the HUD after the current one in index order, wrapping to the first.
  void SwitchToNextCombatant();
  int32_t GetCurrentCombatant() const { return m_current; }
  int32_t GetMode() const { return m_mode; }
  // True when the connection indicator is absent, hidden or still under its transparent effect:
  // false exactly while it is drawn.
  bool IsConnectionIndicatorHidden();

  // Binds the user's 22 hot keys (ui/Screens/ControlSettings.h) and reads the cinematic camera
  // and mouse settings into the tweakables, read from the user's profile (or through `read`, which
  // gives a setting's value or the default passed). Main thread.
  using SettingReader = ui::SettingReader;
  static void RegisterHotKeys();
  static void RegisterHotKeys(const SettingReader& read);

  // The first draw: the switch button, the black cover and the connection indicator bound, then
  // the hot keys and the lights.
  void onGUICreate() override;
  // The first run shows the screen, adds the camera modifiers, shows the first HUD and resumes a
  // paused engine timer; every run watches the focus; then UICommon's run.
  bool Run() override;
  // With "hide_combat_ui" only the current HUD is drawn.
  void onDraw() override;
  // The lights' battle colour.
  void OnUpdateContent(int32_t value) override;
  // 101: the connection indicator turns transparent for 3.5 s.
  void OnEvent(const app::ScreenEvent& event) override;

 private:
  void FirstRun();
  void WatchFocus();
  // The window of the slot, or null when the slot is empty or its window is gone.
  kv::XWin* Slot(int32_t index) const;

  // Combatant index -> window id: a window destroyed meanwhile is not touched again.
  std::map<int32_t, int32_t> m_combatants;
  int32_t m_current = 0;
  int32_t m_mode;
  int32_t m_blackCover = -1;  // window ids; -1 until bound
  int32_t m_connectionState = -1;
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
