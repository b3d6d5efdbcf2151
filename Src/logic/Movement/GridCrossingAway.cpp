/*
 * Walks the cells under the segment in order from p and tests the pieces filed in each, so the
 * first crossing that counts ends the walk.
 */
#include "logic/Movement/GridCrossingAway.h"

#include <cstddef>

#include "logic/Core/FloatMath.h"
#include "logic/Core/LineSegmentAndLine.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/GridStepping.h"

namespace logic {

bool HasCrossingAway(const Grid& grid, common::PointT<float> p, common::PointT<float> q, uint32_t required,
                     uint32_t excluded) {
  constexpr float kSamePoint = 0.025f;
  // Without this layout the answer is false before any cell list is read.
  if (!grid.filingLayout().cells) return false;
  const GridSegmentCells& pieces = grid.GetSegmentCells();
  const LineSegmentAndLine query = LineSegmentAndLine::Make(p.x, p.y, q.x, q.y);
  const size_t rows = static_cast<size_t>(grid.GetCellsY());
  return StepGridCells(p.x, p.y, q.x, q.y, grid.GetInterval(), grid.GetCellsX(), grid.GetCellsY(),
                       [&](int32_t i, int32_t j) {
                         // Cells lie column by column: with 10 rows, cell (2, 3) is at index 23.
                         const size_t index = static_cast<size_t>(i) * rows + static_cast<size_t>(j);
                         for (const GridSegmentEntry& entry : pieces.cells[index]) {
                           const uint32_t properties = entry.ownerFlags != nullptr ? *entry.ownerFlags : 0u;
                           // Every required bit must be set and no excluded one: required 3 skips
                           // flags 1. A piece without flags counts as 0, so it passes only when
                           // required is 0.
                           if ((properties & required) != required || (properties & excluded) != 0) continue;
                           common::PointT<float> c{0.0f, 0.0f};
                           if (entry.segment.crossingPoint(query, c.x, c.y) &&
                               FloatAbs(c.x - p.x) + FloatAbs(c.y - p.y) > kSamePoint) {
                             return true;
                           }
                         }
                         return false;
                       });
}

}  // namespace logic
