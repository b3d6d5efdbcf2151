#include "app/Main/AppGUISubsystem.h"

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Hooks/GuiSoundPlayer.h"
#include "app/Main/MainProcess.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace app {

bool AppGUISubsystem::Initialize() {
  constexpr const char* kMethod = "app::AppGUISubsystem::Initialize";
  // The sound system lives in a layer above; it is reached through the interface it implements.
  if (!kv::SubsystemRegistry::Require(this, MainProcess::Instance(), kMethod, "app::MainProcess") ||
      !kv::SubsystemRegistry::Require(this, ShortcutManager::Instance(), kMethod, "app::ShortcutManager") ||
      !kv::SubsystemRegistry::Require(this, CameraHandler::Instance(), kMethod, "app::CameraHandler") ||
      !kv::SubsystemRegistry::Require<GuiSoundPlayer>(this, kMethod)) {
    return false;
  }
  // The interface's root window arrives with the interface, and enters its frame step then.
  return true;
}

bool AppGUISubsystem::Shutdown() {
  if (MainProcess* process = MainProcess::Instance()) process->GetFrameSteps().Clear(FrameSlot::Interface);
  return true;
}

}  // namespace app
