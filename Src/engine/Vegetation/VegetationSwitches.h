#pragma once
// The vegetation's switches that the graphics settings set: grass, tree shadows and the forest's
// quality factor (the switches of the sun's flares and of trails are the sun's and the trails'
// batch node's own: tB_Sun.h, MonoGeomNode.h). Process-wide values read by the vegetation
// renderers.
// Rules: main thread only. The stand-in keeps the values.

namespace crv {

// The grass renderer's two switches, each with a setter of its own.
class GrassSwitches {
 public:
  static void SetGrassEnabled(bool on);
  static void SetGrassDetailEnabled(bool on);
  static bool GrassEnabled();
  static bool GrassDetailEnabled();
};

// The forest's tree-shadow switch.
void SetTreeShadowsEnabled(bool on);
bool TreeShadowsEnabled();

}  // namespace crv
