#pragma once
// A server clock the test moves on: both clocks read the same seconds, a sleep moves them on, and
// the clock is in force for the object's life.
#include <cstdint>

#include "logic/Lockstep/ServerClock.h"

namespace test {

class SteppedClock : public logic::ServerClock {
 public:
  SteppedClock() { logic::SetServerClock(this); }
  ~SteppedClock() override { logic::SetServerClock(nullptr); }
  double RealSeconds() override { return seconds; }
  double StepSeconds() override { return seconds; }
  void Sleep(uint32_t milliseconds) override { seconds += milliseconds / 1000.0; }
  double seconds = 50.0;
};

}  // namespace test
