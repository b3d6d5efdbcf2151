#include "logic/Movement/TrafficGridAccess.h"

#include "logic/Movement/Grid.h"

namespace logic {

// The grid keeps neither the obstacle pieces of map entities per cell nor their records and
// outlines yet: there are no pieces to find, no properties and no outlines.
void CollectObstaclePieces(const Grid&, float, float, float, float, std::vector<GridObstaclePiece>&) {}

uint32_t GetEntityMapProperties(const Grid&, int32_t) { return 0; }

bool TestEntityOutline(const Grid&, int32_t, float, float, bool& inside) {
  inside = false;
  return false;
}

}  // namespace logic
