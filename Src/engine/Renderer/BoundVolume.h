#pragma once
// crv::BoundVolume: the bounding volume of a geometry node or body: a sphere (centre, radius) and
// a box (minimum and maximum corners). A new volume is all zeros; a box whose maximum x is below
// its minimum x is empty. Assignment copies the ten values.
// Rules: plain value; archive work on one thread at a time.
#include <cstdint>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace kv {
class Archive;
}

namespace crv {

class GeometryBody;

class BoundVolume {
 public:
  static constexpr const char* kTypeName = "class crv::BoundVolume";

  BoundVolume() = default;
  BoundVolume(const BoundVolume&) = default;
  BoundVolume& operator=(const BoundVolume&) = default;
  virtual ~BoundVolume() = default;

  // Archived: centre (a vector value), radius, minimum, maximum (vector values).
  virtual void serialize(kv::Archive& ar);

  bool isEmpty() const { return maximum.x < minimum.x; }
  // Both corners; the sphere becomes the box's midpoint and half its diagonal.
  void setFromMinMax(const crvVec3& min, const crvVec3& max);
  // The source's sphere moved by the transform (centre t.R·c + t.t, same radius); the box stays.
  void setTransformed(const BoundVolume& source, const crvMat34& transform);
  // The corners of the body's vertex positions whose bone index is `bone` (every vertex for a
  // negative bone). False, writing nothing, without a body, corner or vertex data; a bone that
  // no vertex has gives the empty box (minimum at the largest float, maximum at its negative).
  static bool computeMinMax(const GeometryBody* body, crvVec3* min, crvVec3* max, int32_t bone);
  // The box of computeMinMax with its sphere; unchanged when that fails.
  void setFromBody(const GeometryBody* body, int32_t bone);
  // Grows the box over the other's (a box of no extent takes the other's corners), then the
  // sphere; null changes nothing. An empty other changes nothing either.
  void merge(const BoundVolume* other);

  crvVec3 centre;
  float radius = 0.0f;
  crvVec3 minimum;
  crvVec3 maximum;
};

}  // namespace crv
