/*
 * Both methods work on the one process-wide generator, so a seed or draw here moves the sequence
 * for its other users.
 */
#include "app/Engine/EngineCosmeticRandom.h"

#include "app/Random/SingletonRandom.h"

namespace app {

int32_t EngineCosmeticRandom::Draw() {
  SingletonRandom& random = SingletonRandom::Instance();
  random.Advance();
  return static_cast<int32_t>(random.Value() & static_cast<uint32_t>(kMax));
}

void EngineCosmeticRandom::Seed(uint32_t seed) { SingletonRandom::Instance().Seed(seed); }

}  // namespace app
