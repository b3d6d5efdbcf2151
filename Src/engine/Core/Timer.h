#pragma once
// crv::Timer: the engine's clock. It turns the sample framework's current time into real time,
// which always advances, and game time, which can be paused, scaled, stepped at a fixed rate,
// skipped and clamped. The frame updates it once, before anything else; the scene animates with
// game time, sound and statistics use real time. Times are seconds.
// Rules: main thread only. The one timer is getEngineTimer()'s crv::Timer_DX9 (Timer_DX9.h).
#include <memory>

namespace kv {
class Archive;
}
namespace platform {
class FrameworkTimer;
}

namespace crv {

class Timer {
 public:
  // The fixed run-time type name the class registry keys the class by.
  static constexpr const char* kTypeName = "class crv::Timer";

  virtual ~Timer() = default;

  // Stores the framework's current time, absolute time and elapsed time (under its lock).
  virtual void setFrameTimes(double time, double absoluteTime, float elapsedTime) = 0;
  virtual void setPaused(bool paused) = 0;
  // Accumulated game time.
  virtual float getGameTime() const = 0;
  // The game time step of the current frame.
  virtual float getFrameTime() const = 0;
  // Advances both time lines by one frame.
  virtual void update() = 0;
  // Accumulated real time.
  virtual float getRealTotalTime() const = 0;
  virtual float getTimeScale() const = 0;
  // Factor from real to game time; a negative scale is ignored.
  virtual void setTimeScale(float scale) = 0;
  // Frames per second of fixed stepping; 0 (or below) steps by the real frame times.
  virtual void setFixedFrameRate(int rate) = 0;
  // The fixed frame rate, 0 for real-time stepping.
  virtual int getFixedFrameRate() const = 0;
  // The framework's current time (under its lock).
  virtual float getAbsoluteTime() const = 0;
  // The limit of one frame's game time step at scale 1; 0 is none.
  virtual void setMaxFrameTime(float seconds) = 0;
  // Game time still to be swallowed by the coming frames grows by the seconds.
  virtual void addTimeSkip(float seconds) = 0;
  // Scale 1, no fixed rate, running, no skip, game time 0; the real times and the maximum stay.
  virtual void reset() = 0;
  virtual bool isPaused() const = 0;
  // Stop and start the framework's timer that the timer embeds.
  virtual void stopClock() = 0;
  virtual void startClock() = 0;
  // The persistent form; nothing of the base's own.
  virtual void serialize(kv::Archive& /*ar*/) {}
  // A copy of the whole timer, its embedded clock with it, and the restoration of one: a game's
  // load keeps a copy before it reads the saved timer and puts it back when the load fails, so
  // that no clock value of a damaged file stays. Null here; a copy of another kind is ignored.
  virtual std::unique_ptr<Timer> copy() const { return nullptr; }
  virtual void restore(const Timer& /*kept*/) {}
};

// The engine timer, made on the first call and destroyed at process exit.
Timer* getEngineTimer();
// The framework's timer embedded in the engine timer (the one the framework's global-timer
// accessor returns, so both share one clock); null when there is none.
platform::FrameworkTimer* getFrameworkTimer();

}  // namespace crv
