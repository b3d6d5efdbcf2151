#pragma once
// logic::StateController: the danger and visibility tables of the battle and the switching of unit
// states, run periodically by its repeater. Only the sizing of its tables, the unit state records,
// its period and step and its serializer are here yet; the tables' contents come with the tactics
// subsystem.
// Rules: logic thread only; owned by the combat state. setUnitState draws from the battle's
// generator, so its calls are part of the simulation's order.
#include <cstdint>
#include <map>

#include "logic/Combat/CombatStateAccessor.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class StateController : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::StateController";
  // An infantry unit's change takes effect up to this many ms late, drawn per change.
  static constexpr int32_t kInfantryDelayRange = 2000;

  // A unit's recorded state.
  struct UnitState {
    int32_t state = -1;      // -1: none recorded yet
    int32_t value = 0;
    int32_t effectTime = 0;  // game time, ms, at which the state takes effect
  };

  int32_t GetPeriod() { return 100; }
  // One periodic step; nothing yet.
  void Step(CombatState&) {}
  // Sizes the tables to ((width - 1) / interval + 1) x ((height - 1) / interval + 1) cells; an
  // interval below 1 counts as 1, an extent below 1 gives no cells.
  void Initialize(int32_t width, int32_t height, int32_t interval);
  // Nothing when the unit is absent or its recorded state already is state. Otherwise records state
  // and value; for infantry the effect time becomes the later of the scheduled one and
  // GetTime() + (RandomInt() mod 2000), the only case that draws.
  void setUnitState(int32_t unitID, int32_t state, int32_t value);
  // The unit's record; a default one (state -1) when none is recorded.
  UnitState getUnitState(int32_t unitID) const;
  // Marks danger of the given morale weight within radius of (x, y) for the units' morale; the
  // danger map comes with the tactics subsystem, until then nothing is marked.
  void addDangerAt(int32_t morale, int32_t radius, float x, float y, int32_t kind) {
    (void)morale, (void)radius, (void)x, (void)y, (void)kind;
  }
  // The controller's saved members; none yet (the unit records are saved with the tactics subsystem).
  void Serialize(kv::Archive&) {}

  int32_t GetCellsX() const { return m_cellsX; }
  int32_t GetCellsY() const { return m_cellsY; }

 private:
  int32_t m_cellsX = 0;
  int32_t m_cellsY = 0;
  std::map<int32_t, UnitState> m_unitStates;  // by unit id
};

}  // namespace logic
