// The video window and the movie screen without an engine: the sample's movie
// (data/video/intro.bik: 160 x 90, 12 frames a second, 48 frames) decoded by the video layer on a
// clock the test drives, under the game's main window, with a sound system of the test's own that
// notes the category pauses and the tracks it was asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Hooks/GuiSoundPlayer.h"
#include "platform/Bink/Bink.h"
#include "platform/System/MonotonicClock.h"
#include "tests/Support/FileBytes.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "ui/Screens/UIMovieWrapper.h"
#include "ui/Screens/VideoFrameCopy.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"

namespace {

constexpr const char16_t* kMovie = u"data/video/intro.bik";

// Time stands still until a test calls Advance, so the frame a movie has reached depends on the
// ticks made and not on the machine's speed. It starts at one second.
class ManualClock : public platform::MonotonicClock {
 public:
  uint64_t Milliseconds() override { return micros / 1000; }
  uint64_t Microseconds() override { return micros; }
  // Rounded to whole microseconds: a step of 1/12 second adds 83,333, so twelve steps come to
  // 999,996, four short of a second. Tests that need a movie's end therefore tick past its length.
  void Advance(double seconds) { micros += static_cast<uint64_t>(std::llround(seconds * 1e6)); }
  uint64_t micros = 1'000'000;
};

// A sound system that is on, holds category pauses and makes tracks only of the files it has.
class TrackSound : public kv::SubsystemImpl<TrackSound>, public app::GuiSoundPlayer {
 public:
  static constexpr const char* kTypeName = app::GuiSoundPlayer::kTypeName;
  void PlayGuiSound(const char16_t* /*name*/) override {}
  // Counts the holds outstanding per category. A release without a hold leaves the count at 0.
  void ChangeCategoryPause(const char16_t* category, bool up) override {
    int& count = holds[kv::kvString(category).ToUtf8()];
    count = up ? count + 1 : (count > 0 ? count - 1 : 0);
  }
  bool IsSoundEnabled() const override { return true; }
  // "master" is the one category with a volume. For others the caller's value is left untouched,
  // so a 0.5 seen in a test came from the master volume.
  bool GetCategoryVolume(const char16_t* category, float& volume) override {
    if (kv::kvString(category) != u"master") return false;
    volume = 0.5f;
    return true;
  }
  // The request is noted before the file is looked up, so a miss shows in the list too. A miss
  // returns -1 and uses up no id; ids start at 0, which makes "track >= 0" the test for a playing
  // track.
  int32_t PlayTrackFile(const kv::kvString& path, bool looped) override {
    asked.push_back(path.ToUtf8());
    if (files.count(path.ToUtf8()) == 0) return -1;
    playing.insert(next);
    fileTracks.insert(next);
    lastLooped = looped;
    return next++;
  }
  // A movie's own sound arrives here as samples. It draws its id from the same counter as the file
  // tracks but stays out of fileTracks, which is how the tests tell the two kinds apart.
  int32_t PlayTrackSamples(const int16_t*, size_t count, int32_t channels, int32_t rate, float volume, bool) override {
    samples = {static_cast<int32_t>(count), channels, rate};
    sampleVolume = volume;
    playing.insert(next);
    return next++;
  }
  void StopTrack(int32_t id) override {
    playing.erase(id);
    fileTracks.erase(id);
  }

  std::map<std::string, int> holds;
  std::set<std::string> files;
  std::vector<std::string> asked;
  std::set<int32_t> playing;
  std::set<int32_t> fileTracks;  // of them, the files'
  std::vector<int32_t> samples;
  float sampleVolume = -1.0f;
  bool lastLooped = false;
  int32_t next = 0;
};

// Runs video windows under the main window on the test's clock, with the movie files served by
// name from a reader function. A window is configured by Video(), opened by its first draw or by
// Open(), and moved on by Tick().
class VideoWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    platform::SetMonotonicClock(&clock);
    // The sample's files from its folder; "cut.bik" the movie's first third, "text.bik" no movie.
    platform::bink::SetFileReader([](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      const std::string sample = std::string(FIELDRUN_SAMPLE_DATA) + "/video/intro.bik";
      // Both names give the sample, because the track tests also play a movie whose path has no
      // folder.
      if (name == "data/video/intro.bik" || name == "intro.bik") {
        bytes = test::ReadFileBytes(sample);
      } else if (name == "data/video/cut.bik") {
        bytes = test::ReadFileBytes(sample);
        // The start of the file is intact, so the movie opens and fails later, while it is drawn,
        // when the data runs out before the last frame.
        bytes.resize(bytes.size() / 3);
      } else if (name == "data/video/wide.bik") {
        bytes = test::ReadFileBytes(test::TestDataPath("Platform/Bink/wide.avi"));
      } else if (name == "data/video/text.bik") {
        bytes.assign(500, 'x');
      } else {
        error = "no such file";
        return false;
      }
      return true;
    });
    // The suspension is static, shared by all video windows, so it is reset before and after each
    // test; otherwise one that ended while suspended would freeze the next test's movies.
    XVideoWnd::SetVideosSuspended(false);
  }
  void TearDown() override {
    XVideoWnd::SetVideosSuspended(false);
    // The windows are torn down while the reader and the clock are still in place. The clock is a
    // member of this fixture, so the platform has to let go of it before the fixture is destroyed.
    MainWindowFixture::TearDown();
    platform::bink::SetFileReader({});
    platform::SetMonotonicClock(nullptr);
  }

  // A video window of the size under the main window, configured by its Lua keys.
  XVideoWnd* Video(int32_t width, int32_t height, std::vector<std::pair<const char*, kv::variant>> keys) {
    auto* video = new XVideoWnd(main, kv::kvString(u"video"));
    video->InitValue("left", kv::variant::FromInt(0));
    video->InitValue("top", kv::variant::FromInt(0));
    video->InitValue("width", kv::variant::FromInt(width));
    video->InitValue("height", kv::variant::FromInt(height));
    video->InitValue("movie", kv::variant::FromWide(kMovie));
    // Set after the defaults, so a key given by the test replaces one of them: {"movie", ...}
    // overrides the sample. onGUICreate comes last, once all values are in.
    for (const auto& [key, value] : keys) video->InitValue(key, value);
    video->onGUICreate();
    return video;
  }
  // One frame's time, then one draw.
  void Tick(XVideoWnd* video) {
    // One frame of the sample at 12 frames a second.
    clock.Advance(1.0 / 12.0);
    video->onDraw();
  }

  ManualClock clock;
};

kv::variant Text(const char* text) { return kv::variant::FromNarrow(text); }
kv::variant On() { return kv::variant::FromInt(1); }

// A frame copied into a red-first texture is the blue-first copy with red and blue swapped and
// an opaque alpha in every pixel of the rectangle; the row padding past it stays as it was.
TEST_F(VideoWindowTest, ARedFirstCopyHasAnOpaqueAlphaInEveryPixel) {
  platform::bink::HBINK movie = platform::bink::BinkOpen("data/video/intro.bik", 0);
  ASSERT_NE(movie, nullptr);
  ASSERT_GE(platform::bink::BinkDoFrame(movie), 0);
  // The pitch is 130 pixels for a picture of 120, which leaves ten pixels of padding per row. Both
  // buffers start filled with 7, so a write past the picture would show.
  constexpr uint32_t kWidth = 120, kHeight = 90, kPitch = 130 * 4;
  std::vector<uint8_t> blueFirst(kPitch * kHeight, 7), redFirst(kPitch * kHeight, 7);
  // The copy starts at column 20 of the 160-wide movie, so it takes columns 20 to 139, the same
  // middle piece a 4:3 window clips.
  ui::CopyVideoFrame(movie, blueFirst.data(), kPitch, kHeight, 20, 0, kWidth, false);
  ui::CopyVideoFrame(movie, redFirst.data(), kPitch, kHeight, 20, 0, kWidth, true);
  platform::bink::BinkClose(movie);
  int differing = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint8_t* b = &blueFirst[y * kPitch + x * 4];
      const uint8_t* r = &redFirst[y * kPitch + x * 4];
      if (r[3] != 255 || r[0] != b[2] || r[1] != b[1] || r[2] != b[0]) ++differing;
    }
    // The first padding byte of the row: at 120 * 4 = 480 bytes from the row's start, of 520.
    EXPECT_EQ(redFirst[y * kPitch + kWidth * 4], 7) << y;
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(VideoWindowTest, TheResizeModesPlaceTheMovieInTheWindow) {
  struct Case {
    const char* mode;  // null: no "resize_mode"
    int32_t width, height;
    kv::XRect picture;
  };
  // Rectangles are left, top, right, bottom. For "clip" they are a piece of the movie in its own
  // pixels, for "stretch" a place in the window. Halves are cut down: clipping 90 rows to 45
  // starts at 22. In the 90 x 90 window the movie's height is 90 * 90 / 160 = 50.6, taken as 50,
  // which leaves bands of 20.
  const std::vector<Case> cases = {
      // 16:9 in 4:3: the middle 120 x 90 of the movie fills the window, the sides are cut off.
      {"clip", 640, 480, {20, 0, 140, 90}},
      // The whole movie with bands of 60 above and below.
      {"stretch", 640, 480, {0, 60, 640, 420}},
      {nullptr, 640, 480, {0, 60, 640, 420}},
      // A window smaller than the movie takes its middle at the movie's own pixels.
      {"clip", 80, 45, {40, 22, 120, 67}},
      {"stretch", 90, 90, {0, 20, 90, 70}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<const char*, kv::variant>> keys;
    if (c.mode != nullptr) keys.emplace_back("resize_mode", Text(c.mode));
    XVideoWnd* video = Video(c.width, c.height, keys);
    video->Open();
    ASSERT_TRUE(video->IsOpen()) << c.mode;
    EXPECT_EQ(video->GetPictureRect(), c.picture) << (c.mode != nullptr ? c.mode : "none") << " " << c.width;
    // Without a mode neither flag is set, although the picture lands where "stretch" puts it.
    EXPECT_EQ(video->GetMovieFlags() & (XVideoWnd::kResizeClip | XVideoWnd::kResizeOther),
              c.mode == nullptr ? 0 : (std::string(c.mode) == "clip" ? XVideoWnd::kResizeClip : XVideoWnd::kResizeOther));
    video->Destroy();
  }
}

TEST_F(VideoWindowTest, AMoviePlaysOutAndHidesItselfButALoopedOneNeverFinishes) {
  XVideoWnd* once = Video(160, 90, {});
  XVideoWnd* looped = Video(160, 90, {{"looped", On()}});
  uint32_t highest = 0;
  bool wrapped = false;
  // 60 ticks are about five seconds, past the movie's four (48 frames at 12 a second), so one
  // movie ends and the other wraps within the loop.
  for (int i = 0; i < 60; ++i) {
    Tick(once);
    const uint32_t before = looped->GetFrameNumber();
    // Drawn without a Tick of its own: the clock has already moved for this frame, and a second
    // step would run both movies at double speed.
    looped->onDraw();
    highest = std::max(highest, looped->GetFrameNumber());
    if (looped->GetFrameNumber() < before) wrapped = true;
    EXPECT_FALSE(looped->IsFinished()) << "draw " << i;
  }
  // Frames are numbered from 0, so the last of 48 is 47.
  EXPECT_EQ(highest, 47u);
  EXPECT_TRUE(wrapped) << "back to the first frame after the last";
  EXPECT_TRUE(once->IsFinished());
  // Reaching the end does not hide the window by itself; the next Run does, and hiding closes the
  // movie.
  EXPECT_TRUE(once->HasFlag(kv::XWin::kVisible));
  once->Run();
  EXPECT_FALSE(once->HasFlag(kv::XWin::kVisible));
  EXPECT_FALSE(once->IsOpen()) << "closed when hidden";
  looped->Run();
  EXPECT_TRUE(looped->HasFlag(kv::XWin::kVisible));
}

TEST_F(VideoWindowTest, ReturnEscapeAndClicksSkipOnlyWithAllowSkipAndOnlyOnce) {
  // Looped, so the movie cannot finish by playing out and a finished state can come from a skip
  // alone. The handlers return 1 for input they did not use and 0 for input they took.
  XVideoWnd* fixed = Video(160, 90, {{"looped", On()}});
  fixed->onDraw();
  EXPECT_EQ(fixed->onKeyUp(XVideoWnd::kKeyEscape, 0), 1);
  EXPECT_EQ(fixed->onKeyUp(XVideoWnd::kKeyReturn, 0), 1);
  EXPECT_EQ(fixed->onLeftButtonUp(kv::XPoint{5, 5}), 1);
  EXPECT_FALSE(fixed->IsFinished());
  EXPECT_FALSE(fixed->HasFlag(kv::XWin::kTabStop));

  for (int32_t key : {XVideoWnd::kKeyEscape, XVideoWnd::kKeyReturn}) {
    XVideoWnd* skippable = Video(160, 90, {{"looped", On()}, {"allow_skip", On()}});
    skippable->onDraw();
    EXPECT_TRUE(skippable->HasFlag(kv::XWin::kTabStop)) << "it takes keys";
    EXPECT_EQ(skippable->onKeyUp(57, 0), 1) << "the space bar is not a skipping key";
    EXPECT_EQ(skippable->onKeyUp(key, 0), 0);
    EXPECT_TRUE(skippable->IsFinished());
    EXPECT_EQ(skippable->onKeyUp(key, 0), 1) << "the second press is not used";
    EXPECT_EQ(skippable->onLeftButtonUp(kv::XPoint{}), 1);
    skippable->Destroy();
  }
  // This one is not looped, but the clock does not move during the test, so the click is what
  // finishes it.
  XVideoWnd* clicked = Video(160, 90, {{"allow_skip", On()}});
  clicked->onDraw();
  EXPECT_EQ(clicked->onLeftButtonUp(kv::XPoint{1, 1}), 0);
  EXPECT_TRUE(clicked->IsFinished());
}

TEST_F(VideoWindowTest, SuspendedVideosKeepTheirFrame) {
  XVideoWnd* video = Video(160, 90, {});
  for (int i = 0; i < 5; ++i) Tick(video);
  const uint32_t kept = video->GetFrameNumber();
  EXPECT_GT(kept, 0u);
  XVideoWnd::SetVideosSuspended(true);
  // The clock runs on for five frames while the videos are suspended, yet the frame number has to
  // stay.
  for (int i = 0; i < 5; ++i) Tick(video);
  EXPECT_EQ(video->GetFrameNumber(), kept);
  XVideoWnd::SetVideosSuspended(false);
  Tick(video);
  EXPECT_GT(video->GetFrameNumber(), kept);
}

TEST_F(VideoWindowTest, MoviesThatCannotPlayEndOnTheNoVideoPathWithOneRecord) {
  struct Case {
    const char16_t* movie;
    const char16_t* record;  // null: none
  };
  // The missing, text and wide files are refused when they are opened, the cut one during a later
  // draw. An empty name ends the same way but writes no record.
  const std::vector<Case> cases = {
      {u"data/video/missing.bik", u"ERROR: XVideoWnd::Open: the movie \"data/video/missing.bik\" is not played: no such file"},
      {u"data/video/text.bik", u"ERROR: XVideoWnd::Open: the movie \"data/video/text.bik\" is not played: not a movie file"},
      {u"data/video/cut.bik",
       u"ERROR: XVideoWnd::onDraw: the movie \"data/video/cut.bik\" is not played: the file ends before its last frame"},
      {u"data/video/wide.bik",
       u"ERROR: XVideoWnd::Open: the movie \"data/video/wide.bik\" is not played: the picture is larger than the "
       u"device's textures"},
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    XVideoWnd* video = Video(160, 90, {{"movie", kv::variant::FromWide(c.movie)}});
    // The limit of 48 draws, the movie's length, keeps a movie that wrongly goes on from looping
    // for ever.
    for (int i = 0; i < 48 && !video->IsFinished(); ++i) Tick(video);
    EXPECT_TRUE(video->IsFinished()) << kv::kvString(c.movie).ToUtf8();
    EXPECT_FALSE(video->IsOpen());
    const std::vector<std::u16string> expected = c.record != nullptr ? std::vector<std::u16string>{c.record}
                                                                      : std::vector<std::u16string>{};
    // Compared as a whole list, so a second record for the same failure would fail the test too.
    EXPECT_EQ(log.Lines(), expected);
    video->Run();
    EXPECT_FALSE(video->HasFlag(kv::XWin::kVisible));
  }
}

TEST_F(VideoWindowTest, TheMoviesOwnSoundPlaysAtTheMasterVolumeAndRewindStartsAgain) {
  // Registered before the video's first draw, since that draw opens the movie and starts its
  // sound.
  auto* sound = static_cast<TrackSound*>(kv::SubsystemRegistry::RegisterSubsystem(new TrackSound()));
  XVideoWnd* video = Video(160, 90, {});
  video->onDraw();
  ASSERT_GE(video->GetSoundTrack(), 0);
  // The samples note holds count, channels and rate. With one channel at 22050 a second, the count
  // divided by the rate gives the length: about 4 seconds, matching 48 frames at 12 a second.
  EXPECT_EQ(sound->samples[1], 1);
  EXPECT_EQ(sound->samples[2], 22050);
  EXPECT_NEAR(sound->samples[0] / 22050.0, 4.0, 0.1);
  EXPECT_FLOAT_EQ(sound->sampleVolume, 0.5f);
  for (int i = 0; i < 6; ++i) Tick(video);
  EXPECT_GT(video->GetFrameNumber(), 0u);
  video->Rewind();
  EXPECT_EQ(video->GetFrameNumber(), 0u);
  EXPECT_EQ(sound->playing.size(), 1u) << "the track began again, the old one stopped";
  video->Destroy();
  EXPECT_TRUE(sound->playing.empty());
}

// Adds a registered sound system and drives whole movie screens: PlayMovie asks for the screen, a
// frame of the main window shows it, and its first draw opens the video, starts the track and
// takes the pauses.
class MovieWrapperTest : public VideoWindowTest {
 protected:
  void SetUp() override {
    VideoWindowTest::SetUp();
    sound = static_cast<TrackSound*>(kv::SubsystemRegistry::RegisterSubsystem(new TrackSound()));
  }
  // The main window's frame with its cross-fades ended at once.
  void Step() {
    // Ending the cross-fades here spares the tests from waiting for them: the change of screens is
    // complete by the next frame.
    Frame();
    main->FadeBetween(nullptr, nullptr, 0);
  }
  // A frame, then the movie screen's drawing while it exists.
  void FrameAndDraw(int32_t screenId) {
    clock.Advance(1.0 / 12.0);
    Step();
    // Looked up by id after the frame, because the frame may have destroyed the screen and a
    // pointer kept from before would dangle.
    if (kv::XWin* screen = kv::XWin::FindById(screenId)) screen->onDraw();
  }
  // A category nobody has paused reads as 0, since the map makes the entry on first access.
  int Holds(const char* category) { return sound->holds[category]; }

  TrackSound* sound = nullptr;
};

TEST_F(MovieWrapperTest, TheTrackIsTheOggOfTheMoviesNameOrTheLocalisedOne) {
  // An extension is replaced and a missing one is added. The localised name puts "/local" before
  // the last separator and keeps that separator as it was, hence the mixed slashes for a path with
  // backslashes; a bare name gets "local/" in front.
  EXPECT_EQ(UIMovieWrapper::TrackFileName(u"data/video/intro.bik"), u"data/video/intro.ogg");
  EXPECT_EQ(UIMovieWrapper::TrackFileName(u"data/video/intro"), u"data/video/intro.ogg");
  EXPECT_EQ(UIMovieWrapper::TrackFileName(u"intro.bik"), u"intro.ogg");
  EXPECT_EQ(UIMovieWrapper::LocalTrackFileName(u"data/video/intro.ogg"), u"data/video/local/intro.ogg");
  EXPECT_EQ(UIMovieWrapper::LocalTrackFileName(u"data\\video\\intro.ogg"), u"data\\video/local\\intro.ogg");
  EXPECT_EQ(UIMovieWrapper::LocalTrackFileName(u"intro.ogg"), u"local/intro.ogg");

  struct Case {
    const char16_t* movie;
    std::set<std::string> files;
    std::string played;  // empty: none
  };
  // The first case has both files and plays the plain one; the localised track is a fallback for
  // when the plain one is missing. With neither file the screen still runs, with no track.
  const std::vector<Case> cases = {
      {u"data/video/intro.bik", {"data/video/intro.ogg", "data/video/local/intro.ogg"}, "data/video/intro.ogg"},
      {u"data/video/intro", {"data/video/intro.ogg"}, "data/video/intro.ogg"},
      {u"data/video/intro.bik", {"data/video/local/intro.ogg"}, "data/video/local/intro.ogg"},
      {u"intro.bik", {"local/intro.ogg"}, "local/intro.ogg"},
      {u"data/video/intro.bik", {}, ""},
  };
  for (const Case& c : cases) {
    sound->files = c.files;
    UIMovieWrapper* screen = UIMovieWrapper::PlayMovie(c.movie, UIMovieWrapper::kLooped);
    ASSERT_NE(screen, nullptr);
    FrameAndDraw(screen->GetId());
    EXPECT_EQ(screen->GetTrackFile().ToUtf8(), c.played) << kv::kvString(c.movie).ToUtf8();
    EXPECT_EQ(screen->GetTrack() >= 0, !c.played.empty());
    if (!c.played.empty()) {
      EXPECT_TRUE(sound->lastLooped);
    }
    screen->Destroy();
    EXPECT_TRUE(sound->playing.empty()) << "the screen's going stops its track";
  }
}

TEST_F(MovieWrapperTest, TheCategoryPausesAreHeldWhileItPlaysAlsoAfterARefresh) {
  sound->files = {"data/video/intro.ogg"};
  UIMovieWrapper* screen = UIMovieWrapper::PlayMovie(kMovie, UIMovieWrapper::kAllowSkip);
  const int32_t id = screen->GetId();
  // PlayMovie has not shown the screen yet, so the game's sounds go on until the movie is really
  // drawn.
  EXPECT_EQ(Holds("effects"), 0) << "not before its first draw";
  FrameAndDraw(id);
  EXPECT_EQ(main->GetCurrentScreenId(), id);
  EXPECT_TRUE(screen->HasFlag(UIAppMain::kBlocking));
  EXPECT_EQ(Holds("effects"), 1);
  EXPECT_EQ(Holds("master"), 1);
  FrameAndDraw(screen->GetId());
  EXPECT_EQ(Holds("effects"), 1) << "taken once";
  // Refresh gives back what the first draw took, so the counts fall to 0 and the next draw can
  // take them again without holding a category twice.
  screen->Refresh();
  EXPECT_EQ(Holds("effects"), 0);
  EXPECT_EQ(Holds("master"), 0);
  EXPECT_TRUE(sound->fileTracks.empty()) << "a Refresh stops the track";
  FrameAndDraw(id);
  EXPECT_EQ(Holds("effects"), 1) << "the next draw starts it again";
  EXPECT_EQ(sound->fileTracks.size(), 1u);
  // Two tracks play: the ogg file's and the samples of the movie itself.
  EXPECT_EQ(sound->playing.size(), 2u) << "with the movie's own sound";
  // Skipped: the screen goes at its next frame and lets the pauses go.
  ASSERT_NE(screen->GetVideo(), nullptr);
  EXPECT_EQ(screen->GetVideo()->onKeyUp(XVideoWnd::kKeyReturn, 0), 0);
  Step();
  // Checked by id, because the screen object is gone after the step and its pointer must not be
  // used.
  EXPECT_FALSE(Alive(id));
  EXPECT_EQ(Holds("effects"), 0);
  EXPECT_EQ(Holds("master"), 0);
  EXPECT_TRUE(sound->playing.empty());
}

TEST_F(MovieWrapperTest, AMissingMovieRemovesTheScreenNextFrameAndThePreviousScreenReturns) {
  test::NotingScreen* previous = Screen(u"A");
  // The earlier screen has to be current before the movie starts, or there would be nothing to
  // return to.
  main->ScheduleShow(previous, true);
  Step();
  ASSERT_EQ(main->GetCurrentScreenId(), previous->GetId());
  test::LogCapture records;
  UIMovieWrapper* screen = UIMovieWrapper::PlayMovie(u"data/video/missing.bik", 0);
  const int32_t id = screen->GetId();
  FrameAndDraw(screen->GetId());
  EXPECT_EQ(main->GetCurrentScreenId(), id) << "shown, and its first draw found no movie";
  EXPECT_TRUE(screen->GetVideo()->IsFinished());
  // Removal and return take two frames: the first step destroys the finished movie's screen, the
  // second makes the earlier one current.
  Step();
  EXPECT_FALSE(Alive(id)) << "gone in the next frame";
  EXPECT_EQ(Holds("effects"), 0);
  Step();
  EXPECT_EQ(main->GetCurrentScreenId(), previous->GetId());
  EXPECT_EQ(records.Lines().size(), 1u);
}

// The player's keys as the input layer reports them reach the movie through the main window's key
// routing: the movie screen is focused when it becomes current, its video when it opens.
TEST_F(MovieWrapperTest, ReturnFromTheInputLayerSkipsASkippableMovie) {
  // Stands in for the input layer: an event source under the name "Input" that posts the key
  // changes the main window listens for.
  struct Input : kv::kvEventer {};
  Input input;
  input.SetName(&input, kv::kvString(u"Input"));
  const int32_t keyChange = input.RegisterEvent(kv::kvString(u"OnKeyChange"));
  uint8_t keys[256] = {};
  const auto key = [&](int32_t code, bool down) {
    keys[code] = down ? 0x80 : 0;
    const kv::XKeyEvent event{code, down ? 1 : 0, keys};
    // The event points to the key table and both live on the test's stack, so the queue is
    // processed at once, while they are valid.
    kv::kvEventManager::Instance()->PostEvent(keyChange, input.GetEventerId(), &event, sizeof event);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  };
  // Looped as well as skippable, so the movie's finish can come from the key alone.
  UIMovieWrapper* screen = UIMovieWrapper::PlayMovie(kMovie, UIMovieWrapper::kAllowSkip | UIMovieWrapper::kLooped);
  const int32_t id = screen->GetId();
  FrameAndDraw(id);
  ASSERT_EQ(main->GetCurrentScreenId(), id);
  key(57, true);
  key(57, false);
  EXPECT_FALSE(screen->GetVideo()->IsFinished()) << "the space bar";
  key(XVideoWnd::kKeyReturn, true);
  key(XVideoWnd::kKeyReturn, false);
  EXPECT_TRUE(screen->GetVideo()->IsFinished());
  Step();
  EXPECT_FALSE(Alive(id));
  // The event source is a local object, so it is taken out of the event system before it goes out
  // of scope.
  input.Unregister();
}

TEST_F(MovieWrapperTest, AScenesVideoPlaysInAMovieScreenAndItsGoingRemovesTheScreen) {
  ASSERT_NE(RegisterInGameScreens(), nullptr);
  // The 2 is passed through to the movie screen as its options, which the test reads back below.
  std::unique_ptr<app::SceneMovieWindow> made = UIInGameScreens::Instance()->CreateMovieWindow(kMovie, 2);
  auto* scene = dynamic_cast<UISceneMovie*>(made.get());
  ASSERT_NE(scene, nullptr);
  UIMovieWrapper* screen = scene->GetScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetOptions(), 2u);
  EXPECT_FALSE(made->IsShownWithParents()) << "until the main window shows it";
  FrameAndDraw(screen->GetId());
  EXPECT_TRUE(made->IsShownWithParents());
  EXPECT_FALSE(made->IsFinished());
  // The id is taken before the reset, which destroys the scene's window and its screen with it, at
  // once and without another frame.
  const int32_t id = screen->GetId();
  made.reset();
  EXPECT_FALSE(Alive(id));
  // The in-game screens are registered by this test and not by the fixture, so the test shuts them
  // down itself.
  kv::SubsystemRegistry::ShutdownSubsystem(UIInGameScreens::Instance());
}

}  // namespace
