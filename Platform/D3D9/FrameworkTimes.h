#pragma once
// The sample framework's frame times: the current time, the absolute time and the last frame's
// elapsed time, which the framework's frame loop takes from its global timer once per frame and
// the engine timer reads. Every read and write holds the framework's lock (a recursive mutex: the
// framework's callbacks re-enter it), so any thread may read them.
namespace platform {

struct FrameworkTimeValues {
  double time = 0.0;          // seconds the framework's timer ran
  double absoluteTime = 0.0;  // seconds since the clock's start
  float elapsedTime = 0.0f;   // seconds of the last frame
};

FrameworkTimeValues GetFrameworkTimes();
void SetFrameworkTimes(const FrameworkTimeValues& values);
// The current time alone.
double GetFrameworkTime();

// The frame loop's time step: the global timer's values of one clock reading become the framework's
// frame times. False, and nothing changes, without a global timer (FrameworkTimer.h).
bool StepFrameworkTimes();

}  // namespace platform
