#pragma once
// crv::SphereGroupBounds: where a group of spheres lies, as crv::FrustumSubset narrows a camera's
// planes for them.
#include "engine/Math/crvVec.h"

namespace crv {

// The box of the spheres' centres and the largest radius. Bounds that are not bounded (a centre or
// radius not finite, too large to measure safely, or a negative radius) say nothing: every plane
// is kept.
struct SphereGroupBounds {
  crvVec3 lowest;
  crvVec3 highest;
  float radius = 0.0f;
  bool bounded = false;
};

}  // namespace crv
