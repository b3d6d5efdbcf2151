#pragma once
// PrecombatMovieWrapper: a video played in a window over a scripted scene. While the video shows
// the scene is not drawn and the game is paused; both come back when the wrapper goes. The window
// itself is the interface's (app::SceneMovieWindow, made by the screen factory), so this layer
// holds only the rule of when rendering and the pause switch.
// Rules: main thread (the interface's frame step and the dispatcher's commands).
#include <memory>

#include "app/Process/SceneMovieWindow.h"
#include "zorez/Text/kvString.h"

class PrecombatMovieWrapper {
 public:
  // The video's window from the interface's screen factory, skippable; without a factory (one
  // error record) there is no window and the video is over at once.
  explicit PrecombatMovieWrapper(const kv::kvString& video);
  explicit PrecombatMovieWrapper(std::unique_ptr<app::SceneMovieWindow> window);
  PrecombatMovieWrapper(const PrecombatMovieWrapper&) = delete;
  PrecombatMovieWrapper& operator=(const PrecombatMovieWrapper&) = delete;
  // A started video gives the scene its rendering back and ends the pause (request 8).
  ~PrecombatMovieWrapper();

  // Once the window shows: scene rendering off and the scene pause (request 6); then the
  // window's own step.
  void Step();
  bool IsStartPending() const { return m_bStartPending; }
  // The video is over, or there is no window to play it: the holder deletes the wrapper.
  bool IsFinished() const { return m_window == nullptr || m_window->IsFinished(); }

 private:
  std::unique_ptr<app::SceneMovieWindow> m_window;
  bool m_bStartPending = true;
};
