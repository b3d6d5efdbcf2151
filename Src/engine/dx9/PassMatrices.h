#pragma once
// The matrices the passes of both back ends make from the renderer's own: a renderer matrix (row
// by row) in the device's form, a pose as a world matrix, and view × projection as the sixteen
// floats a water camera keeps for its clip plane.
#include <array>

#include "engine/Math/crvMatrix.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {

inline platform::d3d9::Matrix DeviceMatrixOf(const STRIDE_FLOAT16& m) {
  platform::d3d9::Matrix out;
  for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = m.m[i];
  return out;
}

// The pose's axes as the rows, its translation as the last row.
inline platform::d3d9::Matrix MatrixOfPose(const crvMat34& pose) {
  platform::d3d9::Matrix m = platform::d3d9::MatrixIdentity();
  const crvVec3* rows[4] = {&pose.x, &pose.y, &pose.z, &pose.translation};
  for (int r = 0; r < 4; ++r) {
    m.m[r][0] = rows[r]->x;
    m.m[r][1] = rows[r]->y;
    m.m[r][2] = rows[r]->z;
  }
  return m;
}

inline std::array<float, 16> ViewProjectionOf(const STRIDE_FLOAT16& view, const STRIDE_FLOAT16& projection) {
  const platform::d3d9::Matrix m = platform::d3d9::MatrixMultiply(DeviceMatrixOf(view), DeviceMatrixOf(projection));
  std::array<float, 16> out{};
  for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = m.m[i / 4][i % 4];
  return out;
}

}  // namespace crv
