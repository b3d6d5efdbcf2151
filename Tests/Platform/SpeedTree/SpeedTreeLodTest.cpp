// The tree library's answers for drawing: what a level-of-detail value shows, the camera's
// angles, the horizontal billboards' fade and the billboards' lighting frame.
#include <gtest/gtest.h>

#include <string>

#include "platform/SpeedTree/SpeedTreeRT.h"

namespace {

TEST(SpeedTreeLodValues, LevelsSpreadOverTheValueLeavesCrossFadeAndTheBillboardTakesOverAtZero) {
  // Three branch levels and three leaf levels split the value into thirds, while the single frond
  // level stays at 0 until the value reaches zero.
  const std::string text =
      "SpeedTree stand-in 1\nBoundingBox -1 0 -1 1 6 1\nBranchLevels 3\nFrondLevels 1\nLeafLevels 3\n"
      "LeafCards 8\nEnd\n";
  CSpeedTreeRT tree;
  ASSERT_TRUE(tree.LoadTree(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())));
  // A level of -1 means that nothing of that kind is drawn. At 0.7 the two leaf fades are 102 and
  // 153, which add up to 255, so one leaf level gives way to the next without a loss of total
  // weight. At 0.05 the same sum is shared by the tree and its billboard. Negative values answer
  // like zero.
  const struct {
    float value;
    int32_t branch, frond, leaf0, leaf1;
    float branchFade, leafFade0, leafFade1, billboard;
  } cases[] = {
      {1.0f, 0, 0, 0, -1, 255.0f, 255.0f, 0.0f, 0.0f},
      {0.7f, 0, 0, 0, 1, 255.0f, 102.0f, 153.0f, 0.0f},   // 0.9 into level 0: the cross-fade
      {0.5f, 1, 0, 1, -1, 255.0f, 255.0f, 0.0f, 0.0f},
      {0.05f, 2, 0, 2, -1, 127.5f, 127.5f, 0.0f, 127.5f},  // the billboard band: half each
      {0.0f, -1, -1, -1, -1, 0.0f, 0.0f, 0.0f, 255.0f},
      {-3.0f, -1, -1, -1, -1, 0.0f, 0.0f, 0.0f, 255.0f},
  };
  for (const auto& c : cases) {
    CSpeedTreeRT::SLodValues v;
    tree.GetLodValues(c.value, v);
    EXPECT_EQ(v.branchLevel, c.branch) << c.value;
    EXPECT_EQ(v.frondLevel, c.frond) << c.value;
    EXPECT_EQ(v.leafLevels[0], c.leaf0) << c.value;
    EXPECT_EQ(v.leafLevels[1], c.leaf1) << c.value;
    EXPECT_NEAR(v.branchFade, c.branchFade, 1e-3f) << c.value;
    EXPECT_NEAR(v.leafFades[0], c.leafFade0, 1e-2f) << c.value;
    EXPECT_NEAR(v.leafFades[1], c.leafFade1, 1e-2f) << c.value;
    EXPECT_NEAR(v.billboardFade, c.billboard, 1e-3f) << c.value;
  }
}

TEST(SpeedTreeCamera, AnglesHorizontalFadeAndBillboardLightingFollowTheDirection) {
  const float origin[3] = {0, 0, 0};
  // The angles are in degrees, and the directions need not have unit length. Looking straight down
  // leaves no horizontal part, and the azimuth is then 0. The last row looks down at 45 degrees:
  // (0.7071 - 0.5) / (0.8660 - 0.5) is about 0.566, a ramp between the sines of 30 and 60 degrees.
  const struct {
    float direction[3];
    float azimuth, pitch, horzFade;
  } cases[] = {
      {{0, 0, -1}, -90.0f, 0.0f, 0.0f},
      {{1, 1, 0}, 0.0f, 45.0f, 0.0f},
      {{0, -1, 0}, 0.0f, -90.0f, 1.0f},
      {{1, -1, 0}, 0.0f, -45.0f, (0.70710678f - 0.5f) / (0.8660254f - 0.5f)},
  };
  for (const auto& c : cases) {
    CSpeedTreeRT::SetCamera(origin, c.direction);
    float azimuth = 0, pitch = 0;
    CSpeedTreeRT::GetCameraAngles(azimuth, pitch);
    EXPECT_NEAR(azimuth, c.azimuth, 1e-3f);
    EXPECT_NEAR(pitch, c.pitch, 1e-3f);
    EXPECT_NEAR(CSpeedTreeRT::GetHorzBillboardFadeValue(), c.horzFade, 1e-5f);
  }
  // Billboards facing a camera that looks along +x: normal back along −x, right along +z, up y.
  const float along[3] = {2, 0, 0};
  // The direction has length 2, yet the exact unit values below must still come out.
  CSpeedTreeRT::SetCamera(origin, along);
  CSpeedTreeRT::S360Billboard lighting;
  CSpeedTreeRT::UpdateBillboardLighting(lighting);
  // Each corner takes three floats, so 3 * corner is its x, + 1 its y and + 2 its z.
  for (int corner = 0; corner < 4; ++corner) {
    EXPECT_EQ(lighting.normals[3 * corner], -1.0f);
    EXPECT_EQ(lighting.binormals[3 * corner + 1], 1.0f);
    EXPECT_EQ(lighting.tangents[3 * corner + 2], 1.0f);
  }
  // The camera is static state shared by the whole process, so the test does not leave it looking
  // along +x.
  const float ahead[3] = {0, 0, 1};
  CSpeedTreeRT::SetCamera(origin, ahead);
}

}  // namespace
