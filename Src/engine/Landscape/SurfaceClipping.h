#pragma once
// Landscape surface clipping: the part of the landscape under a horizontal quadrilateral, cut out
// of the drawn landscape patches (the collector's bodies of priority 3) along the quad's vertical
// prism, triangulated and raised 0.05 above the ground, for meshes that must lie on the surface
// (vehicle trails, cover items).
// The quad's corners run so that (Q1 - Q0) x (Q2 - Q0) points down.
// Limits: at most 3072 sampled points (a sampling past them fails), 4096 sampled triangles, 16
// outline points and 16 output triangles per landscape triangle, 1024 output points (cut at the
// last whole triangle). Triangles naming a vertex their mesh lacks are not sampled.
// Rules: main thread; calls must not overlap: the result lies in one process-wide buffer, valid
// until the next call, which callers copy.
#include <cstdint>
#include <vector>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace crv {

inline constexpr int32_t kMaxSampledPoints = 3072;
inline constexpr int32_t kMaxClipRecords = 4096;
inline constexpr int32_t kMaxClipOutputPoints = 1024;
inline constexpr float kClipLift = 0.05f;

// Appends the corners (three a triangle) of the landscape triangles with a corner inside the box
// (x and z, closed) to `points`. True when at least one point was taken and the limit held.
bool collectLandscapeTriangles(const crvVec3& boxMin, const crvVec3& boxMax, std::vector<crvVec3>& points);

// The trail path: the landscape under the quad; the number of output points (a multiple of 3) in
// *out, 0 when nothing could be sampled.
int32_t fitQuadToLandscape(const crvVec3& q0, const crvVec3& q1, const crvVec3& q2, const crvVec3& q3,
                           const crvVec3** out);

// The cover path: the landscape under the square of half-size `size` placed by the transform
// (local corners (-size, 0, -size), (size, 0, -size), (size, 0, size), (-size, 0, size)); every
// sampled triangle's whole source triangle comes first among its outputs; with appendSource the
// source triangles follow all outputs.
int32_t fitCoverToLandscape(const crvMat34& transform, float size, const crvVec3** out, bool appendSource);

}  // namespace crv
