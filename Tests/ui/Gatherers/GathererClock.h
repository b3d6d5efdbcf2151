#pragma once
// The engine timer's unscaled clock, which the executer reads, set by the test: a fresh timer at
// 0 on the main thread, moved to a given reading of the framework times.
#include "app/Hooks/AppTime.h"
#include "engine/Core/Timer.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "tests/engine/Core/FreshEngineTimer.h"

namespace gatherer_test {

class TestClock {
 public:
  TestClock() {
    AppUseEngineTimer(true);
    test::StartFreshEngineTimer();
  }
  ~TestClock() {
    test::StartFreshEngineTimer();
    AppUseEngineTimer(false);
  }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  // The unscaled total becomes `seconds` (the clock only moves forward).
  void Set(double seconds) {
    platform::SetFrameworkTimes({seconds, seconds, 0.0f});
    crv::getEngineTimer()->update();
  }
};

}  // namespace gatherer_test
