#pragma once
// app::EngineCosmeticRandom: the engine's cosmetic random source (engine/Core/CosmeticRandom.h)
// over the application's process-wide generator, app::SingletonRandom. The engine start installs
// one and its shutdown removes it. Never a battle's generator.
// Rules: main thread.
#include <cstdint>

#include "engine/Core/CosmeticRandom.h"

namespace app {

class EngineCosmeticRandom final : public crv::CosmeticRandomSource {
 public:
  // One draw of the process-wide generator, its low 15 bits.
  int32_t Draw() override;
  // Seeds the process-wide generator.
  void Seed(uint32_t seed) override;
};

}  // namespace app
