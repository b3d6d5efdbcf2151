#include "logic/Lockstep/ServerClock.h"

#include "platform/System/MonotonicClock.h"
#include "platform/System/Sleep.h"

namespace logic {

namespace {

class MonotonicServerClock : public ServerClock {
 public:
  double RealSeconds() override { return static_cast<double>(platform::Microseconds()) * 1e-6; }
  double StepSeconds() override { return RealSeconds(); }
  void Sleep(uint32_t milliseconds) override { platform::SleepMilliseconds(milliseconds); }
};

ServerClock* g_replacement = nullptr;

}  // namespace

ServerClock& GetServerClock() {
  static MonotonicServerClock own;
  return g_replacement != nullptr ? *g_replacement : own;
}

void SetServerClock(ServerClock* clock) { g_replacement = clock; }

}  // namespace logic
