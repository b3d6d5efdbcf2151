#pragma once
// Four floats worked on at once for the culling tests of crv::FrustumSubset and crv::SphereGroups:
// each lane computes with the very operations (and roundings) one float would, comparisons giving
// all bits set for true, so a lane's answer is the one-float answer. Any thread.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/Scene/PassPlanes.h"

namespace crv::cull_lanes {

typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneMask __attribute__((vector_size(16)));

// Bit i set when lane i is true.
inline uint32_t BitsOf(LaneMask mask) {
#if defined(__SSE__)
  // The sign bits in one instruction (the compiler's own builtin for it).
  return static_cast<uint32_t>(__builtin_ia32_movmskps(std::bit_cast<Lanes>(mask)));
#else
  return static_cast<uint32_t>((mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8));
#endif
}

inline Lanes Load(const float* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

inline Lanes Splat(float value) { return Lanes{value, value, value, value}; }

// The magnitudes: the sign bits cleared, as std::fabs does.
inline Lanes Abs(Lanes value) {
  const LaneMask magnitude{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
  return std::bit_cast<Lanes>(std::bit_cast<LaneMask>(value) & magnitude);
}

// The camera's sphere test of four spheres (lanes of centre x, y, z and radius) against the
// pass's planes whose bits are set in `planes`, in their order: bit i set when the i-th is drawn,
// that is when it does not lie wholly outside the first of those planes it does not lie wholly
// inside. Each lane sums a x + b y + c z + d term by term as the test does.
[[gnu::always_inline]] inline uint32_t DrawnOfFour(const PassPlanes& pass, uint32_t planes, Lanes x, Lanes y, Lanes z,
                                                   Lanes radius) {
  const Lanes negated = -radius;
  LaneMask undecided{-1, -1, -1, -1};
  LaneMask drawn{0, 0, 0, 0};
  for (; planes != 0; planes &= planes - 1) {
    const float* plane = pass.splatted[static_cast<std::size_t>(std::countr_zero(planes))];
    const Lanes s = Load(plane) * x + Load(plane + 4) * y + Load(plane + 8) * z + Load(plane + 12);
    // The first plane a sphere is not wholly inside decides it (a NaN sum decides: not drawn).
    const LaneMask decides = undecided & ~(s <= negated);
    drawn |= decides & (s < radius);
    undecided &= ~decides;
    if (BitsOf(undecided) == 0) break;
  }
  return BitsOf(drawn | undecided);
}

}  // namespace crv::cull_lanes
