/*
 * Holds the latest frame's time values behind a lock and refreshes them from the global timer once
 * per step, so readers between steps see the same set.
 */
#include "platform/D3D9/FrameworkTimes.h"

#include <mutex>

#include "platform/D3D9/FrameworkTimer.h"

namespace platform {
namespace {

struct Times {
  std::recursive_mutex lock;
  FrameworkTimeValues values;
};

Times& State() {
  static Times times;
  return times;
}

}  // namespace

FrameworkTimeValues GetFrameworkTimes() {
  Times& state = State();
  std::lock_guard<std::recursive_mutex> hold(state.lock);
  return state.values;
}

void SetFrameworkTimes(const FrameworkTimeValues& values) {
  Times& state = State();
  std::lock_guard<std::recursive_mutex> hold(state.lock);
  state.values = values;
}

double GetFrameworkTime() {
  Times& state = State();
  std::lock_guard<std::recursive_mutex> hold(state.lock);
  return state.values.time;
}

bool StepFrameworkTimes() {
  FrameworkTimer* timer = GetGlobalTimer();
  // Without a timer the previously stored values stay in place.
  if (timer == nullptr) return false;
  // Filled completely before being stored under the lock, so a reader never gets a mix of two
  // frames.
  FrameworkTimeValues values;
  timer->GetTimeValues(values.time, values.absoluteTime, values.elapsedTime);
  SetFrameworkTimes(values);
  return true;
}

}  // namespace platform
