// The video over a scene: the pause starts when its window first shows, ends when the wrapper
// goes, and a video that never showed leaves the game as it was; without the interface's screens
// there is no window and the video is over at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Hooks/PrecombatMovieWrapper.h"
#include "app/Hooks/PauseRequests.h"
#include "tests/Support/LogCapture.h"
#include "tests/app/Hooks/RecordingPauseOverlay.h"
#include "zorez/Text/kvString.h"

namespace {

// A window steered from outside: it reads the fixture's shown flag and counts into the fixture's
// steps. The wrapper takes ownership of the window, so the test keeps its influence through these
// pointers, which must outlive the wrapper.
class Window : public app::SceneMovieWindow {
 public:
  explicit Window(const bool* shown, int* steps) : m_shown(shown), m_steps(steps) {}
  bool IsShownWithParents() const override { return *m_shown; }
  // The video is over with the third step, hidden steps included.
  bool IsFinished() const override { return *m_steps >= 3; }
  void Step() override { ++*m_steps; }

 private:
  const bool* m_shown;
  int* m_steps;
};

// The overlay is registered by address and belongs to the fixture, so TearDown has to unregister
// it before the fixture goes.
class PrecombatMovie : public testing::Test {
 protected:
  void SetUp() override { app::PauseRequests::SetOverlay(&overlay); }
  void TearDown() override { app::PauseRequests::SetOverlay(nullptr); }
  test::RecordingPauseOverlay overlay;
  bool shown = false;
  int steps = 0;
};

TEST_F(PrecombatMovie, ThePauseStartsOnceTheWindowShowsAndEndsWithTheWrapper) {
  {
    // The inner scope destroys the wrapper before the last check, because its destructor is what
    // ends the pause.
    PrecombatMovieWrapper movie(std::make_unique<Window>(&shown, &steps));
    movie.Step();
    EXPECT_TRUE(overlay.requests.empty()) << "hidden: nothing starts";
    EXPECT_TRUE(movie.IsStartPending());
    shown = true;
    movie.Step();
    movie.Step();
    // Request 6 comes with the first step that finds the window shown; the second such step adds
    // none. Request 8 follows when the wrapper is destroyed.
    EXPECT_EQ(overlay.requests, (std::vector<uint32_t>{6})) << "once";
    EXPECT_FALSE(movie.IsStartPending());
    EXPECT_EQ(steps, 3) << "the window steps every frame";
    EXPECT_TRUE(movie.IsFinished()) << "the window's video is over";
  }
  EXPECT_EQ(overlay.requests, (std::vector<uint32_t>{6, 8}));
}

TEST_F(PrecombatMovie, AVideoThatNeverShowedUndoesNothing) {
  {
    PrecombatMovieWrapper movie(std::make_unique<Window>(&shown, &steps));
    movie.Step();
    EXPECT_FALSE(movie.IsFinished());
  }
  EXPECT_TRUE(overlay.requests.empty());
}

TEST_F(PrecombatMovie, WithoutTheInterfacesScreensThereIsNoWindowAndTheVideoIsOverAtOnce) {
  test::LogCapture log;
  {
    PrecombatMovieWrapper movie(kv::kvString(u"video/intro.bik"));
    EXPECT_TRUE(movie.IsFinished());
    movie.Step();
    // Without a window a step starts nothing, so the destructor has no pause to end and the
    // overlay stays empty.
    EXPECT_TRUE(movie.IsStartPending());
  }
  EXPECT_TRUE(overlay.requests.empty());
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: PrecombatMovieWrapper::PrecombatMovieWrapper: there are no "
                                                     u"interface screens (UIInGameScreens)"});
}

}  // namespace
