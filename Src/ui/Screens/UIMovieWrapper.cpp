/*
 * Plays one movie on its own screen, the picture in a child video control and the sound as a
 * separate track. The constructor sets up the control and can hand the screen to the main window;
 * the first onDraw pauses other sounds and starts the track, and Run destroys the screen once the
 * control is finished or gone. m_bSoundStarted pairs the pauses taken in onDraw with their release
 * in StopSound. UISceneMovie follows such a screen by id.
 */
#include "ui/Screens/UIMovieWrapper.h"

#include "app/Hooks/GuiSoundPlayer.h"
#include "platform/Bink/Bink.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// The video layer's sound output is chosen once in the process before the first track.
bool g_soundOutputUnchosen = true;  // main thread

constexpr const char16_t* kEffects = u"effects";
constexpr const char16_t* kMaster = u"master";

}  // namespace

UIMovieWrapper* UIMovieWrapper::PlayMovie(const char16_t* name, uint32_t options) {
  if (UIAppMain::Get() == nullptr) {
    kv::kvLog::Error(u"UIMovieWrapper::PlayMovie: there is no main window; \"%s\" is not played", name != nullptr ? name : u"");
    return nullptr;
  }
  return new UIMovieWrapper(kv::kvString(name), true, options);
}

UIMovieWrapper::UIMovieWrapper(const kv::kvString& name, bool schedule, uint32_t options)
    : UICommon(UIAppMain::Get(), kv::kvString(u"UIMovieWrapper")), m_movieName(name), m_options(options) {
  ModifyFlags(kTopmost | kStopsKeys | kStopsMouse | UIAppMain::kBlocking | UIAppMain::kNoHistory, 0);
  InitValue("child_align", kv::variant::FromNarrow("screen"));
  auto* video = new XVideoWnd(this, kv::kvString(u"movie"));
  video->InitValue("child_align", kv::variant::FromNarrow("screen"));
  // The options are bits: 6 (2 + 4) sets both values to 1, while 2 allows skipping without
  // looping.
  video->InitValue("allow_skip", kv::variant::FromInt((options & kAllowSkip) != 0 ? 1 : 0));
  video->InitValue("looped", kv::variant::FromInt((options & kLooped) != 0 ? 1 : 0));
  video->InitValue("resize_mode", kv::variant::FromNarrow("stretch"));
  video->InitValue("movie", kv::variant::FromWide(name.c_str()));
  m_videoId = video->GetId();
  SetCursorIdRecursive(kCursorId);
  UIAppMain* main = UIAppMain::Get();
  if (schedule && main != nullptr && GetParent() == main) main->ScheduleShow(this, false);
}

UIMovieWrapper::~UIMovieWrapper() {
  platform::bink::BinkSetSoundSystem(&platform::bink::BinkOpenDirectSound, 0);
  StopSound();
}

kv::kvString UIMovieWrapper::GetClassName() const { return kv::kvString(u"UIMovieWrapper"); }

XVideoWnd* UIMovieWrapper::GetVideo() {
  return m_videoId >= 0 ? dynamic_cast<XVideoWnd*>(FindChildById(m_videoId, true)) : nullptr;
}

bool UIMovieWrapper::Run() {
  XVideoWnd* video = GetVideo();
  if (video == nullptr || video->IsFinished()) {
    Destroy();
    // The base Run is skipped for a screen that has just been destroyed.
    return false;
  }
  return UICommon::Run();
}

// Cuts at the last ".bik", matched in lower case only: "intro.bik" and "intro" both give
// "intro.ogg", but "INTRO.BIK" gives "INTRO.BIK.ogg".
kv::kvString UIMovieWrapper::TrackFileName(const kv::kvString& movie) {
  const size_t extension = movie.rfind(u".bik");
  const std::u16string stem = extension == kv::kvString::npos ? std::u16string(movie) : movie.substr(0, extension);
  return kv::kvString(stem + u".ogg");
}

// The second substr keeps the separator, so "movies/intro.ogg" becomes "movies/local/intro.ogg"; a
// bare "intro.ogg" becomes "local/intro.ogg".
kv::kvString UIMovieWrapper::LocalTrackFileName(const kv::kvString& track) {
  const size_t separator = track.find_last_of(u"\\/");
  if (separator == kv::kvString::npos) return kv::kvString(u"local/" + track);
  return kv::kvString(track.substr(0, separator) + u"/local" + track.substr(separator));
}

void UIMovieWrapper::onDraw() {
  if (!m_bSoundStarted) {
    // Set before the track is tried, so a missing one is not searched for again on every draw.
    m_bSoundStarted = true;
    app::GuiSoundPlayer* sound = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>();
    if (sound != nullptr) {
      // Taken even when sound is disabled or no track is found; StopSound releases both under the
      // same flag.
      sound->ChangeCategoryPause(kEffects, true);
      sound->ChangeCategoryPause(kMaster, true);
    }
    if (sound != nullptr && sound->IsSoundEnabled()) {
      // Used up only when sound is enabled, so a silent first movie leaves the choice to a later
      // one.
      if (g_soundOutputUnchosen) {
        g_soundOutputUnchosen = false;
        platform::bink::BinkSetSoundSystem(&platform::bink::BinkOpenDirectSound, 0);
      }
      const bool looped = (m_options & kLooped) != 0;
      m_trackFile = TrackFileName(m_movieName);
      m_track = sound->PlayTrackFile(m_trackFile, looped);
      if (m_track < 0) {
        m_trackFile = LocalTrackFileName(m_trackFile);
        m_track = sound->PlayTrackFile(m_trackFile, looped);
      }
      // Neither file could be played; the name is cleared so that it is set only along with a
      // track.
      if (m_track < 0) m_trackFile.clear();
    }
  }
  UICommon::onDraw();
}

void UIMovieWrapper::Refresh() {
  StopSound();
  UICommon::Refresh();
}

void UIMovieWrapper::StopSound() {
  // Releases the pauses once per start: a Refresh followed by the destructor, with no draw
  // between, finds the flag already cleared.
  if (!m_bSoundStarted) return;
  app::GuiSoundPlayer* sound = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>();
  if (sound != nullptr) {
    sound->ChangeCategoryPause(kEffects, false);
    sound->ChangeCategoryPause(kMaster, false);
    if (m_track >= 0) sound->StopTrack(m_track);
  }
  m_track = -1;
  m_trackFile.clear();
  m_bSoundStarted = false;
}

// ---- A scene's video ----

UISceneMovie::UISceneMovie(const kv::kvString& video, uint32_t options) : m_movieName(video), m_options(options) {
  if (UIMovieWrapper* screen = UIMovieWrapper::PlayMovie(video.c_str(), options)) m_screenId = screen->GetId();
}

UISceneMovie::~UISceneMovie() {
  // The screen may have destroyed itself already; the lookup by id then gives null.
  if (UIMovieWrapper* screen = GetScreen()) screen->Destroy();
}

UIMovieWrapper* UISceneMovie::GetScreen() const {
  return m_screenId >= 0 ? dynamic_cast<UIMovieWrapper*>(kv::XWin::FindById(m_screenId)) : nullptr;
}

bool UISceneMovie::IsShownWithParents() const {
  const UIMovieWrapper* screen = GetScreen();
  return screen != nullptr && screen->IsVisibleChain();
}

bool UISceneMovie::IsFinished() const { return GetScreen() == nullptr; }
