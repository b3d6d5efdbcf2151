#include "dsp/Commands/DisplayRandom.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace dsp {

float DisplayRandomUnit() {
  static std::mutex lock;
  static std::minstd_rand generator(12345u);
  std::lock_guard<std::mutex> guard(lock);
  const uint32_t bits = static_cast<uint32_t>(generator()) & 0xFFFFFFu;  // 24 bits: exact in a float
  return static_cast<float>(bits) * (1.0f / 16777216.0f);
}

}  // namespace dsp
