#pragma once
// crv::BoundVolume: the bounding volume of a geometry node or body: a sphere (centre, radius) and
// a box (minimum and maximum corners). A new volume is all zeros; a box whose maximum x is below
// its minimum x is empty. Assignment copies the ten values.
// Rules: plain value; archive work on one thread at a time.
#include "engine/Math/crvVec.h"

namespace kv {
class Archive;
}

namespace crv {

class BoundVolume {
 public:
  static constexpr const char* kTypeName = "class crv::BoundVolume";

  BoundVolume() = default;
  BoundVolume(const BoundVolume&) = default;
  BoundVolume& operator=(const BoundVolume&) = default;
  virtual ~BoundVolume() = default;

  // Archived: centre (a vector value), radius, minimum, maximum (vector values).
  virtual void serialize(kv::Archive& ar);

  crvVec3 centre;
  float radius = 0.0f;
  crvVec3 minimum;
  crvVec3 maximum;
};

}  // namespace crv
