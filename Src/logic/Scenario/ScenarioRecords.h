#pragma once
// The scenario tracker's records held by value: the objectives (logic::MissionObjectiveInfo), the
// reinforcement points of a side (logic::ReinforcementPoint) and the per-race texts of the
// purchase alerts (logic::RaceTHeadInfo).
// Saved forms: MissionObjectiveInfo "state", "type", "timer", "timerLuaFunction", "isTimerPause",
// "description" (its attached control points are not saved); ReinforcementPoint "id",
// "isEnable", "point", "cmdCount", "lastBuyTime"; RaceTHeadInfo "headTexture",
// "artilleryAllert", "aviationAllert".
// Rules: logic thread only.
#include <cstdint>
#include <set>

#include "logic/Core/PointT.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

// The objective states of the script API.
inline constexpr int32_t MOB_STATE_COMPLETED = 1;
inline constexpr int32_t MOB_STATE_FAIL = 2;
inline constexpr int32_t MOB_STATE_OPENED = 3;
inline constexpr int32_t MOB_STATE_NOT_OPENED = 4;

struct MissionObjectiveInfo {
  static constexpr const char* kTypeName = "class logic::MissionObjectiveInfo";
  // A timer that does not run.
  static constexpr int32_t kNoTimer = -1;

  int32_t state = 0;
  int32_t type = 0;
  int32_t timer = 0;               // milliseconds of game time left; kNoTimer when none runs
  kv::kvString timerLuaFunction;   // global script function called at expiry; empty: none
  bool isTimerPause = false;
  std::set<int32_t> controlPoints; // derived from the scenario, not saved: the attached points
  kv::kvString description;

  void Serialize(kv::Archive& ar);
};

struct ReinforcementPoint {
  static constexpr const char* kTypeName = "class logic::ReinforcementPoint";

  int32_t id = 0;  // two points may share one
  bool isEnable = true;
  common::PointT<float> point;
  int32_t cmdCount = 0;     // purchases waiting for the point
  int32_t lastBuyTime = 0;  // game time of the last purchase it served

  void Serialize(kv::Archive& ar);
};

struct RaceTHeadInfo {
  static constexpr const char* kTypeName = "struct logic::RaceTHeadInfo";

  kv::kvString headTexture;
  kv::kvString artilleryAllert;
  kv::kvString aviationAllert;

  void Serialize(kv::Archive& ar);
};

}  // namespace logic
