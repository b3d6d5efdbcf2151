#pragma once
// UIIngameMenu: the menu the player opens over a battle (Escape or the HUD's menu button): continue,
// statistics, load, save, options, restart, end game or surrender, and exit to the system. Its
// screen function "InitIngameMenu" of the main menu's screen file borrows the main menu's in-game
// item column (the buttons "btn_OnIngame...") and its page area ("frontpages", a sponger of the
// page frame), so the statistics, load, save and options pages show inside the menu; closing gives
// them back. While it is open the battle pauses when the game mode pauses (rule 0x100); closing
// releases that pause, or clears every pause when the game is left or reloaded. Save, load and
// restart are disabled (not hidden) when the mode forbids them; in multiplayer "Surrender" stands
// in the place of "End game" unless the HUD shows its connection indicator.
// What the menu sends the logic are its own commands (a restart, an end of game, a pause request
// and the surrender of the local combatant, which the server checks like any control command);
// nothing of a page's text reaches them.
// It is a raised child of the main window: the battle's windows stay under it, even those made
// while it is open, and topmost ones (message boxes, hints) over it.
// Rules: main thread. One at a time: opening it again keeps the open one. Closing goes through the
// screen's queue (the next run), so a handler never deletes the menu under its own call.
#include <cstdint>
#include <functional>

#include "ui/Screens/UICommon.h"

class UIIngameMenu : public UICommon {
 public:
  static constexpr const char16_t* kScreen = u"data/GUI/UIMain/_init.lua:InitIngameMenu";
  static constexpr const char16_t* kPagesWindow = u"frontpages";
  static constexpr const char16_t* kStatisticsPage = u"FrontStatistics";
  // State bits: arrange the button column at the next run; the game is left or reloaded.
  static constexpr uint32_t kStateArrange = 0x100000;
  static constexpr uint32_t kStateLeaving = 0x800;
  // The pause requests sent: add one, release one, clear all.
  static constexpr uint32_t kPauseAdd = 1;
  static constexpr uint32_t kPauseRelease = 2;
  static constexpr uint32_t kPauseClear = 4;
  // Escape closes the menu only after this much time since the menu opened (or the last early press).
  static constexpr float kEscapeSeconds = 0.5f;
  static constexpr int32_t kKeyEscape = 1;
  // The question asked before a restart, end, surrender or exit: (text, caption, style) -> button
  // (6 Yes). The application message box unless a test installs another; null brings it back.
  using Question = std::function<int32_t(const char16_t* text, const char16_t* caption, int32_t style)>;
  static void SetQuestion(Question question);

  // Opens the menu for the HUD of the window id, or returns the open one; null without a main
  // window.
  static UIIngameMenu* Open(int32_t hudWindowId);
  // The open menu, null when none.
  static UIIngameMenu* GetInstance();
  // Destroys the open menu, if any.
  static void DestroyInstance();

  ~UIIngameMenu() override;
  kv::kvString GetClassName() const override;
  int32_t GetHudWindowId() const { return m_hudWindowId; }

  // Shows the main menu's page of the window name (empty: none) in the menu's page area and latches
  // the item (null: none); every other item of the in-game column is released.
  void ShowPage(const kv::kvString& name, kv::XWin* item);
  // A pause request of the kind to the game server through the game client; nothing without one.
  static void RequestPause(uint32_t kind);

  void onGUICreate() override;
  bool Run() override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;

 private:
  UIIngameMenu(kv::XWin* parent, int32_t hudWindowId);
  void Bind(const char16_t* button, void (UIIngameMenu::*method)());
  kv::XWin* Button(const char16_t* name);
  void CloseSoon();
  // Shows no page and latches the pressed button, then asks; true for Yes. Not yes: no page, no item.
  bool Confirm(const char16_t* button, const char16_t* text, const char16_t* caption);
  static void CoverScreen();

  void onContinue();
  void onStatistics();
  void onLoadGame();
  void onSaveGame();
  void onOptions();
  void onRestart();
  void onEndGame();
  void onSurrender();
  void onExitToOS();
  void onGameLoaded();
  void onGameSaved();

  float m_openTime = 0.0f;
  int32_t m_hudWindowId;
  int32_t m_statisticsPage = -1;  // window ids, -1: none
  int32_t m_endGameButton = -1;
  int32_t m_surrenderButton = -1;
  bool m_multiplayer = false;
  bool m_pauses = false;  // the mode pauses while the menu is open (read at opening)
  bool m_closing = false;
};
