// The placement rotations the item code shares: upright with the same heading, and aligned with
// a ground normal with the same heading.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Scene/ItemOrientation.h"

namespace {

TEST(ItemOrientation, UprightKeepsTheHorizontalHeadingOfTheForwardAxis) {
  const struct {
    crvVec3 forward;
    crvVec3 x, z;
  } cases[] = {
      {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
      {{3.0f, 5.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}},
      {{-0.3f, -0.9f, -0.4f}, {-0.8f, 0.0f, 0.6f}, {-0.6f, 0.0f, -0.8f}},
      // Straight up: no heading to keep, the horizontal axes collapse.
      {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    crvMat34 m;
    m.x = {0.3f, 0.3f, 0.3f};
    m.y = {0.0f, 0.2f, 0.9f};
    m.z = c.forward;
    m.translation = {1.0f, 2.0f, 3.0f};
    crv::OrthoBasisFromDirection(m);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR((&m.x.x)[axis], (&c.x.x)[axis], 1e-6f);
      EXPECT_NEAR((&m.z.x)[axis], (&c.z.x)[axis], 1e-6f);
    }
    EXPECT_EQ(m.y, (crvVec3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(m.translation, (crvVec3{1.0f, 2.0f, 3.0f})) << "only the rotation changes";
  }
}

TEST(ItemOrientation, AligningTakesTheNormalAsUpAndKeepsTheHeading) {
  const float s = std::sqrt(0.5f);
  crvMat33 m;
  m.z = {0.0f, 0.0f, 2.0f};
  crv::AlignRotationToNormal(m, {-s, s, 0.0f});
  EXPECT_EQ(m.y, (crvVec3{-s, s, 0.0f}));
  EXPECT_NEAR(m.x.x, s, 1e-6f);
  EXPECT_NEAR(m.x.y, s, 1e-6f);
  EXPECT_NEAR(m.z.z, 1.0f, 1e-6f) << "the heading along +z stays";
  // A forward axis along the normal leaves no side axis: it is not normalised.
  crvMat33 along;
  along.z = {0.0f, 1.0f, 0.0f};
  crv::AlignRotationToNormal(along, {0.0f, 1.0f, 0.0f});
  EXPECT_EQ(along.x, (crvVec3{0.0f, 0.0f, 0.0f}));
}

}  // namespace
