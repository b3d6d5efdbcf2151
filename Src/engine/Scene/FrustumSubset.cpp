#include "engine/Scene/FrustumSubset.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace crv {
namespace {

// The margin of a plane's decision for a whole group, relative to the magnitudes the sphere test
// adds: about 2,000 times its rounding, so a sphere near a plane is always left to its own test.
constexpr float kMarginScale = 1.0f / 4096.0f;

enum class Side { kInside, kOutside, kCrossing };

// Four single floats worked on at once: each lane computes with the very operations (and
// roundings) one float would, comparisons giving all bits set for true.
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneMask __attribute__((vector_size(16)));

uint32_t BitsOf(LaneMask mask) {
#if defined(__SSE__)
  // The sign bits in one instruction (the compiler's own builtin for it).
  return static_cast<uint32_t>(__builtin_ia32_movmskps(std::bit_cast<Lanes>(mask)));
#else
  return static_cast<uint32_t>((mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8));
#endif
}

// Where the group lies against one plane: s = a x + b y + c z + d over the centres' box spans
// [mid - reach, mid + reach]; a sphere of radius r <= R is wholly inside where s <= -r and
// wholly outside where s >= r.
Side SideOf(const Camera1::Plane& plane, const crvVec3& mid, const crvVec3& half, float radius) {
  const float ax = plane[0] * mid.x;
  const float by = plane[1] * mid.y;
  const float cz = plane[2] * mid.z;
  const float s = ax + by + cz + plane[3];
  const float reach = std::fabs(plane[0]) * half.x + std::fabs(plane[1]) * half.y + std::fabs(plane[2]) * half.z;
  const float margin =
      (std::fabs(ax) + std::fabs(by) + std::fabs(cz) + std::fabs(plane[3]) + reach + radius) * kMarginScale;
  // A plane or margin that is not a finite number decides nothing: the spheres test it.
  if (!std::isfinite(s) || !std::isfinite(margin)) return Side::kCrossing;
  if (s + reach + radius <= -margin) return Side::kInside;
  if (s - reach - radius >= margin) return Side::kOutside;
  return Side::kCrossing;
}

}  // namespace

void FrustumSubset::keep(const Camera1::Plane& plane) {
  const size_t at = static_cast<size_t>(m_count++);
  m_planes[at] = plane;
  Lanes coefficients;
  std::memcpy(&coefficients, plane.data(), sizeof coefficients);
  const Lanes splatted[4] = {__builtin_shufflevector(coefficients, coefficients, 0, 0, 0, 0),
                             __builtin_shufflevector(coefficients, coefficients, 1, 1, 1, 1),
                             __builtin_shufflevector(coefficients, coefficients, 2, 2, 2, 2),
                             __builtin_shufflevector(coefficients, coefficients, 3, 3, 3, 3)};
  std::memcpy(m_splatted[at].data(), splatted, sizeof splatted);
}

FrustumSubset::Group FrustumSubset::narrow(const Camera1& camera, const SphereGroupBounds& bounds) {
  m_count = 0;
  const crvVec3 mid = (bounds.lowest + bounds.highest) * 0.5f;
  const crvVec3 half = (bounds.highest - bounds.lowest) * 0.5f;
  // In testSphere's order: the clip plane first.
  const auto consider = [&](const Camera1::Plane& plane) {
    const Side side = bounds.bounded ? SideOf(plane, mid, half, bounds.radius) : Side::kCrossing;
    if (side == Side::kInside) return true;
    // Every plane before this one has each sphere wholly inside: this one decides for all.
    if (side == Side::kOutside && m_count == 0) return false;
    keep(plane);
    return true;
  };
  if (const Camera1::Plane* clip = camera.getClipPlane(); clip != nullptr && !consider(*clip)) return Group::kCulled;
  for (int32_t k = Camera1::kLeft; k <= Camera1::kFar; ++k) {
    if (!consider(camera.frustumPlane(static_cast<Camera1::FrustumPlane>(k)))) return Group::kCulled;
  }
  return m_count == 0 ? Group::kInside : Group::kCrossing;
}

uint32_t FrustumSubset::drawsFour(const void* records) const {
  // Four records (x, y, z, radius) turned into lanes of x, of y, of z and of radii: a transpose
  // that only moves the floats.
  Lanes r0, r1, r2, r3;
  const char* bytes = static_cast<const char*>(records);
  std::memcpy(&r0, bytes, sizeof r0);
  std::memcpy(&r1, bytes + 16, sizeof r1);
  std::memcpy(&r2, bytes + 32, sizeof r2);
  std::memcpy(&r3, bytes + 48, sizeof r3);
  const Lanes xy01 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);  // x0 x1 y0 y1
  const Lanes xy23 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
  const Lanes zr01 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);  // z0 z1 r0 r1
  const Lanes zr23 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
  const Lanes x = __builtin_shufflevector(xy01, xy23, 0, 1, 4, 5);
  const Lanes y = __builtin_shufflevector(xy01, xy23, 2, 3, 6, 7);
  const Lanes z = __builtin_shufflevector(zr01, zr23, 0, 1, 4, 5);
  const Lanes radius = __builtin_shufflevector(zr01, zr23, 2, 3, 6, 7);
  const Lanes negated = -radius;
  LaneMask undecided{-1, -1, -1, -1};
  LaneMask drawn{0, 0, 0, 0};
  for (int32_t k = 0; k < m_count; ++k) {
    const float* splatted = m_splatted[static_cast<size_t>(k)].data();
    Lanes a, b, c, d;
    std::memcpy(&a, splatted, sizeof a);
    std::memcpy(&b, splatted + 4, sizeof b);
    std::memcpy(&c, splatted + 8, sizeof c);
    std::memcpy(&d, splatted + 12, sizeof d);
    // draws()'s sum, term by term in its order.
    const Lanes s = a * x + b * y + c * z + d;
    // The first plane a sphere is not wholly inside decides it (a NaN sum decides: not drawn).
    const LaneMask decides = undecided & ~(s <= negated);
    drawn |= decides & (s < radius);
    undecided &= ~decides;
    if (BitsOf(undecided) == 0) break;
  }
  return BitsOf(drawn | undecided);
}

}  // namespace crv
