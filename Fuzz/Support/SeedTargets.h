#pragma once
// The table of the seed program: every fuzz target's entry point under its own name. The build
// writes the rows (SeedTargets.cpp.in), one per target line of Fuzz/CMakeLists.txt.
#include <cstddef>
#include <cstdint>

namespace fuzz {

struct SeedTarget {
  const char* name;
  int (*entry)(const uint8_t* data, size_t size);
  // Targets over the logic need its classes registered before the first input, as the programs
  // do at start.
  bool needsLogic;
};

extern const SeedTarget kSeedTargets[];
extern const size_t kSeedTargetCount;

}  // namespace fuzz
