#include "engine/Vegetation/VegetationSwitches.h"

#include "engine/StandIn/EngineRecorder.h"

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

Switches& State() {
  static Switches switches;
  return switches;
}

void RecordSet(const char* name, bool on) { recorder::Record(recorder::Call(name, {recorder::Arg(on)})); }

}  // namespace

void GrassSwitches::SetGrassEnabled(bool on) {
  RecordSet("GrassSwitches::SetGrassEnabled", on);
  State().grass = on;
}
void GrassSwitches::SetGrassDetailEnabled(bool on) {
  RecordSet("GrassSwitches::SetGrassDetailEnabled", on);
  State().grassDetail = on;
}
bool GrassSwitches::GrassEnabled() { return State().grass; }
bool GrassSwitches::GrassDetailEnabled() { return State().grassDetail; }

void SetTreeShadowsEnabled(bool on) {
  RecordSet("SetTreeShadowsEnabled", on);
  State().treeShadows = on;
}
bool TreeShadowsEnabled() { return State().treeShadows; }

void SetTrailsEnabled(bool on) {
  RecordSet("SetTrailsEnabled", on);
  State().trails = on;
}
bool TrailsEnabled() { return State().trails; }

void SetSunFlaresEnabled(bool on) {
  RecordSet("SetSunFlaresEnabled", on);
  State().sunFlares = on;
}
bool SunFlaresEnabled() { return State().sunFlares; }

void crvSpeedTreeForest::SetFallState(float factor) {
  recorder::Record(recorder::Call("crvSpeedTreeForest::SetFallState", {recorder::Arg(factor)}));
  State().fallState = factor;
}
float crvSpeedTreeForest::FallState() { return State().fallState; }

}  // namespace crv
