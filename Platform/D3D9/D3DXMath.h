#pragma once
// The D3DX maths the renderer calls: row-vector 4x4 matrices (a point is transformed as v * M, the
// translation in the last row), left-handed look-at and projections, multiply, inverse and
// projection of points to the viewport. Plain float arithmetic, no state.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/D3D9/D3DXMathRecords.h"

namespace platform::d3d9 {

struct Vector2 {
  float x = 0, y = 0;
};
// The records the rest of the program stores (D3DXMathRecords.h), under this layer's names.
using Vector3 = ::D3DXVECTOR3;
using Vector4 = ::D3DXVECTOR4;
using Matrix = ::D3DXMATRIX;

struct Viewport;

Matrix MatrixIdentity();
// a * b: first a, then b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& a);
// The inverse, and the determinant through `determinant`; false (and the identity) for a
// singular matrix.
bool MatrixInverse(const Matrix& a, Matrix& inverse, float* determinant = nullptr);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationY(float angle);
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixPerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar);
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);

Vector3 Vec3Subtract(const Vector3& a, const Vector3& b);
Vector3 Vec3Cross(const Vector3& a, const Vector3& b);
float Vec3Dot(const Vector3& a, const Vector3& b);
float Vec3Length(const Vector3& a);
// The unit vector; a zero vector stays zero.
Vector3 Vec3Normalize(const Vector3& a);
// (x, y, z, 1) * m, divided by w (left as is when w is 0).
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m);
// (x, y, z, 0) * m.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m);
Vector4 Vec4Transform(const Vector4& v, const Matrix& m);
// A world point to viewport pixels and depth: world * view * projection, the perspective divide,
// then x to [vp.x, vp.x + width] left to right, y to [vp.y, vp.y + height] top to bottom, z to
// [minZ, maxZ].
Vector3 Vec3Project(const Vector3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
                    const Matrix& world);
// The inverse of Vec3Project.
Vector3 Vec3Unproject(const Vector3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
                      const Matrix& world);

}  // namespace platform::d3d9
