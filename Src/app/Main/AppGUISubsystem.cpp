#include "app/Main/AppGUISubsystem.h"

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Engine/GUI_Renderer.h"
#include "app/Hooks/AppHooks.h"
#include "app/Hooks/GuiSoundPlayer.h"
#include "app/Main/MainProcess.h"
#include "app/Process/ScreenFactory.h"
#include "platform/Window/Mouse.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace app {
namespace {

// The toolkit's view of the application: the application hooks.
class AppXWinServices : public kv::XWinServices {
 public:
  float GetTimeSeconds(bool wallClock) override { return ::GetTimeSeconds(wallClock); }
  kv::kvGUIRect GetScreenRect() override {
    AppRect rect{};
    AppGetScreenRect(rect);
    return kv::kvGUIRect{rect.left, rect.top, rect.right, rect.bottom};
  }
  kv::kvGUIRenderer* GetGUIRenderer() override { return AppGetGUIRenderer(); }
  float GetDoubleClickSeconds() override { return static_cast<float>(platform::GetDoubleClickTime()) / 1000.0f; }
  void ExecScriptFile(const kv::kvString& path) override { AppExecScriptFile(path); }
  void ExecScriptString(const kv::kvString& script) override { AppExecScriptString(script); }
  kv::kvString TranslateText(const char* key) override { return AppTranslateText(key); }
  void PlayGuiSound(const char16_t* name) override { AppPlayGuiSound(name); }
  // The toolkit asks only for PlaySoundW's asynchronous give-up-when-busy file play, which the
  // sound layer's wave player is.
  void PlayWaveFile(const char16_t* path, uint32_t /*flags*/) override { AppPlayWaveFile(path); }
  // Dialogs run the application's nested loop: the engine keeps stepping frames through the
  // framework, so the interface is drawn and its events delivered while a dialog waits.
  void RunModalLoop() override { AppRunModalLoop(); }
  void EndModalLoop() override { AppEndModalLoop(); }
};

// The main thread's event queue, where the root window's listeners run.
constexpr int32_t kInterfaceQueue = 0;

}  // namespace

AppGUISubsystem::AppGUISubsystem() = default;

AppGUISubsystem::~AppGUISubsystem() { DestroyTree(); }

bool AppGUISubsystem::Initialize() {
  constexpr const char* kMethod = "app::AppGUISubsystem::Initialize";
  // The sound system lives in a layer above; it is reached through the interface it implements.
  if (!kv::SubsystemRegistry::Require(this, MainProcess::Instance(), kMethod, "app::MainProcess") ||
      !kv::SubsystemRegistry::Require(this, ShortcutManager::Instance(), kMethod, "app::ShortcutManager") ||
      !kv::SubsystemRegistry::Require(this, CameraHandler::Instance(), kMethod, "app::CameraHandler") ||
      !kv::SubsystemRegistry::Require<GuiSoundPlayer>(this, kMethod)) {
    return false;
  }
  // The interface above makes the main window: the application knows it only as the tree's root.
  ScreenFactory* screens = kv::SubsystemRegistry::Require<ScreenFactory>(this, kMethod);
  if (screens == nullptr) return false;
  if (m_root != nullptr) return true;
  m_services = std::make_unique<AppXWinServices>();
  kv::XWinServices::Install(m_services.get());
  // Made after the camera and the key bindings bound their input listeners: the root's run first,
  // and what a window consumes never reaches them.
  m_root = screens->CreateMainWindow(kInterfaceQueue);
  if (m_root == nullptr) {
    kv::kvLog::Error(u"%S: the screen factory made no main window", kMethod);
    DestroyTree();
    return false;
  }
  MainProcess::Instance()->GetFrameSteps().Set(FrameSlot::Interface, [] {
    if (kv::XWinMain* root = kv::XWinMain::GetRoot()) root->Run();
  });
  return m_root->CreateRenderers();
}

bool AppGUISubsystem::Shutdown() {
  if (MainProcess* process = MainProcess::Instance()) process->GetFrameSteps().Clear(FrameSlot::Interface);
  if (ScreenFactory* screens = kv::SubsystemRegistry::Find<ScreenFactory>()) screens->ReleaseDroppedScreens();
  DestroyTree();
  return true;
}

void AppGUISubsystem::DestroyTree() {
  if (m_root != nullptr) {
    kv::XWinMain* root = m_root;
    m_root = nullptr;
    root->Destroy();
  }
  if (m_services) {
    if (kv::XWinServices::IsInstalled() && &kv::XWinServices::Get() == m_services.get()) kv::XWinServices::Install(nullptr);
    m_services.reset();
  }
}

}  // namespace app
