#pragma once
// The engine's water levels, which the terrain height queries never report below: the scene's
// water level (crvMain::setWater), an addition that mission scripts raise it by
// (SetWaterAdditionLevel), and their sum, the water floor. -1000, 0 and -1000 at start: no water.
// Rules: set on the main thread (through the physics manager, under its map lock, for the scene's
// water); read on any thread; process-wide, display-side (the battle keeps its own heights).
#include <atomic>

namespace crv {

// The water level becomes `level`, the addition 0 and the floor `level`.
void setWaterLevel(float level);
// The addition becomes `addition`, the floor the water level plus it.
void setWaterAdditionLevel(float addition);
// The reads (inline: every terrain height query ends with one) come below the state.

namespace water_detail {

// Atomic each: the height queries may read them on another thread (the ROAM builder, readers
// through the physics manager, whose map lock orders the writes against its queries).
struct Levels {
  std::atomic<float> level{-1000.0f};
  std::atomic<float> addition{0.0f};
  std::atomic<float> floor{-1000.0f};
};
extern constinit Levels g_levels;

}  // namespace water_detail

inline float getWaterLevel() { return water_detail::g_levels.level.load(std::memory_order_relaxed); }
inline float getWaterAdditionLevel() { return water_detail::g_levels.addition.load(std::memory_order_relaxed); }
inline float getWaterFloor() { return water_detail::g_levels.floor.load(std::memory_order_relaxed); }

}  // namespace crv
