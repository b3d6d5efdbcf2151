#pragma once
// The world matrix the particle elements take from an engine transform: the row-vector matrix
// whose first three rows are the transform's axes (each followed by 0) and whose last row is its
// translation followed by 1, so that a point times the matrix equals crvMat34::transform.
#include "engine/Math/crvMatrix.h"
#include "platform/D3D9/D3DXMathRecords.h"

namespace crv {

inline D3DXMATRIX PS_WorldMatrix(const crvMat34& w) {
  D3DXMATRIX m;
  const crvVec3* axes[3] = {&w.x, &w.y, &w.z};
  for (int row = 0; row < 3; ++row) {
    m.m[row][0] = axes[row]->x;
    m.m[row][1] = axes[row]->y;
    m.m[row][2] = axes[row]->z;
    m.m[row][3] = 0.0f;
  }
  m.m[3][0] = w.translation.x;
  m.m[3][1] = w.translation.y;
  m.m[3][2] = w.translation.z;
  m.m[3][3] = 1.0f;
  return m;
}

}  // namespace crv
