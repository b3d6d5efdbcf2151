/*
 * Holds the vegetation drawing settings in one shared record, which the setters write and the
 * getters read back. Values are stored as given: SetFallState does not clamp its factor.
 */
#include "engine/Vegetation/VegetationSwitches.h"


namespace crv {
namespace {

struct Switches {
  bool grass = true;
  bool grassDetail = true;
  bool treeShadows = true;
  bool trails = true;
  bool sunFlares = false;
  float fallState = 1.0f;
};

// Built on first use, so a call made during another file's static initialisation still finds the
// defaults instead of a record not yet constructed.
Switches& State() {
  static Switches switches;
  return switches;
}

}  // namespace

void GrassSwitches::SetGrassEnabled(bool on) {
  State().grass = on;
}
void GrassSwitches::SetGrassDetailEnabled(bool on) {
  State().grassDetail = on;
}
bool GrassSwitches::GrassEnabled() { return State().grass; }
bool GrassSwitches::GrassDetailEnabled() { return State().grassDetail; }

void SetTreeShadowsEnabled(bool on) {
  State().treeShadows = on;
}
bool TreeShadowsEnabled() { return State().treeShadows; }

void SetTrailsEnabled(bool on) {
  State().trails = on;
}
bool TrailsEnabled() { return State().trails; }

void SetSunFlaresEnabled(bool on) {
  State().sunFlares = on;
}
bool SunFlaresEnabled() { return State().sunFlares; }

void crvSpeedTreeForest::SetFallState(float factor) {
  State().fallState = factor;
}
float crvSpeedTreeForest::FallState() { return State().fallState; }

}  // namespace crv
