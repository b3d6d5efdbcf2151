#pragma once
// Four single floats worked on at once, through the compiler's vector extensions: each lane
// computes with the very operations (and roundings) one float would, comparisons giving all bits
// set for true, so a lane's answer is the one-float answer on every compiler and machine.
// Rules: pure functions, any thread.
#include <cstdint>
#include <cstring>

namespace logic::lanes {

typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneMask __attribute__((vector_size(16)));
typedef uint32_t LaneIndices __attribute__((vector_size(16)));
constexpr int32_t kLanes = 4;
constexpr LaneMask kSignBit{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};

inline Lanes Splat(float v) { return Lanes{v, v, v, v}; }
// The lanes' bits as they are, either way.
inline LaneMask AsMask(Lanes lanes) {
  LaneMask mask;
  std::memcpy(&mask, &lanes, sizeof mask);
  return mask;
}
inline Lanes AsLanes(LaneMask mask) {
  Lanes lanes;
  std::memcpy(&lanes, &mask, sizeof lanes);
  return lanes;
}
// Whether some lane of the mask is true: its two halves read whole, not lane by lane.
inline bool AnyLane(LaneMask mask) {
  uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}
// Whether the lanes' lowest bits hold an odd number of ones (for a mask: an odd count of true
// lanes), the two halves folded whole.
inline bool OddLaneCount(LaneMask mask) {
  uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  const uint64_t folded = halves[0] ^ halves[1];
  return ((folded ^ (folded >> 32)) & 1) != 0;
}
// Bit i set when lane i is true.
inline uint32_t BitsOf(LaneMask mask) {
  // Each lane's own bit kept, then the lanes folded together whole: their bits do not overlap.
  uint64_t halves[2];
  const LaneMask bits = mask & LaneMask{1, 2, 4, 8};
  std::memcpy(halves, &bits, sizeof halves);
  const uint64_t folded = halves[0] | halves[1];
  return static_cast<uint32_t>(folded | (folded >> 32));
}
inline Lanes LoadLanes(const float* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}
inline LaneIndices LoadIndices(const uint32_t* from) {
  LaneIndices lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}
// Lane by lane: `pick` where the mask is true, else `otherwise`.
inline Lanes Select(LaneMask mask, Lanes pick, Lanes otherwise) {
  return AsLanes((mask & AsMask(pick)) | (~mask & AsMask(otherwise)));
}
// std::min(a, b) lane by lane, NaN cases included: a unless b is the smaller one (one lane-wise
// choice by the comparison itself, which the compiler may make a single instruction of that rule).
inline Lanes MinLanes(Lanes a, Lanes b) { return b < a ? b : a; }
// std::fabs lane by lane: the sign bits cleared.
inline Lanes AbsLanes(Lanes v) { return AsLanes(AsMask(v) & ~kSignBit); }

}  // namespace logic::lanes
