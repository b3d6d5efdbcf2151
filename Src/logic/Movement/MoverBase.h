#pragma once
// logic::squad::MoverBase: the base of every squad that moves units to formation places. It owns
// the squad's final formation shape, decides which unit takes which slot (the least total cost of
// squared walking distances, units standing on a slot keeping it) and hands each unit's goal,
// heading and arrival time to the traffic controller. MoverBaseEx adds a per-unit flag word kept
// for the owning squad's own use (transport and fortification squads).
// Rules: logic thread only, inside the evaluation queue; the slot maps are ordered by unit id, so
// every walk is the same on every client. Abstract: not registered with the squad factory.
#include <cstdint>
#include <map>
#include <memory>

#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/SquadBase.h"

namespace logic {
class Path;
class Unit;
}  // namespace logic

namespace logic::squad {

// Movement tolerances shared by the movers: points closer than this (|dx| + |dy|) are the same
// place, headings within kSameHeading the same heading.
inline constexpr float kSamePlace = 0.025f;
inline constexpr float kSameHeading = 0.0001f;
bool SamePlace(float ax, float ay, float bx, float by);

class MoverBase : public SquadBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::MoverBase";
  // The cost of a unit already standing on a slot: far below any walk, so that it keeps the slot.
  static constexpr int64_t kOnSlotCost = -1000000;

  // "BaseClass" (the squad part), "m_shape.m_p", "m_unitShapeIndex", "m_bPreferBackward",
  // "m_nForcedMoverFlags".
  void Serialize(kv::Archive& ar) override;
  int32_t GetKind() const override { return kKindMover; }
  // Assigns the units to the slots of m_shape.
  void Prepare() override;
  // The squad's name, then " Dst: x%d y%d" with the shape's anchor when there is a shape.
  kv::kvString GetDebugName() const override;
  // The planned path, null while the squad has none.
  virtual const Path* GetPath() const = 0;
  // How far along its path the squad's centre stands, as (distance, 0).
  virtual common::PointT<float> GetCenter() const = 0;

  // Takes the shape (which may be null), freeing the one held.
  void setShape(std::unique_ptr<Shape> shape);
  const Shape* getShape() const { return m_shape.get(); }

  // Sends the unit toward goal: unless the traffic controller has it in its final approach
  // (actionFlags bit 2), its goal, flags and arrival time (ms; -1 none) are set, the headings of
  // its ideal and final destinations become heading and, with stampResetTime, it is replanned
  // now. A unit still away from its final destination and its goal that may not fire while moving
  // is restricted from firing for one period. True while the unit does not stand at its final
  // destination with its final heading; false for an absent unit.
  bool moveUnit(int32_t unitID, float heading, common::PointT<float> goal, int32_t arrivalTime, uint32_t movementFlags,
                bool stampResetTime);
  // Refreshes the unit list, then, when there are units and a shape, replaces unitToSlot with the
  // least-cost assignment of every unit to a slot (the shape is asked for indices beyond its unit
  // count when the squad has more units). An empty squad or no shape leaves the map alone.
  void assignUnitsToShape(const Shape* shape, std::map<int32_t, int32_t>& unitToSlot);
  // The unit's slot in m_shape, -1 when none.
  int32_t getUnitShapeIndex(int32_t unitID) const;
  // The world pose of the unit's slot in m_shape (slot -1 when it has none); the origin without a
  // shape.
  Position getUnitShapePosition(int32_t unitID) const;
  // The heading the unit should take at its place: its weapon's aim for units that face their
  // targets (class bit 18) while a weapon aims; otherwise the heading of its slot.
  float getUnitDirection(const Unit& unit) const;
  // The units' mean position and the circular mean of their headings.
  Position getUnitsCenter() const;

  bool m_bPreferBackward = false;     // vehicles may reverse to goals behind them
  int32_t m_nForcedMoverFlags = 0;    // ORed into every destination the mover sets
  std::unique_ptr<Shape> m_shape;     // the final formation; may be null
  std::map<int32_t, int32_t> m_unitShapeIndex;  // unit id -> slot in m_shape
};

class MoverBaseEx : public MoverBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::MoverBaseEx";

  // "BaseClass" (the MoverBase part), "m_unitUnitMovementFlags".
  void Serialize(kv::Archive& ar) override;

  // The unit's stored flags; 0 for id -1 or a unit without an entry.
  uint32_t getUnitMovementFlags(int32_t unitID) const;
  // Nothing for id -1; a new entry holds flags; an existing one becomes (old AND NOT mask) OR flags.
  void setUnitMovementFlags(int32_t unitID, uint32_t flags, uint32_t mask);
  // Removes the unit's entry, if any.
  void eraseUnitMovementFlags(int32_t unitID) { m_unitUnitMovementFlags.erase(unitID); }

  std::map<int32_t, uint32_t> m_unitUnitMovementFlags;
};

}  // namespace logic::squad
