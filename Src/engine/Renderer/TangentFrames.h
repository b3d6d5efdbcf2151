#pragma once
// Tangent frames for normal-mapped materials: at every vertex of a vertices resource, the tangent
// (the direction in which u of the first UV set grows) and the binormal (v grows), both unit
// length and perpendicular to the vertex normal, kept as the resource's second and third normal
// sets.
// Rules: main thread (the resource's). Results are always finite: a frame vector that would be
// shorter than 1e-12 (collinear corners, equal texture coordinates) stands in as (1, 0, 0) for the
// tangent or (0, 0, 1) for the binormal, made perpendicular to the normal.
#include <cstdint>

#include "engine/Math/crvVec.h"

namespace crv {

class Vertices;

// Adds two normal sets and fills sets 1 and 2 from the first triangle set, the first position,
// normal and UV sets; a vertex shared by several triangles keeps the last triangle's frame. A
// triangle with a corner not below the vertex quantity is skipped. Returns the triangle quantity.
int32_t generateTangentFrames(Vertices& vertices);

// The frame of one triangle (corner positions, their texture coordinates) at a normal; false when
// an argument is missing (the outputs are then left as they were).
bool triangleTangentFrame(const crvVec3* positions, const crvVec2* uvs, const crvVec3* normal, crvVec3* tangent,
                          crvVec3* binormal);

}  // namespace crv
