#pragma once
// logic::TrafficController: the registry of moving units and their destinations, run periodically
// by its repeater. Only the records the combat state's companies read are here yet; crowd
// resolution and destinations come with the movement subsystem.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>
#include <map>
#include <set>

#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Units/Position.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class TrafficController : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::TrafficController";

  // A unit's traffic record.
  struct UnitData {
    Position finalDest;    // where the unit is to stand, with its heading
    Position destination;  // where it is heading now
    Position nextDest;     // the next point of its way
    int32_t destTime = 0;  // game time of the last reset, ms
    Position goal;         // the point it was ordered to
    int32_t goalValue = 0;
    int32_t goalFlags = 0;
  };

  // Milliseconds between two steps.
  int32_t GetPeriod() { return 500; }
  // One periodic step; nothing yet.
  void Step(CombatState&) {}
  // The battle's start hook; does nothing.
  void Start() {}
  // The controller's saved members; none yet.
  void Serialize(kv::Archive&) {}

  // The unit's record; an unknown id logs "TrafficController::getUnitData unit ID=%d is not
  // registered yet" and gives a static default record.
  const UnitData& getUnitData(int32_t unitID) const;
  // Registers the unit with its destination (the movement code's entry point).
  void setUnitDestination(int32_t unitID, const Position& destination) { m_units[unitID].finalDest = destination; }
  // For a unit of the combat state: every destination of its record becomes position, stamped with
  // the game time; flag bit 0 queues it for the recomputation of its final destination.
  void resetUnitDestination(int32_t unitID, const Position& position, int32_t flags);
  // Stores the goal point, value and flags in the unit's record.
  void setUnitGoal(int32_t unitID, const Position& point, int32_t value, int32_t flags);
  // Whether the unit waits for the recomputation of its final destination.
  bool isFinalDestinationQueued(int32_t unitID) const { return m_finalDestQueue.count(unitID) != 0; }

 private:
  std::map<int32_t, UnitData> m_units;  // saved with the movement subsystem; by unit id
  std::set<int32_t> m_finalDestQueue;   // ascending unit id, the same order on every client
};

}  // namespace logic
