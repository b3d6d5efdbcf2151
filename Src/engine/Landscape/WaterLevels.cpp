#include "engine/Landscape/WaterLevels.h"

namespace crv {
namespace water_detail {

// Constant-initialised: ready before any static constructor may query a height.
constinit Levels g_levels;

}  // namespace water_detail

void setWaterLevel(float level) {
  water_detail::Levels& levels = water_detail::g_levels;
  levels.level.store(level, std::memory_order_relaxed);
  levels.addition.store(0.0f, std::memory_order_relaxed);
  levels.floor.store(level, std::memory_order_relaxed);
}

void setWaterAdditionLevel(float addition) {
  water_detail::Levels& levels = water_detail::g_levels;
  levels.addition.store(addition, std::memory_order_relaxed);
  levels.floor.store(levels.level.load(std::memory_order_relaxed) + addition, std::memory_order_relaxed);
}

}  // namespace crv
