/*
 * Ties scene rendering and the game's pause to a movie window's visibility. Step makes the switch
 * once the window shows, and m_bStartPending records this so that the destructor undoes it only if
 * it happened.
 */
#include "app/Hooks/PrecombatMovieWrapper.h"

#include "app/Hooks/PauseRequests.h"
#include "app/Process/ScreenFactory.h"
#include "engine/Facade/corvidEng.h"

namespace {

constexpr uint32_t kScenePause = 6;
constexpr uint32_t kScenePauseEnd = 8;

}  // namespace

PrecombatMovieWrapper::PrecombatMovieWrapper(const kv::kvString& video) {
  if (app::ScreenFactory* screens = app::FindScreenFactory("PrecombatMovieWrapper::PrecombatMovieWrapper")) {
    m_window = screens->CreateMovieWindow(video, app::SceneMovieWindow::kSkippable);
  }
}

PrecombatMovieWrapper::PrecombatMovieWrapper(std::unique_ptr<app::SceneMovieWindow> window)
    : m_window(std::move(window)) {}

PrecombatMovieWrapper::~PrecombatMovieWrapper() {
  if (!m_bStartPending) {
    if (corvidEngIsCreated()) corvidEngEnableSceneRender(true);
    app::PauseRequests::RequestPause(kScenePauseEnd, false);
  }
}

void PrecombatMovieWrapper::Step() {
  if (m_window == nullptr) return;
  // Clearing the flag limits this block to one run, so the single end request in the destructor
  // matches a single pause request.
  if (m_bStartPending && m_window->IsShownWithParents()) {
    if (corvidEngIsCreated()) corvidEngEnableSceneRender(false);
    app::PauseRequests::RequestPause(kScenePause, false);
    m_bStartPending = false;
  }
  m_window->Step();
}
