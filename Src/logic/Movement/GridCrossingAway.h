#pragma once
// logic::HasCrossingAway: whether a segment crosses an obstacle piece of the grid away from its
// start, the placement search's question for every candidate spot it keeps.
// Rules: pure; reads the grid's cells only.
#include <cstdint>

#include "logic/Core/PointT.h"

namespace logic {

class Grid;

// Whether Grid::intersectSegment(p, q, required, excluded) would list a crossing farther than
// 0.025 from p (the sum of the axis distances): the same cells, pieces and crossing points, asked
// one at a time and only until the first such crossing.
bool HasCrossingAway(const Grid& grid, common::PointT<float> p, common::PointT<float> q, uint32_t required,
                     uint32_t excluded);

}  // namespace logic
