#include "ui/ScreenFactory/UIInGameScreens.h"

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "app/Process/FixedFrameTurns.h"
#include "app/Process/hrxApplication.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "platform/System/Sync.h"
#include "platform/System/Thread.h"

#include "ui/FrontEnd/UICampaign.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Hud/UICombat.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UICombatantObserver.h"
#include "ui/Hud/UICombatantTutorial.h"
#include "ui/MovieScreen/UIPlayMovie.h"
#include "ui/ScreenFactory/UIFrontEndScreens.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIMovieWrapper.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"

static_assert(std::string_view(UIInGameScreens::kTypeName) == app::ScreenFactory::kTypeName,
              "the logic finds the screen factory under the name of its interface");

namespace {

// A window the logic asks for, built by the main process at its next frame while the asking
// thread waits, as a posted message box is answered: Lua screens and the control creator run on
// the main thread only. A command deleted unrun (the main process closed its queue at the end of
// its loop) releases the waiting thread with no window.
template <class Result>
class InterprocessCmd_BuildWindow : public hrxInterprocessCmd {
 public:
  InterprocessCmd_BuildWindow(std::function<Result()> build, platform::ManualResetEvent* built, Result* result,
                              bool* ran)
      : m_build(std::move(build)), m_built(built), m_result(result), m_ran(ran) {}
  ~InterprocessCmd_BuildWindow() override {
    if (!m_signalled) m_built->Set();
  }
  void Run(hrxProcess& /*target*/) override {
    *m_result = m_build();
    *m_ran = true;
    m_signalled = true;
    // The waiting thread owns the event and the results: nothing of them is touched after this.
    m_built->Set();
  }

 private:
  std::function<Result()> m_build;
  platform::ManualResetEvent* m_built;
  Result* m_result;
  bool* m_ran;
  bool m_signalled = false;
};

// The window built on the main thread: at once there (and where there is no main process, the
// calling thread being the only one), else posted to the main process, waited for. Empty when the
// main process ended without building it.
template <class Result>
Result BuildOnMainThread(std::function<Result()> build) {
  hrxApplication* application = hrxApplication::GetInstance();
  if (application == nullptr || application->GetThreadId() == platform::CurrentThreadId()) return build();
  // The logic parks the main process around some of its ticks (catching up, a restart): it is let
  // go for the construction and parked again, instead of waiting for a frame that cannot come.
  const bool parked = (application->GetState() & hrxProcess::kSuspendRequested) != 0;
  if (parked) application->Resume();
  // The battle is built under the data lock, which the main thread's display takes too.
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  const int32_t heldData = data != nullptr ? data->ReleaseHeldData() : 0;
  platform::ManualResetEvent built;
  Result result{};
  bool ran = false;
  application->PostCommand(
      std::make_unique<InterprocessCmd_BuildWindow<Result>>(std::move(build), &built, &result, &ran));
  // Returns once the answering frame, which may take the data, has ended: only then is the data
  // taken again.
  app::FixedFrameTurns::AwaitMainThread(built);
  if (data != nullptr) data->RetakeHeldData(heldData);
  // A main process whose loop ended would never park again.
  if (parked && ran) application->Suspend(hrxProcess::kInfinite);
  return result;
}

}  // namespace

std::shared_ptr<app::CombatScreen> UIInGameScreens::CreateCombatScreen() {
  return BuildOnMainThread<std::shared_ptr<app::CombatScreen>>([] { return UICommon::MakeHeld(new UICombat()); });
}

app::HumanHud* UIInGameScreens::CreateHumanHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) {
  return BuildOnMainThread<app::HumanHud*>(
      [&parent, combatantId, flags] { return new UICombatantHuman(&parent, combatantId, flags); });
}

app::ObserverHud* UIInGameScreens::CreateObserverHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) {
  return BuildOnMainThread<app::ObserverHud*>(
      [&parent, combatantId, flags] { return new UICombatantObserver(&parent, combatantId, flags); });
}

app::TutorialHud* UIInGameScreens::CreateTutorialHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) {
  return BuildOnMainThread<app::TutorialHud*>(
      [&parent, combatantId, flags] { return new UICombatantTutorial(&parent, combatantId, flags); });
}

// The front-end screens are made on the calling thread: the main menu is made while the logic
// thread starts, when the main thread waits for it and could not build it; each builds its Lua
// part on the main thread itself (at its first run there).
std::shared_ptr<app::FrontEndScreen> UIInGameScreens::CreateMainMenu() { return UICommon::MakeHeld(new UIMainMenu()); }

std::shared_ptr<app::FrontEndScreen> UIInGameScreens::CreateCampaignScreen() {
  return UICommon::MakeHeld(new UICampaign());
}

std::shared_ptr<app::FrontEndScreen> UIInGameScreens::CreateLANGameScreen(int32_t kind) {
  return UICommon::MakeHeld(new UILANGame(kind));
}

std::shared_ptr<app::FrontEndScreen> UIInGameScreens::CreateInetGameScreen(int32_t kind) {
  return UICommon::MakeHeld(new UIInetGame(kind));
}

std::unique_ptr<app::SceneMovieWindow> UIInGameScreens::CreateMovieWindow(const kv::kvString& video, uint32_t options) {
  return std::make_unique<UISceneMovie>(video, options);
}

app::MovieScreen* UIInGameScreens::OpenMovieScreen(int32_t mode, std::unique_ptr<app::GameStatusRecord> record) {
  return UIPlayMovie::Open(mode, std::move(record));
}

void UIInGameScreens::OpenScreenHider(float hold, float fade, bool schedule, bool noCover) {
  static bool s_noRootLogged = false;  // main thread
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) {
    if (!s_noRootLogged) {
      s_noRootLogged = true;
      kv::kvLog::Warning(u"UIInGameScreens::OpenScreenHider: no interface root; the screen is not hidden");
    }
    return;
  }
  new UIScreenHider(root, hold, fade, schedule, noCover);
}

kv::XWinMain* UIInGameScreens::CreateMainWindow(int32_t queue) { return new UIAppMain(queue); }

bool UIInGameScreens::Shutdown() {
  UIPlayMovie::CloseCurrent();
  return true;
}

app::ScreenFactory* RegisterInGameScreens() {
  if (app::ScreenFactory* registered = kv::SubsystemRegistry::Find<app::ScreenFactory>()) return registered;
  return static_cast<UIInGameScreens*>(kv::SubsystemRegistry::RegisterSubsystem(new UIInGameScreens()));
}
