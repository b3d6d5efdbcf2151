#pragma once
// app::EngineTimeControl: what the console reaches of the engine's timer: the frame-rate display
// and the fixed frame rate with the time scale. The engine side that owns the timer installs one;
// until then there is none and the console's timer forms change nothing.
// Rules: main thread (the console's), except Install at start-up and shutdown.
#include <cstdint>

namespace app {

class EngineTimeControl {
 public:
  virtual ~EngineTimeControl() = default;
  // Shows or hides the frame-rate display (engine flag 1).
  virtual void ShowFrameRate(bool on) = 0;
  // A fixed frame rate (0: none) and a time scale; a negative scale leaves the scale as it is.
  virtual void SetTimeMode(int32_t framesPerSecond, float timeScale) = 0;
  // Seconds the last frame took.
  virtual float GetFrameTime() const = 0;

  // The installed control, null when none. Install(null) removes it; the caller owns it.
  static EngineTimeControl* Installed();
  static void Install(EngineTimeControl* control);
};

}  // namespace app
