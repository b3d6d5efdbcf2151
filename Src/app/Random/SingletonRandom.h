#pragma once
// app::SingletonRandom: the process-wide generator for everything that needs no reproducible
// sequence (interface, camera, start parameters). The main process seeds it from the clock when it
// runs. The battle never draws from it (the layer map keeps it from the logic): a battle draws only
// from its own saved generator.
// Rules: main thread.
#include "app/Random/Random.h"
#include "zorez/Subsystem/kvSingleton.h"

namespace app {

class SingletonRandom : public RandomCongruent, public kv::kvSingleton<SingletonRandom> {
 private:
  friend class kv::kvSingleton<SingletonRandom>;
  SingletonRandom() = default;
};

}  // namespace app
