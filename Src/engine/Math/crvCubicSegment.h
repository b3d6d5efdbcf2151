#pragma once
// One cubic segment of a ground path (strategic arrows, the game border): P(u) = k3 u³ + k2 u² +
// k1 u + k0 over u in 0..1, each coefficient an (x, z) pair, followed by the tangent's 3 k3 and
// 2 k2: twelve floats, nothing else, as the trajectory code lays them out. The paths' builders and
// measures arrive with the items that use them.
#include "engine/Math/crvVec.h"

struct crvCubicSegment {
  crvVec2 k3;
  crvVec2 k2;
  crvVec2 k1;
  crvVec2 k0;
  crvVec2 k3Times3;
  crvVec2 k2Times2;
};

static_assert(sizeof(crvCubicSegment) == 12 * sizeof(float), "a segment is its twelve floats");
