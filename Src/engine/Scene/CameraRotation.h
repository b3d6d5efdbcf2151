#pragma once
// The cameras' rotations and normalisation: a vector turned by an angle about a unit axis as the quaternion product
// q v q^-1 with q = (k sin(θ/2), cos(θ/2)), and the quaternions that compose such turns.
// Rules: plain functions, no state.
#include <cmath>

#include "engine/Math/crvQuat.h"
#include "engine/Math/crvVec.h"

namespace crv {

// The rotation by `radians` about the unit axis.
inline crvQuat RotationAbout(const crvVec3& axis, float radians) {
  const float s = std::sin(radians / 2.0f);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians / 2.0f)};
}

// a · b: b's turn first, then a's.
inline crvQuat Multiply(const crvQuat& a, const crvQuat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// q v q^-1 for a unit quaternion.
inline crvVec3 Rotate(const crvQuat& q, const crvVec3& v) {
  const crvQuat p{v.x, v.y, v.z, 0.0f};
  const crvQuat conjugate{-q.x, -q.y, -q.z, q.w};
  const crvQuat r = Multiply(Multiply(q, p), conjugate);
  return {r.x, r.y, r.z};
}

// v over its length; v as it is when its length is 0.
inline crvVec3 Normalized(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return length != 0.0f ? v * (1.0f / length) : v;
}

inline crvVec3 RotateAbout(const crvVec3& v, const crvVec3& axis, float radians) {
  return Rotate(RotationAbout(axis, radians), v);
}

}  // namespace crv
