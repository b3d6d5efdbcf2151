#pragma once
// The engine's matrices: crvMat33, a 3x3 rotation given by its three axes; crvMat34, a 3x4
// transform: the X, Y and Z axes and the translation. Both default to the identity (with zero
// translation). crv::STRIDE_FLOAT16 is a plain 4x4 matrix of 16 floats, row after row.
#include "engine/Math/crvVec.h"

struct crvMat33 {
  crvVec3 x{1.0f, 0.0f, 0.0f};
  crvVec3 y{0.0f, 1.0f, 0.0f};
  crvVec3 z{0.0f, 0.0f, 1.0f};

  // The vector turned by the rotation: v.x times the X axis and so on.
  crvVec3 rotate(const crvVec3& v) const { return x * v.x + y * v.y + z * v.z; }
  friend bool operator==(const crvMat33&, const crvMat33&) = default;
};

struct crvMat34 {
  crvVec3 x{1.0f, 0.0f, 0.0f};
  crvVec3 y{0.0f, 1.0f, 0.0f};
  crvVec3 z{0.0f, 0.0f, 1.0f};
  crvVec3 translation;

  // The point carried by the transform: rotated by the axes, then moved by the translation.
  crvVec3 transform(const crvVec3& p) const { return x * p.x + y * p.y + z * p.z + translation; }
  friend bool operator==(const crvMat34&, const crvMat34&) = default;
};

namespace crv {

struct STRIDE_FLOAT16 {
  float m[16] = {};

  friend bool operator==(const STRIDE_FLOAT16&, const STRIDE_FLOAT16&) = default;
};

}  // namespace crv

static_assert(sizeof(crvMat33) == 36 && sizeof(crvMat34) == 48 && sizeof(crv::STRIDE_FLOAT16) == 64,
              "the matrices are their members only");
