#pragma once
// app::FacadeTimeControl: the console's reach of the engine timer (app::EngineTimeControl) over the
// engine facade: the frame-rate display is engine flag 1, the time mode and frame time are the
// facade's timer calls. The engine subsystem installs one while the engine runs.
// Rules: main thread.
#include "app/Engine/EngineTimeControl.h"

namespace app {

class FacadeTimeControl : public EngineTimeControl {
 public:
  void ShowFrameRate(bool on) override;
  void SetTimeMode(int32_t framesPerSecond, float timeScale) override;
  float GetFrameTime() const override;
};

}  // namespace app
