#pragma once
// One cubic segment of a ground path (strategic arrows, the game border): P(u) = k3 u³ + k2 u² +
// k1 u + k0 over u in 0..1, each coefficient an (x, z) pair, followed by the tangent's 3 k3 and
// 2 k2: twelve floats, nothing else, as the trajectory code lays them out.
#include "engine/Math/crvVec.h"

struct crvCubicSegment {
  crvVec2 k3;
  crvVec2 k2;
  crvVec2 k1;
  crvVec2 k0;
  crvVec2 k3Times3;
  crvVec2 k2Times2;

  // The Hermite segment from p0 with tangent t0 to p1 with tangent t1.
  static crvCubicSegment FromHermite(const crvVec2& p0, const crvVec2& t0, const crvVec2& p1, const crvVec2& t1) {
    crvCubicSegment s;
    s.k3 = {2.0f * p0.x - 2.0f * p1.x + t1.x + t0.x, 2.0f * p0.y - 2.0f * p1.y + t1.y + t0.y};
    s.k2 = {3.0f * p1.x - 3.0f * p0.x - 2.0f * t0.x - t1.x, 3.0f * p1.y - 3.0f * p0.y - 2.0f * t0.y - t1.y};
    s.k1 = t0;
    s.k0 = p0;
    s.k3Times3 = {3.0f * s.k3.x, 3.0f * s.k3.y};
    s.k2Times2 = {2.0f * s.k2.x, 2.0f * s.k2.y};
    return s;
  }
  // The point at u (x and z in the vector's x and y).
  crvVec2 at(float u) const {
    return {((k3.x * u + k2.x) * u + k1.x) * u + k0.x, ((k3.y * u + k2.y) * u + k1.y) * u + k0.y};
  }
};

static_assert(sizeof(crvCubicSegment) == 12 * sizeof(float), "a segment is its twelve floats");
