#pragma once
// app::SceneMovieWindow: the window a video plays in over a scripted scene, as the interface makes
// it (ScreenFactory::CreateMovieWindow); PrecombatMovieWrapper (app/Hooks) holds one while the
// video runs and stops the scene's rendering and the game while it shows.
// Rules: main thread (the interface's frame step and the dispatcher's commands).
#include <cstdint>

namespace app {

class SceneMovieWindow {
 public:
  // Movie options: the player may skip the video (Return, Escape or a click).
  static constexpr uint32_t kSkippable = 2;

  virtual ~SceneMovieWindow() = default;
  // True when the window and all its parents are visible.
  virtual bool IsShownWithParents() const = 0;
  // The video is over (played out, skipped, or it could not be played): its holder lets the
  // window go.
  virtual bool IsFinished() const = 0;
  // The window's own per-frame step.
  virtual void Step() = 0;
};

}  // namespace app
