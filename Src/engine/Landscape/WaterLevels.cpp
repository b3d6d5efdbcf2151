#include "engine/Landscape/WaterLevels.h"

namespace crv {
namespace {

struct Levels {
  float level = -1000.0f;
  float addition = 0.0f;
  float floor = -1000.0f;
};

Levels& State() {
  static Levels levels;
  return levels;
}

}  // namespace

void setWaterLevel(float level) {
  State() = {level, 0.0f, level};
}

void setWaterAdditionLevel(float addition) {
  State().addition = addition;
  State().floor = State().level + addition;
}

float getWaterLevel() { return State().level; }
float getWaterAdditionLevel() { return State().addition; }
float getWaterFloor() { return State().floor; }

}  // namespace crv
