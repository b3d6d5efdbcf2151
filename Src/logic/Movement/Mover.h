#pragma once
// logic::squad::Mover: marches a company from where its units stand, along a planned path through
// the order's waypoints, to the slots of its final formation. On the way the units keep a noisy
// marching formation (the temporary shape) that follows a centre point moving along the path,
// squeezed sideways where the ground is narrow, with infantry halting to fire at targets in range;
// close to the destination the squad switches to its final formation and reports completion once
// every unit stands at its final destination. AttackMover is a Mover whose units are drawn toward
// a forced centre (the attack target area).
// Creation contract (the task force): construct, setUnitsOfCompany, setShape(makeAbsoluteShape
// of the company's shape), addPathPoints (company centre, the order's points, the shape's anchor;
// at least two), the order's flags or forced centre, then Prepare once and Step every GetPeriod.
// Rules: logic thread only, inside the evaluation queue; every random draw comes from the combat
// state's generator in unit-list order; saved whole, so a loaded mover continues identically.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Movement/MoverBase.h"
#include "logic/Movement/Path.h"
#include "logic/Tactics/ShapeRandomizer.h"
#include "zorez/Text/kvString.h"

namespace logic {
class AbsoluteShape;
}  // namespace logic

namespace logic::squad {

class Mover : public MoverBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::Mover";
  static constexpr int32_t kPeriod = 500;
  static constexpr float kNoSpeedLimit = 3.4028235e38f;
  // Marching states of a unit.
  static constexpr int32_t kStateNew = 0;
  static constexpr int32_t kStateStarted = 1;
  static constexpr int32_t kStateMarching = 2;
  static constexpr int32_t kStateHeld = 3;
  static constexpr int32_t kStateTurning = 4;
  // Traffic movement flags the mover adds: keep to the path's centre line, reverse, turn in place.
  static constexpr uint32_t kOnPathLine = 4;
  static constexpr uint32_t kStarted = 2;
  static constexpr uint32_t kReverse = 0x200;
  static constexpr uint32_t kTurnInPlace = 0x400;

  // One unit's marching state.
  struct UnitData {
    float fCenter = 0.0f;            // its own progress along the path
    int32_t State = kStateNew;
    int32_t nStartDelay = 0;         // game time from which it may move
    int32_t MovingState = 0;         // 0 moving, 1 halted to fire (infantry)
    int32_t nStateChangeTime = 0;    // game time of the next MovingState change
    uint32_t dwMovementFlags = 0;    // traffic movement flags passed with its goals
    // "fCenter", "State", "nStartDelay", "dwMovementFlags", "MovingState", "nStateChangeTime".
    void Serialize(kv::Archive& ar);
  };

  // What one step computes first and hands to the helpers.
  struct StepContext {
    float speed = 0.0f;
    float lookahead = 30.0f;
    float positiveScale = 1.0f;
    float negativeScale = 1.0f;
    uint32_t layerMask = 1;
  };

  Mover();
  ~Mover() override;

  // "BaseClass" (the MoverBase part), "m_shapeTemporary.m_p", "m_UnitsData", "m_complete",
  // "m_PathPoints", "m_center", "*m_pNoiser.m_p" (in place), "m_path", "m_sTempShape",
  // "m_unitTemporaryShapeIndex", "m_lastTimeOfResetUnitTemporaryShapeIndex", "m_squadSpeedLimit",
  // "m_bResetShapeIndeces". Loading fails on non-finite numbers.
  void Serialize(kv::Archive& ar) override;
  int32_t GetPeriod() const override { return kPeriod; }
  // Slot assignment, the choice between moving directly and planning a path, the units' starts.
  void Prepare() override;
  // The marching step (Mover_step.cpp).
  void Step(CombatState& state) override;
  bool IsFinished() const override { return m_complete; }
  // True for another Mover (or derived) of the same company.
  bool IsSameSquadAs(const SquadBase* other) const override;
  const Path* GetPath() const override { return m_path.get(); }
  common::PointT<float> GetCenter() const override { return {m_center, 0.0f}; }
  // The point stored as the unit's company centre in the traffic controller: the shape's anchor.
  virtual common::PointT<float> GetAttractionPoint(const Unit& unit) const;

  // A new absolute copy of shape (null for null): its slots where shape puts them, except that a
  // slot a unit was already sent to keeps the final destination the traffic controller worked out.
  std::unique_ptr<AbsoluteShape> makeAbsoluteShape(const Shape* shape);
  // Appends the waypoints in order.
  void addPathPoints(const std::list<common::PointT<float>>& points) {
    m_PathPoints.insert(m_PathPoints.end(), points.begin(), points.end());
  }
  // Sets the speed cap and, with applyToUnits, the cap in the traffic records of existing units.
  void setSquadSpeedLimit(float limit, bool applyToUnits);
  // Over the units, the smallest of each unit's largest state speed; kNoSpeedLimit without units.
  float getSlowestUnitSpeed() const;
  // The largest unit progress, at least 0.
  float getLeadingProgress() const;
  // The unit's slot in the marching shape, -1 when none.
  int32_t getTemporaryShapeIndex(int32_t unitID) const;
  // Whether a unit at from may walk straight to to: close enough (by the path's remaining length
  // or the straight distance) and no obstacle of the layer in the way (small obstacles aside), and
  // not across two or more outlines of obstacles that grow the heavy graph.
  bool canReachDirectly(common::PointT<float> from, common::PointT<float> to, uint32_t layerMask, float progress,
                        float distance) const;
  // The distance along path of the nearest sample (every 3 units) within 100 of position with a
  // free line to it, later samples winning ties; (-10000, -10000) when none qualifies.
  common::PointT<float> findPathProgress(Path& path, common::PointT<float> position, uint32_t layerMask) const;
  // The same, restarted at each check point until one stretch yields a sample.
  common::PointT<float> findPathProgressBeforeCheckPoint(Path& path, common::PointT<float> position,
                                                         uint32_t layerMask) const;

  // How far ahead of a unit's progress its target point lies at the squad's speed:
  // max(5 speed, 30).
  static float Lookahead(float speed);
  // The marching step's helpers (Mover_step.cpp).
  float getSquadSpeed() const;
  float getAverageMovingProgress() const;
  void advanceCenter(float speed);
  void computeSideScales(StepContext& context);
  common::PointT<float> getSlotOffset(int32_t unitID, const StepContext& context);
  void checkFinalApproach(uint32_t layerMask);
  void switchToFinalShape();
  void marchUnit(Unit& unit, UnitData& data, const StepContext& context);
  float advanceUnitProgress(Unit& unit, UnitData& data, common::PointT<float> offset, float& lookahead,
                            const StepContext& context);
  common::PointT<float> adjustTargetPoint(common::PointT<float> target, common::PointT<float> fallback,
                                          uint32_t layerMask) const;
  void holdUnit(Unit& unit, UnitData& data);
  // False when the unit already faces its place's heading (nothing is sent).
  bool turnUnitInPlace(Unit& unit, UnitData& data);
  void aimUnit(Unit& unit, UnitData& data);
  void updateFiringHalt(Unit& unit, UnitData& data);
  bool hasTargetInRange(const Unit& unit) const;
  // Milliseconds the unit needs to turn to its weapon's aim; a unit that cannot turn counts as
  // needing longer than kAimTurnLimit.
  int32_t getAimTurnTime(const Unit& unit) const;

  std::list<common::PointT<float>> m_PathPoints;  // the march's waypoints
  kv::kvString m_sTempShape;                    // company layout of the marching shape; empty: "movement"
  std::unique_ptr<Path> m_path;                 // null while the squad moves directly
  std::unique_ptr<ShapeRandomizer> m_pNoiser;   // never null
  std::map<int32_t, UnitData> m_UnitsData;      // by unit id
  std::unique_ptr<Shape> m_shapeTemporary;      // the marching formation; may be null
  std::map<int32_t, int32_t> m_unitTemporaryShapeIndex;
  int32_t m_lastTimeOfResetUnitTemporaryShapeIndex = 0;
  bool m_bResetShapeIndeces = false;            // planned and not yet switched to the final shape
  float m_center = 0.0f;                        // the marching centre's distance along m_path
  bool m_complete = false;                      // every unit stands at its final destination
  float m_squadSpeedLimit = kNoSpeedLimit;

 protected:
  // Set-up (Mover.cpp).
  void planPath(uint32_t layerMask);
  std::unique_ptr<Path> buildPath(uint32_t layerMask);
  void setupNoiser(int32_t layoutKey, int32_t unitCount, float radius);
  void startUnit(int32_t unitID);
  void staggerStartTimes();
  // The unit's data entry, created when missing.
  UnitData& unitData(int32_t unitID) { return m_UnitsData[unitID]; }
  // Places the marching shape on the path at the centre, facing along the path.
  void placeTemporaryShape();
};

class AttackMover : public Mover {
 public:
  static constexpr const char* kTypeName = "class logic::squad::AttackMover";

  // "BaseClass" (the Mover part), "m_ptForcedCenter".
  void Serialize(kv::Archive& ar) override;
  // A passable point near the forced centre (or the shape's anchor), moved to 1 in front of the
  // first obstacle between the unit and it.
  common::PointT<float> GetAttractionPoint(const Unit& unit) const override;

  common::PointT<float> m_ptForcedCenter{-10000.0f, -10000.0f};  // (-10000, -10000): none
};

}  // namespace logic::squad
