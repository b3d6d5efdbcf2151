#include "engine/Vegetation/VegetationSwitches.h"

#include "engine/Vegetation/crvSpeedTreeForest.h"

namespace crv {
namespace {

struct Switches {
  bool grass = true;
  bool grassDetail = true;
};

Switches& State() {
  static Switches switches;
  return switches;
}

}  // namespace

void GrassSwitches::SetGrassEnabled(bool on) { State().grass = on; }
void GrassSwitches::SetGrassDetailEnabled(bool on) { State().grassDetail = on; }
bool GrassSwitches::GrassEnabled() { return State().grass; }
bool GrassSwitches::GrassDetailEnabled() { return State().grassDetail; }

// The tree-shadow switch is one of the forest's settings; this is its door for the graphics settings.
void SetTreeShadowsEnabled(bool on) { crvSpeedTreeForest::setTreeShadows(on); }
bool TreeShadowsEnabled() { return crvSpeedTreeForest::treeShadows(); }

}  // namespace crv
