#pragma once
// app::FancyManeuver: the record of one cinematic camera move: where its data comes from, how
// fast or how long it runs, how it attaches to its target and the two tracking values derived
// from that (TrackingModes::Resolve). Scripted camera objects extend it (MOBCameraManeuver).
// Its own keys from a Lua table come with the cinematic camera; until then InitFancyValue logs
// every key it is given and changes nothing.
// Rules: main or logic thread, whichever owns the record; no locks. Copies are plain values.
#include <cstdint>

#include "zorez/Text/kvString.h"
#include "zorez/Text/kvVariant.h"

namespace app {

class FancyManeuver {
 public:
  // The algorithm ids (tracking modes) of the moves.
  static constexpr int32_t kTrajectoryFree = 1;     // along a trajectory, no unit
  static constexpr int32_t kStatic = 2;             // to a pose of a transform file
  static constexpr int32_t kTrajectoryTracking = 3;  // along a trajectory, tracking a unit

  FancyManeuver() = default;
  FancyManeuver(const FancyManeuver&) = default;
  FancyManeuver& operator=(const FancyManeuver&) = default;
  virtual ~FancyManeuver() = default;

  // One key of the cinematic camera's own maneuver table: logged as not understood
  // ("app::FancyManeuver::InitFancyValue: unknown parameter - '%s'") and ignored.
  virtual void InitFancyValue(const char* key, const kv::variant& value);

  float preSpeed = 1000000.0f;    // speed before the move proper
  kv::kvString dataFileName;      // transform or trajectory file of the move
  int32_t algType = 0;            // tracking mode, set before the move's algorithm is made
  float mainSpeed = 0.0f;         // move speed; -1 when the move is timed
  float accomplishingTime = 0.0f;  // move duration in seconds; -1 when the move has a speed
  int32_t attachType = 0;         // 0, 1 or 2
  int32_t trackingFirst = 0;      // derived from algType and attachType
  int32_t trackingSecond = 0;
};

}  // namespace app
