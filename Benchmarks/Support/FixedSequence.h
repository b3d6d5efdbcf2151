#pragma once
// A fixed linear congruential sequence: benchmarks that scatter objects build the same scene in
// every run and on every machine.
#include <cstdint>

namespace bench {

struct FixedSequence {
  uint32_t state = 12345u;
  // The next value in [low, high).
  float next(float low, float high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
  }
};

}  // namespace bench
