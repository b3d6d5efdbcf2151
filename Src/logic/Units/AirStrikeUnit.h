#pragma once
// logic::AirStrikeUnit: an aircraft of an air strike or a paratroop drop. The support commands
// create it; the air-support task forces and their movers fly it along its tracker and choose
// what it attacks. It keeps where it is sent, its place in the formation, the span of its run
// (which limits how fast the mover may shift its point of origin) and, when shot down, falls to a
// crash point near it: the crash hurts what lies there and leaves a wreck.
// Created by class name through kv::PatternFactory<logic::Unit> ("logic::AirStrikeUnit" and
// "class logic::AirStrikeUnit").
// Rules: logic thread only.
#include <cstdint>
#include <memory>

#include "logic/Core/PointT.h"
#include "logic/Tactics/LTracker.h"
#include "logic/Units/Unit.h"

namespace kv {
class kvDMNode;
}  // namespace kv

namespace logic {

// The item of the flight preferences ("preferences/aircrafts/trajectories", the item whose
// prototype is the company prototype's name), or null.
kv::kvDMNode* FindTrajectoryItem(const kv::kvString& companyPrototype);

class AirStrikeUnit : public Unit {
 public:
  static constexpr const char* kTypeName = "class logic::AirStrikeUnit";
  // How many crash points a shot-down aircraft draws before it tries them.
  static constexpr int32_t kCrashCandidates = 20;
  // The weapon whose splash a crash deals.
  static constexpr const char16_t* kCrashWeapon = u"AIRPLANE_DESTROYER";
  // The unit prototype whose wreck stands in for a prototype without one.
  static constexpr const char16_t* kFallbackWreckPrototype = u"Tiger";

  AirStrikeUnit() = default;
  ~AirStrikeUnit() override = default;

  // "BaseClass<Unit>(*this)", "m_pTracker", "m_priority", "m_targetPosition", "m_formationPoint",
  // "m_startTime", "m_finishTime", "m_forceFallingPlace".
  void Serialize(kv::Archive& ar) override;
  // Takes the hit like any unit; a death brings the aircraft down at a crash point (its forced
  // falling place when set), makes the crash shot that leaves its wreck when the point lies on
  // the map, and shows the fall when it has a tracker.
  bool ApplyDamage(int32_t damage, const DamageData* shot, bool force) override;

  // Frees the current tracker and keeps the new one (may be null).
  void setTracker(std::unique_ptr<LTracker> tracker) { m_pTracker = std::move(tracker); }
  LTracker* getTracker() const { return m_pTracker.get(); }

  // How fast the mover may shift the aircraft's point of origin in that direction now: from the
  // console variable max at m_startTime falling linearly to min at m_finishTime; 0 while the run
  // has not started (m_startTime INT32_MAX) and after it ends; max for a run that starts and ends
  // at once.
  float getForwardSpeedOfOrigin() const;
  float getBackwardSpeedOfOrigin() const;
  float getSidewaysSpeedOfOrigin() const;

  // Whether it pursues targets on its own: only with "use_assault_airstrike" on and when the
  // trajectory item of its company's prototype says "is_pursuer".
  bool isPursuer() const;

  std::unique_ptr<LTracker> m_pTracker;    // the tracker it flies with; may be none
  float m_priority = 0.5f;                 // its weight for the air-strike rules and squads
  common::PointT<float> m_targetPosition = {-10000.0f, -10000.0f};     // the point it is sent to
  common::PointT<float> m_formationPoint = {0.0f, 0.0f};               // its point in its formation
  common::PointT<float> m_forceFallingPlace = {-10000.0f, -10000.0f};  // when set, where it falls
  int32_t m_startTime = INT32_MAX;         // game ms its run starts; INT32_MAX: not started
  int32_t m_finishTime = INT32_MAX;        // game ms its run ends

 private:
  float speedOfOrigin(float max, float min) const;
};

}  // namespace logic
