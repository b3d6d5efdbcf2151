#pragma once
// app::ScreenFactory: how the logic gets the screens it shows (the battle HUD window, the
// combatant HUDs, the front-end screens) from the interface above it. The interface registers the
// factory ("UIInGameScreens"); the logic finds it through SubsystemRegistry::Find<ScreenFactory>
// (FindScreenFactory) whenever it makes a screen, so the interface replaces the screens without
// touching the logic. The programs and the harnesses that build battles register it before the
// logic runs; without one the logic goes on without screens.
// Rules: registered on the main thread before the logic thread starts and kept until it ends (the
// logic process records itself as its dependant); the Create functions run on the logic thread,
// but for the movie window, which the display's commands make on the main thread.
#include <cstdint>
#include <memory>

#include "app/Process/CombatScreen.h"
#include "app/Process/CombatantHuds.h"
#include "app/Process/FrontEndScreen.h"
#include "app/Process/MovieScreen.h"
#include "app/Process/SceneMovieWindow.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XWinMain;
}

namespace app {

class ScreenFactory {
 public:
  // The registry name of the interface's screen factory.
  static constexpr const char* kTypeName = "UIInGameScreens";

  virtual ~ScreenFactory() = default;

  // The battle HUD window, not attached yet.
  virtual std::shared_ptr<CombatScreen> CreateCombatScreen() = 0;
  // A combatant's HUD (flags as the entries pass them: 1), adopted by `parent`, which owns it.
  virtual HumanHud* CreateHumanHud(CombatScreen& parent, int32_t combatantId, int32_t flags) = 0;
  virtual ObserverHud* CreateObserverHud(CombatScreen& parent, int32_t combatantId, int32_t flags) = 0;
  virtual TutorialHud* CreateTutorialHud(CombatScreen& parent, int32_t combatantId, int32_t flags) = 0;

  // The front-end screens, not attached yet: the main menu, the campaign screen and the match
  // screens (kind 1: the host's or the joiner's page).
  virtual std::shared_ptr<FrontEndScreen> CreateMainMenu() = 0;
  virtual std::shared_ptr<FrontEndScreen> CreateCampaignScreen() = 0;
  virtual std::shared_ptr<FrontEndScreen> CreateLANGameScreen(int32_t kind) = 0;
  virtual std::shared_ptr<FrontEndScreen> CreateInetGameScreen(int32_t kind) = 0;

  // The window of a video played over a scripted scene (options: SceneMovieWindow's), not shown
  // yet; main thread.
  virtual std::unique_ptr<SceneMovieWindow> CreateMovieWindow(const kv::kvString& video, uint32_t options) = 0;
  // The in-mission movie screen, opened in the mode (with the end-of-game mode's record) and
  // published (app/Process/MovieScreen.h); it belongs to the interface and closes itself. Main
  // thread. A factory without one answers null (the record goes); so does a refused record.
  virtual MovieScreen* OpenMovieScreen(int32_t /*mode*/, std::unique_ptr<GameStatusRecord> /*record*/) {
    return nullptr;
  }
  // The screen hider: a full-screen cover that fades in over `fade` seconds, stays `hold`
  // seconds, fades out and closes itself, on application time; with `schedule` it is shown
  // through the main window's schedule, with `noCover` it takes the mouse without darkening.
  // It belongs to the interface. Main thread. A factory without one opens nothing.
  virtual void OpenScreenHider(float /*hold*/, float /*fade*/, bool /*schedule*/, bool /*noCover*/) {}

  // The program's main window: the root of the window tree, listening on the event queue, on
  // which the interface hangs its screens. The GUI subsystem asks for it once and destroys it at
  // shutdown. Main thread. A factory without an interface answers null.
  virtual kv::XWinMain* CreateMainWindow(int32_t /*queue*/) { return nullptr; }
  // Destroys the screens the logic let go of on its own thread that the main thread has not
  // destroyed yet. One made and never attached is not under the main window, so the tree's end
  // does not reach it: the GUI subsystem calls this at its shutdown, before the tree goes and while
  // the renderer the screens' fonts and textures come from still lives. Main thread.
  virtual void ReleaseDroppedScreens() {}
};

// The registered screen factory; null with one error record naming `method` (the caller's
// qualified name) when none is registered.
ScreenFactory* FindScreenFactory(const char* method);

}  // namespace app
