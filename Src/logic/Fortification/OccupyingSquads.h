#pragma once
// The squads that carry out an occupation plan of the fortification manager: OccupierFortification
// walks the units given inner positions to the entrance of their position (or to the position),
// confirms each arrival with the manager and places the unit; SurroundArranger sends the units
// left without a position to the slots of a formation around the fortification; RotatorToTarget
// turns standing units toward the target their weapon aims at. The occupy-fortification task force
// makes them, hands them units and takes the arrived ones from their lists of units on positions.
// Each is made by class name through kv::PatternFactory<logic::squad::SquadBase> ("OccupierFortification",
// "SurroundArranger", "RotatorToTarget", and their type names) and archives its whole state by
// member name.
// Rules: logic thread only, inside the evaluation queue. Every list keeps insertion order; units
// that no longer exist are dropped where they are met, without a message.
#include <cstdint>
#include <list>
#include <memory>

#include "logic/Movement/MoverBase.h"

namespace logic::squad {

class OccupierFortification : public MoverBaseEx {
 public:
  static constexpr const char* kTypeName = "class logic::squad::OccupierFortification";
  static constexpr int32_t kPeriod = 500;

  // occupyImmediately: addUnits places the units on their positions at once.
  explicit OccupierFortification(bool occupyImmediately = false) : m_bOccupyImmediately(occupyImmediately) {}
  // Empties the manager's teleportation list of its battle.
  ~OccupierFortification() override;

  // "BaseClass<_base_class>(*this)", "m_bComplete", "m_listCompanyIDsInFort",
  // "m_listCompanyIDsFullyInFort", "m_listUnitIDsOnPositions", "m_listUnitIDsMovingToRotationPoint",
  // "m_listUnitIDsMovingToPosition", "m_bAttackMoment", "m_bOccupyImmediately", "m_listFreeUnits".
  void Serialize(kv::Archive& ar) override;
  // Works on every second run (every 1000 ms): walks the units on toward their destinations and
  // confirms and places those arrived; m_bComplete when none is left walking.
  void Step(CombatState&) override;
  int32_t GetPeriod() const override { return kPeriod; }
  // Only clears m_bComplete: the plan gives the places, not a shape.
  void Prepare() override { m_bComplete = false; }
  bool IsFinished() const override { return m_bComplete && m_listUnitIDsOnPositions.empty(); }
  const Path* GetPath() const override { return nullptr; }
  common::PointT<float> GetCenter() const override { return {0.0f, 0.0f}; }

  // Takes the planned units: placed at once (m_bOccupyImmediately) when confirmed; otherwise one
  // already on its position is confirmed there, the others walk to its entrance, or to the
  // position when it has none.
  void addUnits(const std::list<int32_t>& units);
  // The unit has arrived (it is listed on positions in any case): true when the manager confirms
  // it, which also gives it its prototype's strongest state and records its company.
  bool enterPosition(int32_t unitID);
  bool isCompanyInFort(int32_t companyID) const;
  bool isCompanyFullyInFort(int32_t companyID) const;

  bool m_bComplete = false;                        // a working step found every unit arrived
  std::list<int32_t> m_listCompanyIDsInFort;       // companies with a unit confirmed, each once
  std::list<int32_t> m_listCompanyIDsFullyInFort;  // appended as a company's last unit is confirmed
  std::list<int32_t> m_listUnitIDsOnPositions;     // arrived, in arrival order; emptied by the task force
  std::list<int32_t> m_listUnitIDsMovingToRotationPoint;  // saved; nothing adds to it
  std::list<int32_t> m_listUnitIDsMovingToPosition;       // saved; nothing adds to it
  std::list<int32_t> m_listFreeUnits;              // their position closed on the way
  bool m_bAttackMoment = false;                    // flips at every run; work on true -> false
  bool m_bOccupyImmediately = false;

 private:
  // Places the unit on its inner position with the placement shown.
  void placeOnPosition(int32_t unitID) const;
};

class SurroundArranger : public MoverBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::SurroundArranger";
  static constexpr int32_t kPeriod = 500;

  explicit SurroundArranger(int32_t fortNumber = -1) : m_nCurrentFortNumber(fortNumber) {}

  // "BaseClass<_base_class>(*this)", "m_nCurrentFortNumber", "m_listUnitIDsOnPositions",
  // "m_nCurrentCombatantID", "m_bOccupyImmediately".
  void Serialize(kv::Archive& ar) override;
  // Walks the units on; each one at its slot moves to the list of units on positions.
  void Step(CombatState&) override;
  int32_t GetPeriod() const override { return kPeriod; }
  // Sends the units to the slots of the shape in list order (slot k to the k-th live unit).
  void Prepare() override;
  bool IsFinished() const override { return m_units.empty() && m_listUnitIDsOnPositions.empty(); }
  const Path* GetPath() const override { return nullptr; }
  common::PointT<float> GetCenter() const override { return {0.0f, 0.0f}; }

  // The default formation for the list's live units, for the company of the last of them,
  // anchored at the fortification's own point; null without a live unit.
  std::unique_ptr<Shape> createShape(const std::list<int32_t>& units) const;
  // Makes the shape when the squad has none, then takes the existing units.
  void addUnits(const std::list<int32_t>& units);
  // Removes, for each id, the first entry of m_units with it.
  void removeUnits(const std::list<int32_t>& units);
  std::list<int32_t>& getUnitsOnPositions() { return m_listUnitIDsOnPositions; }

  int32_t m_nCurrentFortNumber = -1;           // the fortification's number in the manager
  std::list<int32_t> m_listUnitIDsOnPositions;  // at their slots, in arrival order
  int32_t m_nCurrentCombatantID = -1;          // owner of the last unit Prepare sent
  bool m_bOccupyImmediately = false;           // saved; nothing sets it
};

class RotatorToTarget : public MoverBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::RotatorToTarget";
  static constexpr int32_t kPeriod = 500;

  // "BaseClass<_base_class>(*this)".
  void Serialize(kv::Archive& ar) override;
  int32_t GetKind() const override { return kKindPlain; }
  // Turns each standing unit whose class faces its targets toward its aimed weapon's target.
  void Step(CombatState&) override;
  int32_t GetPeriod() const override { return kPeriod; }
  // Nothing to assign.
  void Prepare() override {}
  const Path* GetPath() const override { return nullptr; }
  common::PointT<float> GetCenter() const override { return {0.0f, 0.0f}; }

  // Removes, for each id, the first entry of m_units with it.
  void removeUnits(const std::list<int32_t>& units);
};

}  // namespace logic::squad
