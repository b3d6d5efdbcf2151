#pragma once
// logic::WeaponData: what one weapon slot of a unit is doing: its target, its aim, its burst and
// its timing. A unit keeps one per weapon slot of its prototype (Unit::m_WeaponsData, indexed by
// the mount's weaponID); the weapon rules read and advance it every weapon update.
// Rules: a plain value of its unit, logic thread only.
#include <cstdint>

#include "logic/Core/PointT.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class WeaponSetInfo;
class UnitWeaponInfo;

// A point that stands for "no point" in shots and weapon records.
inline constexpr common::PointT<float> kNoPoint{-10000.0f, -10000.0f};
// Whether the point stands for "no point" (|x + 10000| + |y + 10000| < 0.025).
bool IsNoPoint(const common::PointT<float>& point);

struct WeaponData {
  static constexpr const char* kTypeName = "struct logic::WeaponData";

  int32_t iShotInBurst = -1;                // the current shot of the burst; -1 outside a burst
  common::PointT<float> targetPoint = kNoPoint;  // where the weapon aims
  float hAngle = 0.0f;                      // its angle relative to its mount, radians
  int32_t nextShotTime = 0;                 // game ms of the earliest next shot
  int32_t lastShotTime = 0;                 // game ms of the last shot
  int32_t lastTargetSet = 0;                // game ms the target was last chosen
  float chanceToHit = 0.0f;                 // the hit accumulator
  int32_t startCountdownTime = 0;           // game ms the countdown to firing began
  const WeaponSetInfo* pWeaponSet = nullptr;  // the mount of this slot (owned by the prototype)
  int32_t targetID = -1;                    // the unit aimed at; -1 none

  // "Cross(pWeaponSet)", "targetID", "iShotInBurst", "targetPoint", "hAngle", "nextShotTime",
  // "lastShotTime", "startCountdownTime", "chanceToHit", "lastTargetSet".
  void Serialize(kv::Archive& ar);
};

// The weapon prototype of a record's weapon set; the dummy weapon when it has none.
const UnitWeaponInfo& WeaponOf(const WeaponData& record);

}  // namespace logic
