#pragma once
// UIInGameScreens: the interface's screen factory ("UIInGameScreens", app::ScreenFactory), the
// one door through which the logic gets the screens it shows and the application its main window
// (UIAppMain): the battle's root (UICombat), the combatant HUDs, the front-end screens, the
// movie screen (UIPlayMovie, ui/MovieScreen) and the screen hider (UIScreenHider). A scene's video plays in the movie screen
// (UIMovieWrapper, through UISceneMovie).
// Rules: main thread for the registration; the Create functions run on the logic thread and keep
// no state. Every screen is built on the main thread (app::RunOnMainThread): each Create function
// posts the construction to the main process and waits for it (built at once on the main thread,
// and on the calling thread where no main process runs its loop); a main process whose loop has
// ended builds nothing, and the logic then gets no window (null). The registry name sorts below the other services' names, so the factory shuts down
// last and the others keep their order; the logic process, which makes screens until its thread
// ends, records itself as its dependant.
#include <cstdint>
#include <memory>

#include "app/Process/ScreenFactory.h"
#include "zorez/Subsystem/Subsystem.h"

class UIInGameScreens : public kv::SubsystemImpl<UIInGameScreens>, public app::ScreenFactory {
 public:
  static constexpr const char* kTypeName = "UIInGameScreens";

  std::shared_ptr<app::CombatScreen> CreateCombatScreen() override;
  app::HumanHud* CreateHumanHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) override;
  app::ObserverHud* CreateObserverHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) override;
  app::TutorialHud* CreateTutorialHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) override;
  std::shared_ptr<app::FrontEndScreen> CreateMainMenu() override;
  std::shared_ptr<app::FrontEndScreen> CreateCampaignScreen() override;
  std::shared_ptr<app::FrontEndScreen> CreateLANGameScreen(int32_t kind) override;
  std::shared_ptr<app::FrontEndScreen> CreateInetGameScreen(int32_t kind) override;
  // Main thread (the dispatcher's video command): a movie screen under the main window.
  std::unique_ptr<app::SceneMovieWindow> CreateMovieWindow(const kv::kvString& video, uint32_t options) override;
  // The movie screen (UIPlayMovie; null for a refused record) and the screen hider
  // (UIScreenHider, under the interface root; none without one, said once in the log).
  app::MovieScreen* OpenMovieScreen(int32_t mode, std::unique_ptr<app::GameStatusRecord> record) override;
  void OpenScreenHider(float hold, float fade, bool schedule, bool noCover) override;
  // The game's main window (UIAppMain).
  kv::XWinMain* CreateMainWindow(int32_t queue) override;
  // Closes a movie screen still open.
  bool Shutdown() override;
  void ReleaseDroppedScreens() override;
};

// Registers the screen factory unless one is registered (a test's own stays); the one in force.
// The programs and every harness that builds battles (test executables, benchmarks) call it at
// start-up, before the logic runs. Main thread.
app::ScreenFactory* RegisterInGameScreens();
