// The engine timer on a driven framework clock: real and game time, pause, scale, fixed rate,
// skip and limits.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Core/Timer_DX9.h"
#include "platform/D3D9/FrameworkTimer.h"
#include "platform/D3D9/FrameworkTimes.h"

namespace {

// Drives the framework's current time: each frame moves it on by the seconds given.
class DrivenTimer {
 public:
  DrivenTimer() {
    m_timer.setFrameTimes(0.0, 0.0, 0.0f);
    m_timer.update();  // the first frame starts the time line at 0
  }
  // The framework times belong to the process and not to this timer, so they go back to 0 for the
  // tests that follow.
  ~DrivenTimer() { platform::SetFrameworkTimes({}); }
  // Sets the framework's times first and then updates, since the update works from them. Returns
  // the game time step, which may differ from the seconds given.
  float Frame(double seconds) {
    m_now += seconds;
    m_timer.setFrameTimes(m_now, m_now, static_cast<float>(seconds));
    m_timer.update();
    return m_timer.getFrameTime();
  }
  // Hands the timer to a row's setUp function; the arrow below serves the direct questions of the
  // tests.
  crv::Timer_DX9& operator*() { return m_timer; }
  crv::Timer_DX9* operator->() { return &m_timer; }

 private:
  crv::Timer_DX9 m_timer;
  double m_now = 0.0;
};

// The two lists have one entry per frame and must be equally long, as the test walks them with one
// index.
struct TimerCase {
  const char* what;
  std::function<void(crv::Timer_DX9&)> setUp;
  std::vector<double> frames;         // real seconds per frame
  std::vector<float> gameFrameTimes;  // the game time step each frame gives
  float realTotal;                    // the real time after the frames
};

// The skip row shows how a skip is used up: 1.0 falls to 0.7, 0.4 and 0.1 while the game stands
// still, then the fourth frame gives 0.3 - 0.1 = 0.2. Real time runs through it all, 5 x 0.3 =
// 1.5. A fixed rate replaces real time too, hence 2/30 in that row.
const TimerCase kCases[] = {
    {"paused: no game time, real time goes on", [](crv::Timer_DX9& t) { t.setPaused(true); },
     {0.1, 0.2}, {0.0f, 0.0f}, 0.3f},
    {"fixed rate 30: 1/30 s a frame whatever the clock",
     [](crv::Timer_DX9& t) { t.setFixedFrameRate(30); }, {0.5, 0.001}, {1.0f / 30.0f, 1.0f / 30.0f}, 2.0f / 30.0f},
    {"skip 1.0 with 0.3 s frames: 0, 0, 0, then 0.2 and normal frames",
     [](crv::Timer_DX9& t) { t.addTimeSkip(1.0f); }, {0.3, 0.3, 0.3, 0.3, 0.3},
     {0.0f, 0.0f, 0.0f, 0.2f, 0.3f}, 1.5f},
    {"maximum 0.25 at scale 1 clamps a 0.8 s frame", [](crv::Timer_DX9& t) { t.setMaxFrameTime(0.25f); },
     {0.8, 0.1}, {0.25f, 0.1f}, 0.9f},
    {"scale 2 meets only the hard limit: 0.8 s gives 1.6, 1.5 s gives 2.0",
     [](crv::Timer_DX9& t) {
       // This maximum counts only at scale 1. At scale 2 a 0.8 s frame gives 1.6 in full, and 1.5
       // s would give 3.0 but stops at the limit of 2.0.
       t.setMaxFrameTime(0.25f);
       t.setTimeScale(2.0f);
     },
     {0.8, 1.5}, {1.6f, 2.0f}, 2.3f},
    {"scale -1 is ignored", [](crv::Timer_DX9& t) { t.setTimeScale(-1.0f); }, {0.5}, {0.5f}, 0.5f},
    {"reset after a pause runs at scale 1 from game time 0",
     [](crv::Timer_DX9& t) {
       // Each of the four settings would change the 0.25 s frame if it outlived the reset:
       // tripled, stopped, fixed to 0.1, or swallowed by the skip.
       t.setTimeScale(3.0f);
       t.setPaused(true);
       t.setFixedFrameRate(10);
       t.addTimeSkip(5.0f);
       t.reset();
     },
     {0.25}, {0.25f}, 0.25f},
};

TEST(EngineTimer, EachRowOfTheTableGivesItsGameFrameTimes) {
  for (const TimerCase& row : kCases) {
    SCOPED_TRACE(row.what);
    DrivenTimer timer;
    // Applied after the first frame at 0, so the settings meet a timer that is already running.
    row.setUp(*timer);
    float game = 0.0f;
    for (size_t i = 0; i < row.frames.size(); ++i) {
      SCOPED_TRACE(i);
      const float step = timer.Frame(row.frames[i]);
      EXPECT_NEAR(step, row.gameFrameTimes[i], 1e-5f);
      // The sum of the steps must equal the timer's own game time, which ties the two answers
      // together.
      game += step;
    }
    EXPECT_NEAR(timer->getRealTotalTime(), row.realTotal, 1e-5f);
    EXPECT_NEAR(timer->getGameTime(), game, 1e-5f);
  }
}

TEST(EngineTimer, ResetKeepsTheRealTimesAndTheMaximumFrameTime) {
  DrivenTimer timer;
  timer->setMaxFrameTime(0.25f);
  // Game time gets only 0.25 of this frame, and none of the paused one below, while real time
  // counts both in full: 0.5 + 0.5 = 1.0.
  timer.Frame(0.5);
  timer->setPaused(true);
  timer.Frame(0.5);
  timer->reset();
  EXPECT_FALSE(timer->isPaused());
  EXPECT_EQ(timer->getTimeScale(), 1.0f);
  EXPECT_EQ(timer->getGameTime(), 0.0f);
  EXPECT_EQ(timer->getFrameTime(), 0.0f);
  EXPECT_NEAR(timer->getRealTotalTime(), 1.0f, 1e-6f);
  // The pause is gone but the maximum of 0.25 is still in force, so 0.8 s is cut, and game time
  // starts again from 0.
  EXPECT_EQ(timer.Frame(0.8), 0.25f);
  EXPECT_NEAR(timer->getGameTime(), 0.25f, 1e-6f);
}

TEST(EngineTimer, TheAbsoluteTimeIsTheFrameworksCurrentTime) {
  DrivenTimer timer;
  timer.Frame(1.25);
  // 1.25 is exact in binary, so double and float agree and the check needs no tolerance.
  EXPECT_EQ(timer->getAbsoluteTime(), 1.25f);
  // The times given to the timer end up in the framework's shared times, where other code reads
  // them.
  EXPECT_EQ(platform::GetFrameworkTimes().elapsedTime, 1.25f);
}

TEST(EngineTimer, ThereIsOneWhoseFrameworkTimerIsTheFrameworksGlobalTimer) {
  crv::Timer* timer = crv::getEngineTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(crv::getEngineTimer(), timer);
  EXPECT_NE(dynamic_cast<crv::Timer_DX9*>(timer), nullptr);
  // One object seen through two of its bases. The addresses of the bases may differ, so the cast
  // goes through Timer_DX9 before the comparison.
  EXPECT_EQ(crv::getFrameworkTimer(), static_cast<platform::FrameworkTimer*>(dynamic_cast<crv::Timer_DX9*>(timer)));
  EXPECT_EQ(platform::GetGlobalTimer(), crv::getFrameworkTimer());
  EXPECT_FALSE(crv::getFrameworkTimer()->IsStopped());
}

}  // namespace
