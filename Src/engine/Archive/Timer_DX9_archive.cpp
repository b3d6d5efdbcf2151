// The engine timer's archive form: an empty base part, the timer's own fields in declaration
// order, then the embedded clock. The clock's ticks are stored as they run in the saving process;
// the elapsed ticks since the clock's base follow last, and a load rebases the clock on them.
#include <limits>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Timer_DX9.h"

namespace crv {
namespace {

// The elapsed ticks converted to the clock's frequency: elapsed × current ÷ saved in 128 bits,
// kept within [0, 2^62] so that the clock's own differences cannot overflow whatever a file says.
int64_t ConvertTicks(int64_t elapsed, int64_t currentFrequency, int64_t savedFrequency) {
  constexpr __int128 kMost = static_cast<__int128>(1) << 62;
  const __int128 converted = static_cast<__int128>(elapsed) * currentFrequency / savedFrequency;
  if (converted < 0) return 0;
  return static_cast<int64_t>(converted > kMost ? kMost : converted);
}

int64_t SaturatedDifference(int64_t a, int64_t b) {
  const __int128 d = static_cast<__int128>(a) - b;
  if (d > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (d < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

}  // namespace

void Timer_DX9::serialize(kv::Archive& ar) {
  archive::baseClass<Timer>(ar, *this);
  archive::value(ar, m_currentTime);
  archive::value(ar, m_previousTime);
  archive::value(ar, m_realTotalTime);
  archive::value(ar, m_realFrameTime);
  archive::value(ar, m_gameTime);
  archive::value(ar, m_gameFrameTime);
  archive::value(ar, m_timeScale);
  archive::value(ar, m_fixedFrameRate);
  archive::value(ar, m_paused);
  archive::value(ar, m_maxFrameTime);
  archive::value(ar, m_timeSkip);

  // The embedded clock. Its counter is always the high-resolution one.
  State clock = GetState();
  bool performanceCounter = true;
  int64_t frequency = kTicksPerSecond;
  const int64_t now = CurrentTicks();
  int64_t elapsed = SaturatedDifference(now, clock.baseTime);
  archive::value(ar, performanceCounter);
  archive::value(ar, clock.stopped);
  archive::value(ar, frequency);
  archive::value(ar, clock.stopTime);
  archive::value(ar, clock.lastElapsedTime);
  archive::value(ar, clock.baseTime);
  archive::value(ar, elapsed);
  if (ar.IsSaving() || ar.Failed()) return;
  if (frequency <= 0) {
    ar.MarkFailed("crv::Timer_DX9::serialize", "the saved counter frequency is not above 0");
    return;
  }
  // The stored stop and elapsed-call ticks are readings of the saving process's clock: the clock
  // goes on from the saved moment instead, stopped there when it was stopped.
  clock.baseTime = now - ConvertTicks(elapsed, kTicksPerSecond, frequency);
  clock.stopTime = clock.stopped ? now : 0;
  clock.lastElapsedTime = now;
  SetState(clock);
  double time = 0.0;
  double absoluteTime = 0.0;
  float elapsedTime = 0.0f;
  GetTimeValues(time, absoluteTime, elapsedTime);
  setFrameTimes(time, absoluteTime, elapsedTime);
}

}  // namespace crv
