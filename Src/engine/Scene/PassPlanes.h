#pragma once
// crv::PassPlanes: a camera's sphere-test planes for one culled pass (the clip plane when it has
// one, then the six frustum planes: the test's order), laid out once for the many cells, groups
// and spheres the pass tests. Plane k is bit k of the plane masks crv::FrustumSubset and
// crv::SphereGroups hand around.
// Rules: any thread; a value made for one pass (it copies the planes).
#include <cstdint>

namespace crv {

class Camera1;

struct PassPlanes {
  static constexpr int32_t kMost = 7;

  explicit PassPlanes(const Camera1& camera);

  // Every plane's bit.
  uint32_t all() const { return (1u << count) - 1u; }

  int32_t count = 0;
  // Plane k's coefficients a, b, c, d, each four times in a row, then the magnitudes of a, b and
  // c the same way (a row of 32 floats, the last four unused): ready to be read as vectors by a test
  // of four spheres or groups at once.
  alignas(16) float splatted[kMost][32];
  // The planes side by side by coefficient, for a test of one group against four planes at once;
  // the lanes past `count` hold zeros.
  alignas(16) float a[8];
  alignas(16) float b[8];
  alignas(16) float c[8];
  alignas(16) float d[8];
};

}  // namespace crv
