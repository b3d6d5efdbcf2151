#pragma once
// A line against a triangle: the one-sided hit test that the height-map stamps and the landscape
// surface clipping share, and the hit points built on it.
// Rules: any thread; no state.
#include "engine/Math/crvVec.h"

namespace crv {

// Whether the line from `start` towards `end` meets the triangle (p0, p1, p2), which counts only
// when its normal (p1 - p0) x (p2 - p0) points against the line's direction. The distance along
// the line is not limited to the segment. On a hit the barycentric weights of the hit point are
// stored (w0 + w1 + w2 = 1); on a miss they hold the unscaled determinants.
bool lineHitsTriangle(const crvVec3& start, const crvVec3& end, const crvVec3& p0, const crvVec3& p1,
                      const crvVec3& p2, float& w0, float& w1, float& w2);

// The point where the vertical line through (x, z), downwards from 1000 to -1000, meets the
// triangle; false on a miss.
bool verticalHitPoint(float x, float z, const crvVec3& p0, const crvVec3& p1, const crvVec3& p2, crvVec3& hit);
// The point where the line from a towards b meets the triangle; false on a miss.
bool segmentHitPoint(const crvVec3& a, const crvVec3& b, const crvVec3& p0, const crvVec3& p1, const crvVec3& p2,
                     crvVec3& hit);

}  // namespace crv
