#include "logic/Movement/Grid.h"

#include "logic/Combat/CombatState.h"

namespace logic {

namespace {
int32_t CellCount(int32_t extent, int32_t interval) { return extent < 1 ? 0 : (extent - 1) / interval + 1; }
}  // namespace

void Grid::Initialize(int32_t width, int32_t height, int32_t interval) {
  if (interval < 1) interval = 1;
  m_cellsX = CellCount(width, interval);
  m_cellsY = CellCount(height, interval);
}

void Grid::addObstacleSegments(const std::vector<ObstacleSegment>& segments) {
  m_segments.insert(m_segments.end(), segments.begin(), segments.end());
}

void Grid::removeUnit(int32_t unitID) {
  CombatState* state = GetCurrentCombatState();
  if (state == nullptr || state->GetUnit(unitID) == nullptr) return;
  // The cells hold no unit entries yet.
}

}  // namespace logic
