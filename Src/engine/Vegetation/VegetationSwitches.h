#pragma once
// The vegetation's switches that the graphics settings set: grass, tree shadows, trails and the
// forest's quality factor (the sun's flare switch is the sun's own, tB_Sun.h). Process-wide
// values read by the vegetation renderers.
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

// Shows or hides trails.
void SetTrailsEnabled(bool on);
bool TrailsEnabled();

}  // namespace crv
