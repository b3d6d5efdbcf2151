#pragma once
// app::FancyManeuver: the record of one cinematic camera move: which flight algorithm flies it,
// how fast or how long, where its camera data comes from, what it attaches to and follows, which
// units it suits and which move follows it. The cinematic camera reads its maneuvers from the
// data tree (data type "FancyManeuver"); scripted camera objects extend it (MOBCameraManeuver).
// Rules: main or logic thread, whichever owns the record; no locks. Copies are plain values.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/Text/kvVariant.h"

namespace app {

class FancyManeuver {
 public:
  // The flight algorithms (algType; the factory's ids).
  static constexpr int32_t kOff = 0;
  static constexpr int32_t kAlongTrajectory = 1;
  static constexpr int32_t kClosingUp = 2;
  static constexpr int32_t kOverForces = 3;
  static constexpr int32_t kHorizontal = 4;
  // What the camera attaches to (attachKind).
  static constexpr int32_t kAttachNone = 0;
  static constexpr int32_t kAttachUnit = 1;
  static constexpr int32_t kAttachWeapon = 2;
  static constexpr int32_t kAttachMap = 3;
  // Which motions of the target it follows (followFlags).
  static constexpr int32_t kFollowPoint = 1;
  static constexpr int32_t kFollowAngle = 2;

  FancyManeuver() = default;
  FancyManeuver(const FancyManeuver&) = default;
  FancyManeuver& operator=(const FancyManeuver&) = default;
  virtual ~FancyManeuver() = default;

  // One key of a script's table that no derived record took: logged as not understood
  // ("app::FancyManeuver::InitFancyValue: unknown parameter - '%s'") and ignored.
  virtual void InitFancyValue(const char* key, const kv::variant& value);

  // Reads attachingType ("UNIT", "WEAPON" or "MAP", then up to ten of "POINT" and "ANGLE",
  // separated by ':', ',', ';' or ' ') into attachKind and followFlags; an algType of 0 becomes 3
  // (over the forces). false for an unknown word, and for algType 0 without an attaching type.
  bool ParseAttachingType();
  // Reads params (words separated by ';', ':', ',' or ' '): "ENEMY" and "ALLY" set their flags,
  // a word for which isPrototype answers true joins the prototype set, any other word is logged
  // ("FancyManeuver::ParseParamsStr: Unknown maneuver parameter - %s.") and skipped. Always true.
  bool ParseParamsStr(const std::function<bool(const kv::kvString&)>& isPrototype);

  // The data's attributes, in the order the data type lists them.
  kv::kvString name;
  kv::kvString description;
  int32_t algType = kOff;
  float preSpeed = 0.0f;           // approach speed; 0 flies no approach
  kv::kvString attachingType;
  kv::kvString params;
  float mainSpeed = 0.0f;          // trajectories: length / mainSpeed is their duration; levelling speed
  float accomplishingTime = 0.0f;  // seconds: a trajectory's duration without a speed; closing up's stay
  kv::kvString dataFileName;       // camera data file of the move
  kv::kvString nextManeuver;       // move that follows this one on the same target

  // Derived when the data is read (scenes: TrackingModes::Resolve).
  int32_t attachKind = kAttachNone;
  int32_t followFlags = 0;
  int32_t attachType = 0;  // the scenes' tracking sub-type: 0, 1 unit or 2 weapon
  std::set<kv::kvString> prototypes;  // unit prototypes the move suits; empty: every one
  bool enemy = false;
  bool ally = false;
};

// A maneuver an event suits: weight 0 marks a default maneuver of the event; any other weight only
// lets the maneuver take part in the drawing.
struct SuitableManeuverRef {
  kv::kvString name;
  float weight = -1.0f;
};

// What the cinematic camera does with one event type (data type "FancyGameEvent").
struct FancyGameEvent {
  int32_t type = -1;
  float weight = -1.0f;   // how strongly occurrences of the type compete for the camera
  int32_t deckPosition = -1;  // cards drawn from the shuffled references; -1 not shuffled yet
  std::vector<SuitableManeuverRef> maneuversRef;
};

// Registers the data types "SuitableManeuverRef", "FancyGameEvent" and "FancyManeuver" and the
// named constants of the cinematic camera (event types "GIIT_*", algorithms "FBT_*", attachment
// targets "TAT_*"). Once per process; later calls do nothing.
void RegisterFancyCameraData();

}  // namespace app
