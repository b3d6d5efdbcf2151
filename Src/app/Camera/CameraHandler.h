#pragma once
// app::CameraHandler: the camera that the main process updates every frame. A registered service
// that boots its prerequisites; the camera's update arrives with the camera and input services, so
// for now it holds no state and its frame step does nothing.
// Rules: main thread only.
#include "zorez/Subsystem/Subsystem.h"

namespace app {

class CameraHandler : public kv::SubsystemImpl<CameraHandler> {
 public:
  static constexpr const char* kTypeName = "app::CameraHandler";
  // Prerequisite crv::EngineSubsystem. (The main process enters Update as its camera frame step.)
  bool Initialize() override;
  // The camera's per-frame update.
  void Update() {}
};

}  // namespace app
