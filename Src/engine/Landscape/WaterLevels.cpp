#include "engine/Landscape/WaterLevels.h"

#include <atomic>

namespace crv {
namespace {

// Atomic each: the height queries may read them on another thread (the ROAM builder, readers
// through the physics manager, whose map lock orders the writes against its queries).
struct Levels {
  std::atomic<float> level{-1000.0f};
  std::atomic<float> addition{0.0f};
  std::atomic<float> floor{-1000.0f};
};

Levels& State() {
  static Levels levels;
  return levels;
}

}  // namespace

void setWaterLevel(float level) {
  State().level.store(level, std::memory_order_relaxed);
  State().addition.store(0.0f, std::memory_order_relaxed);
  State().floor.store(level, std::memory_order_relaxed);
}

void setWaterAdditionLevel(float addition) {
  State().addition.store(addition, std::memory_order_relaxed);
  State().floor.store(State().level.load(std::memory_order_relaxed) + addition, std::memory_order_relaxed);
}

float getWaterLevel() { return State().level.load(std::memory_order_relaxed); }
float getWaterAdditionLevel() { return State().addition.load(std::memory_order_relaxed); }
float getWaterFloor() { return State().floor.load(std::memory_order_relaxed); }

}  // namespace crv
