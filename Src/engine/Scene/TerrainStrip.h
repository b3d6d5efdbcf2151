#pragma once
// buildTerrainStrip: one straight ribbon that follows the terrain, in world positions: n
// cross-steps of length L / n (n = L truncated, at least 1), two vertices per row, UV u across
// (0, 1) and v running from 1 at the origin to 0 at the far end.
// Rules: main thread.
#include "engine/Math/crvVec.h"
#include "engine/Scene/TerrainOverlayMesh.h"

namespace crv {

class Vertices;

// Sizes the set to 2n + 2 vertices and 2n triangles (keeping data), adds a position, a UV and a
// triangle set and fills them; every vertex lies `heightOffset` above the terrain at its own x
// and z. A strip that would pass kOverlayMeshLimit takes fewer, longer cross-steps (one log
// record); a length that is not a finite number counts as 0. False only without a vertex set.
bool buildTerrainStrip(Vertices* vertices, const crvVec3& origin, const crvVec3& direction, float width, float length,
                       float heightOffset, TerrainHeightFn height = &SceneTerrainHeight);

}  // namespace crv
