#pragma once
// The engine's map-editor offset: the height the map editor's scenes are shifted by, set by scene
// scripts (setMapEditorOffset).
// Rules: main thread.

namespace crv {

inline float& mapEditorOffset() {
  static float offset = 0.0f;
  return offset;
}

}  // namespace crv
