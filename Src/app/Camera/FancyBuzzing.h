#pragma once
// app::FancyBuzzing: one flight of the cinematic camera through a maneuver (app/Camera/
// FancyManeuver.h): started with the maneuver and what it follows, it moves the engine camera at
// each Update and ends at its end time, on a clock of its own (app::FancyBuzzingTimeInterface:
// game time, or the wall clock for scenes played in a pause). Scripted scenes make one through
// the factory (app/Camera/FancyBuzzingFactory.h) to fly their camera maneuvers and to learn where
// the camera will be when a maneuver ends.
// Rules: main thread while it flies; a scene played in a pause starts one on the logic thread
// only to ask for its final pose. The clock reads the readings published for the frame there.
#include <cstdint>
#include <vector>

#include "engine/Math/crvMatrix.h"
#include "zorez/Text/kvString.h"

namespace app {

class FancyManeuver;

// Something a flight follows: the units (by their logic ids) or the map points of an event.
struct FancyEventOccurrence {
  struct Point {
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
  };
  int32_t type = -1;  // the event type; -1 none
  std::vector<Point> points;
  std::vector<int32_t> unitIds;
  bool enemy = false;  // the unit belongs to an enemy of the local player
  kv::kvString prototype;
};

class FancyBuzzingTimeInterface {
 public:
  // Seconds on the chosen clock: the wall clock (the engine's unscaled total) or game time.
  float GetTime() const;
  void SetWallClock(bool wallClock) { m_bWallClock = wallClock; }
  bool IsWallClock() const { return m_bWallClock; }

 private:
  bool m_bWallClock = false;
};

class FancyBuzzing : public FancyBuzzingTimeInterface {
 public:
  virtual ~FancyBuzzing() = default;
  // The algorithm id (FancyBuzzingFactory).
  virtual int32_t GetType() const = 0;
  // One step: moves the engine camera.
  virtual void Update() = 0;
  // Begins the flight of the maneuver on the target; the start time is the clock's now.
  virtual void Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) = 0;
  // Seconds from the start to the end.
  virtual float GetDuration() const = 0;
  // The start time plus the duration, on the clock.
  virtual float GetEndTime() const { return m_fStartTime + GetDuration(); }
  // The camera transformation the flight ends at.
  virtual void GetFinalTransform(crvMat34& out) const = 0;

 protected:
  float m_fStartTime = 0.0f;
};

}  // namespace app
