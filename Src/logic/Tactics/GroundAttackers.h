#pragma once
// The squads that fire at a point on the ground rather than at units, for the attack-ground task
// forces. Both aim only the units that already stand at their formation place; the task force's
// movers bring them there.
// - AttackerGround: every 500 ms, every weapon of every arrived unit aims at the point; artillery
//   pulls its first weapon's point onto the nearest spot of the line that its range band reaches.
// - SingleGroundAttacker: one salvo per unit (rocket units under the "Rocket_Attack" modifier,
//   reverted on Stop); finished once every unit has fired since Prepare.
// Rules: logic thread only, inside the evaluation queue; units by id, looked up at each use.
#include <cstdint>
#include <map>

#include "logic/Core/PointT.h"
#include "logic/Tactics/SquadBase.h"

namespace logic {
class Unit;
}  // namespace logic

namespace logic::squad {

class AttackerGround : public SquadBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::AttackerGround";
  static constexpr int32_t kPeriod = 500;

  // "BaseClass<_base_class>(*this)" (the squad part), "m_TargetPoint". Loading fails on a point
  // that is not finite.
  void Serialize(kv::Archive& ar) override;
  int32_t GetPeriod() const override { return kPeriod; }
  void Step(CombatState&) override;
  void Prepare() override;
  // Clears the weapon records of every unit, so that none keeps firing at the point.
  void Stop() override;

  // Aims every weapon of each unit standing at its traffic destination point (|dx| + |dy| below
  // 0.025) at m_TargetPoint; targetID is left as it is. For artillery (unit class bit 20) outside
  // its first weapon's range band, that weapon aims on the line toward the point at min_range +
  // 0.1 or max_range - 0.1 from the unit, whichever the distance passes.
  void SetGroundTargets();

  common::PointT<float> m_TargetPoint;  // set by the task force before the squad starts
};

class SingleGroundAttacker : public AttackerGround {
 public:
  static constexpr const char* kTypeName = "class logic::squad::SingleGroundAttacker";

  // "BaseClass<_base_class>(*this)" (the AttackerGround part), "m_UnitLastShot".
  void Serialize(kv::Archive& ar) override;
  // Nothing once finished; otherwise SetSalvoTargets.
  void Step(CombatState&) override;
  // Records each unit's next salvo time, puts rocket units under "Rocket_Attack", then aims.
  void Prepare() override;
  // The AttackerGround stop, then "Rocket_Attack" reverted on every rocket unit.
  void Stop() override;
  // Every existing unit has fired its salvo record since Prepare (true without units).
  bool IsFinished() const override;

  // Aims every weapon of each unit standing at its traffic destination (point and heading) at
  // m_TargetPoint, then clears the salvo record of a unit that has fired it since Prepare, so that
  // it fires once. A unit without its salvo record is left alone.
  void SetSalvoTargets();

  std::map<int32_t, int32_t> m_UnitLastShot;  // unit id -> its salvo record's nextShotTime at Prepare
};

}  // namespace logic::squad
