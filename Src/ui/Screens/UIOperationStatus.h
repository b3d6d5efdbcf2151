#pragma once
// UIOperationStatus: the loading screen, the full-screen page shown while a battle starts or a
// game is loaded or saved. It is driven by text alone: any thread writes status lines to the log
// on the status channel (8); the screen's log module ("status://log") hands each record to the
// screen, which interprets one line per frame on the main thread:
//   "Start: <operation>"  show the screen with a picture for the operation (the argument starts at
//                         the eighth character: "Start:x" loses its first character)
//   "Done:" / "Close:"    the operation ended; "Close:" also returns to the previous screen
//   "Prompt: <a>"         ask the player to answer before going on ("skip", any case, does not)
//   "Title:", "Message:", "Race:", "Music:"   caption, prompt text, side picture, music
//   "ReadyEvent: <name>"  set that named event once the screen is visible and its fade-in ended
//   "PromptEvent: <name>" set that named event when the player answers
//   "ClosedEvent: <name>" set that named event once the screen is hidden (a "Close:" before or
//                         after it does not let it go)
//   anything else         one step of the progress gauge
// The main window makes one for its life; it is published while it exists.
// A player answers the prompt through a desktop window or input a test or an input script
// injects (SetPlayerCanAnswer); with nobody to answer, "Prompt:" goes on at once, as it does in a
// network battle ("Prompt: skip"). While it waits, the game client waits with it (its phase "ready"
// comes after the answer), so the battle's game time stands at the prompt.
// Rules: AddStatusLine from any thread (through the log, whose lock is taken before the screen's);
// everything else on the main thread. The screen writes nothing to the log while it holds its
// own lock. A screen destroyed while it holds a ready, prompt or closed event sets it first, so no
// thread waits on a screen that is gone.
#include <cstdarg>
#include <cstdint>
#include <list>
#include <mutex>

#include "platform/System/NamedEvent.h"
#include "ui/Screens/UICommon.h"
#include "zorez/Log/kvLogModule.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XGauge;
class XLabel;
}  // namespace kv

// The loading screen's log output: one record becomes one status line of the screen. Records
// longer than the buffer are cut at its end.
class UIOperationStatusLogModule : public kv::kvLogModule {
 public:
  static constexpr size_t kBufferChars = 1024;

  UIOperationStatusLogModule();
  // The screen owns and deletes the module.
  void Release() override {}
  void WriteV(const char16_t* format, va_list args) override;
  // Hands the buffered text to the screen, then empties the buffer.
  void Flush() override;

 private:
  kv::kvString m_buffer;  // at most kBufferChars - 1 characters, as the fixed buffer holds
};

class UIOperationStatus : public UICommon {
 public:
  static constexpr const char16_t* kScript = u"data/GUI/Outgame/Loading/WaitSplash.lua:NiceSplash";
  static constexpr const char16_t* kArtFolder = u"Data/GUI/Scenarious/loading";
  static constexpr int32_t kCursorBusy = 1;
  static constexpr int32_t kCursorArrow = 0;

  explicit UIOperationStatus(kv::XWin* parent);
  // Sets a ready or prompt event it still holds, leaves the log, withdraws the published screen.
  ~UIOperationStatus() override;

  // The screen while it exists; null otherwise.
  static UIOperationStatus* Get();
  // Appends a status line for the screen to interpret (any thread); nothing without a screen.
  static void AddStatusLine(const char16_t* text);
  // Whether a player can answer a prompt (a display with input, or input a test injects).
  static void SetPlayerCanAnswer(bool can);
  static bool PlayerCanAnswer();

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  // One status line per frame (ProcessStatusLines); the screen base's work is not done here.
  bool Run() override;
  void onDraw() override;
  void InitValue(const char* key, const kv::variant& value) override;
  int32_t onLeftButtonDown(kv::XPoint) override { return 0; }
  int32_t onRightButtonDown(kv::XPoint) override { return 0; }
  int32_t onMiddleButtonDown(kv::XPoint) override { return 0; }
  int32_t onMouseMove(kv::XPoint, kv::XPoint) override { return 0; }
  int32_t onMouseWheel(kv::XPoint) override { return 0; }
  int32_t onKeyDown(int32_t, int32_t) override { return 0; }
  // The player's answer (also the right and middle button and a key released without modifiers).
  int32_t onLeftButtonUp(kv::XPoint point) override;
  int32_t onRightButtonUp(kv::XPoint point) override { return onLeftButtonUp(point); }
  int32_t onMiddleButtonUp(kv::XPoint point) override { return onLeftButtonUp(point); }
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;

  // The frame's work: the ready and closed events, the sound pause, then one status line.
  void ProcessStatusLines();
  // "Done:" and "Close:": no longer blocking, events let go.
  void Finish();

  // Diagnostics and tests.
  size_t GetPendingLineCount();
  bool HoldsReadyEvent() const { return m_readyEvent != nullptr; }
  bool HoldsPromptEvent() const { return m_promptEvent != nullptr; }
  bool HoldsClosedEvent() const { return m_closedEvent != nullptr; }
  bool IsDeveloperMode() const { return m_developer; }
  kv::XGauge* GetGauge() const { return m_gauge; }
  kv::XLabel* GetLogLabel() const { return m_log; }
  kv::XLabel* GetPromptLabel() const { return m_prompt; }
  const kv::kvString& GetScreenArtSpecifier() const { return m_artSpecifier; }
  bool HoldsEffectsPause() const { return m_effectsPaused; }

 private:
  // Interprets one line; a failed event open is noted in `failure` for the log after the lock.
  void Interpret(const kv::kvString& line, kv::kvString& failure);
  void Show(const kv::kvString& operation);
  void Prompt(const kv::kvString& answer);
  // The picture for the operation ("<operation>.dds", else any "common_*.dds"); empty when none.
  kv::kvString ChooseArt(const kv::kvString& operation) const;
  kv::XWin* Child(const char16_t* name) const;
  static void SetEvent(platform::EventHandle& event);
  static void PauseEffects(bool pause);

  bool m_developer = false;
  kv::XLabel* m_log = nullptr;
  kv::XLabel* m_prompt = nullptr;
  kv::XGauge* m_gauge = nullptr;
  std::mutex m_lock;  // guards m_lines
  platform::EventHandle m_readyEvent;
  platform::EventHandle m_promptEvent;
  platform::EventHandle m_closedEvent;
  UIOperationStatusLogModule* m_module = nullptr;  // owned; in the log while the screen exists
  std::list<kv::kvString> m_lines;                 // oldest first
  kv::kvString m_artSpecifier;
  bool m_effectsPaused = false;  // one "effects" pause to release once hidden
  float m_pulseStart = 0.0f;
};
