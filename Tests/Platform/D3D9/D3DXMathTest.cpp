// The D3DX maths: left-handed views and projections, products, inverses and projection to pixels.
#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/D3DXMath.h"

namespace {

using namespace platform::d3d9;

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(D3DXMathTest, ALeftHandedLookAtPutsTheTargetStraightAhead) {
  const Matrix view = MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
  ExpectNear(Vec3TransformCoord({0, 0, 0}, view), {0, 0, 10});
  ExpectNear(Vec3TransformCoord({1, 0, 0}, view), {1, 0, 10});  // +x stays to the right
  const Matrix side = MatrixLookAtLH({5, 0, 0}, {0, 0, 0}, {0, 1, 0});
  ExpectNear(Vec3TransformCoord({0, 0, 0}, side), {0, 0, 5});
  ExpectNear(Vec3TransformCoord({0, 0, 1}, side), {1, 0, 5});  // looking along -x, +z is to the right
}

TEST(D3DXMathTest, OffCentreProjectionsMapTheirBoxToClipSpace) {
  // Bottom is 600 and top is 0, which turns y over: pixel (0, 0) lands at the upper left of clip
  // space, (-1, 1).
  const Matrix ortho = MatrixOrthoOffCenterLH(0, 800, 600, 0, 0, 1);
  ExpectNear(Vec3TransformCoord({0, 0, 0}, ortho), {-1, 1, 0});
  ExpectNear(Vec3TransformCoord({800, 600, 1}, ortho), {1, -1, 1});
  const Matrix perspective = MatrixPerspectiveOffCenterLH(-1, 3, -1, 1, 1, 100);
  ExpectNear(Vec3TransformCoord({-1, -1, 1}, perspective), {-1, -1, 0});
  // The box is given at the near plane, 1, and widens with depth. At z = 100 its corner (3, 1) has
  // moved out to (300, 100).
  ExpectNear(Vec3TransformCoord({300, 100, 100}, perspective), {1, 1, 1});
  // The angle is 90 degrees, so at z = 1 the half height is tan 45 = 1, and the aspect of 2 makes
  // the half width 2.
  const Matrix fov = MatrixPerspectiveFovLH(1.5707963f, 2.0f, 1, 10);
  ExpectNear(Vec3TransformCoord({2, 1, 1}, fov), {1, 1, 0});
}

TEST(D3DXMathTest, MultiplyAppliesTheLeftMatrixFirstAndTheInverseUndoesIt) {
  const Matrix a = MatrixMultiply(MatrixScaling(2, 2, 2), MatrixTranslation(1, 0, 0));
  // Scaling first gives (2, 2, 2), then the shift gives (3, 2, 2); the other order would give (4,
  // 2, 2).
  ExpectNear(Vec3TransformCoord({1, 1, 1}, a), {3, 2, 2});
  Matrix inverse;
  float determinant = 0;
  ASSERT_TRUE(MatrixInverse(a, inverse, &determinant));
  // The determinant is 2 x 2 x 2; the translation adds nothing to it.
  EXPECT_FLOAT_EQ(determinant, 8.0f);
  ExpectNear(Vec3TransformCoord({3, 2, 2}, inverse), {1, 1, 1});
  const Matrix identity = MatrixMultiply(a, inverse);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(identity(i, j), i == j ? 1.0f : 0.0f, 1e-6f);
  }
  Matrix none;
  // A scale of 0 on y flattens space and cannot be undone. The call reports this, and the output
  // is then the identity.
  EXPECT_FALSE(MatrixInverse(MatrixScaling(1, 0, 1), none));
  EXPECT_EQ(none, MatrixIdentity());
}

TEST(D3DXMathTest, ProjectGivesViewportPixelsAndUnprojectReturns) {
  const Viewport viewport{10, 20, 200, 100, 0.0f, 1.0f};
  const Matrix view = MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
  const Matrix projection = MatrixPerspectiveFovLH(1.0f, 2.0f, 1, 50);
  const Matrix world = MatrixTranslation(0, 0, 0);
  const Vector3 centre = Vec3Project({0, 0, 0}, viewport, projection, view, world);
  // The origin lies straight ahead and so falls in the middle of the viewport: 10 + 200 / 2 = 110
  // and 20 + 100 / 2 = 70.
  EXPECT_NEAR(centre.x, 110.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 70.0f, 1e-3f);
  const Vector3 up = Vec3Project({0, 1, 0}, viewport, projection, view, world);
  EXPECT_LT(up.y, centre.y);  // up is towards the top of the viewport
  // The projected z goes back in as well; without the depth a pixel would only fix a line of
  // sight.
  ExpectNear(Vec3Unproject(up, viewport, projection, view, world), {0, 1, 0});
}

}  // namespace
