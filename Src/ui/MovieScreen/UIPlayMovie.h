#pragma once
// UIPlayMovie: the battle's full-screen overlay for everything that is not ordinary play
// (app::MovieScreen): scripted scenes (letterbox bars, subtitles, the speaker's head), the
// player's fancy camera, the scripted fancy camera and the end of the battle, which shows the
// end-of-mission briefing (UIEndGameBriefing). One exists at a time; it keeps a stack of the modes
// pushed onto it, so that the end of the battle arriving during the fancy camera returns to the
// right state, and closes itself (a queued close) when the last mode is popped.
// While it exists the player's camera control is locked (the camera handler's lock count, one
// raise per screen) and the cursor is hidden in the scene and fancy modes; every hide of the
// screen is balanced by one show, so the cursor is back once the screen is gone.
// Keys (DirectInput codes): Escape in a scene skips it once (one dsp::cmd::MOBSkipMovieBegin on
// the display queue); Escape or the fancy-camera key leaves the fancy camera; keys pass on to the
// windows below unless the scene is being skipped or its pause runs.
// The fancy camera's console lines ("fancy_post_processing_cmd_begin" and "..._end" of the
// settings store) run through the console's plain Execute: they are stored text, not the player's
// typing, so "shell" stays refused for them.
// Lua file "data/GUI/Game/UIPlayMovie.lua": "panelTop" and "panelBottom" (the bars), "panelFade"
// with "skipAnimation", "lbText" and "headSprite" in the bottom bar, "lbManeuverName" and
// "btFancy" in the top bar.
// Rules: main thread. Made by the screen factory (UIInGameScreens::OpenMovieScreen) through
// app::MovieScreen::Push, under the root window; published from construction to destruction.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Process/MovieScreen.h"
#include "ui/Screens/UICommon.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XButton;
class XLabel;
class XPanel;
class XSprite;
}  // namespace kv

class UIPlayMovie : public UICommon, public app::MovieScreen {
 public:
  static constexpr const char16_t* kScreen = u"data/GUI/Game/UIPlayMovie.lua";
  // DirectInput code of Escape.
  static constexpr int32_t kEscapeKey = 1;
  // Window flags: focusable, and holding the front (screens scheduled later wait for it).
  static constexpr uint32_t kScreenFlags = 0x2 | 0x40000;
  // Step-clock seconds without a mouse move after which the fancy camera hides the cursor.
  static constexpr float kIdleCursorSeconds = 2.0f;

  // The entry point: refuses a record whose kind differs from the mode ("UIPlayMovie::PushUI:
  // Invalid parameter."), pushes the mode on the screen that exists or makes one. The screen, or
  // null when refused.
  static UIPlayMovie* Open(int32_t mode, std::unique_ptr<app::GameStatusRecord> record);
  // Destroys the current screen at once, if any (the interface's shutdown and tests).
  static void CloseCurrent();
  // The screen that exists, or null; unlike app::MovieScreen::Current, also one whose close is
  // queued.
  static UIPlayMovie* GetCurrent();

  // Cursor calls, replaceable for tests (show true: show); the facade's by default, made only
  // while the engine exists.
  using CursorCall = void (*)(bool show);
  static void SetCursorCall(CursorCall call);

  ~UIPlayMovie() override;

  kv::kvString GetClassName() const override;
  // Finds the controls, binds "btFancy" to the pop, colours the bars black.
  void onGUICreate() override;
  // The maneuver name, the fancy camera's idle cursor, then as a screen.
  bool Run() override;
  int32_t onMouseMove(kv::XPoint point, kv::XPoint delta) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;
  int32_t onActivate() override;
  int32_t onDeactivate() override;
  // Pops every mode and posts the stop of the current game to the logic process.
  virtual void EndAndStopGame();

  // app::MovieScreen.
  void ShowFadePanel() override;
  void HideFadePanel() override;
  bool IsFadePanelShown() const override;
  void SetFadeColour(uint32_t argb) override;
  uint32_t GetFadeColour() const override;
  void ShowSkipAnimation(bool show) override;
  bool IsSkipAnimationShown() const override;
  int32_t GetState() const override { return m_state; }
  void PushUI(int32_t mode, std::unique_ptr<app::GameStatusRecord> record) override;
  void PopUI() override;
  void ShowText(const kv::kvString& key) override;
  void ShowHeadText(const kv::kvString& picture, const kv::kvString& key) override;

  void ShowBars(bool on);
  // Removes every mode; the last one leaves its state and queues the close.
  void PopAll();

  const std::vector<int32_t>& GetModeStack() const { return m_modes; }
  const app::GameStatusRecord* GetGameStatus() const { return m_record.get(); }
  bool IsSkipAllowed() const { return m_skipAllowed; }
  int32_t GetCursorHideCount() const { return m_cursorHides; }
  int32_t GetBriefingId() const { return m_briefingId; }
  bool IsIdleHidden() const { return m_idleHidden; }
  const kv::kvString& GetFancyBeginCommand() const { return m_fancyBegin; }
  const kv::kvString& GetFancyEndCommand() const { return m_fancyEnd; }

 private:
  UIPlayMovie(int32_t mode, std::unique_ptr<app::GameStatusRecord> record);

  static bool Accepts(int32_t mode, const app::GameStatusRecord* record);
  void HideCursor();
  void ShowCursor();
  void RestoreCursor();
  void StampMouse();
  void Enter(int32_t mode);
  void LeaveState();
  void OpenEndOfGame();
  void SetFreeCamera(bool free);
  void SwitchFancyCamera(bool on);
  static void RunConsoleLine(const kv::kvString& line);
  void OnFancyClick();
  void OnBriefingQuit();
  // The top mode again after a pop (its duplicate entry dropped).
  void ReenterTop();
  // The stack is empty: the close is queued and the screen is no longer published.
  void CloseEmpty();

  kv::XPanel* m_panelTop = nullptr;
  kv::XPanel* m_panelBottom = nullptr;
  kv::XPanel* m_panelFade = nullptr;
  kv::XLabel* m_lbText = nullptr;
  kv::XLabel* m_lbManeuverName = nullptr;
  kv::XSprite* m_headSprite = nullptr;
  kv::XButton* m_btFancy = nullptr;
  kv::XWin* m_skipAnimation = nullptr;

  std::vector<int32_t> m_modes;
  int32_t m_state = kModeNone;
  std::unique_ptr<app::GameStatusRecord> m_record;
  kv::kvString m_fancyBegin;
  kv::kvString m_fancyEnd;
  int32_t m_briefingId = -1;
  float m_lastMouse = 0.0f;
  bool m_idleHidden = false;
  bool m_skipAllowed = true;
  int32_t m_cursorHides = 0;
  bool m_shownWhileInactive = false;
  bool m_closing = false;  // the close is queued: pops change nothing more
};
