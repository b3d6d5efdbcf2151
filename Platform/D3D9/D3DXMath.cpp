/*
 * Builds and applies 4 x 4 matrices for left-handed 3D work with row vectors: a vector stands left
 * of the matrix, translation sits in row 3, and a product applies its left factor first. The
 * builders fill in single elements, the Vec3 and Vec4 functions multiply vectors through them, and
 * Vec3Project and Vec3Unproject chain world, view and projection to go between object space and
 * viewport pixels. The functions share no state. Depth is mapped to 0 at the near plane and 1 at
 * the far one.
 */
#include "platform/D3D9/D3DXMath.h"

#include <cmath>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {

// Sets only the diagonal, so it relies on a default Matrix being all zero, as do the scaling and
// perspective builders.
Matrix MatrixIdentity() {
  Matrix r;
  for (int i = 0; i < 4; ++i) r(i, i) = 1.0f;
  return r;
}

// The result is built in a separate matrix, so either argument may also be the target of the
// assignment.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
    }
  }
  return r;
}

Matrix MatrixTranspose(const Matrix& a) {
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r(i, j) = a(j, i);
  }
  return r;
}

// Reduces the left half of a 4 x 8 table to the identity while the right half, starting as the
// identity, turns into the inverse. Scaling by 2, 4, 5 gives pivots 2, 4, 5, determinant 40 and an
// inverse diagonal of 0.5, 0.25, 0.2. `a` is copied first, so `inverse` may be the same object.
// `determinant` may be null.
bool MatrixInverse(const Matrix& a, Matrix& inverse, float* determinant) {
  // Gauss-Jordan elimination with partial pivoting, in double for a stable result.
  double w[4][8];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      w[i][j] = a(i, j);
      w[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  }
  double det = 1.0;
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r) {
      if (std::fabs(w[r][c]) > std::fabs(w[pivot][c])) pivot = r;
    }
    // Even the largest remaining entry is almost zero, so the matrix counts as singular: the
    // outputs become the identity and 0. The limit is absolute, so a matrix with extremely small
    // scales is refused too.
    if (std::fabs(w[pivot][c]) < 1e-12) {
      if (determinant) *determinant = 0.0f;
      inverse = MatrixIdentity();
      return false;
    }
    // Each row swap flips the determinant's sign, hence the negation; the determinant is then the
    // product of the pivots.
    if (pivot != c) {
      for (int j = 0; j < 8; ++j) std::swap(w[c][j], w[pivot][j]);
      det = -det;
    }
    // The pivot, and `f` below, are copied out because the loops overwrite the very entries they
    // come from.
    const double p = w[c][c];
    det *= p;
    for (int j = 0; j < 8; ++j) w[c][j] /= p;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = w[r][c];
      for (int j = 0; j < 8; ++j) w[r][j] -= f * w[c][j];
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) inverse(i, j) = static_cast<float>(w[i][j + 4]);
  }
  if (determinant) *determinant = static_cast<float>(det);
  return true;
}

Matrix MatrixTranslation(float x, float y, float z) {
  Matrix r = MatrixIdentity();
  r(3, 0) = x;
  r(3, 1) = y;
  r(3, 2) = z;
  return r;
}

Matrix MatrixScaling(float x, float y, float z) {
  Matrix r;
  r(0, 0) = x;
  r(1, 1) = y;
  r(2, 2) = z;
  r(3, 3) = 1.0f;
  return r;
}

// A positive angle turns +z towards +x: at 90 degrees (0, 0, 1) becomes row 2, which is (1, 0, 0).
Matrix MatrixRotationY(float angle) {
  Matrix r = MatrixIdentity();
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  r(0, 0) = c;
  r(0, 2) = -s;
  r(2, 0) = s;
  r(2, 2) = c;
  return r;
}

// The camera's axes form the columns, so multiplying by the matrix takes dot products with them,
// and row 3 moves `eye` to the origin. `at` must differ from `eye` and `up` must not be parallel
// to the view direction, or the cross product gives no usable x axis.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  const Vector3 zaxis = Vec3Normalize(Vec3Subtract(at, eye));
  const Vector3 xaxis = Vec3Normalize(Vec3Cross(up, zaxis));
  const Vector3 yaxis = Vec3Cross(zaxis, xaxis);
  Matrix r = MatrixIdentity();
  r(0, 0) = xaxis.x; r(0, 1) = yaxis.x; r(0, 2) = zaxis.x;
  r(1, 0) = xaxis.y; r(1, 1) = yaxis.y; r(1, 2) = zaxis.y;
  r(2, 0) = xaxis.z; r(2, 1) = yaxis.z; r(2, 2) = zaxis.z;
  r(3, 0) = -Vec3Dot(xaxis, eye);
  r(3, 1) = -Vec3Dot(yaxis, eye);
  r(3, 2) = -Vec3Dot(zaxis, eye);
  return r;
}

// `fovY` is the full vertical angle in radians. Element (2, 3) copies z into w for the later
// divide. With near 1 and far 101, the z terms are 1.01 and -1.01: z = 1 gives 0, and z = 101
// gives 101 / 101 = 1.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  Matrix r;
  r(0, 0) = yScale / aspect;
  r(1, 1) = yScale;
  r(2, 2) = zFar / (zFar - zNear);
  r(2, 3) = 1.0f;
  r(3, 2) = -zNear * zFar / (zFar - zNear);
  return r;
}

Matrix MatrixPerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix r;
  r(0, 0) = 2.0f * zNear / (right - left);
  r(1, 1) = 2.0f * zNear / (top - bottom);
  // The offset is in row 2, so it scales with z and is constant after the divide by w. For left
  // -1, right 3 and near 1, x = 3 on the near plane gives 1.5 - 0.5 = 1.
  r(2, 0) = (left + right) / (left - right);
  r(2, 1) = (top + bottom) / (bottom - top);
  r(2, 2) = zFar / (zFar - zNear);
  r(2, 3) = 1.0f;
  r(3, 2) = zNear * zFar / (zNear - zFar);
  return r;
}

Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar) {
  return MatrixOrthoOffCenterLH(-width / 2, width / 2, -height / 2, height / 2, zNear, zFar);
}

// w stays 1, so the offsets sit in row 3 instead. For left 0 and right 800, x = 400 gives 400 *
// 0.0025 - 1 = 0. Each pair of opposite bounds must differ.
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix r = MatrixIdentity();
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 1.0f / (zFar - zNear);
  r(3, 0) = (left + right) / (left - right);
  r(3, 1) = (top + bottom) / (bottom - top);
  r(3, 2) = zNear / (zNear - zFar);
  return r;
}

Vector3 Vec3Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Vec3Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Vec3Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Vec3Length(const Vector3& a) { return std::sqrt(Vec3Dot(a, a)); }
Vector3 Vec3Normalize(const Vector3& a) {
  const float length = Vec3Length(a);
  // A zero vector is returned as it is, which avoids dividing by zero.
  if (length == 0.0f) return a;
  return {a.x / length, a.y / length, a.z / length};
}

Vector4 Vec4Transform(const Vector4& v, const Matrix& m) {
  return {v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + v.w * m(3, 0),
          v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + v.w * m(3, 1),
          v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + v.w * m(3, 2),
          v.x * m(0, 3) + v.y * m(1, 3) + v.z * m(2, 3) + v.w * m(3, 3)};
}

// Treats `v` as a point: w is 1, so translation applies, and the result is divided by the new w
// unless that is 0.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m) {
  const Vector4 r = Vec4Transform({v.x, v.y, v.z, 1.0f}, m);
  if (r.w == 0.0f) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Treats `v` as a direction: w is 0, so translation drops out. The length is not normalised again.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m) {
  const Vector4 r = Vec4Transform({v.x, v.y, v.z, 0.0f}, m);
  return {r.x, r.y, r.z};
}

Vector3 Vec3Project(const Vector3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
                    const Matrix& world) {
  const Matrix all = MatrixMultiply(MatrixMultiply(world, view), projection);
  const Vector3 p = Vec3TransformCoord(v, all);
  // y is flipped, as pixels count downwards: in an 800 x 600 viewport at the origin, (0, 0) lands
  // on (400, 300) and y = 1 on row 0.
  return {static_cast<float>(viewport.x) + (1.0f + p.x) * static_cast<float>(viewport.width) / 2.0f,
          static_cast<float>(viewport.y) + (1.0f - p.y) * static_cast<float>(viewport.height) / 2.0f,
          viewport.minZ + p.z * (viewport.maxZ - viewport.minZ)};
}

Vector3 Vec3Unproject(const Vector3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
                      const Matrix& world) {
  Matrix inverse;
  MatrixInverse(MatrixMultiply(MatrixMultiply(world, view), projection), inverse);
  const float depthRange = viewport.maxZ - viewport.minZ;
  // Undoes the viewport step of Vec3Project: pixel (400, 300) of 800 x 600 goes back to (0, 0).
  // The viewport's width and height must not be 0; an empty depth range is read as depth 0.
  const Vector3 ndc{2.0f * (v.x - static_cast<float>(viewport.x)) / static_cast<float>(viewport.width) - 1.0f,
                    1.0f - 2.0f * (v.y - static_cast<float>(viewport.y)) / static_cast<float>(viewport.height),
                    depthRange == 0.0f ? 0.0f : (v.z - viewport.minZ) / depthRange};
  return Vec3TransformCoord(ndc, inverse);
}

}  // namespace platform::d3d9
