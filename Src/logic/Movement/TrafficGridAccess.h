#pragma once
// What the traffic controller asks of the grid about map entities: the obstacle pieces under a
// rectangle, an entity's map properties and its outline's point test. Kept in one place so that
// the controller does not depend on how the grid files them.
// Rules: logic thread only.
#include <cstdint>
#include <vector>

#include "logic/Core/PointT.h"

namespace logic {

class Grid;

// One obstacle piece filed in a grid cell, with its entity's id and map properties.
struct GridObstaclePiece {
  common::PointT<float> a;
  common::PointT<float> b;
  int32_t entityID = -1;
  uint32_t mapProperties = 0;
};

// Appends the obstacle pieces of every cell under the rectangle (corners in any order), cell by
// cell (columns outer, rows inner), one entry per piece.
void CollectObstaclePieces(const Grid& grid, float ax, float ay, float bx, float by,
                           std::vector<GridObstaclePiece>& pieces);
// The map properties of the entity; 0 when the grid has no record of it.
uint32_t GetEntityMapProperties(const Grid& grid, int32_t entityID);
// Whether the grid holds an outline polygon of the entity; when it does, inside tells whether
// (x, y) lies inside it.
bool TestEntityOutline(const Grid& grid, int32_t entityID, float x, float y, bool& inside);

}  // namespace logic
