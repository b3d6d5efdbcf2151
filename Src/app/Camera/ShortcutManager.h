#pragma once
// app::ShortcutManager: the key bindings, from DirectInput key names to game commands. A registered
// service that boots its prerequisites; the bindings themselves arrive with the camera and input
// services, so for now it holds no state.
// Rules: main thread only.
#include "zorez/Subsystem/Subsystem.h"

namespace app {

class ShortcutManager : public kv::SubsystemImpl<ShortcutManager> {
 public:
  static constexpr const char* kTypeName = "app::ShortcutManager";
  // Prerequisites: the event manager, then app::CameraHandler.
  bool Initialize() override;
};

}  // namespace app
