#pragma once
// Two floats worked on together, lane by lane (a point's x and z, say), in one vector instruction
// where SSE2 is there: a query that does its x and z work at once keeps half the instructions in
// flight per point, and so more of its points' cache misses overlap.
// Rules: any thread; header only, inline, nothing allocates. Bit exact: each lane's result is the
// one the same scalar operation gives (IEEE single precision, nothing fused), and the choices
// return the chosen values unchanged.
#include <cstdint>

#include "platform/System/FloatSelect.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

#if defined(__SSE2__)

// The vector's lanes 2 and 3 hold finite values that no result depends on (0 where a pair is
// made or loaded).
class FloatPair {
 public:
  [[gnu::always_inline]] FloatPair(float first, float second) : m_lanes(_mm_setr_ps(first, second, 0.0f, 0.0f)) {}
  // The two floats at `two` (two[0] first).
  [[gnu::always_inline]] static FloatPair Load(const float* two) {
    return FloatPair(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(two))));
  }
  // The floats at `first` and `second` (loaded straight into the lanes).
  [[gnu::always_inline]] static FloatPair Load(const float* first, const float* second) {
    return FloatPair(_mm_unpacklo_ps(_mm_load_ss(first), _mm_load_ss(second)));
  }
  [[gnu::always_inline]] float first() const { return _mm_cvtss_f32(m_lanes); }
  [[gnu::always_inline]] float second() const { return _mm_cvtss_f32(swapped().m_lanes); }
  // (second, first).
  [[gnu::always_inline]] FloatPair swapped() const {
    return FloatPair(_mm_shuffle_ps(m_lanes, m_lanes, _MM_SHUFFLE(3, 2, 0, 1)));
  }

  [[gnu::always_inline]] friend FloatPair operator+(FloatPair a, FloatPair b) {
    return FloatPair(_mm_add_ps(a.m_lanes, b.m_lanes));
  }
  [[gnu::always_inline]] friend FloatPair operator-(FloatPair a, FloatPair b) {
    return FloatPair(_mm_sub_ps(a.m_lanes, b.m_lanes));
  }
  [[gnu::always_inline]] friend FloatPair operator*(FloatPair a, FloatPair b) {
    return FloatPair(_mm_mul_ps(a.m_lanes, b.m_lanes));
  }
  // The unused lanes divide by 1: no 0 / 0 raises the invalid-operation flag.
  [[gnu::always_inline]] friend FloatPair operator/(FloatPair a, FloatPair b) {
    return FloatPair(_mm_div_ps(a.m_lanes, _mm_movelh_ps(b.m_lanes, _mm_set1_ps(1.0f))));
  }

  __m128 lanes() const { return m_lanes; }
  [[gnu::always_inline]] explicit FloatPair(__m128 lanes) : m_lanes(lanes) {}

 private:
  __m128 m_lanes;
};

// Two int32 lanes.
class IntPair {
 public:
  [[gnu::always_inline]] explicit IntPair(__m128i lanes) : m_lanes(lanes) {}
  [[gnu::always_inline]] int32_t first() const { return _mm_cvtsi128_si32(m_lanes); }
  [[gnu::always_inline]] int32_t second() const {
    return _mm_cvtsi128_si32(_mm_shuffle_epi32(m_lanes, _MM_SHUFFLE(3, 2, 0, 1)));
  }
  __m128i lanes() const { return m_lanes; }

 private:
  __m128i m_lanes;
};

// A lane-by-lane comparison's result: all ones where it holds.
struct FloatPairMask {
  FloatMask lanes;
};

// Each lane truncated toward zero; a NaN, infinite or out-of-range lane gives INT32_MIN.
[[gnu::always_inline]] inline IntPair TruncateToInt(FloatPair value) {
  return IntPair(_mm_cvttps_epi32(value.lanes()));
}
// Each lane converted exactly (as static_cast<float> of the lane rounds).
[[gnu::always_inline]] inline FloatPair ToFloat(IntPair value) { return FloatPair(_mm_cvtepi32_ps(value.lanes())); }
// a > b lane by lane (false for a NaN).
[[gnu::always_inline]] inline FloatPairMask GreaterThan(FloatPair a, FloatPair b) {
  return {_mm_cmpgt_ps(a.lanes(), b.lanes())};
}
// Lane by lane: pick ? ifTrue : ifFalse.
[[gnu::always_inline]] inline FloatPair Select(FloatPairMask pick, FloatPair ifTrue, FloatPair ifFalse) {
  return FloatPair(_mm_or_ps(_mm_and_ps(pick.lanes, ifTrue.lanes()), _mm_andnot_ps(pick.lanes, ifFalse.lanes())));
}
// By the first lane's result: pick ? ifTrue : ifFalse.
[[gnu::always_inline]] inline float SelectFirst(FloatPairMask pick, float ifTrue, float ifFalse) {
  return FloatSelect(pick.lanes, ifTrue, ifFalse);
}

#else

class FloatPair {
 public:
  FloatPair(float first, float second) : m_first(first), m_second(second) {}
  static FloatPair Load(const float* two) { return FloatPair(two[0], two[1]); }
  static FloatPair Load(const float* first, const float* second) { return FloatPair(*first, *second); }
  float first() const { return m_first; }
  float second() const { return m_second; }
  FloatPair swapped() const { return FloatPair(m_second, m_first); }
  friend FloatPair operator+(FloatPair a, FloatPair b) { return {a.m_first + b.m_first, a.m_second + b.m_second}; }
  friend FloatPair operator-(FloatPair a, FloatPair b) { return {a.m_first - b.m_first, a.m_second - b.m_second}; }
  friend FloatPair operator*(FloatPair a, FloatPair b) { return {a.m_first * b.m_first, a.m_second * b.m_second}; }
  friend FloatPair operator/(FloatPair a, FloatPair b) { return {a.m_first / b.m_first, a.m_second / b.m_second}; }

 private:
  float m_first;
  float m_second;
};

class IntPair {
 public:
  IntPair(int32_t first, int32_t second) : m_first(first), m_second(second) {}
  int32_t first() const { return m_first; }
  int32_t second() const { return m_second; }

 private:
  int32_t m_first;
  int32_t m_second;
};

struct FloatPairMask {
  FloatMask first;
  FloatMask second;
};

namespace float_pair_detail {
// The conversion of a float that int32 cannot hold is undefined in C++: such lanes give
// INT32_MIN, as the vector conversion does.
inline int32_t Truncate(float value) {
  return value >= -2147483648.0f && value < 2147483648.0f ? static_cast<int32_t>(value) : INT32_MIN;
}
}  // namespace float_pair_detail

inline IntPair TruncateToInt(FloatPair value) {
  return {float_pair_detail::Truncate(value.first()), float_pair_detail::Truncate(value.second())};
}
inline FloatPair ToFloat(IntPair value) {
  return {static_cast<float>(value.first()), static_cast<float>(value.second())};
}
inline FloatPairMask GreaterThan(FloatPair a, FloatPair b) {
  return {FloatGreaterThan(a.first(), b.first()), FloatGreaterThan(a.second(), b.second())};
}
inline FloatPair Select(FloatPairMask pick, FloatPair ifTrue, FloatPair ifFalse) {
  return {FloatSelect(pick.first, ifTrue.first(), ifFalse.first()),
          FloatSelect(pick.second, ifTrue.second(), ifFalse.second())};
}
inline float SelectFirst(FloatPairMask pick, float ifTrue, float ifFalse) {
  return FloatSelect(pick.first, ifTrue, ifFalse);
}

#endif

}  // namespace platform
