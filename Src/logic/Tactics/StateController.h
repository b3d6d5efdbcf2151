#pragma once
// logic::StateController: decides in which of its prototype's states each unit is. Task forces and
// squads only name the state they require (setRequiredState, through the combat state); every
// 100 ms the controller applies required states: units other than infantry after their delay,
// infantry by a weighted draw among the states at least as strong as the required one that suit
// the danger at the unit's cell. Danger lives on a grid of square cells: a danger table, raised
// where shells land and near firing positions and decaying by a tenth per second, and per
// combatant a visibility table (0..15) of how well its units' weapons cover each cell. A unit's
// danger level is its cell's danger plus the visibility of its cell for its enemies, at most 100.
// Rules: logic thread only; owned by the combat state, which saves it with itself. Random draws
// come from the battle's generator in a fixed order (one in setRequiredState for infantry whose
// state changes, two per chosen state), so every client chooses alike. A unit or point off the
// tables has danger and exposure 0.
#include <cstdint>
#include <map>
#include <vector>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/PointT.h"
#include "logic/Core/Repeater.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Containers/kvMapVector.h"

namespace logic {

class CombatState;
class Unit;

// A width x height table of ints, cell (x, y) at x * height + y. Saved as "width", "height" and
// the cells; a load whose cell count is not width x height fails.
struct CellTable {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<int32_t> cells;

  void resize(int32_t w, int32_t h, int32_t value);
  bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  int32_t& at(int32_t x, int32_t y) { return cells[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)]; }
  int32_t at(int32_t x, int32_t y) const { return cells[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)]; }
  void fill(int32_t value);
  void Serialize(kv::Archive& ar);
};

class StateController : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::StateController";
  static constexpr int32_t kPeriod = 100;
  // Flags of a required state.
  static constexpr uint32_t kFlagImmediate = 2;  // switch at the next step without choosing
  static constexpr uint32_t kFlagArmed = 4;      // states with weapons push out those without
  // An infantry unit's new required state waits up to this many ms, drawn per change.
  static constexpr int32_t kInfantryDelayRange = 2000;
  // A chosen state is kept kChosenStateHold + (draw mod kChosenStateHold) ms.
  static constexpr int32_t kChosenStateHold = 7000;
  static constexpr int32_t kMaxVisibility = 15;
  static constexpr int32_t kMaxDanger = 100;

  struct StateInfo {
    int32_t iState = -1;
    uint32_t dwFlags = 0;
    void Serialize(kv::Archive& ar);
  };

  // Queues its repeater (key -3) on the current combat state's evaluation queue, when there is one.
  StateController();
  virtual ~StateController();
  StateController(const StateController&) = delete;
  StateController& operator=(const StateController&) = delete;

  virtual int32_t GetBasePeriod() const { return kPeriod; }
  virtual int32_t GetPeriod() const { return kPeriod; }
  // Decay (every eighth step), one combatant's visibility, then every unit in ascending id.
  virtual void step(CombatState& state);

  // Sizes the tables to ((mapWidth - 1) / interval + 1) x ((mapHeight - 1) / interval + 1) cells of
  // 0 and gives every combatant a visibility table. An interval below 1 counts as 1, an extent
  // below 1 gives no cells.
  void Start(int32_t mapWidth, int32_t mapHeight, int32_t interval);
  // Records the state a unit must be in. A changed state delays an existing infantry unit by
  // up to kInfantryDelayRange ms (one draw); the flags are replaced in every case.
  void setRequiredState(int32_t unitID, int32_t state, uint32_t flags);
  // Raises the danger around a point: additive by distance within the shell's radius, or (not
  // additive) every cell of the square to at least value. A value of 0 or less does nothing.
  void addDangerAt(int32_t value, int32_t size, const common::PointT<float>& point, bool additive);

  // The fields in their saved order; counts and table sizes are checked.
  void Serialize(kv::Archive& ar);

  // ---- read access (controller's own rules and tests) ----
  // The cell of a world point; false off the tables.
  bool cellOf(float x, float y, int32_t& cx, int32_t& cy) const;
  // The unit's exposure (0..15) to its enemies' visibility tables; 0 off the tables or without
  // an owner combatant.
  int32_t exposureOf(const Unit& unit) const;
  // min(100, danger of the unit's cell + its exposure); 0 off the tables.
  int32_t dangerLevelOf(const Unit& unit) const;
  const StateInfo* getRequiredState(int32_t unitID) const;
  // The unit's delay; 0 when it has none.
  int32_t getDelay(int32_t unitID) const;
  int32_t GetCellsX() const { return m_tableDanger.width; }
  int32_t GetCellsY() const { return m_tableDanger.height; }
  int32_t getInterval() const { return m_interval; }
  int32_t getCounter() const { return m_counter; }
  const CellTable& getDangerTable() const { return m_tableDanger; }
  CellTable& getDangerTable() { return m_tableDanger; }
  // The visibility table of a combatant, or null.
  const CellTable* getVisibilityTable(int32_t combatantID) const { return m_tableVisibility.Find(combatantID); }
  int32_t getCurrentCombatant() const { return m_currentCombatant; }

 private:
  void decay();
  void refreshVisibility(CombatState& state);
  // entry: the unit's entry in m_mapRequiredStates, null when it has none.
  void applyUnitRule(CombatState& state, Unit& unit, const StateInfo* entry);
  int32_t& delayOf(int32_t unitID) { return m_mapDelays[unitID]; }

  std::map<int32_t, StateInfo> m_mapRequiredStates;
  std::map<int32_t, int32_t> m_mapDelays;
  int32_t m_interval = 1;
  int32_t m_counter = 0;
  CellTable m_tableDanger;
  int32_t m_currentCombatant = 0;
  int32_t m_combatantsCnt = 0;
  kv::kvMapVector<CellTable> m_tableVisibility;

  // The cells a visibility refresh may have written, per combatant, so that the next refresh of
  // that table clears only them. Not saved: a table without an entry is cleared whole.
  struct CellBox {
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty while x1 < x0
  };
  std::map<int32_t, CellBox> m_visibilityWritten;
};

}  // namespace logic

namespace logic::eval {
template <>
inline constexpr const char* kRepeaterTypeName<StateController> =
    "class logic::eval::Repeater<class logic::StateController>";
template <>
struct RepeatedObject<StateController> {
  static int32_t Period(StateController& object) { return object.GetPeriod(); }
  static void Step(StateController& object, CombatState& state) { object.step(state); }
};
}  // namespace logic::eval
