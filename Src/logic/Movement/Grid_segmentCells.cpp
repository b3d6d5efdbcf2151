// Stand-in until the grid files obstacle pieces in its own cells: the segment walk reads the cells
// the combat state was handed (CombatState::m_pSegmentCells), else none.
#include "logic/Combat/CombatState.h"
#include "logic/Movement/Grid.h"
#include "logic/Orders/GridSegmentWalker.h"

namespace logic {

const GridSegmentCells& Grid::GetSegmentCells() const {
  static const GridSegmentCells kNone;
  const CombatState* state = GetCurrentCombatState();
  return state != nullptr && state->m_pSegmentCells != nullptr ? *state->m_pSegmentCells : kNone;
}

}  // namespace logic
