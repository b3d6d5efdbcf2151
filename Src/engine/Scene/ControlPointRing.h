#pragma once
// The radius ring of a control point: a flat disc band (the inner disc, drawn from the centre to
// the band width) and an outer band that runs from the capture radius inward by the band width,
// in the item's own space (y 0), draped on the terrain when the item is placed.
// Rules: main thread.
#include <cstdint>

#include "engine/Scene/TerrainOverlayMesh.h"

namespace crv {

class Vertices;

struct ControlPointRingCounts {
  float band = 0.0f;          // band width b
  int32_t innerRings = 0;     // nI
  int32_t outerRings = 0;     // nO
  int32_t innerSegments = 0;  // sI
  int32_t outerSegments = 0;  // sO
  int32_t vertices = 0;       // (nI + 1)(sI + 1) + (nO + 1)(sO + 1)
  int32_t triangles = 0;      // sI + 2((nI - 1) sI + nO sO)
  int32_t innerTriangles = 0; // (2 nI - 1) sI
  bool limited = false;       // the outer segments were cut to stay within kOverlayMeshLimit
};

// The counts for a radius. A negative or non-finite radius counts as 0 (a ring of no triangles).
// A ring that would pass kOverlayMeshLimit gets fewer, longer outer segments (a multiple of 4).
ControlPointRingCounts ControlPointRingCountsFor(float radius);

// Sizes the vertex set (keeping data), adds a position, a UV and a triangle set and fills them for
// the radius; logs one record when the ring was limited. False only without a vertex set.
bool BuildControlPointRing(Vertices* vertices, float radius, ControlPointRingCounts* counts);

}  // namespace crv
