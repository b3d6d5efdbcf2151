#pragma once
// UIMovieWrapper: the window a video plays in over a scripted scene (app::SceneMovieWindow).
// Videos are not played yet: this stand-in never shows and is finished after its first frame, so
// a scene's video changes nothing and is over at once; the first one of the process logs that it
// was not played.
// Rules: main thread.
#include <cstdint>

#include "app/Process/SceneMovieWindow.h"
#include "zorez/Text/kvString.h"

class UIMovieWrapper : public app::SceneMovieWindow {
 public:
  UIMovieWrapper(const kv::kvString& video, uint32_t options) : m_movieName(video), m_options(options) {}

  bool IsShownWithParents() const override { return false; }
  bool IsFinished() const override { return m_finished; }
  void Step() override;

  const kv::kvString& GetMovieName() const { return m_movieName; }
  uint32_t GetOptions() const { return m_options; }

 private:
  kv::kvString m_movieName;
  uint32_t m_options;
  bool m_finished = false;
};
