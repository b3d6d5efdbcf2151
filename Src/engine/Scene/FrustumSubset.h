#pragma once
// crv::FrustumSubset: the planes of a camera's sphere test that can still decide for a group of
// spheres known to lie within bounds (their centres' box and their largest radius). A plane every
// such sphere lies wholly inside never decides the test, so it is left out; a group whose first
// deciding plane has every sphere wholly outside is culled whole. draws() then gives each sphere
// of the group the answer Camera1::testSphere gives it, testing only the planes kept, in the same
// order and by the same arithmetic.
// Rules: any thread; a value built for one pass (it copies the planes it keeps).
#include <array>
#include <cstdint>

#include "engine/Math/crvVec.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SphereGroupBounds.h"

namespace crv {

class FrustumSubset {
 public:
  enum class Group { kCulled, kInside, kCrossing };

  // Keeps the camera's clip plane (when it has one) and its six frustum planes that the group
  // does not lie wholly inside. A plane is dropped, or the group culled, only with a margin far
  // above the rounding of the sphere test, so no sphere's answer changes.
  Group narrow(const Camera1& camera, const SphereGroupBounds& bounds);

  // Whether a pass draws the sphere: not wholly outside the first plane it does not lie wholly
  // inside (testSphere's answer), among the planes narrow() kept.
  bool draws(const crvVec3& c, float radius) const {
    for (int32_t k = 0; k < m_count; ++k) {
      const Camera1::Plane& plane = m_planes[static_cast<size_t>(k)];
      const float s = plane[0] * c.x + plane[1] * c.y + plane[2] * c.z + plane[3];
      if (s <= -radius) continue;
      return s < radius;
    }
    return true;
  }

  // draws() for four spheres at once, given as four consecutive records of centre x, y, z and
  // radius (16 floats, read as bytes): bit i set when the pass draws the i-th. Each lane computes
  // with the very operations and roundings draws() does, so the answers are the same.
  uint32_t drawsFour(const void* records) const;

  int32_t planeCount() const { return m_count; }

 private:
  // Keeps the plane as the next one tested.
  void keep(const Camera1::Plane& plane);

  // The planes kept, in the test's order (the clip plane and the six frustum planes at most);
  // only the first m_count are ever read, so they are not filled first.
  std::array<Camera1::Plane, 7> m_planes;
  // The same planes for the four-sphere test: each coefficient four times in a row, ready to be
  // read as one vector.
  alignas(16) std::array<std::array<float, 16>, 7> m_splatted;
  int32_t m_count = 0;
};

}  // namespace crv
