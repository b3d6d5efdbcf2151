#pragma once
// crv::FrustumSubset: the planes of a camera's sphere test that can still decide for a group of
// spheres known to lie within bounds (their centres' box and their largest radius). A plane every
// such sphere lies wholly inside never decides the test, so it is left out; a group whose first
// deciding plane has every sphere wholly outside is culled whole. draws() then gives each sphere
// of the group the answer Camera1::testSphere gives it, testing only the planes kept, in the same
// order and by the same arithmetic.
// Rules: any thread; a value made for one pass: it reads the pass's planes, which must outlive it.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/Math/crvVec.h"
#include "engine/Scene/PassPlanes.h"
#include "engine/Scene/SphereGroupBounds.h"

namespace crv {

class FrustumSubset {
 public:
  enum class Group { kCulled, kInside, kCrossing };

  // Keeps the pass's planes that the group does not lie wholly inside. A plane is dropped, or the
  // group culled, only with a margin far above the rounding of the sphere test, so no sphere's
  // answer changes.
  Group narrow(const PassPlanes& pass, const SphereGroupBounds& bounds);

  // Whether a pass draws the sphere: not wholly outside the first plane it does not lie wholly
  // inside (testSphere's answer), among the planes narrow() kept.
  bool draws(const crvVec3& c, float radius) const {
    for (uint32_t planes = m_kept; planes != 0; planes &= planes - 1) {
      const float* plane = m_pass->splatted[static_cast<std::size_t>(std::countr_zero(planes))];
      const float s = plane[0] * c.x + plane[4] * c.y + plane[8] * c.z + plane[12];
      if (s <= -radius) continue;
      return s < radius;
    }
    return true;
  }

  // draws() for four spheres at once, given as four consecutive records of centre x, y, z and
  // radius (16 floats, read as bytes): bit i set when the pass draws the i-th. Each lane computes
  // with the very operations and roundings draws() does, so the answers are the same.
  uint32_t drawsFour(const void* records) const;

  // The planes kept, bit k for the pass's plane k.
  uint32_t keptPlanes() const { return m_kept; }
  int32_t planeCount() const { return std::popcount(m_kept); }
  // For a kept plane, how far inside (or outside) it a smaller group within the bounds must lie
  // for the plane to decide for every sphere of it; not a number where the plane cannot decide.
  float margin(int32_t plane) const { return m_margins[plane]; }
  const PassPlanes& pass() const { return *m_pass; }

 private:
  const PassPlanes* m_pass = nullptr;
  uint32_t m_kept = 0;
  // By the pass's plane index; lanes past its planes are never read.
  alignas(16) float m_margins[8];
};

}  // namespace crv
