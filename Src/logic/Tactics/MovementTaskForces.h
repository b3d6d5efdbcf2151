#pragma once
// The movement task forces: they put a group's companies at the places of a formation layout.
// - MovementBase (abstract): the destination layout; gives every company an attacker and then a
//   mover, and every 300 ms switches each unit between its fast and its combat states.
// - Movement: the movement order: waypoints, a speed limit, the preferred driving direction and a
//   marching shape; keeps its movers at the column's common speed, erases passed waypoints from
//   the order and takes over the running movers of an equal movement.
// - Default: hold the places of the layout; never completes its order.
// - Rotate: turn every unit in place to one direction.
// The attack task forces derive from Movement. Registered by their bare class names.
// Rules: logic thread only; companies and units by id, looked up at each use.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Orders/Layout.h"
#include "logic/Tactics/TaskForce.h"
#include "zorez/Text/kvString.h"

namespace logic {
class Company;
class Shape;
}  // namespace logic

namespace logic::order {
class OrderBase;
}  // namespace logic::order

namespace logic::squad {
class Mover;
}  // namespace logic::squad

namespace logic::taskforce {

class MovementBase : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::MovementBase";
  static constexpr int32_t kPeriod = 300;

  // "BaseClass<TaskForce>(*this)", "m_Destination", "m_bIgnoreEnemies", "m_MovingUnits".
  void Serialize(kv::Archive& ar) override;
  // For every existing company in order: CreateAttackerSquad, then CreateMoverSquad; then raises
  // "CS::Group::OrderChange".
  void Start() override;
  int32_t GetPeriod() override { return kPeriod; }
  // The unit state selection (SelectUnitStates).
  void Step(CombatState& state) override;
  // The base split; the result gets the whole destination and the ignore-enemies flag.
  std::unique_ptr<TaskForce> Split(const std::vector<int32_t>& companyIDs) override;
  // A mover of all the company's units to its shape in m_Destination, along [company centre,
  // shape anchor]; none when the layout has no shape for the company.
  virtual void CreateMoverSquad(const Company& company);
  // Unless enemies are ignored, an AttackerSimple with all the company's units.
  virtual void CreateAttackerSquad(const Company& company);

  // Requires for every unit of the existing companies the state the table gives for (in combat
  // and enemies not ignored, infantry, moving): fastest or first state out of combat, firepower
  // states in combat (value 4 for standing infantry).
  void SelectUnitStates();
  // The chooser and value of the state table for one unit.
  static StateChooser ChooseState(bool inCombat, bool infantry, bool moving, int32_t& value);

  Layout m_Destination;               // the formation to reach, a shape per company
  bool m_bIgnoreEnemies = false;      // carry the order out without engaging enemies on the way
  std::list<int32_t> m_MovingUnits;   // units on their way, not yet handed to their attacker
};

class Movement : public MovementBase {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Movement";
  // The largest float: no speed limit.
  static constexpr float kNoSpeedLimit = 3.4028235e38f;

  // "BaseClass<MovementBase>(*this)", "m_bPreferBackward", "m_nForcedMoverFlags", "m_sTempShape",
  // "m_IntermediatePoints", "m_fSpeedLimit", "m_bIgnoreCommonSpeed".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Movement>(); }
  // The movement start, then ApplyCommonSpeed.
  void Start() override;
  // ApplyCommonSpeed, the unit state selection, then moving units that arrived join their
  // company's attacker.
  void Step(CombatState& state) override;
  // Same class and equal m_bPreferBackward, m_sTempShape, m_nForcedMoverFlags, m_bIgnoreEnemies,
  // as many intermediate points each within 0.025 (|dx| + |dy|), and equal destinations. The
  // speed limit and m_bIgnoreCommonSpeed are not compared.
  bool isSameType(const TaskForce* other) const override;
  // Erases passed waypoints from the movement order; marks a company complete when its mover has
  // finished (a company without a mover has no place to reach and counts as complete).
  void UpdateOrderCompletion() override;
  // Also drops the company's moving units.
  void RemoveCompany(int32_t companyID) override;
  // Takes the running movers of an equal previous Movement, so that their units go on along
  // their present paths.
  void TakeOver(TaskForce* previous) override;
  // The moved companies keep their moving units and the movement parameters; the result has no
  // speed limit and uses the common speed.
  std::unique_ptr<TaskForce> Split(const std::vector<int32_t>& companyIDs) override;
  // The base text, then ",\n destination: x,y \n Enemies:".
  kv::kvString& GetDebugName(kv::kvString& out) const override;
  // As the base mover, through the intermediate points, with the flags, the backward preference
  // and the marching shape.
  void CreateMoverSquad(const Company& company) override;
  // Always an AttackerSimple; with enemies ignored it starts without units and the company's
  // units wait in m_MovingUnits until they arrive.
  void CreateAttackerSquad(const Company& company) override;
  // Every mover gets the column's common speed: the slowest mover's top speed, at least 3.5 and
  // at most m_fSpeedLimit; movers of fixed mounts (class bit 0x400000) are not counted.
  virtual void ApplyCommonSpeed();

  void setTempShape(const kv::kvString& name) { m_sTempShape = name; }

  float m_fSpeedLimit = kNoSpeedLimit;          // upper bound of the common speed
  bool m_bPreferBackward = true;                // vehicles may reverse to their places
  kv::kvString m_sTempShape;                    // marching shape name for the movers; empty: none
  std::list<common::PointT<float>> m_IntermediatePoints;  // waypoints driven through, in order
  int32_t m_nForcedMoverFlags = 0;              // flags passed to each mover
  bool m_bIgnoreCommonSpeed = false;            // the movers keep their own speeds
};

class Default : public MovementBase {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Default";
  // "BaseClass<MovementBase>(*this)".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Default>(); }
};

class Rotate : public MovementBase {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Rotate";
  // "BaseClass<MovementBase>(*this)", "m_CompanyFinishedTime", "m_fDirection".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Rotate>(); }
  // The destination becomes the group's present places, every unit facing m_fDirection; then the
  // movement start, and the order gets that layout.
  void Start() override;
  // Same class, the same companies and directions less than 0.0001 apart.
  bool isSameType(const TaskForce* other) const override;
  // The first call after all units of a company face the direction records the time; later calls
  // mark the company complete (while its attacker sees enemies, only 15 s after that time).
  void UpdateOrderCompletion() override;
  // The base split; the result also gets the direction and the recorded times.
  std::unique_ptr<TaskForce> Split(const std::vector<int32_t>& companyIDs) override;
  // An AttackerInSector with all the company's units, its sector around m_fDirection.
  void CreateAttackerSquad(const Company& company) override;

  float m_fDirection = 0.0f;                      // radians
  std::map<int32_t, int32_t> m_CompanyFinishedTime;  // company id -> game time all faced
};

// A mover of all the company's units holding `shape` made absolute at their present places, along
// the company centre, the points of `through` and the shape's anchor; not yet added to a task force.
std::unique_ptr<squad::Mover> MakeFormationMover(const Company& company, const Shape& shape,
                                                 const std::list<common::PointT<float>>& through = {});
// The current order of the company's group in the battle; null when the battle, the company or
// its group is gone.
order::OrderBase* CurrentOrderOf(const CombatState* battle, int32_t companyID);

}  // namespace logic::taskforce
