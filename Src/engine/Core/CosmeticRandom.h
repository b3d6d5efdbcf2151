#pragma once
// Random numbers for the engine's cosmetics (forest, grass, wires, particles, nodes). The engine
// keeps no generator of its own: it draws from a source the application installs when it starts
// the engine (the application's one process-wide generator), since the engine sits below the
// application. No battle code draws from it: the battle draws only from its own saved generator.
// Rules: main thread. Without a source a draw answers 0 and a seed does nothing; the first such
// call after each install (or from the start) writes one record to the engine log.
#include <cstdint>

namespace crv {

class CosmeticRandomSource {
 public:
  // The largest draw.
  static constexpr int32_t kMax = 32767;

  virtual ~CosmeticRandomSource() = default;
  // The next number, 0 to kMax.
  virtual int32_t Draw() = 0;
  // Restarts the sequence: the same seed gives the same draws after it.
  virtual void Seed(uint32_t seed) = 0;

  // The installed source, null when none. Install(null) removes it; the caller owns it and
  // removes it before destroying it.
  static CosmeticRandomSource* Installed();
  static void Install(CosmeticRandomSource* source);
};

// The next cosmetic number (0 to 32767) from the installed source; 0 without one.
int32_t CosmeticRandom();
// Seeds the installed source (the grass seeds it for a reproducible layout); nothing without one.
void SeedCosmeticRandom(uint32_t seed);

}  // namespace crv
