#include "dsp/Commands/DisplayRandom.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace dsp {

namespace {

std::mutex g_lock;
std::minstd_rand g_generator(12345u);

}  // namespace

float DisplayRandomUnit() {
  std::lock_guard<std::mutex> guard(g_lock);
  const uint32_t bits = static_cast<uint32_t>(g_generator()) & 0xFFFFFFu;  // 24 bits: exact in a float
  return static_cast<float>(bits) * (1.0f / 16777216.0f);
}

int32_t DisplayRandom15() {
  std::lock_guard<std::mutex> guard(g_lock);
  // The generator's high bits: its low ones repeat with short periods.
  return static_cast<int32_t>((static_cast<uint32_t>(g_generator()) >> 8) & 0x7FFFu);
}

void SeedDisplayRandom(uint32_t seed) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_generator.seed(seed);
}

}  // namespace dsp
