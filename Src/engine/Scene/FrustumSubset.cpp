#include "engine/Scene/FrustumSubset.h"

#include <limits>

#include "engine/Scene/CullLanes.h"

namespace crv {
namespace {

using namespace cull_lanes;

// The margin of a plane's decision for a whole group, relative to the magnitudes the sphere test
// adds: about 2,000 times its rounding, so a sphere near a plane is always left to its own test.
constexpr float kMarginScale = 1.0f / 4096.0f;
// Magnitudes beyond this (or not numbers) decide nothing: the group's arithmetic would lose its
// margin, or overflow, there.
constexpr float kLargestDecisive = 1.0e30f;

}  // namespace

FrustumSubset::Group FrustumSubset::narrow(const PassPlanes& pass, const SphereGroupBounds& bounds) {
  m_pass = &pass;
  const uint32_t all = pass.all();
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  if (!bounds.bounded) {
    m_kept = all;
    for (float& margin : m_margins) margin = notANumber;
    return Group::kCrossing;
  }
  // Against each plane, four planes at a time: s = a x + b y + c z + d over the centres' box spans
  // [mid - reach, mid + reach]; a sphere of radius r <= R is wholly inside where s <= -r and
  // wholly outside where s >= r.
  const crvVec3 mid = (bounds.lowest + bounds.highest) * 0.5f;
  const crvVec3 half = (bounds.highest - bounds.lowest) * 0.5f;
  const Lanes midX = Splat(mid.x), midY = Splat(mid.y), midZ = Splat(mid.z);
  const Lanes halfX = Splat(half.x), halfY = Splat(half.y), halfZ = Splat(half.z);
  const Lanes radius = Splat(bounds.radius);
  uint32_t inside = 0;
  uint32_t outside = 0;
  for (int32_t first = 0; first < pass.count; first += 4) {
    const Lanes a = Load(pass.a + first), b = Load(pass.b + first), c = Load(pass.c + first), d = Load(pass.d + first);
    const Lanes ax = a * midX;
    const Lanes by = b * midY;
    const Lanes cz = c * midZ;
    const Lanes s = ax + by + cz + d;
    const Lanes reach = Abs(a) * halfX + Abs(b) * halfY + Abs(c) * halfZ;
    const Lanes magnitude = Abs(ax) + Abs(by) + Abs(cz) + Abs(d) + reach + radius;
    const LaneMask decisive = magnitude <= Splat(kLargestDecisive);
    const Lanes margin = magnitude * Splat(kMarginScale);
    inside |= BitsOf(decisive & (s + reach + radius <= -margin)) << first;
    outside |= BitsOf(decisive & (s - reach - radius >= margin)) << first;
    const Lanes kept = std::bit_cast<Lanes>((std::bit_cast<LaneMask>(margin) & decisive) |
                                            (std::bit_cast<LaneMask>(Splat(notANumber)) & ~decisive));
    std::memcpy(m_margins + first, &kept, sizeof kept);
  }
  m_kept = all & ~inside;
  if (m_kept == 0) return Group::kInside;
  // Every plane before the first kept one has each sphere wholly inside: that one decides for all.
  if ((outside & m_kept & (0u - m_kept)) != 0) return Group::kCulled;
  return Group::kCrossing;
}

uint32_t FrustumSubset::drawsFour(const void* records) const {
  // Four records (x, y, z, radius) turned into lanes of x, of y, of z and of radii: a transpose
  // that only moves the floats.
  const float* floats = static_cast<const float*>(records);
  const Lanes r0 = Load(floats), r1 = Load(floats + 4), r2 = Load(floats + 8), r3 = Load(floats + 12);
  const Lanes xy01 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);  // x0 x1 y0 y1
  const Lanes xy23 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
  const Lanes zr01 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);  // z0 z1 r0 r1
  const Lanes zr23 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
  return DrawnOfFour(*m_pass, m_kept, __builtin_shufflevector(xy01, xy23, 0, 1, 4, 5),
                     __builtin_shufflevector(xy01, xy23, 2, 3, 6, 7), __builtin_shufflevector(zr01, zr23, 0, 1, 4, 5),
                     __builtin_shufflevector(zr01, zr23, 2, 3, 6, 7));
}

}  // namespace crv
