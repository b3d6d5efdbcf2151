#pragma once
// app::CameraHandler and app::ShortcutManager: the camera that the main process updates every
// frame and the key bindings. Both are registered services that boot their prerequisites; the
// camera's update and the bindings themselves arrive with the camera and input services, so for
// now they hold no state and their frame step does nothing.
// Rules: main thread only.
#include "zorez/Subsystem/Subsystem.h"

namespace app {

class CameraHandler : public kv::SubsystemImpl<CameraHandler> {
 public:
  static constexpr const char* kTypeName = "app::CameraHandler";
  // Prerequisite crv::EngineSubsystem; enters the camera's frame step.
  bool Initialize() override;
  // Removes the frame step. True.
  bool Shutdown() override;
  // The camera's per-frame update.
  void Update() {}
};

class ShortcutManager : public kv::SubsystemImpl<ShortcutManager> {
 public:
  static constexpr const char* kTypeName = "app::ShortcutManager";
  // Prerequisites: the event manager, then app::CameraHandler.
  bool Initialize() override;
};

}  // namespace app
