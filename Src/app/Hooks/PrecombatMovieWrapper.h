#pragma once
// PrecombatMovieWrapper: a video played in a window over a scripted scene. While the video shows
// the scene is not drawn and the game is paused; both come back when the wrapper goes. The window
// itself is the interface's (app::SceneMovieWindow, which Src/ui/InGame implements), so this
// layer holds only the rule of when rendering and the pause switch.
// Rules: main thread (the interface's frame step and the dispatcher's commands).
#include <memory>

namespace app {

// What the wrapper needs of the interface's movie window.
class SceneMovieWindow {
 public:
  virtual ~SceneMovieWindow() = default;
  // True when the window and all its parents are visible.
  virtual bool IsShownWithParents() const = 0;
  // The window's own per-frame step.
  virtual void Step() = 0;
};

}  // namespace app

class PrecombatMovieWrapper {
 public:
  explicit PrecombatMovieWrapper(std::unique_ptr<app::SceneMovieWindow> window);
  PrecombatMovieWrapper(const PrecombatMovieWrapper&) = delete;
  PrecombatMovieWrapper& operator=(const PrecombatMovieWrapper&) = delete;
  // A started video gives the scene its rendering back and ends the pause (request 8).
  ~PrecombatMovieWrapper();

  // Once the window shows: scene rendering off and the scene pause (request 6); then the
  // window's own step.
  void Step();
  bool IsStartPending() const { return m_bStartPending; }

 private:
  std::unique_ptr<app::SceneMovieWindow> m_window;
  bool m_bStartPending = true;
};
