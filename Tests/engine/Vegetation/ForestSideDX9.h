#pragma once
// What the tests read of a forest group's Direct3D 9 drawing side. Main thread.
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/dx9/ForestDrawingDX9.h"
#include "platform/D3D9/D3DXEffect.h"

namespace test {

// The Direct3D 9 drawing side of a group, null without one.
inline const crv::ForestDrawingDX9* DrawingDX9(const CSpeedTreeForest& renderer) {
  return dynamic_cast<const crv::ForestDrawingDX9*>(renderer.Drawing());
}
// The group's effect on that side, null without one.
inline platform::d3d9::Effect* EffectOf(const CSpeedTreeForest& renderer) {
  const crv::ForestDrawingDX9* side = DrawingDX9(renderer);
  return side != nullptr ? side->effect() : nullptr;
}

}  // namespace test
