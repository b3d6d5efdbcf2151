/*
 * Splits the framework's time into a real and a game time line. An update reads the framework
 * clock once, derives the real step from it, then scales, skips and clamps that into the game
 * step. A function-local static holds the timer and installs it as the framework's global one.
 */
#include "engine/Core/Timer_DX9.h"

#include "platform/D3D9/FrameworkTimes.h"

namespace crv {

Timer_DX9::Timer_DX9() { Reset(); }

void Timer_DX9::setFrameTimes(double time, double absoluteTime, float elapsedTime) {
  platform::SetFrameworkTimes({time, absoluteTime, elapsedTime});
}

float Timer_DX9::getAbsoluteTime() const { return static_cast<float>(platform::GetFrameworkTime()); }

void Timer_DX9::setTimeScale(float scale) {
  if (scale >= 0.0f) m_timeScale = scale;
}

void Timer_DX9::update() {
  m_previousTime = m_currentTime;
  m_currentTime = static_cast<float>(platform::GetFrameworkTime());

  // At a fixed rate of 50 the real step is 0.02 too, however long the frame took. m_currentTime
  // still follows the clock, so going back to rate 0 causes no jump.
  m_realFrameTime = m_fixedFrameRate > 0 ? 1.0f / static_cast<float>(m_fixedFrameRate)
                                         : m_currentTime - m_previousTime;
  m_realTotalTime += m_realFrameTime;

  // The real time line has already moved on; a pending skip is kept until the pause ends.
  if (m_paused) {
    m_gameFrameTime = 0.0f;
    return;
  }
  m_gameFrameTime = m_timeScale * m_realFrameTime;

  // The skip comes before the limits, so a skip never lengthens a frame.
  if (m_timeSkip > 0.0f) {
    // A skip of 0.05 with steps of 0.02 swallows two frames whole, then shortens the third to
    // 0.01.
    if (m_timeSkip > m_gameFrameTime) {
      m_timeSkip -= m_gameFrameTime;
      m_gameFrameTime = 0.0f;
    } else {
      m_gameFrameTime -= m_timeSkip;
      m_timeSkip = 0.0f;
    }
  }
  // The frame limit holds at scale 1 only: slow motion and fast forward meet just the hard limit.
  if (m_maxFrameTime > 0.0f && m_gameFrameTime > m_maxFrameTime && m_timeScale == 1.0f) {
    m_gameFrameTime = m_maxFrameTime;
  }
  if (m_gameFrameTime > kHardFrameLimit) m_gameFrameTime = kHardFrameLimit;

  m_gameTime += m_gameFrameTime;
}

void Timer_DX9::restore(const Timer& kept) {
  const auto* same = dynamic_cast<const Timer_DX9*>(&kept);
  if (same == nullptr || same == this) return;
  *this = *same;
  double time = 0.0;
  double absoluteTime = 0.0;
  float elapsedTime = 0.0f;
  // The assignment restored the embedded clock only; the framework's stored frame times must be
  // set from it separately.
  GetTimeValues(time, absoluteTime, elapsedTime);
  setFrameTimes(time, absoluteTime, elapsedTime);
}

void Timer_DX9::reset() {
  m_timeScale = 1.0f;
  m_fixedFrameRate = 0;
  m_paused = false;
  m_timeSkip = 0.0f;
  m_gameTime = 0.0f;
  m_gameFrameTime = 0.0f;
}

namespace {

// The engine timer, installed as the framework's global timer for its whole life.
struct EngineTimer {
  EngineTimer() { platform::SetGlobalTimer(&timer); }
  ~EngineTimer() {
    // A different timer installed in the meantime stays in place.
    if (platform::GetGlobalTimer() == &timer) platform::SetGlobalTimer(nullptr);
  }
  Timer_DX9 timer;
};

EngineTimer& TheEngineTimer() {
  static EngineTimer engineTimer;
  return engineTimer;
}

}  // namespace

Timer* getEngineTimer() { return &TheEngineTimer().timer; }

platform::FrameworkTimer* getFrameworkTimer() { return &TheEngineTimer().timer; }

}  // namespace crv
