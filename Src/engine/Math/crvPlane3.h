#pragma once
// A plane: the points p with normal . p + d == 0.
#include "engine/Math/crvVec.h"

struct crvPlane3 {
  crvVec3 normal;
  float d = 0.0f;

  // Signed distance of the point from the plane, in units of the normal's length.
  float distance(const crvVec3& point) const { return normal.dot(point) + d; }
  friend bool operator==(const crvPlane3&, const crvPlane3&) = default;
};

static_assert(sizeof(crvPlane3) == 16, "the plane is its members only");
