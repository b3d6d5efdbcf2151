// The part of the reflection target the water surface can sample: the surface's box seen by the
// eye, carried into the target, widened by the ripples' reach and a texel for the filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "engine/Renderer/WaterSampledRect.h"

namespace {

using crv::TargetRect;
using Matrix = std::array<float, 16>;

// Clip coordinates equal to the world's x, y and z, w 1: the target's texture coordinates are
// (x / 2 + 0.5, 0.5 - y / 2).
constexpr Matrix kFlat = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The same with w -1: every point behind the camera.
constexpr Matrix kBehind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1};

struct Case {
  const char* what;
  crvVec3 low, high;
  Matrix reflection;
  TargetRect expected;
};

TEST(WaterSampledRect, CutsTheTargetToWhatTheSeenSurfaceSamples) {
  const Case cases[] = {
      // u 0.375 to 0.625, v 0.4375 to 0.5625, then 1/16 of reach and a texel on each side.
      {"a surface in the middle", {-0.25f, -0.125f, 0.0f}, {0.25f, 0.125f, 0.0f}, kFlat, {19, 23, 45, 41}},
      // Only the part in view counts; the far side runs to the target's edge.
      {"a surface leaving on the right", {0.5f, -0.125f, 0.0f}, {3.0f, 0.125f, 0.0f}, kFlat, {43, 23, 64, 41}},
      {"a surface wholly out of view", {2.0f, 2.0f, 0.0f}, {3.0f, 3.0f, 0.0f}, kFlat, {0, 0, 0, 0}},
      {"a seen surface behind the reflection camera", {-0.25f, -0.125f, 0.0f}, {0.25f, 0.125f, 0.0f}, kBehind,
       {0, 0, 64, 64}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crv::WaterSampledRect(c.low, c.high, kFlat, c.reflection, 64, 64, 0.0625f), c.expected) << c.what;
  }
  EXPECT_TRUE(crv::WaterSampledRect({2.0f, 2.0f, 0.0f}, {3.0f, 3.0f, 0.0f}, kFlat, kFlat, 64, 64, 0.0625f).empty());
}

// A point sampled past the far edge reads the edge's texel, which stays in the rectangle.
TEST(WaterSampledRect, KeepsTheEdgeTexelOfASurfacePastTheTarget) {
  // Seen by an eye that shifts it into view, projected past the target's right edge for the sampler.
  Matrix eye = kFlat;
  eye[12] = -4.0f;
  const TargetRect rect = crv::WaterSampledRect({4.0f, -0.125f, 0.0f}, {4.25f, 0.125f, 0.0f}, eye, kFlat, 64, 64, 0.0f);
  EXPECT_EQ(rect, (TargetRect{63, 27, 64, 37}));
}

// Clip x and y from the world's x and z: parts of a level surface seen from straight above.
constexpr Matrix kAbove = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};

// Overlapping parts: their union in pieces that overlap nowhere and cover it exactly, or (with
// fewer allowed) rectangles that still hold it.
TEST(WaterPartsSampledRects, CutsTheUnionOfThePartsIntoPiecesThatDoNotOverlap) {
  const crv::GroundBox parts[] = {{-0.5f, 0.0f, 0.25f, 0.5f}, {0.0f, -0.25f, 0.5f, 0.25f}, {3.0f, 3.0f, 4.0f, 4.0f}};
  // Each part's rectangle (a texel more on every side), the last one out of view.
  const TargetRect a{15, 15, 41, 33}, b{31, 23, 49, 41};
  const auto inside = [](const TargetRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  for (const size_t most : {size_t{3}, size_t{8}}) {
    const std::vector<TargetRect> pieces =
        crv::WaterPartsSampledRects(parts, 0.0f, 0.0f, kAbove, kAbove, 64, 64, 0.0f, most);
    EXPECT_LE(pieces.size(), most);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const auto count =
            std::count_if(pieces.begin(), pieces.end(), [&](const TargetRect& r) { return inside(r, x, y); });
        ASSERT_EQ(count, inside(a, x, y) || inside(b, x, y) ? 1 : 0) << x << ", " << y << " with " << most;
      }
    }
  }
  EXPECT_EQ(crv::WaterPartsSampledRects(parts, 0.0f, 0.0f, kAbove, kAbove, 64, 64, 0.0f, 1),
            std::vector<TargetRect>{(TargetRect{15, 15, 49, 41})});
  EXPECT_TRUE(
      crv::WaterPartsSampledRects(std::span(parts).last(1), 0.0f, 0.0f, kAbove, kAbove, 64, 64, 0.0f, 3).empty());
}

}  // namespace
