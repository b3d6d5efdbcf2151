// The video over a scene: the pause starts when its window first shows, ends when the wrapper
// goes, and a video that never showed leaves the game as it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Hooks/PrecombatMovieWrapper.h"
#include "app/Hooks/UIGamePauser.h"

namespace {

class RecordingOverlay : public app::PauseOverlay {
 public:
  void QueuePauseRequest(uint32_t request) override { requests.push_back(request); }
  bool HasPauseRequests() const override { return false; }
  std::vector<uint32_t> requests;
};

class Window : public app::SceneMovieWindow {
 public:
  explicit Window(const bool* shown, int* steps) : m_shown(shown), m_steps(steps) {}
  bool IsShownWithParents() const override { return *m_shown; }
  void Step() override { ++*m_steps; }

 private:
  const bool* m_shown;
  int* m_steps;
};

class PrecombatMovie : public testing::Test {
 protected:
  void SetUp() override { UIGamePauser::SetOverlay(&overlay); }
  void TearDown() override { UIGamePauser::SetOverlay(nullptr); }
  RecordingOverlay overlay;
  bool shown = false;
  int steps = 0;
};

TEST_F(PrecombatMovie, ThePauseStartsOnceTheWindowShowsAndEndsWithTheWrapper) {
  {
    PrecombatMovieWrapper movie(std::make_unique<Window>(&shown, &steps));
    movie.Step();
    EXPECT_TRUE(overlay.requests.empty()) << "hidden: nothing starts";
    EXPECT_TRUE(movie.IsStartPending());
    shown = true;
    movie.Step();
    movie.Step();
    EXPECT_EQ(overlay.requests, (std::vector<uint32_t>{6})) << "once";
    EXPECT_FALSE(movie.IsStartPending());
    EXPECT_EQ(steps, 3) << "the window steps every frame";
  }
  EXPECT_EQ(overlay.requests, (std::vector<uint32_t>{6, 8}));
}

TEST_F(PrecombatMovie, AVideoThatNeverShowedUndoesNothing) {
  { PrecombatMovieWrapper movie(std::make_unique<Window>(&shown, &steps)); movie.Step(); }
  EXPECT_TRUE(overlay.requests.empty());
}

}  // namespace
