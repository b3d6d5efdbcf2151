/*
 * Runs each camera plane through one lambda that takes the next slot from `count` and fills both
 * layouts, so slot k is the same plane in each. The left plane is slot 1 behind a clip plane,
 * otherwise slot 0.
 */
#include "engine/Scene/PassPlanes.h"

#include <cmath>

#include "engine/Scene/Camera1.h"

namespace crv {

PassPlanes::PassPlanes(const Camera1& camera) : a{}, b{}, c{}, d{} {
  const auto add = [this](const Camera1::Plane& plane) {
    const size_t at = static_cast<size_t>(count++);
    for (size_t lane = 0; lane < 4; ++lane) {
      for (size_t coefficient = 0; coefficient < 4; ++coefficient) {
        splatted[at][coefficient * 4 + lane] = plane[coefficient];
      }
      // Magnitudes fill floats 16 to 27; 28 to 31 stay unwritten.
      for (size_t coefficient = 0; coefficient < 3; ++coefficient) {
        splatted[at][16 + coefficient * 4 + lane] = std::fabs(plane[coefficient]);
      }
    }
    a[at] = plane[0];
    b[at] = plane[1];
    c[at] = plane[2];
    d[at] = plane[3];
  };
  if (const Camera1::Plane* clip = camera.getClipPlane()) add(*clip);
  for (int32_t k = Camera1::kLeft; k <= Camera1::kFar; ++k) add(camera.frustumPlane(static_cast<Camera1::FrustumPlane>(k)));
}

}  // namespace crv
