#pragma once
// The sample framework's high-resolution timer: a stoppable clock in seconds over the monotonic
// clock (platform/System/MonotonicClock.h, so tests can drive it), counting kTicksPerSecond ticks a
// second. A new timer is stopped at tick 0; Reset starts it from the present.
// Rules: one thread at a time (the main thread); no lock of its own.
#include <cstdint>

namespace platform {

class FrameworkTimer {
 public:
  static constexpr int64_t kTicksPerSecond = 1'000'000;

  FrameworkTimer() = default;
  virtual ~FrameworkTimer() = default;

  // Starts from the present: time 0, running.
  void Reset();
  // Runs on from where Stop left it (the stopped span does not count); nothing while running.
  void Start();
  // Holds the time; nothing while stopped.
  void Stop();
  // Moves a stopped timer on by a tenth of a second.
  void Advance();

  // Seconds since the clock's start, whether stopped or not.
  double GetAbsoluteTime() const;
  // Seconds the timer ran since its Reset.
  double GetTime() const;
  // Seconds since the previous call (or Reset, Start, Stop); never negative.
  float GetElapsedTime();
  // The three values of one clock reading: time, absolute time and elapsed time, as above.
  void GetTimeValues(double& time, double& absoluteTime, float& elapsedTime);
  bool IsStopped() const { return m_stopped; }

  // The clock's reading in ticks (kTicksPerSecond a second), as the timer's own fields hold them.
  static int64_t CurrentTicks();
  // The fields a saved timer keeps, and their restoration (the engine timer's archive form).
  struct State {
    bool stopped = true;
    int64_t stopTime = 0;
    int64_t lastElapsedTime = 0;
    int64_t baseTime = 0;
  };
  State GetState() const { return {m_stopped, m_stopTime, m_lastElapsedTime, m_baseTime}; }
  void SetState(const State& state) {
    m_stopped = state.stopped;
    m_stopTime = state.stopTime;
    m_lastElapsedTime = state.lastElapsedTime;
    m_baseTime = state.baseTime;
  }

 private:
  // The present in ticks, or the stop tick while stopped.
  int64_t AdjustedNow(int64_t now) const { return m_stopped ? m_stopTime : now; }

  bool m_stopped = true;
  int64_t m_stopTime = 0;
  int64_t m_lastElapsedTime = 0;
  int64_t m_baseTime = 0;
};

// The framework's global-timer accessor: the timer the engine installed (its engine timer's
// embedded one, so framework and engine share one clock), or null before that. Main thread.
FrameworkTimer* GetGlobalTimer();
// Installs the global timer; null removes it. The owner removes it before the timer is destroyed.
void SetGlobalTimer(FrameworkTimer* timer);

}  // namespace platform
