/*
 * Answers questions about map entities from the grid's own records and hands back plain values, so
 * callers keep no pointers into the grid. An id without a record or an outline gets a fixed
 * answer: 0 for properties, false for the outline test.
 */
#include "logic/Movement/TrafficGridAccess.h"

#include "logic/Movement/Grid.h"
#include "logic/Orders/Figure.h"
#include "logic/Orders/GridSegmentWalker.h"

namespace logic {

void CollectObstaclePieces(const Grid& grid, float ax, float ay, float bx, float by,
                           std::vector<GridObstaclePiece>& pieces) {
  grid.forEachPieceInRect(ax, ay, bx, by, [&pieces](const GridSegmentEntry& piece) {
    const Grid::MapEntityData* entity = Grid::EntityOf(piece);
    GridObstaclePiece out;
    out.a = {piece.segment.x0, piece.segment.y0};
    out.b = {piece.segment.x1, piece.segment.y1};
    out.entityID = entity != nullptr ? entity->ID : -1;
    // A piece without an entity falls back to its own ownerFlags, and to 0 when that pointer is
    // null.
    out.mapProperties = entity != nullptr ? entity->mapProperties : piece.ownerFlags != nullptr ? *piece.ownerFlags : 0;
    pieces.push_back(out);
  });
}

uint32_t GetEntityMapProperties(const Grid& grid, int32_t entityID) {
  const Grid::MapEntityData* entity = grid.findMapEntity(entityID);
  return entity != nullptr ? entity->mapProperties : 0;
}

bool TestEntityOutline(const Grid& grid, int32_t entityID, float x, float y, bool& inside) {
  Polygon* outline = grid.getPolygon(entityID);
  inside = outline != nullptr && outline->isInside(x, y);
  return outline != nullptr;
}

}  // namespace logic
