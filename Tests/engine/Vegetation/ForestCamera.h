#pragma once
// A forest camera as the engine hands it to CSpeedTreeForest::SetCamera, for tests that draw a
// forest group on either graphics interface.
#include <cstring>

#include "platform/D3D9/D3DXMath.h"

namespace test {

// A row-vector view and projection as the engine hands them: the renderer turns the third
// column and row back, so these are a left-handed look-at and perspective with those flipped.
struct Camera {
  float position[3];
  float view[16];
  float projection[16];
};

inline Camera LookFrom(float x, float y, float z, float dx, float dy, float dz) {
  Camera camera{{x, y, z}, {}, {}};
  const platform::d3d9::Matrix view = platform::d3d9::MatrixLookAtLH({x, y, z}, {x + dx, y + dy, z + dz}, {0, 1, 0});
  const platform::d3d9::Matrix projection = platform::d3d9::MatrixPerspectiveFovLH(1.0f, 1.0f, 1.0f, 3000.0f);
  std::memcpy(camera.view, &view.m[0][0], sizeof camera.view);
  std::memcpy(camera.projection, &projection.m[0][0], sizeof camera.projection);
  for (int i = 0; i < 4; ++i) {
    camera.view[4 * i + 2] = -camera.view[4 * i + 2];
    camera.projection[8 + i] = -camera.projection[8 + i];
  }
  return camera;
}

}  // namespace test
