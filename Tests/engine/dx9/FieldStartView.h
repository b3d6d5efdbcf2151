#pragma once
// The sample field's start view, shared by the drawn field frames of both back ends, and the
// engine camera's placement by its rows. The view looks from south-west of the field north-east
// over the crates (the three rows x, y, z, then the position): the scenario's start view until
// the camera kept inside the map, placed directly.
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"

namespace test {

constexpr float kFieldStartView[12] = {0.8752f, 0.0f,     -0.4837f, 0.0876f, 0.9834f, 0.1586f,
                                       0.4757f, -0.1812f, 0.8608f,  18.0f,   16.0f,   -28.0f};

// The engine's camera at `position`, its three rows x (right), y (up), z (forward).
inline void PlaceEngineCamera(const crvVec3& position, const crvVec3& x, const crvVec3& y, const crvVec3& z) {
  crvMat34 view;
  view.x = x;
  view.y = y;
  view.z = z;
  view.translation = position;
  corvidEngSetCameraTransformation(view);
}

}  // namespace test
