#pragma once
// The loader squads of a transport order: they bring the units of one passenger company into the
// vehicles of its transport company while the transport mover drives the vehicles to their places.
// TransportLoaderBase stops its units where they stand, drops the ones already aboard and keeps the
// vehicles it no longer needs until the task force takes them back (PopUnnecessaryUnit).
// InfantryLoader forms the soldiers into two columns behind each vehicle and boards the head of
// every column at the vehicle's rear, one soldier per column and step. CannonLoader brings each
// towed gun's barrel to rest, puts the gun at the coupling point behind its tractor once that has
// arrived, hooks it and hands the tractor back after the loading time.
// Created by class name through kv::PatternFactory<logic::squad::SquadBase> ("TransportLoaderBase",
// "InfantryLoader", "CannonLoader").
// Rules: logic thread only, inside the evaluation queue; lists keep the order the task force gave;
// vehicles and soldiers that no longer exist are dropped where they are met, without a message.
#include <cstdint>
#include <list>
#include <vector>

#include "logic/Core/Position.h"
#include "logic/Movement/MoverBase.h"

namespace logic::squad {

class TransportLoaderBase : public MoverBaseEx {
 public:
  static constexpr const char* kTypeName = "class logic::squad::TransportLoaderBase";
  static constexpr int32_t kPeriod = 500;
  static constexpr int32_t kBaseLoadingTime = 2000;

  // "BaseClass" (the MoverBaseEx part), "m_LoadingTime", "m_bAnyUnitLoaded",
  // "m_listOfUnnecessaryUnitIDs".
  void Serialize(kv::Archive& ar) override;
  void Step(CombatState&) override {}
  int32_t GetPeriod() const override { return kPeriod; }
  // Every unit stops where it stands.
  void Prepare() override;
  bool IsFinished() const override { return m_units.empty(); }
  const Path* GetPath() const override { return nullptr; }
  common::PointT<float> GetCenter() const override { return {0.0f, 0.0f}; }

  virtual void OnTransportArrived(int32_t) {}
  // The next vehicle this squad no longer needs: -1 when none; a first id whose vehicle is gone is
  // dropped and answered with -1 (the ids behind it wait for the next call).
  virtual int32_t PopUnnecessaryUnit();
  virtual void AddTransportPlace(const Position&, int32_t) {}

  int32_t m_LoadingTime = kBaseLoadingTime;     // game ms a unit takes to get aboard
  bool m_bAnyUnitLoaded = false;                // some unit of the squad has gone aboard
  std::list<int32_t> m_listOfUnnecessaryUnitIDs;  // vehicles to hand back, in that order

 protected:
  // Drops the units that are gone or already ride in a vehicle (the latter count as loaded).
  void RemoveLoadedUnits();
};

class InfantryLoader : public TransportLoaderBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::InfantryLoader";

  // One soldier of a column.
  struct StPrivateUnitState {
    int32_t nUnitID = -1;
    bool bFinishMovement = false;  // it has reached its current target
    bool bMovement = false;        // sent one place up since the column's last boarding
    int32_t UMS_Flags = 0;         // movement flags of its moves (96 on the way to the vehicle)
    // "nUnitID", "bFinishMovement", "UMS_Flags", "bMovement".
    void Serialize(kv::Archive& ar);
  };
  // One column behind a vehicle; the n-th soldier belongs to the n-th place.
  struct StPassangerColumn {
    std::vector<Position> vecPositions;  // front first
    std::list<StPrivateUnitState> listUnitStates;
    int32_t unloadingStartTime = 0;  // the head reached the boarding point
    bool bLoadingIsGoing = false;    // the head walks to or stands at the boarding point
    // "vecPositions", "listUnitStates", "unloadingStartTime", "bLoadingIsGoing".
    void Serialize(kv::Archive& ar);
  };
  // One vehicle and its columns (left one first).
  struct StTransportPosition {
    Position position;  // where it will stand, later where it stopped
    int32_t nTransportUnitID = -1;
    bool bArrived = false;
    bool bValid = true;  // passengers remain to load
    std::list<StPassangerColumn> listPassengerColumns;
    // "position", "nTransportUnitID", "bArrived", "bValid", "listPassengerColumns".
    void Serialize(kv::Archive& ar);
  };

  // The factory's loader: the soldiers wait where they stand until their vehicle arrives.
  InfantryLoader() : InfantryLoader(false) {}
  explicit InfantryLoader(bool orderingBeforeLoading) : m_bOrderingBeforeLoading(orderingBeforeLoading) {
    m_LoadingTime = 0;
  }

  // "BaseClass" (the TransportLoaderBase part), "m_vecOfTransportPositions",
  // "m_rDeltaDistanceBetweenColumns", "m_bOrderingBeforeLoading".
  void Serialize(kv::Archive& ar) override;
  // Boards the column heads of every arrived vehicle and moves the columns up.
  void Step(CombatState& state) override;
  // Stops the soldiers, lays out the columns and assigns the soldiers to their places.
  void Prepare() override;
  // Marks the vehicle's place arrived and shifts it, columns and all, to where the vehicle stopped.
  void OnTransportArrived(int32_t transportID) override;
  void AddTransportPlace(const Position& place, int32_t transportID) override;

  std::vector<StTransportPosition> m_vecOfTransportPositions;
  float m_rDeltaDistanceBetweenColumns = 1.0f;  // the columns' spacing unit
  bool m_bOrderingBeforeLoading = false;        // the soldiers walk to their places at once

 private:
  // Lays out the columns behind every vehicle.
  void PlanColumns(CombatState& state);
  // Least-cost assignment of the soldiers to the column places; a soldier without a place leaves.
  void AssignUnitsToColumns();
  // One vehicle's step; false when nobody is left in its columns.
  bool StepPlace(CombatState& state, StTransportPosition& place, const Unit* vehicle);
  void Board(CombatState& state, StPassangerColumn& column, const Unit& soldier, const Unit& vehicle);
  // Moves the soldier on toward its traffic destination; true when it is there.
  bool MoveOn(CombatState& state, StPrivateUnitState& soldier, bool head);
};

class CannonLoader : public TransportLoaderBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::CannonLoader";

  // One tractor and the gun it will tow.
  struct StMeetingPlace {
    int32_t nCorrespondingCannonID = -1;     // -1: none assigned, or gone
    int32_t nCorrespondingTransportID = -1;  // -1: gone
    bool bTransportArrived = false;
    bool bInitialised = false;               // barrel at rest, gun waiting
    bool bCannonHasFinishedMovement = false;  // gun ready at its coupling point
    int32_t startTime = 0;                   // game ms it was hooked (0 before); hooked: the gun rides the tractor
    Position positionOfPassenger;            // the tractor's planned place, then the coupling pose
    bool bUpdated = false;                   // positionOfPassenger follows the tractor's real pose
    // "nCorrespondingCannonID", "nCorrespondingTransportID", "bTransportArrived",
    // "bCannonHasFinishedMovement", "startTime", "positionOfPassenger", "bUpdated", "bInitialised".
    void Serialize(kv::Archive& ar);
  };

  CannonLoader() { m_LoadingTime = 0; }

  // "BaseClass" (the TransportLoaderBase part), "m_vecMeetingPlaces", "m_bCloseArrive".
  void Serialize(kv::Archive& ar) override;
  void Step(CombatState& state) override;
  // Stops the guns and gives the k-th gun the k-th meeting place.
  void Prepare() override;
  void OnTransportArrived(int32_t transportID) override;
  // A meeting place for a tractor that exists and tows nothing yet.
  void AddTransportPlace(const Position& place, int32_t transportID) override;
  bool AnyMeetingPlaceInitialised() const;

  std::vector<StMeetingPlace> m_vecMeetingPlaces;
  bool m_bCloseArrive = true;  // the gun waits where it stands and is put at the coupling point

 private:
  void UpdateGunReadiness(CombatState& state);
  void UpdateHookPositions(CombatState& state);
  void ComputeHookPosition(CombatState& state, size_t index);
  void Hook(CombatState& state, StMeetingPlace& place, Unit& gun, Unit& tractor);
};

// Turns a gun about its tow bar's end, alternately below and above its heading in steps of a
// tenth of a turn's half, until the line from it to the tractor point crosses no obstacle of its
// layer; the twentieth try (a half turn) is taken untested. Nothing for a missing gun.
void TurnGunClearOfTractor(CombatState& state, int32_t gunID, common::PointT<float> tractor);

}  // namespace logic::squad
