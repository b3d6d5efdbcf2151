#pragma once
// The particle system's random numbers: one table of 4096 values in [0, 1] filled once from the
// engine's cosmetic source (never the battle's), read in a ring; and the table of directions in
// the horizontal plane, one every 5 degrees. Everything random in the particle system reads these
// tables (the physics particles excepted).
// Rules: main thread.
#include <array>
#include <cstdint>

namespace crv {

struct PS_RandomTableData {
  static constexpr uint32_t kSize = 4096;
  static constexpr uint32_t kMask = kSize - 1;
  std::array<float, kSize> values{};
  uint32_t index = 0;
};

struct PS_Direction {
  float x = 0.0f;
  float y = 0.0f;
};

struct PS_DirectionTableData {
  // floor(pi^2 / (5 degrees in radians)).
  static constexpr uint32_t kCount = 113;
  std::array<PS_Direction, kCount> entries{};
};

PS_RandomTableData& PS_RandomTable();
const PS_DirectionTableData& PS_DirectionTable();

// Fills the table with draws / 32767 from the cosmetic source (zeros while none is installed) and
// restarts the index. The root runs it when it is made.
void PS_InitRandom();
// The next table value: the index moves on, and entry (index + 1) AND 0xFFF is read.
float PS_Random01();
// a + (b - a) x the next table value.
float PS_RandomRange(float a, float b);
// The direction of the next table value r: entry round(r x count), the last for r = 1.
PS_Direction PS_RandomDirection();

}  // namespace crv
