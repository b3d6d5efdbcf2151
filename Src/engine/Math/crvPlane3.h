#pragma once
// A plane: the points p with normal . p + d == 0.
#include "engine/Math/crvVec.h"

struct crvPlane3 {
  // The fixed run-time type name archives describe the plane by (its id is the name's CRC-32):
  // the engine namespace's spelling, which stored archives keep although the record is global here.
  static constexpr const char* kTypeName = "class crv::crvPlane3";

  crvVec3 normal;
  float d = 0.0f;

  // Signed distance of the point from the plane, in units of the normal's length.
  float distance(const crvVec3& point) const { return normal.dot(point) + d; }
  friend bool operator==(const crvPlane3&, const crvPlane3&) = default;
};

static_assert(sizeof(crvPlane3) == 16, "the plane is its members only");
