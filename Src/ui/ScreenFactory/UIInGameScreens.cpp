/*
 * Builds the screens and windows that the logic and the application ask the interface for. The
 * battle, HUD and front-end functions each wrap one construction in app::CallOnMainThread and hand
 * its result back, while the movie, hider and main window functions work directly on the calling
 * thread. Screens returned as shared pointers pass through UICommon::MakeHeld, and
 * UICommon::ReleaseDropped is the other end of that path, run on request and at shutdown.
 */
#include "ui/ScreenFactory/UIInGameScreens.h"

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "app/Process/MainThreadCall.h"

#include "ui/FrontEnd/UICampaign.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Hud/UICombat.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UICombatantObserver.h"
#include "ui/Hud/UICombatantTutorial.h"
#include "ui/MovieScreen/UIPlayMovie.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UILANGame.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UICommon.h"
#include "ui/Screens/UIMovieWrapper.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"

// Compares the characters, not the addresses as two plain char pointers would, so a rename on one
// side alone stops the build instead of making a lookup fail at run time.
static_assert(std::string_view(UIInGameScreens::kTypeName) == app::ScreenFactory::kTypeName,
              "the logic finds the screen factory under the name of its interface");

std::shared_ptr<app::CombatScreen> UIInGameScreens::CreateCombatScreen() {
  return app::CallOnMainThread<std::shared_ptr<app::CombatScreen>>([] { return UICommon::MakeHeld(new UICombat()); });
}

// The lambda holds a reference to the parent and no share in it, so the caller has to keep the
// battle screen alive until the construction has run. The HUD comes back as a bare pointer, unlike
// the screens that MakeHeld wraps.
app::HumanHud* UIInGameScreens::CreateHumanHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) {
  return app::CallOnMainThread<app::HumanHud*>(
      [&parent, combatantId, flags] { return new UICombatantHuman(&parent, combatantId, flags); });
}

app::ObserverHud* UIInGameScreens::CreateObserverHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) {
  return app::CallOnMainThread<app::ObserverHud*>(
      [&parent, combatantId, flags] { return new UICombatantObserver(&parent, combatantId, flags); });
}

app::TutorialHud* UIInGameScreens::CreateTutorialHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) {
  return app::CallOnMainThread<app::TutorialHud*>(
      [&parent, combatantId, flags] { return new UICombatantTutorial(&parent, combatantId, flags); });
}

// The front-end screens too are made on the main thread (their Lua parts at their first run there).
std::shared_ptr<app::FrontEndScreen> UIInGameScreens::CreateMainMenu() {
  return app::CallOnMainThread<std::shared_ptr<app::FrontEndScreen>>([] { return UICommon::MakeHeld(new UIMainMenu()); });
}

std::shared_ptr<app::FrontEndScreen> UIInGameScreens::CreateCampaignScreen() {
  return app::CallOnMainThread<std::shared_ptr<app::FrontEndScreen>>([] { return UICommon::MakeHeld(new UICampaign()); });
}

std::shared_ptr<app::FrontEndScreen> UIInGameScreens::CreateLANGameScreen(int32_t kind) {
  return app::CallOnMainThread<std::shared_ptr<app::FrontEndScreen>>(
      [kind] { return UICommon::MakeHeld(new UILANGame(kind)); });
}

std::shared_ptr<app::FrontEndScreen> UIInGameScreens::CreateInetGameScreen(int32_t kind) {
  return app::CallOnMainThread<std::shared_ptr<app::FrontEndScreen>>(
      [kind] { return UICommon::MakeHeld(new UIInetGame(kind)); });
}

// There is no hop to the main thread here, so the caller has to be on it already. The unique
// pointer makes the caller the window's owner.
std::unique_ptr<app::SceneMovieWindow> UIInGameScreens::CreateMovieWindow(const kv::kvString& video, uint32_t options) {
  return std::make_unique<UISceneMovie>(video, options);
}

// The record is taken by value: the caller's pointer is given up with the call, even when null
// comes back.
app::MovieScreen* UIInGameScreens::OpenMovieScreen(int32_t mode, std::unique_ptr<app::GameStatusRecord> record) {
  return UIPlayMovie::Open(mode, std::move(record));
}

void UIInGameScreens::OpenScreenHider(float hold, float fade, bool schedule, bool noCover) {
  // Kept for the whole run, so a root that comes and goes later brings no second warning.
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
  // The movie screen is closed first, so that anything the close drops can still be released by
  // the next call.
  UIPlayMovie::CloseCurrent();
  ReleaseDroppedScreens();
  return true;
}

void UIInGameScreens::ReleaseDroppedScreens() { UICommon::ReleaseDropped(); }

app::ScreenFactory* RegisterInGameScreens() {
  // A repeated call ends here with the factory already in force, so no second one is made.
  if (app::ScreenFactory* registered = kv::SubsystemRegistry::Find<app::ScreenFactory>()) return registered;
  // The cast goes down to UIInGameScreens first; the return then converts to ScreenFactory, the
  // second base, which may shift the address.
  return static_cast<UIInGameScreens*>(kv::SubsystemRegistry::RegisterSubsystem(new UIInGameScreens()));
}
