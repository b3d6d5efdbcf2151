#pragma once
// app::AppGUISubsystem: the service ("app::AppGUISubsystem") that makes the program's window tree
// once the main process, the key bindings, the camera, the sound system and the interface's screen
// factory are up: it installs the services the toolkit asks of the application (kv::XWinServices),
// has the screen factory make the main window on the main thread's event queue (0), which hears
// the input events from then on and is the root the screens hang under, gives it its frame step
// and makes its renderers (the engine runs by then); their result is the activation's. At shutdown it destroys the tree and
// removes the services.
// Rules: main thread only.
#include <memory>

#include "zorez/Subsystem/Subsystem.h"

namespace kv {
class XWinMain;
class XWinServices;
}  // namespace kv

namespace app {

class AppGUISubsystem : public kv::SubsystemImpl<AppGUISubsystem> {
 public:
  static constexpr const char* kTypeName = "app::AppGUISubsystem";

  AppGUISubsystem();
  ~AppGUISubsystem() override;

  // Prerequisites app::MainProcess, app::ShortcutManager, app::CameraHandler, SoundSystem,
  // UIInGameScreens.
  bool Initialize() override;
  // Removes the root window's frame step, destroys the tree and the toolkit's services. True.
  bool Shutdown() override;

  // The program's root window; null before Initialize and after Shutdown.
  kv::XWinMain* GetRoot() const { return m_root; }

 private:
  void DestroyTree();

  std::unique_ptr<kv::XWinServices> m_services;
  kv::XWinMain* m_root = nullptr;  // destroyed through Destroy
};

}  // namespace app
