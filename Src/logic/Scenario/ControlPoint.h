#pragma once
// The control points of a mission: logic::ControlPointInfo, a point's description as the scenario
// gives it (data type "ControlPointInfo"), and logic::ControlPoint, its state while the battle
// runs, which owns the description.
// Saved form: ControlPointInfo "id", "combatant", "point", "radius", "maxResource",
// "moneyPerSecond", "primaryBonus", "name", "description", "reinforcement"; ControlPoint
// "usedResources", "capturedCnt", "owner", "moneyPerSecond", "maxResource", "units",
// "capturedInfo" ("destCombat", "direction", "percent"), "isHide", "Owner(info)", "isObjective",
// "objectiveID".
// Rules: logic thread only; owned by the scenario tracker.
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "logic/Core/PointT.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

struct ControlPointInfo {
  static constexpr const char* kTypeName = "class logic::ControlPointInfo";
  // The data type's name in the data manager.
  static constexpr const char16_t* kDataTypeName = u"ControlPointInfo";

  int32_t id = -1;
  int32_t combatant = -1;  // initial owner; -1 none
  common::PointT<float> point{-10000.0f, -10000.0f};
  float radius = 1.0f;
  float maxResource = 0.0f;
  float moneyPerSecond = 0.0f;
  int32_t primaryBonus = 0;  // paid to the first owner that captures it
  kv::kvString name;
  kv::kvString description;
  // Company prototype names that holding the point makes purchasable; filled by the set-up.
  std::set<kv::kvString> reinforcement;

  void Serialize(kv::Archive& ar);
};

// Whether the data type "ControlPointInfo" is registered (it is, by a static initialiser).
bool ControlPointInfoTypeRegistered();

// Capture progress of a point.
struct CaptureInfo {
  static constexpr const char* kTypeName = "struct logic::CaptureInfo";
  int32_t destCombat = -1;
  int32_t direction = 0;
  float percent = 0.0f;

  void Serialize(kv::Archive& ar);
};

struct ControlPoint {
  static constexpr const char* kTypeName = "class logic::ControlPoint";

  ControlPoint() = default;
  // The point as the set-up makes it from its description, which it takes over.
  explicit ControlPoint(std::unique_ptr<ControlPointInfo> description);

  // The description's id; -1 without one.
  int32_t GetId() const { return info ? info->id : -1; }
  // maxResource - usedResources.
  float GetRemainingResources() const { return maxResource - usedResources; }

  int32_t objectiveID = -1;  // the objective the point is marked for; -1 none
  float usedResources = 0.0f;
  int32_t capturedCnt = 0;
  int32_t owner = -1;
  float moneyPerSecond = 0.0f;
  float maxResource = 0.0f;
  // Presence of each side in the circle during the current tick, by side key. Ordered, so that
  // it is written in ascending key order on every client.
  std::map<int32_t, int32_t> units;
  CaptureInfo capturedInfo;
  bool isHide = false;       // hidden points take no part in capture and income
  bool isObjective = false;  // marked as the target of an opened objective
  std::unique_ptr<ControlPointInfo> info;  // null only when a saved game stored none

  void Serialize(kv::Archive& ar);
};

}  // namespace logic
