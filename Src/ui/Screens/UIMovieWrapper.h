#pragma once
// UIMovieWrapper: the full-screen movie screen: a topmost, blocking screen of the main window that
// plays one movie (its video control "movie", an XVideoWnd fitted to the screen) with the movie's
// separate sound track, lets the player skip it when the options allow, and removes itself when
// the movie ends; the main window then returns to the previous screen.
// While its track plays (from its first draw until a Refresh or its end) it holds one pause of the
// sound categories "effects" and "master". The track is the Ogg Vorbis file of the movie's name
// (".bik" replaced by ".ogg", or ".ogg" appended), else the one of that name in the subfolder
// "local" of the movie's folder; without either the movie plays without it. A movie that cannot be
// played removes the screen in the next frame.
// A scene's video (PrecombatMovieWrapper) plays in one through UISceneMovie.
// Rules: main thread. The main window owns the screen; it destroys itself in its Run.
#include <cstdint>
#include <memory>

#include "app/Process/SceneMovieWindow.h"
#include "ui/Screens/UICommon.h"
#include "zorez/Text/kvString.h"

class XVideoWnd;

class UIMovieWrapper : public UICommon {
 public:
  // Movie options.
  static constexpr uint32_t kAllowSkip = 2;
  static constexpr uint32_t kLooped = 4;
  // The cursor of the screen and its children.
  static constexpr int32_t kCursorId = 12;

  // A movie screen for the movie, shown through the main window's switching. Null without a main
  // window (one error record).
  static UIMovieWrapper* PlayMovie(const char16_t* name, uint32_t options);

  // Under the main window (none without one); with schedule, shown through its switching.
  UIMovieWrapper(const kv::kvString& name, bool schedule, uint32_t options);
  // Chooses the video layer's sound output again and stops the track.
  ~UIMovieWrapper() override;

  kv::kvString GetClassName() const override;
  // Destroys the screen once its video control is gone or finished (false then); otherwise the
  // screen's work.
  bool Run() override;
  // The first draw takes the category pauses and starts the track; then the screen.
  void onDraw() override;
  // Stops the track (the next draw starts it again), then lays the screen out again.
  void Refresh() override;

  // The video control, null once it is gone.
  XVideoWnd* GetVideo();
  const kv::kvString& GetMovieName() const { return m_movieName; }
  uint32_t GetOptions() const { return m_options; }
  bool IsSoundStarted() const { return m_bSoundStarted; }
  // The track's id (-1 without one) and the file it was made from.
  int32_t GetTrack() const { return m_track; }
  const kv::kvString& GetTrackFile() const { return m_trackFile; }

  // The track's file names for a movie: next to it, and the localised one.
  static kv::kvString TrackFileName(const kv::kvString& movie);
  static kv::kvString LocalTrackFileName(const kv::kvString& track);

 private:
  void StopSound();

  int32_t m_videoId = -1;
  kv::kvString m_movieName;
  uint32_t m_options;
  bool m_bSoundStarted = false;
  int32_t m_track = -1;
  kv::kvString m_trackFile;
};

// A scene's video window (app::SceneMovieWindow) over a movie screen: shown while the screen is,
// over once the screen has gone. Letting it go removes a screen still playing. Without a main
// window there is no screen and the video is over at once.
class UISceneMovie : public app::SceneMovieWindow {
 public:
  UISceneMovie(const kv::kvString& video, uint32_t options);
  ~UISceneMovie() override;
  UISceneMovie(const UISceneMovie&) = delete;
  UISceneMovie& operator=(const UISceneMovie&) = delete;

  bool IsShownWithParents() const override;
  bool IsFinished() const override;
  // The screen runs with the main window's frame: nothing here.
  void Step() override {}

  const kv::kvString& GetMovieName() const { return m_movieName; }
  uint32_t GetOptions() const { return m_options; }
  UIMovieWrapper* GetScreen() const;

 private:
  kv::kvString m_movieName;
  uint32_t m_options;
  int32_t m_screenId = -1;
};
