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

// p ∘ l: the transform that applies l, then p (rotation p.R·l.R, translation p.R·l.t + p.t).
inline crvMat34 compose(const crvMat34& p, const crvMat34& l) {
  return {p.x * l.x.x + p.y * l.x.y + p.z * l.x.z, p.x * l.y.x + p.y * l.y.y + p.z * l.y.z,
          p.x * l.z.x + p.y * l.z.y + p.z * l.z.z, p.transform(l.translation)};
}

// The inverse: the rotation part by its adjugate over its determinant, the identity rotation when
// the determinant is exactly 0 (a collapsed node), and the translation -(R'·t) in both cases.
inline crvMat34 inverse(const crvMat34& m) {
  // The rows of the inverse rotation are the cross products of the axes over the determinant.
  crvVec3 r0 = m.y.cross(m.z);
  crvVec3 r1 = m.z.cross(m.x);
  crvVec3 r2 = m.x.cross(m.y);
  const float determinant = m.x.dot(r0);
  if (determinant == 0.0f) {
    r0 = {1.0f, 0.0f, 0.0f};
    r1 = {0.0f, 1.0f, 0.0f};
    r2 = {0.0f, 0.0f, 1.0f};
  } else {
    const float scale = 1.0f / determinant;
    r0 = r0 * scale;
    r1 = r1 * scale;
    r2 = r2 * scale;
  }
  crvMat34 result;
  result.x = {r0.x, r1.x, r2.x};
  result.y = {r0.y, r1.y, r2.y};
  result.z = {r0.z, r1.z, r2.z};
  result.translation = {-r0.dot(m.translation), -r1.dot(m.translation), -r2.dot(m.translation)};
  return result;
}

// The rotation of a quaternion (x, y, z, w), not normalised first, with the translation.
inline crvMat34 fromQuaternion(float qx, float qy, float qz, float qw, const crvVec3& translation) {
  crvMat34 m;
  // Row by row: R00 R01 R02 / R10 R11 R12 / R20 R21 R22; the axes are the columns.
  const float r00 = 1.0f - 2.0f * (qy * qy + qz * qz), r01 = 2.0f * (qx * qy - qz * qw),
              r02 = 2.0f * (qx * qz + qy * qw);
  const float r10 = 2.0f * (qx * qy + qz * qw), r11 = 1.0f - 2.0f * (qx * qx + qz * qz),
              r12 = 2.0f * (qy * qz - qx * qw);
  const float r20 = 2.0f * (qx * qz - qy * qw), r21 = 2.0f * (qy * qz + qx * qw),
              r22 = 1.0f - 2.0f * (qx * qx + qy * qy);
  m.x = {r00, r10, r20};
  m.y = {r01, r11, r21};
  m.z = {r02, r12, r22};
  m.translation = translation;
  return m;
}

namespace crv {

struct STRIDE_FLOAT16 {
  float m[16] = {};

  friend bool operator==(const STRIDE_FLOAT16&, const STRIDE_FLOAT16&) = default;
};

// a * b with row vectors: first a, then b.
inline STRIDE_FLOAT16 Multiply(const STRIDE_FLOAT16& a, const STRIDE_FLOAT16& b) {
  STRIDE_FLOAT16 out;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + column];
      out.m[row * 4 + column] = sum;
    }
  }
  return out;
}

}  // namespace crv

static_assert(sizeof(crvMat33) == 36 && sizeof(crvMat34) == 48 && sizeof(crv::STRIDE_FLOAT16) == 64,
              "the matrices are their members only");
