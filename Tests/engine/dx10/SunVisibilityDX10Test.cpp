// The sun measurement's arithmetic: the read-back rectangle (bounds widened to multiples of 4,
// only the part on screen, nothing for a sun off screen), the count of drawn pixels of a picture
// with a row pitch, and the visibility of a disc of known size (0 for an area of 0).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/dx10/SunVisibilityDX10.h"

namespace {

using crv::ProjectedPoint;

std::array<ProjectedPoint, 4> Square(float left, float top, float right, float bottom) {
  return {ProjectedPoint{left, top}, {right, bottom}, {left, bottom}, {right, top}};
}

TEST(SunVisibilityDX10, TheRectangleIsWidenedToMultiplesOf4AndKeptOnScreen) {
  struct Case {
    std::array<ProjectedPoint, 4> corners;
    std::optional<crv::SunRectangle> expected;
  };
  const Case cases[] = {
      {Square(5, 5, 10, 10), crv::SunRectangle{4, 4, 12, 12}},
      {Square(4, 8, 12, 16), crv::SunRectangle{4, 8, 12, 16}},
      {Square(5.5f, 5.5f, 9.2f, 9.2f), crv::SunRectangle{4, 4, 12, 12}},
      {Square(-30, -30, 10, 10), crv::SunRectangle{0, 0, 12, 12}},        // partly off screen
      {Square(310, 230, 350, 260), crv::SunRectangle{308, 228, 320, 240}},  // only inside the screen
      {Square(400, 10, 450, 40), std::nullopt},                             // wholly off screen
      {Square(-1e30f, -1e30f, -1e29f, -1e29f), std::nullopt},
      {Square(NAN, 0, 10, 10), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = crv::SunMeasuredRectangle(c.corners, 320, 240);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.corners[0].x;
    if (!got) continue;
    EXPECT_EQ(got->left, c.expected->left) << c.corners[0].x;
    EXPECT_EQ(got->top, c.expected->top) << c.corners[0].x;
    EXPECT_EQ(got->right, c.expected->right) << c.corners[0].x;
    EXPECT_EQ(got->bottom, c.expected->bottom) << c.corners[0].x;
  }
}

TEST(SunVisibilityDX10, ADrawnDiscOfKnownSizeGivesItsCountOverTheArea) {
  // A 16 x 16 square sun with a disc of radius 6 drawn in it, in rows of pitch 20.
  constexpr uint32_t kPitch = 20;
  std::vector<uint8_t> picture(kPitch * 16, 0);
  uint32_t disc = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float dx = static_cast<float>(x) - 7.5f;
      const float dy = static_cast<float>(y) - 7.5f;
      if (dx * dx + dy * dy <= 36.0f) {
        picture[static_cast<size_t>(y) * kPitch + x] = 255;
        ++disc;
      }
    }
    // Bytes past the row's width are not the sun's.
    picture[static_cast<size_t>(y) * kPitch + 18] = 7;
  }
  EXPECT_EQ(crv::CountDrawnPixels(picture.data(), kPitch, 16, 16), disc);
  const float area = crv::SunProjectedArea({0, 0}, {16, 16});
  EXPECT_FLOAT_EQ(area, 256.0f);
  EXPECT_FLOAT_EQ(crv::SunVisibility(disc, area), static_cast<float>(disc) / 256.0f);
  EXPECT_EQ(crv::SunVisibility(disc, 0.0f), 0.0f);
  EXPECT_EQ(crv::SunVisibility(0, crv::SunProjectedArea({3, 3}, {3, 3})), 0.0f);
  EXPECT_EQ(crv::CountDrawnPixels(nullptr, kPitch, 16, 16), 0u);
}

}  // namespace
