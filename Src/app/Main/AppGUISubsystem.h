#pragma once
// app::AppGUISubsystem: the service ("app::AppGUISubsystem") that creates the interface's root
// window once the main process, the key bindings, the camera and the sound system are up, and
// deletes it at shutdown. Until the interface exists there is no root window to create.
// Rules: main thread only.
#include "zorez/Subsystem/Subsystem.h"

namespace app {

class AppGUISubsystem : public kv::SubsystemImpl<AppGUISubsystem> {
 public:
  static constexpr const char* kTypeName = "app::AppGUISubsystem";

  // Prerequisites app::MainProcess, app::ShortcutManager, app::CameraHandler, SoundSystem.
  bool Initialize() override;
  // Removes the root window's frame step, if any. True.
  bool Shutdown() override;
};

}  // namespace app
