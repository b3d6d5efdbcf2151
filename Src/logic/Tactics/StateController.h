#pragma once
// logic::StateController: the danger and visibility tables of the battle and the switching of unit
// states, run periodically by its repeater. Only the sizing of its tables, its period and step and
// its serializer are here yet; the tables' contents come with the tactics subsystem.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>

#include "logic/Combat/CombatStateAccessor.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class StateController : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::StateController";

  int32_t GetPeriod() { return 100; }
  // One periodic step; nothing yet.
  void Step(CombatState&) {}
  // Sizes the tables to ((width - 1) / interval + 1) x ((height - 1) / interval + 1) cells; an
  // interval below 1 counts as 1, an extent below 1 gives no cells.
  void Initialize(int32_t width, int32_t height, int32_t interval);
  // The controller's saved members; none yet.
  void Serialize(kv::Archive&) {}

  int32_t GetCellsX() const { return m_cellsX; }
  int32_t GetCellsY() const { return m_cellsY; }

 private:
  int32_t m_cellsX = 0;
  int32_t m_cellsY = 0;
};

}  // namespace logic
