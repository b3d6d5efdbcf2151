#pragma once
// The unloader squads of a transport order: they take the passengers of one company out of the
// vehicles of its transport company once the transport mover has stopped them, and hand each
// vehicle back when it is empty (PopUnnecessaryUnit), for the mover to drive away.
// TransportUnloaderBase holds the free places of the destination formation, one record per vehicle
// and the passengers on their way. InfantryUnloader lets the soldiers out through a row of exit
// points behind each vehicle, one soldier per exit point at a time, and walks them to their places.
// CannonUnloader unhooks each towed gun where its tractor stopped and lets it deploy there.
// Created by class name through kv::PatternFactory<logic::squad::SquadBase>
// ("TransportUnloaderBase", "InfantryUnloader", "CannonUnloader").
// Rules: logic thread only, inside the evaluation queue. Every list keeps its order (slot order,
// the transport company's order, leaving order): it decides who leaves first on every client.
// Units and vehicles that no longer exist are dropped where they are met, without a message.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Core/Position.h"
#include "logic/Movement/MoverBase.h"

namespace logic::squad {

class TransportUnloaderBase : public MoverBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::TransportUnloaderBase";
  static constexpr int32_t kPeriod = 500;

  // One passenger that has left its vehicle and is on its way.
  struct StUnlodingUnitInfo {
    int32_t nUnitID = -1;
    int32_t ststeRepearTime = 0;  // game ms its move state is set once more; 0 none pending
    // "nUnitID", "ststeRepearTime".
    void Serialize(kv::Archive& ar);
  };
  // One passenger still inside its vehicle.
  struct StPassengerInfo {
    int32_t nPassengerUnitID = -1;
    Position passengerUnitDestination;  // its place in the destination formation
    int32_t forcedStartTime = 0;        // game ms the forced delay of its exit point counts from
    // "nPassengerUnitID", "passengerUnitDestination", "forcedStartTime".
    void Serialize(kv::Archive& ar);
  };
  // One exit point of a vehicle.
  struct StUnloadingStream {
    Position appearancePosision;        // where a leaving passenger is put
    StPassengerInfo processingPassenger;  // the passenger it handles now; id -1 none
    int32_t nLastDirectedUnitID = -1;   // the passenger it sent on last
    bool bUnloadingIsGoing = false;     // the passenger stands at the exit point, not yet sent on
    int32_t unloadingStartTime = 0;     // game ms it was put at the exit point
    // "appearancePosision", "processingPassenger", "nLastDirectedUnitID", "bUnloadingIsGoing",
    // "unloadingStartTime".
    void Serialize(kv::Archive& ar);
  };
  // One vehicle.
  struct StUnloadingPlace {
    int32_t nCorrespondingTransportID = -1;  // -1: its vehicle was gone when the place was set up
    Position transportPosition;  // where it is to stop; where it stands once prepared for unloading
    bool bTransportArrived = false;          // it stands still: unloading may run
    std::list<StUnloadingStream> listOfUnloadingStreams;  // its exit points, in row order
    std::list<StPassengerInfo> listPassengersInfo;        // passengers aboard, in leaving order
    // "nCorrespondingTransportID", "bTransportArrived", "transportPosition",
    // "listOfUnloadingStreams", "listPassengersInfo".
    void Serialize(kv::Archive& ar);
  };

  // The factory's object: empty lists, no shape; its content comes from an archive.
  TransportUnloaderBase() = default;
  // One free place per unit slot of the destination shape, in slot order; the squad owns the
  // shape from then on (it may be null: no free places).
  explicit TransportUnloaderBase(std::unique_ptr<Shape> shape);

  // "BaseClass" (the MoverBase part), "m_listOfFreePassengerPositions", "m_listOfUnloadingPlaces",
  // "m_UnloadingTime", "m_GoingUnitIDs", "m_bLastCompanyStateWasLoadingInTransport",
  // "m_listOfUnnecessaryTransportIDs".
  void Serialize(kv::Archive& ar) override;
  // Not one of the movers the task forces look for.
  int32_t GetKind() const override { return kKindPlain; }
  int32_t GetPeriod() const override { return kPeriod; }
  bool IsFinished() const override { return m_units.empty() || m_listOfUnloadingPlaces.empty(); }
  const Path* GetPath() const override { return nullptr; }
  common::PointT<float> GetCenter() const override { return {0.0f, 0.0f}; }

  // The task force passes every vehicle the transport mover reports as stopped.
  virtual void OnTransportArrived(int32_t) {}
  // The next vehicle this squad no longer needs: -1 when none; a first id whose vehicle is gone is
  // dropped and answered with -1 (the ids behind it wait for the next call).
  virtual int32_t PopUnnecessaryUnit();

  // One place per vehicle id, in the given order, each with the matching stopping position; a
  // vehicle that is gone leaves its place with id -1. Existing places are kept. Nothing without a
  // combat state.
  void setTransports(const std::vector<int32_t>& vehicleIDs, const std::vector<Position>& stops);
  // Gives the k-th unit of units the k-th entry of places and takes the positions given out of the
  // free list. Nothing at all (units and places untouched) without a combat state, for an empty
  // list or when the free places are fewer than the entries of units; otherwise the ids of units
  // that are gone are removed from units first. Infantry (by the first unit) gets the least total
  // walking cost; vehicles and guns take, one after the other, the nearest free place (the earlier
  // one on equal distances).
  void assignFreePositions(std::list<int32_t>& units, std::vector<Position>& places);

  int32_t m_UnloadingTime = 0;  // game ms between putting a passenger out and sending it on
  std::list<Position> m_listOfFreePassengerPositions;  // places nobody has yet, in slot order
  std::list<StUnloadingPlace> m_listOfUnloadingPlaces;  // one per vehicle, in the company's order
  std::list<int32_t> m_listOfUnnecessaryTransportIDs;  // vehicles to hand back, in that order
  std::list<StUnlodingUnitInfo> m_GoingUnitIDs;  // passengers on their way to their places
  // The passengers were still boarding when the unloading began: every vehicle counts as arrived
  // at once and arrival notices are ignored.
  bool m_bLastCompanyStateWasLoadingInTransport = false;

 protected:
  // The first place of the vehicle, null when none.
  StUnloadingPlace* findPlace(int32_t vehicleID);
  void dropPlace(int32_t vehicleID);
  // Queues the vehicle for the task force to take back, immune to damage while it drives away.
  void handBack(Unit& vehicle);
  // A unit out of its vehicle takes part in the traffic and moves again, no longer riding inside.
  static void setOutside(Unit& unit);
};

class InfantryUnloader : public TransportUnloaderBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::InfantryUnloader";
  // A save may ask for exit points per vehicle in this range.
  static constexpr int32_t kMaxExitPoints = 64;

  InfantryUnloader() = default;
  explicit InfantryUnloader(std::unique_ptr<Shape> shape) : TransportUnloaderBase(std::move(shape)) {}
  // Completes the state repetitions that are due.
  ~InfantryUnloader() override;

  // "BaseClass" (the TransportUnloaderBase part), "m_rDeltaDistanceBetweenUnloadingPlaces",
  // "m_nAmountOfUnloadingPlacesPerTransport", "m_ForcedUnloadingTime", "m_UnloadingDelayTime". A
  // loaded exit-point count outside 1 .. kMaxExitPoints fails the load.
  void Serialize(kv::Archive& ar) override;
  // Puts soldiers out at the exit points of every arrived vehicle, sends them on, hands empty
  // vehicles back and follows the soldiers on their way.
  void Step(CombatState& state) override;
  // Sends the soldiers already outside to their places, lists the ones aboard with theirs, then
  // runs Step once.
  void Prepare() override;
  // Sets the vehicle's place up for unloading and marks it arrived.
  void OnTransportArrived(int32_t vehicleID) override;

  // Lays out the exit points of a stopped vehicle and, with assignPassengers, its passengers'
  // leaving order and places; a vehicle that is gone or carries nobody alive loses its place.
  void initUnloadingPlace(int32_t vehicleID, bool assignPassengers);

  int32_t m_nAmountOfUnloadingPlacesPerTransport = 2;  // exit points per vehicle
  float m_rDeltaDistanceBetweenUnloadingPlaces = 1.0f;  // their spacing across the vehicle's rear
  int32_t m_ForcedUnloadingTime = 2000;  // game ms after which the next soldier is put out anyway
  int32_t m_UnloadingDelayTime = 1399;   // saved; no step reads it

 private:
  // The leaving order of the vehicle's passengers and their places.
  void assignLeavingOrder(StUnloadingPlace& place, const Unit& vehicle);
  // False when the exit point has run out of passengers (it is to be removed).
  bool stepExitPoint(CombatState& state, StUnloadingPlace& place, StUnloadingStream& exit, Unit* vehicle);
  void sendOn(CombatState& state, StUnloadingPlace& place, StUnloadingStream& exit, Unit* vehicle);
  void followGoingUnits(CombatState& state);
};

class CannonUnloader : public TransportUnloaderBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::CannonUnloader";

  CannonUnloader() = default;
  explicit CannonUnloader(std::unique_ptr<Shape> shape) : TransportUnloaderBase(std::move(shape)) {}

  // "BaseClass" (the TransportUnloaderBase part), "m_waitingForUnloading".
  void Serialize(kv::Archive& ar) override;
  // Unhooks the waiting guns whose state may change, releases the guns unhooked in an earlier
  // step, hands their tractors back and follows the guns still moving.
  void Step(CombatState& state) override;
  // Deploys the guns outside tractors where they stand and lists each towed gun with its tractor.
  void Prepare() override;
  // Marks the tractor's place arrived and queues its gun for unhooking.
  void OnTransportArrived(int32_t tractorID) override;

  // The gun of the stopped tractor waits for unhooking; a tractor without a gun (or whose gun is
  // gone) loses its place and is handed back while it exists.
  void startUnhooking(int32_t tractorID);
  // Switches the gun to its deployed state, restricts gun and tractor, shows it leaving and opens
  // its exit point on the tractor's place.
  void unhookGun(Unit& gun, Unit& tractor);
  // True when the gun's current state can move and point lies within sqrt(5) of it; otherwise
  // point becomes the gun's (x, y).
  static bool isMobileNear(const Unit& gun, common::PointT<float>& point);

  std::list<int32_t> m_waitingForUnloading;  // guns of stopped tractors, in the order they stopped
};

}  // namespace logic::squad
