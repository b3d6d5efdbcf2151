// The forest renderer's wind: the default text's counts, the per-frame advance and its
// self-shadow motion, the matrix and leaf-angle uploads.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/Vegetation/ForestFixture.h"

namespace {

// Serves a small effect with just the wind parameters; its array sizes match the six matrices and
// eight leaf angles of the default wind.
class ForestWindTest : public test::ForestTest {
 protected:
  void SetUp() override {
    ForestTest::SetUp();
    Put(u"Data/Shaders/SpeedTree/SpeedTree.fx",
        "float4x4 g_amWindMatrices[6];\nfloat4 g_avLeafAngles[8];\nfloat2 g_vSelfShadowMotion;\n"
        "technique Branches { pass P0 { } }\n");
  }
};

TEST_F(ForestWindTest, TheDefaultTextGivesSixMatricesAndEightLeafAngles) {
  auto renderer = MakeRenderer("data/none");
  EXPECT_EQ(renderer->Wind().GetNumWindMatrices(), 6);
  EXPECT_EQ(renderer->Wind().GetNumLeafAngleMatrices(), 8);
}

TEST_F(ForestWindTest, TheFirstAdvanceTakesTheEngineTimeAsTheElapsedTime) {
  auto a = MakeRenderer("data/none");
  // The last time starts at 0: the first advance to 3 s counts 3 s.
  a->AdvanceWind(3.0f);
  const float strength = a->Wind().GetFinalStrength();
  ASSERT_GT(strength, 0.0f);
  // The phase is strength × 40 × elapsed seconds, here the full 3 seconds.
  const float phase = strength * 40.0f * 3.0f;
  EXPECT_FLOAT_EQ(a->SelfShadowMotion()[0], std::cos(0.05f * phase) * std::sin(0.075f * phase) * 0.0015f);
  EXPECT_FLOAT_EQ(a->SelfShadowMotion()[1], std::cos(0.1f * phase) * 0.0015f);
  // The value reaches the effect.
  float uploaded[2] = {0, 0};
  platform::d3d9::Effect* effect = test::EffectOf(*a);
  ASSERT_NE(effect, nullptr);
  effect->GetValue(effect->GetParameterByName(0, "g_vSelfShadowMotion"), uploaded, 2);
  // Exact equality is right here, since the effect holds the value that was uploaded and nothing
  // is computed again.
  EXPECT_EQ(uploaded[1], a->SelfShadowMotion()[1]);
}

TEST_F(ForestWindTest, WithoutStrengthTheSelfShadowMotionStaysAtItsStart) {
  auto renderer = MakeRenderer("data/none");
  renderer->Wind().SetWindStrengthAndDirection(0.0f, 1, 0, 0);
  for (const float time : {0.5f, 2.0f, 30.0f}) {
    renderer->AdvanceWind(time);
    // With strength 0 the phase stays 0 at any time: the first part is cos 0 × sin 0 = 0 and the
    // second is cos 0 × 0.0015.
    EXPECT_EQ(renderer->SelfShadowMotion()[0], 0.0f);
    EXPECT_FLOAT_EQ(renderer->SelfShadowMotion()[1], 0.0015f);
  }
}

TEST_F(ForestWindTest, LeafAnglesGoUpInRadiansAndAWindWithoutThemUploadsAnEmptyTable) {
  auto renderer = MakeRenderer("data/none");
  renderer->AdvanceWind(2.0f);
  platform::d3d9::Effect* effect = test::EffectOf(*renderer);
  ASSERT_NE(effect, nullptr);
  const platform::d3d9::EffectHandle slot = effect->GetParameterByName(0, "g_avLeafAngles");
  ASSERT_NE(slot, 0u);
  renderer->UploadLeafAngles();
  // Eight angles with four floats each.
  ASSERT_EQ(renderer->LeafAngleTable().size(), 32u);
  float rock[8];
  ASSERT_TRUE(renderer->Wind().GetRockAngles(rock, 8));
  // Entry 4 is the first float of the second angle. The wind answers in degrees, and dividing by
  // 57.29578 makes radians.
  EXPECT_FLOAT_EQ(renderer->LeafAngleTable()[4], rock[1] / 57.29578f);
  // Entry 3 is the last float of the first angle, which carries no angle and stays 0.
  EXPECT_EQ(renderer->LeafAngleTable()[3], 0.0f);
  float uploaded[8] = {};
  effect->GetValue(slot, uploaded, 8);
  EXPECT_EQ(uploaded[4], renderer->LeafAngleTable()[4]);

  // Built without MakeRenderer, so it has neither an effect nor trees: the upload must cope with
  // that as well as with a wind of 0 leaf angles.
  auto still = std::make_unique<CSpeedTreeForest>();
  still->LoadWind("NumWindMatricesAndLeafAngles 6 0");
  still->AdvanceWind(1.0f);
  still->UploadLeafAngles();
  EXPECT_TRUE(still->LeafAngleTable().empty());
}

TEST_F(ForestWindTest, AMissingWindMatrixIsLoggedAndTheOthersGoUp) {
  auto renderer = MakeRenderer("data/none");
  renderer->AdvanceWind(1.0f);
  renderer->UploadWindMatrices();
  EXPECT_FALSE(Recorded("Attempting to pass NULL matrix"));
  // The wind object loses two matrices under the renderer, which still expects six.
  const char fewer[] = "NumWindMatricesAndLeafAngles 4 8";
  // The size includes the terminating zero of the text.
  ASSERT_TRUE(renderer->Wind().Load(fewer, sizeof(fewer)));
  renderer->AdvanceWind(2.0f);
  renderer->UploadWindMatrices();
  // Matrices 4 and 5 of the expected six are gone, and each is reported once.
  EXPECT_EQ(RecordedTimes("Attempting to pass NULL matrix into SetMatrixIndex()"), 2u);
  platform::d3d9::Effect* effect = test::EffectOf(*renderer);
  ASSERT_NE(effect, nullptr);
  // Six matrices of 16 floats. The first one is compared to show that the missing ones did not
  // stop the upload.
  float values[96];
  effect->GetValue(effect->GetParameterByName(0, "g_amWindMatrices"), values, 96);
  const float* first = renderer->Wind().GetWindMatrix(0);
  EXPECT_EQ(std::vector<float>(values, values + 16), std::vector<float>(first, first + 16));
}

}  // namespace
