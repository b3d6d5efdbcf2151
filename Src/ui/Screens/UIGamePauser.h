#pragma once
// UIGamePauser: the pause overlay of the application and the one holder of its pause counters.
// Any thread asks for pauses through app::PauseRequests (the logic and the display sit below the
// interface), behind which the overlay installs itself while it exists; once a frame, when
// requests are pending, the overlay applies them, works out whether the game is paused, stops or
// restarts the engine timer and shows or hides the "paused" label. Its visible bit is the paused
// state the player sees. While paused it holds one pause of the sound category "effects" and,
// unless a scene forced the pause, pauses the sound system's pause group.
// Requests (low 16 bits the code, app::PauseRequests::kLabelBit asks for the label): 1 push,
// 2 pop, 3 toggle, 4 clear, 5 pause once (codes 1-5 are ignored while forced), 6 force pause,
// 7 force run, 8 end forcing; other codes are ignored. A forced mode outranks the counters.
// Rules: the statics and the door's calls on any thread, holding the UI lock only around the
// request list and the counters; Run on the main thread, holding the lock for its whole update.
// One instance, made by the main window.
#include <cstdint>
#include <vector>

#include "app/Hooks/PauseRequests.h"
#include "ui/Screens/UICommon.h"

class UIGamePauser : public UICommon, public app::PauseOverlay {
 public:
  static constexpr uint32_t kPauseBit = app::PauseRequests::kLabelBit;

  // The counters and the forced mode as the requests leave them.
  struct State {
    int32_t active = 0;
    int32_t labelled = 0;
    int32_t mode = 0;  // 0 none, 1 forced pause, -1 forced run
    std::vector<bool> entries;  // one per active request: whether it asked for the label, newest last
  };
  // Applies one request to the state.
  static void Apply(State& state, uint32_t request);

  // Under the parent (the main window); the label unless the settings store's "dev_gui" is set.
  explicit UIGamePauser(kv::XWin* parent);
  ~UIGamePauser() override;

  // The overlay while it exists, else null.
  static UIGamePauser* Get();
  // The door's operations, for the interface's own callers.
  static void RequestPause(uint32_t code, bool label) { app::PauseRequests::RequestPause(code, label); }
  static void ClearRequests() { app::PauseRequests::ClearRequests(); }
  static bool IsPausedNow() { return app::PauseRequests::IsPaused(); }

  // app::PauseOverlay.
  void QueueRequest(uint32_t request) override;
  bool IsPaused() const override;

  // The pending requests, then the screen's work.
  bool Run() override;

  // Diagnostics and tests.
  State GetState() const;
  kv::XWin* GetLabel() const;

 private:
  void Update();

  State m_state;
  std::vector<uint32_t> m_lRequests;  // guarded by the UI lock
  int32_t m_labelId = -1;
  bool m_bEffectsPaused = false;
  bool m_bLabelText = false;  // the label's text was looked up  // this overlay holds one pause of the "effects" category
};
