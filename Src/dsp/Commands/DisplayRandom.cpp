#include "dsp/Commands/DisplayRandom.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <sstream>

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

uint32_t DisplayRandomState() {
  std::lock_guard<std::mutex> guard(g_lock);
  // The engine writes its one state word as text.
  std::ostringstream text;
  text << g_generator;
  uint32_t state = 0;
  std::istringstream(text.str()) >> state;
  return state;
}

void RestoreDisplayRandom(uint32_t state) {
  std::lock_guard<std::mutex> guard(g_lock);
  // seed(s) sets the state to s mod m, and 1 for a multiple of m: a state read above is neither.
  g_generator.seed(state);
}

}  // namespace dsp
