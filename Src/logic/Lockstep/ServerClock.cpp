/*
 * Supplies the server's time from one process-wide clock, which a replacement pointer overrides as
 * a whole, while a step source changes only the step seconds of the built-in clock.
 */
#include "logic/Lockstep/ServerClock.h"

#include <atomic>

#include "platform/System/MonotonicClock.h"
#include "platform/System/Sleep.h"

namespace logic {

namespace {

std::atomic<StepClockSource> g_stepSource{nullptr};

class MonotonicServerClock : public ServerClock {
 public:
  double RealSeconds() override { return static_cast<double>(platform::Microseconds()) * 1e-6; }
  double StepSeconds() override {
    // Loaded once, so that the pointer tested is the one called even if another thread swaps the
    // source meanwhile.
    const StepClockSource source = g_stepSource.load(std::memory_order_acquire);
    return source != nullptr ? source() : RealSeconds();
  }
  void Sleep(uint32_t milliseconds) override { platform::SleepMilliseconds(milliseconds); }
};

ServerClock* g_replacement = nullptr;

}  // namespace

ServerClock& GetServerClock() {
  static MonotonicServerClock own;
  return g_replacement != nullptr ? *g_replacement : own;
}

void SetServerClock(ServerClock* clock) { g_replacement = clock; }

void SetStepClockSource(StepClockSource source) { g_stepSource.store(source, std::memory_order_release); }

}  // namespace logic
