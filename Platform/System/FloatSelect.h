#pragma once
// Choosing one of two floats by a comparison without a branch: a query that picks at random
// (half the time each way) would mispredict a branch half the time and throw away the loads it
// has in flight. With SSE2 the mask and the choice stay in the vector registers (a plain bit
// mask moves every value out to the integer registers and back).
// Rules: any thread; header only, inline, nothing allocates. Bit exact: the chosen value is
// returned unchanged.
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

#if defined(__SSE2__)
using FloatMask = __m128;
// The mask of a > b (false for a NaN).
[[gnu::always_inline]] inline FloatMask FloatGreaterThan(float a, float b) {
  return _mm_cmpgt_ss(_mm_set_ss(a), _mm_set_ss(b));
}
// pick ? ifTrue : ifFalse.
[[gnu::always_inline]] inline float FloatSelect(FloatMask pick, float ifTrue, float ifFalse) {
  return _mm_cvtss_f32(_mm_or_ps(_mm_and_ps(pick, _mm_set_ss(ifTrue)), _mm_andnot_ps(pick, _mm_set_ss(ifFalse))));
}
#else
using FloatMask = uint32_t;
[[gnu::always_inline]] inline FloatMask FloatGreaterThan(float a, float b) { return 0u - static_cast<uint32_t>(a > b); }
[[gnu::always_inline]] inline float FloatSelect(FloatMask pick, float ifTrue, float ifFalse) {
  return std::bit_cast<float>((std::bit_cast<uint32_t>(ifTrue) & pick) | (std::bit_cast<uint32_t>(ifFalse) & ~pick));
}
#endif

}  // namespace platform
