#pragma once
// logic::squad::TransportMover: drives the vehicles of one transport company during a transport
// order. The loading task force sends them to the places where passengers board, the unloading
// task force to where passengers get off, and a second mover sends empty vehicles away until they
// vanish. For each vehicle the mover decides when it counts as arrived (it stands on its place,
// it spent a set time in the arrival region, or a common timeout ran out), can lead vehicles whose
// straight way is blocked along a road path, can fade vehicles out and remove them, keeps them
// immune to damage while they work and hands arrived vehicles to the loader and unloader squads.
// Which of these apply is chosen by the flag word given at construction (k... below).
// Created by class name through kv::PatternFactory<logic::squad::SquadBase> ("TransportMover").
// Rules: logic thread only, inside the evaluation queue; radii are kept squared, times are signed
// game milliseconds; every map and set is ordered by unit id. Vehicles that no longer exist are
// dropped wherever they are met, without a message.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>

#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Movement/MoverBase.h"
#include "logic/Orders/Shape.h"

namespace logic {
class Path;
class Unit;
}  // namespace logic

namespace logic::squad {

class TransportMover : public MoverBaseEx {
 public:
  static constexpr const char* kTypeName = "class logic::squad::TransportMover";

  // Bits of m_SquadMovingFlags.
  static constexpr uint32_t kDisappearOnDeath = 0x1;      // registration sets the vehicle's ability 0x10
  static constexpr uint32_t kVanishOnArrival = 0x2;       // fades out before its goal, removed when done
  static constexpr uint32_t kGlobalTimer = 0x4;           // all vanish m_GlobalDisappearDelay after a registration
  static constexpr uint32_t kImmuneWhileDriving = 0x8;    // immunity lifted when the vehicle is done
  static constexpr uint32_t kImmuneAlways = 0x10;         // immunity kept after arrival
  static constexpr uint32_t kClearMovementBit = 0x20;     // clears movement bit 0x200 of the vehicle
  static constexpr uint32_t kSlotApproach = 0x40;         // a final approach to the exact slot
  static constexpr uint32_t kArriveByRegion = 0x80;       // done after m_BeforeArriveDelay in the region
  static constexpr uint32_t kDoneAtOnce = 0x100;          // done where it stands when registered
  static constexpr uint32_t kCorrectArrivePoint = 0x200;  // arrival point follows the passengers
  static constexpr uint32_t kWaitAfterApproach = 0x400;   // waits m_AfterArriveDelay after the approach
  static constexpr uint32_t kCommonTimeout = 0x800;       // the rest are done after m_CommonReverseArriveDelay

  static constexpr int32_t kPeriod = 250;
  // How far a given-up vehicle drives away.
  static constexpr float kLeaveDistance = 150.0f;

  // One driven vehicle.
  struct StAdditionalUnitInfo {
    uint32_t UMS_Flags = 0;    // movement flags passed with every traffic goal
    Position unitDestination;  // its formation place
    bool bUnitInArriveRegionTrigger = false;
    bool bStartMovingTrigger = false;
    bool bArrivePointCorrectedTrigger = false;
    common::PointT<float> rLastUnitPoint;    // its position at the previous step
    int32_t beforeArriveDelayStartTime = 0;  // 0: not set
    int32_t afterArriveDelayStopTime = 0;    // 0: not set
    bool bStartIndisputableArrive = false;
    bool bDisappearingBegan = false;

    // "unitDestination", "bUnitInArriveRegionTrigger", "beforeArriveDelayStartTime",
    // "afterArriveDelayStopTime", "UMS_Flags", "bArrivePointCorrectedTrigger", "bStartMovingTrigger",
    // "rLastUnitPoint", "bStartIndisputableArrive", "bDisappearingBegan".
    void Serialize(kv::Archive& ar);
  };

  // One vehicle led along m_path.
  struct StPathInfo {
    float rProgress = 0.0f;    // distance along m_path of its current intermediate goal
    Position resultFinalDest;  // its traffic destination before it was put on the path

    // "rProgress", "resultFinalDest".
    void Serialize(kv::Archive& ar);
  };

  // The factory's mover: flag word 0.
  TransportMover() : TransportMover(0) {}
  explicit TransportMover(uint32_t flags);
  // Lifts the immunity this mover gave (while its battle exists), kills the empty vehicles whose
  // company still carries passengers elsewhere, and frees the path and the passenger shape.
  ~TransportMover() override;

  // "BaseClass" (the MoverBaseEx part), then the members in their saved order (TransportMover.cpp).
  void Serialize(kv::Archive& ar) override;
  void Step(CombatState& state) override;
  int32_t GetPeriod() const override { return kPeriod; }
  // Drops the dead vehicles, then the ids the battle no longer holds.
  void RemoveMissingUnits() override;
  // Assigns the vehicles to the slots, registers each, places the towing vehicles' guns behind
  // them, plans the road path and runs one step. Nothing without a battle.
  void Prepare() override;
  // Nothing is driving and nothing waits to be handed over.
  bool IsFinished() const override { return m_units.empty() && m_listArrivedUnitIDs.empty(); }
  // The mover offers no path and no centre to its task force.
  const Path* GetPath() const override { return nullptr; }
  common::PointT<float> GetCenter() const override { return {0.0f, 0.0f}; }

  // Restores the defaults of a new mover (flag word kept); frees the passenger shape and the path.
  void setDefaults();
  // Waypoints for the road path planned in Prepare.
  void setPathPoints(const std::list<common::PointT<float>>& points) { m_pathPoints = points; }

  // The next arrived vehicle, -1 when there is none. take: removes it from the arrived list;
  // otherwise a read pass over a copy of that list, which ends with one -1.
  int32_t popArrivedUnit(bool take);
  // Gives a vehicle up: mode 1 keeps one carrying a passenger (true) and removes and kills the
  // others; mode 2 sends it 150 away toward its side's nearest reinforcement point.
  bool setUnitUnnecessary(int32_t unitID, int32_t mode);
  // forget: drops the id from every list and record; kill: lifts the immunity and kills the unit.
  void removeUnit(int32_t unitID, bool forget, bool kill);
  // Clears the vehicle's immunity unless its company is exactly the size its passenger company
  // needs while that company is marked 0x20 (one vehicle per 8 soldiers, one per gun).
  void unsetIgnoreDamage(Unit& unit);

  // The hand-over between a mover and a loader or unloader squad: each arrived vehicle (taken or
  // read, as take says) goes to the squad's OnTransportArrived; with giveBack, the vehicles the
  // squad no longer needs (PopUnnecessaryUnit, -1 when none) are given up in the mode. A null mover
  // or squad does nothing.
  template <class Squad>
  static void handOverArrivedUnits(TransportMover* mover, Squad* squad, bool take, int32_t mode);
  template <class Squad>
  static void handOverArrivedUnitsOnly(TransportMover* mover, Squad* squad, bool take);

  uint32_t m_SquadMovingFlags = 0;
  std::map<int32_t, StAdditionalUnitInfo> m_listOfUnitsAdditionalInfo;
  std::list<int32_t> m_listUnnecessaryUnitIDs;  // given up, driving away
  std::map<int32_t, StAdditionalUnitInfo> m_listOfUnitsAdditionalInfoOfUnnecessaryUnits;
  bool m_bCopyingArrivedTriggerBegan = false;                       // a read pass is under way
  std::list<int32_t> m_listArrivedUnitIDsCopy;                      // what that pass still reads
  std::list<int32_t> m_listArrivedUnitIDs;                          // arrived, waiting to be handed over
  std::list<int32_t> m_listForUnsetIgnorDamageWhenUnitUnnecessary;  // made immune by this mover
  float m_rArriveRegionRadiusQuad = 0.0f;
  float m_rStartRegionRadiusQuad = 0.0f;
  float m_rCorrectPositionRadiusQuad = 900.0f;
  bool m_bAnyUnitArrivedTrigger = false;
  std::set<int32_t> m_setOfIndisputableDestUnitIDs;  // on their final approach to the slot
  int32_t m_GlobalDelayStartTime = 0;
  int32_t m_GlobalDisappearDelay = 40000;
  int32_t m_BeforeArriveDelay = 5000;
  int32_t m_AfterArriveDelay = 1000;
  int32_t m_CommonReverseArriveDelay = 15000;
  int32_t m_nAmountOfArrivedUnits = 0;            // done vehicles, given-up ones not counted
  int32_t m_CommonReverseArriveTime = 0;          // end of the common timeout; 0 not running
  std::unique_ptr<Shape> m_pPassengerShape;       // the passengers' formation; may be null
  std::unique_ptr<Path> m_path;                   // the road path; may be null
  std::list<common::PointT<float>> m_pathPoints;  // emptied once the path is planned
  std::map<int32_t, StPathInfo> m_inPathUnits;

 protected:
  // Registers the vehicle with its place; forwardOffset moves the first goal ahead of the slot.
  void addUnit(int32_t unitID, const Position& place, float forwardOffset);
  // Plans the road path through m_pathPoints and puts blocked vehicles on it.
  void buildPath();
  // One pass over a vehicle list with its records.
  void processUnitList(std::list<int32_t>& units, std::map<int32_t, StAdditionalUnitInfo>& records, bool givenUp);
  // One vehicle's step; true when it is done.
  bool processUnit(Unit& unit, StAdditionalUnitInfo& info);
  // Turns the vehicle's destination to suit its passengers (soldiers getting out, a gun unhooked).
  void correctArrivePoint(Unit& unit, common::PointT<float> previous);
  // A vehicle is done: counted, made to vanish or queued for the hand-over.
  void onUnitFinished(Unit* unit, bool givenUp);

 private:
  // A record of a newly registered vehicle at the place.
  StAdditionalUnitInfo newRecord(const Unit& unit, const Position& place) const;
  // The formation's anchor, the attraction point of every destination set here.
  common::PointT<float> anchor() const;
  // Whether the segment crosses a grid obstacle whose flags hold every required bit and no
  // excluded one; a vehicle's layer index as the required bits gives the obstacles of its layer
  // (layer 0, infantry, counts every obstacle). False without a battle.
  bool crossesObstacle(common::PointT<float> a, common::PointT<float> b, int32_t required, uint32_t excluded) const;
  // The vehicle's first passenger when it exists and is alive; null otherwise.
  const Unit* livingFirstPassenger(const Unit& vehicle) const;
  // Damage of its hit points plus one: it dies unless it is still immune.
  void killUnit(Unit& unit);
  bool isDrivenOrArrived(int32_t unitID) const;
};

template <class Squad>
void TransportMover::handOverArrivedUnitsOnly(TransportMover* mover, Squad* squad, bool take) {
  if (mover == nullptr || squad == nullptr) return;
  for (int32_t id = mover->popArrivedUnit(take); id != -1; id = mover->popArrivedUnit(take))
    squad->OnTransportArrived(id);
}

template <class Squad>
void TransportMover::handOverArrivedUnits(TransportMover* mover, Squad* squad, bool take, int32_t mode) {
  if (mover == nullptr || squad == nullptr) return;
  handOverArrivedUnitsOnly(mover, squad, take);
  for (int32_t id = squad->PopUnnecessaryUnit(); id != -1; id = squad->PopUnnecessaryUnit())
    mover->setUnitUnnecessary(id, mode);
}

}  // namespace logic::squad
