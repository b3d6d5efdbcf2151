/*
 * Measures running time as the distance from a base tick to the present, or to the stop tick while
 * stopped. Restarting moves the base forward instead of adding up spans. Both elapsed-time readers
 * share one last-read tick, so a call to either uses up the step.
 */
#include "platform/D3D9/FrameworkTimer.h"

#include "platform/System/MonotonicClock.h"

namespace platform {
namespace {

int64_t NowTicks() {
  // Microseconds are the timer's ticks; the monotonic clock will not reach 2^63 of them.
  static_assert(FrameworkTimer::kTicksPerSecond == 1'000'000);
  return static_cast<int64_t>(Microseconds());
}

constexpr double kSecondsPerTick = 1.0 / static_cast<double>(FrameworkTimer::kTicksPerSecond);

FrameworkTimer* g_globalTimer = nullptr;

}  // namespace

void FrameworkTimer::Reset() {
  const int64_t now = NowTicks();
  m_baseTime = now;
  m_lastElapsedTime = now;
  m_stopTime = 0;
  m_stopped = false;
}

void FrameworkTimer::Start() {
  const int64_t now = NowTicks();
  // Example: reset at tick 1,000,000, stopped at 3,000,000 and started at 8,000,000, the base
  // becomes 6,000,000 and the time reads 2 seconds, as it did at the stop.
  if (m_stopped) m_baseTime += now - m_stopTime;
  m_stopTime = 0;
  m_lastElapsedTime = now;
  m_stopped = false;
}

void FrameworkTimer::Stop() {
  // Keeps the first stop tick; taking a new one would count the stopped span as running time.
  if (m_stopped) return;
  const int64_t now = NowTicks();
  m_stopTime = now;
  m_lastElapsedTime = now;
  m_stopped = true;
}

void FrameworkTimer::Advance() {
  // Adds 100,000 ticks, so the next elapsed reading is 0.1 seconds if the timer stays stopped.
  if (m_stopped) m_stopTime += kTicksPerSecond / 10;
}

double FrameworkTimer::GetAbsoluteTime() const { return static_cast<double>(NowTicks()) * kSecondsPerTick; }

double FrameworkTimer::GetTime() const {
  return static_cast<double>(AdjustedNow(NowTicks()) - m_baseTime) * kSecondsPerTick;
}

float FrameworkTimer::GetElapsedTime() {
  const int64_t now = AdjustedNow(NowTicks());
  const int64_t elapsed = now - m_lastElapsedTime;
  m_lastElapsedTime = now;
  return elapsed > 0 ? static_cast<float>(static_cast<double>(elapsed) * kSecondsPerTick) : 0.0f;
}

void FrameworkTimer::GetTimeValues(double& time, double& absoluteTime, float& elapsedTime) {
  // Read once, so that all three values describe the same instant.
  const int64_t now = NowTicks();
  const int64_t adjusted = AdjustedNow(now);
  const int64_t elapsed = adjusted - m_lastElapsedTime;
  m_lastElapsedTime = adjusted;
  time = static_cast<double>(adjusted - m_baseTime) * kSecondsPerTick;
  absoluteTime = static_cast<double>(now) * kSecondsPerTick;
  elapsedTime = elapsed > 0 ? static_cast<float>(static_cast<double>(elapsed) * kSecondsPerTick) : 0.0f;
}

int64_t FrameworkTimer::CurrentTicks() { return NowTicks(); }

FrameworkTimer* GetGlobalTimer() { return g_globalTimer; }
void SetGlobalTimer(FrameworkTimer* timer) { g_globalTimer = timer; }

}  // namespace platform
