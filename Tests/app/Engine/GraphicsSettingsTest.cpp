// The graphics settings: profile round trip, presets, comparison, and the exact engine calls of
// applying them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Facade/GraphicsSettings.h"
#include "engine/StandIn/EngineRecorder.h"
#include "tests/app/Engine/FakeProfile.h"

namespace {

using Calls = std::vector<std::string>;

class GraphicsSettingsTest : public testing::Test {
 protected:
  void SetUp() override { crv::recorder::Reset(); }
  void TearDown() override { crv::recorder::Reset(); }

  static Calls Applied(const GraphicsSettings& settings) {
    crv::recorder::Clear();
    settings.ApplyAll();
    return crv::recorder::Calls();
  }
  static Calls AppliedOne(int32_t index, int32_t value) {
    crv::recorder::Clear();
    ApplyGraphicsSetting(index, value);
    return crv::recorder::Calls();
  }
};

TEST_F(GraphicsSettingsTest, ApplyAllCallsTheEngineInIndexOrderWithTheDefaults) {
  EXPECT_EQ(Applied(GraphicsSettings()), (Calls{
      "corvidEngSetAnisotropy(0)",
      "corvidEngSetGamma(1)",
      "corvidEngActivateShadows(true, 2048)",
      "corvidEngSetModelsLodsDistScale(1)",
      "corvidEngDivideTextures(1)",
      "corvidEngSetShadersQuality(0)",
      "GrassSwitches::SetGrassEnabled(true)",
      "GrassSwitches::SetGrassDetailEnabled(true)",
      "corvidEngSetPhysicsEnabled(true)",
      "corvidEngSetPhysicsMode(32)",
      "SetTreeShadowsEnabled(true)",
      "SetTrailsEnabled(true)",
      "crvSpeedTreeForest::SetFallState(1)",
      "corvidEngSetFlag(128, false)",
      "corvidEngSetFlag(64, false)",
      "SetSunFlaresEnabled(false)",
      "corvidEngSetFlag(1024, false)",
  }));
}

TEST_F(GraphicsSettingsTest, ApplyAllOfTheLowPresetSwitchesShadowsAndPhysicsOff) {
  GraphicsSettings settings;
  settings.Set(GraphicsSettings::Brightness, 70);
  settings.ApplyPreset(1);
  EXPECT_EQ(Applied(settings), (Calls{
      "corvidEngSetAnisotropy(0)",
      "corvidEngSetGamma(0.8)",
      "corvidEngActivateShadows(false, 2048)",
      "corvidEngSetModelsLodsDistScale(0.6)",
      "corvidEngDivideTextures(2)",
      "corvidEngSetShadersQuality(2)",
      "GrassSwitches::SetGrassEnabled(false)",
      "GrassSwitches::SetGrassDetailEnabled(false)",
      "corvidEngSetPhysicsEnabled(false)",
      "corvidEngSetPhysicsMode(0)",
      "SetTreeShadowsEnabled(false)",
      "SetTrailsEnabled(false)",
      "crvSpeedTreeForest::SetFallState(0.19999999)",
      "corvidEngSetFlag(128, true)",
      "corvidEngSetFlag(64, true)",
      "SetSunFlaresEnabled(false)",
      "corvidEngSetFlag(1024, false)",
  }));
}

TEST_F(GraphicsSettingsTest, EachSettingValueBecomesItsEngineCall) {
  struct Case {
    int32_t index;
    int32_t value;
    Calls calls;
  };
  const Case cases[] = {
      {GraphicsSettings::Brightness, 50, {"corvidEngSetGamma(1)"}},
      {GraphicsSettings::Brightness, 0, {"corvidEngSetGamma(1.5)"}},
      {GraphicsSettings::Shadows, 1, {"corvidEngActivateShadows(true, 1024)"}},
      {GraphicsSettings::Shadows, 2, {"corvidEngActivateShadows(true, 512)"}},
      {GraphicsSettings::Shadows, 3, {"corvidEngActivateShadows(false, 2048)"}},
      {GraphicsSettings::Shadows, -1, {"corvidEngActivateShadows(false, 2048)"}},
      {GraphicsSettings::TexturesQuality, 2, {"corvidEngDivideTextures(4)"}},
      {GraphicsSettings::PhysicsQuality, 0, {"corvidEngSetPhysicsEnabled(true)", "corvidEngSetPhysicsMode(64)"}},
      {GraphicsSettings::PhysicsQuality, 2, {"corvidEngSetPhysicsEnabled(true)", "corvidEngSetPhysicsMode(16)"}},
      {GraphicsSettings::PhysicsQuality, 3, {"corvidEngSetPhysicsEnabled(false)", "corvidEngSetPhysicsMode(0)"}},
      {GraphicsSettings::PhysicsQuality, -1, {"corvidEngSetPhysicsEnabled(false)", "corvidEngSetPhysicsMode(0)"}},
      {GraphicsSettings::TreesQuality, 1, {"crvSpeedTreeForest::SetFallState(0.6)"}},
      {GraphicsSettings::ModelsQuality, 1, {"corvidEngSetModelsLodsDistScale(0.8)"}},
      {GraphicsSettings::SunFlaresEnabled, 1, {"SetSunFlaresEnabled(true)", "corvidEngSetFlag(1024, true)"}},
      {-1, 0, {}},
      {14, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppliedOne(c.index, c.value), c.calls) << "index " << c.index << " value " << c.value;
  }
}

TEST_F(GraphicsSettingsTest, ATextureQualityOutsideItsRangeIsClampedBeforeTheShift) {
  EXPECT_EQ(AppliedOne(GraphicsSettings::TexturesQuality, 40), Calls{"corvidEngDivideTextures(4)"});
  EXPECT_EQ(AppliedOne(GraphicsSettings::TexturesQuality, -7), Calls{"corvidEngDivideTextures(1)"});
}

TEST_F(GraphicsSettingsTest, ApplyChangedAppliesShadowsThenAnisotropyThenTheRestInIndexOrder) {
  GraphicsSettings previous;
  GraphicsSettings next;
  next.Set(GraphicsSettings::WaterQuality, 1);
  next.Set(GraphicsSettings::Anisotropy, 8);
  next.Set(GraphicsSettings::ModelsQuality, 2);
  next.Set(GraphicsSettings::Shadows, 1);
  next.Set(GraphicsSettings::Brightness, 10);
  crv::recorder::Clear();
  next.ApplyChanged(previous);
  EXPECT_EQ(crv::recorder::Calls(), (Calls{
      "corvidEngActivateShadows(true, 1024)",
      "corvidEngSetAnisotropy(8)",
      "corvidEngSetModelsLodsDistScale(0.6)",
      "corvidEngSetFlag(64, true)",
  }));
}

TEST_F(GraphicsSettingsTest, RecordsThatDifferOnlyInBrightnessAreEqualAndApplyNothing) {
  GraphicsSettings previous;
  GraphicsSettings next;
  next.Set(GraphicsSettings::Brightness, 80);
  EXPECT_TRUE(next.Equals(previous));
  crv::recorder::Clear();
  next.ApplyChanged(previous);
  EXPECT_TRUE(crv::recorder::Calls().empty());
  next.Set(GraphicsSettings::SunFlaresEnabled, 1);
  EXPECT_FALSE(next.Equals(previous));
}

TEST_F(GraphicsSettingsTest, PresetsFillEverySettingButBrightnessAndOtherLevelsChangeNothing) {
  const int32_t expected[3][GraphicsSettings::kCount] = {
      {0, 33, -1, 2, 1, 2, 0, 3, 0, 0, 2, 0, 1, 0},
      {0, 33, 1, 1, 1, 1, 0, 3, 0, 1, 1, 0, 0, 1},
      {4, 33, 0, 0, 0, 0, 1, 3, 1, 1, 0, 1, 0, 1},
  };
  for (int32_t level = 1; level <= 3; ++level) {
    GraphicsSettings settings;
    settings.Set(GraphicsSettings::Brightness, 33);
    settings.ApplyPreset(level);
    for (int32_t i = 0; i < GraphicsSettings::kCount; ++i) {
      EXPECT_EQ(settings.Get(i), expected[level - 1][i]) << "level " << level << " index " << i;
    }
  }
  for (int32_t level : {0, 4, -3}) {
    GraphicsSettings settings;
    settings.ApplyPreset(level);
    EXPECT_TRUE(settings.Equals(GraphicsSettings()));
  }
  EXPECT_EQ(MultisamplingForLevel(3), 4);
  EXPECT_EQ(MultisamplingForLevel(2), 0);
  EXPECT_EQ(MultisamplingForLevel(1), 0);
}

TEST_F(GraphicsSettingsTest, LoadReadsTheProfileWithTheTableDefaultsForMissingKeys) {
  test::FakeProfile profile({{"settings/graphics/Anisotropy", 8}, {"settings/graphics/TreesQuality", 2}});
  GraphicsSettings settings;
  settings.Set(GraphicsSettings::Brightness, 1);
  settings.Load(profile);
  EXPECT_EQ(settings.Get(GraphicsSettings::Anisotropy), 8);
  EXPECT_EQ(settings.Get(GraphicsSettings::TreesQuality), 2);
  EXPECT_EQ(settings.Get(GraphicsSettings::Brightness), 50);
  EXPECT_EQ(settings.Get(GraphicsSettings::GrassEnabled), 1);
  EXPECT_EQ(settings.Get(GraphicsSettings::PhysicsQuality), 1);
  EXPECT_EQ(settings.Get(GraphicsSettings::SunFlaresEnabled), 0);
}

TEST_F(GraphicsSettingsTest, LoadClampsDamagedShadowAndTextureValues) {
  test::FakeProfile profile({{"settings/graphics/Shadows", 77}, {"settings/graphics/TexturesQuality", 99}});
  GraphicsSettings settings;
  settings.Load(profile);
  EXPECT_EQ(settings.Get(GraphicsSettings::Shadows), -1);
  EXPECT_EQ(settings.Get(GraphicsSettings::TexturesQuality), 2);
  profile.values["settings/graphics/TexturesQuality"] = -5;
  profile.values["settings/graphics/Shadows"] = 2;
  settings.Load(profile);
  EXPECT_EQ(settings.Get(GraphicsSettings::TexturesQuality), 0);
  EXPECT_EQ(settings.Get(GraphicsSettings::Shadows), 2);
}

TEST_F(GraphicsSettingsTest, StoreWritesOnlyExistingSettingsAndDoesNotSave) {
  test::FakeProfile profile = test::FakeProfile::WithGraphicsKeys();
  profile.values.erase("settings/graphics/WaterQuality");
  GraphicsSettings settings;
  settings.ApplyPreset(1);
  EXPECT_FALSE(settings.Store(profile));
  EXPECT_EQ(profile.values.count("settings/graphics/WaterQuality"), 0u);
  EXPECT_EQ(profile.values["settings/graphics/Shadows"], -1);
  EXPECT_EQ(profile.values["settings/graphics/TreesQuality"], 2);
  EXPECT_EQ(profile.saveCount, 0);

  GraphicsSettings reloaded;
  reloaded.Load(profile);
  reloaded.Set(GraphicsSettings::WaterQuality, 1);
  EXPECT_TRUE(reloaded.Equals(settings));
}

}  // namespace
