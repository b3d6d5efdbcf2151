// The graphics settings: profile round trip, presets, comparison, and what applying them leaves in
// the running engine (renderer, physics manager, engine flags, vegetation switches).
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <string>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/Scene/CameraWater.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/Vegetation/VegetationSwitches.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "tests/app/Engine/FakeProfile.h"
#include "tests/engine/Core/EffectFiles.h"
#include "tests/engine/Facade/FacadeReset.h"

namespace {

// What the settings reach, by name: numbers in their shortest exact form, bools as true/false.
using State = std::map<std::string, std::string>;

// Gives the shortest digits that read back as the same float: 0.6f becomes "0.6", while a float
// one rounding step away from another shows its own digits. Comparing the texts is therefore an
// exact comparison. to_chars writes no terminating null, so the string is built from the range up
// to result.ptr.
std::string Text(float value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}
std::string Text(int32_t value) { return std::to_string(value); }
// Without this overload a bool would be promoted to an integer and read "1" or "0".
std::string Text(bool value) { return value ? "true" : "false"; }

class GraphicsSettingsTest : public testing::Test {
 protected:
  // The engine is global state, so each test gets a newly created one and leaves none behind. The
  // order is fixed: reset, create, then init with the callback already in the parameters. A failed
  // assertion here makes googletest skip the test body, but TearDown still runs.
  void SetUp() override {
    test::ResetEngineFacade();
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.getFileCallback = &test::ServeEffectFile;  // the water effect
    ASSERT_TRUE(corvidEngInit(params));
  }
  void TearDown() override { test::ResetEngineFacade(); }

  // Takes a snapshot of the running engine as plain strings, so later changes to the engine do not
  // alter a State taken earlier. It needs an initialised engine, and the cast to a reference
  // throws std::bad_cast if the renderer is not the headless one.
  static State Observe() {
    // Gamma and anisotropy are the device's: the headless back end keeps them.
    const auto& renderer = dynamic_cast<const crv::HeadlessRenderer&>(*crvMain::pRenderer);
    // The facade's answer is dereferenced at once, so the physics manager must exist even when
    // physics is switched off; the off state is read from isEnabled.
    const crv::PhysicsManager& physics = *corvidEngGetPhysicsManager();
    return {
        {"anisotropy", Text(renderer.anisotropy())},
        {"gamma", Text(renderer.gamma())},
        {"shadows", Text(renderer.shadowsActive()) + ", " + Text(renderer.shadowTextureSide())},
        {"lodScale", Text(renderer.lodScale())},
        {"textureDivide", Text(static_cast<int32_t>(renderer.textureDivideFactor()))},
        {"shadersQuality", Text(renderer.shadersQuality())},
        {"grass", Text(crv::GrassSwitches::GrassEnabled())},
        {"grassDetail", Text(crv::GrassSwitches::GrassDetailEnabled())},
        {"physics", Text(physics.isEnabled())},
        {"physicsMode", Text(physics.iterationCount())},
        {"treeShadows", Text(crv::TreeShadowsEnabled())},
        {"trails", Text(crv::TrailsEnabled())},
        {"maxLod", Text(crv::crvSpeedTreeForest::maxLod())},
        {"flag128", Text(corvidEngTestFlag(128))},
        {"flag64", Text(corvidEngTestFlag(64))},
        {"sunFlares", Text(crv::SunFlaresEnabled())},
        {"flag1024", Text(corvidEngTestFlag(1024))},
    };
  }
  // The entries of `after` that differ from `before`.
  static State Changes(const State& before, const State& after) {
    // Both maps come from Observe and so have the same names; at() throws if `before` lacks one.
    // With lodScale "1" before and "0.6" after, the result holds just {"lodScale", "0.6"}.
    State changed;
    for (const auto& [name, value] : after) {
      if (before.at(name) != value) changed[name] = value;
    }
    return changed;
  }
  // Returns the whole state rather than the changes, so a comparison with it also catches a value
  // that should have been set and was left as it stood.
  static State Applied(const GraphicsSettings& settings) {
    settings.ApplyAll();
    return Observe();
  }
};

TEST_F(GraphicsSettingsTest, ApplyAllSetsEveryEngineValueFromTheDefaults) {
  GraphicsSettings low;
  low.ApplyPreset(1);
  low.ApplyAll();  // every value differs from the defaults' before the defaults apply
  // The default PhysicsQuality is 1, which gives 32 iterations, between the 64 of quality 0 and
  // the 16 of quality 2. The default brightness of 50 gives gamma 1.
  EXPECT_EQ(Applied(GraphicsSettings()), (State{
      {"anisotropy", "0"},
      {"gamma", "1"},
      {"shadows", "true, 2048"},
      {"lodScale", "1"},
      {"textureDivide", "1"},
      {"shadersQuality", "0"},
      {"grass", "true"},
      {"grassDetail", "true"},
      {"physics", "true"},
      {"physicsMode", "32"},
      {"treeShadows", "true"},
      {"trails", "true"},
      {"maxLod", "1"},
      {"flag128", "false"},
      {"flag64", "false"},
      {"sunFlares", "false"},
      {"flag1024", "false"},
  }));
}

TEST_F(GraphicsSettingsTest, ApplyAllOfTheLowPresetSwitchesShadowsAndPhysicsOff) {
  GraphicsSettings settings;
  // Set before the preset to show that the preset keeps it. The expected gammas fit 1.5 -
  // brightness / 100, so 70 gives 0.8, 50 gives 1 and 0 gives 1.5.
  settings.Set(GraphicsSettings::Brightness, 70);
  settings.ApplyPreset(1);
  // The maxLod text is the exact float result, as 1 - 2 * 0.4f gives, and not the float nearest to
  // 0.2. Arithmetic that rounds in another order would fail here. Shadows that are off still
  // report a side of 2048, and physics that is off reports 0 iterations.
  EXPECT_EQ(Applied(settings), (State{
      {"anisotropy", "0"},
      {"gamma", "0.8"},
      {"shadows", "false, 2048"},
      {"lodScale", "0.6"},
      {"textureDivide", "2"},
      {"shadersQuality", "2"},
      {"grass", "false"},
      {"grassDetail", "false"},
      {"physics", "false"},
      {"physicsMode", "0"},
      {"treeShadows", "false"},
      {"trails", "false"},
      {"maxLod", "0.19999999"},
      {"flag128", "true"},
      {"flag64", "true"},
      {"sunFlares", "false"},
      {"flag1024", "false"},
  }));
}

TEST_F(GraphicsSettingsTest, EachSettingValueReachesItsEngineValues) {
  struct Case {
    int32_t index;
    int32_t value;
    State values;
  };
  // The cases run in this order on one engine. Shadow values 0 to 2 halve the side each time
  // (2048, 1024, 512), and both 3 and -1 switch shadows off. Since 3 follows 2, its expected 2048
  // also shows that switching off puts the side back instead of leaving 512.
  const Case cases[] = {
      {GraphicsSettings::Brightness, 50, {{"gamma", "1"}}},
      {GraphicsSettings::Brightness, 0, {{"gamma", "1.5"}}},
      {GraphicsSettings::Shadows, 1, {{"shadows", "true, 1024"}}},
      {GraphicsSettings::Shadows, 2, {{"shadows", "true, 512"}}},
      {GraphicsSettings::Shadows, 3, {{"shadows", "false, 2048"}}},
      {GraphicsSettings::Shadows, -1, {{"shadows", "false, 2048"}}},
      {GraphicsSettings::TexturesQuality, 2, {{"textureDivide", "4"}}},
      {GraphicsSettings::PhysicsQuality, 0, {{"physics", "true"}, {"physicsMode", "64"}}},
      {GraphicsSettings::PhysicsQuality, 2, {{"physics", "true"}, {"physicsMode", "16"}}},
      {GraphicsSettings::PhysicsQuality, 3, {{"physics", "false"}, {"physicsMode", "0"}}},
      {GraphicsSettings::PhysicsQuality, -1, {{"physics", "false"}, {"physicsMode", "0"}}},
      {GraphicsSettings::TreesQuality, 1, {{"maxLod", "0.6"}}},
      {GraphicsSettings::ModelsQuality, 1, {{"lodScale", "0.8"}}},
      {GraphicsSettings::SunFlaresEnabled, 1, {{"sunFlares", "true"}, {"flag1024", "true"}}},
  };
  for (const Case& c : cases) {
    ApplyGraphicsSetting(c.index, c.value);
    const State now = Observe();
    // Only the values a case names are checked, because the earlier cases have left other parts of
    // the engine changed.
    for (const auto& [name, value] : c.values) {
      EXPECT_EQ(now.at(name), value) << name << " after index " << c.index << " value " << c.value;
    }
  }
  // Indexes outside the table change nothing.
  for (const int32_t index : {-1, 14}) {
    // Taken anew for each index: the cases above have moved the engine away from its defaults, so
    // "nothing changed" can only be judged against the state of the moment.
    const State before = Observe();
    ApplyGraphicsSetting(index, 0);
    EXPECT_EQ(Observe(), before) << "index " << index;
  }
}

TEST_F(GraphicsSettingsTest, ATextureQualityOutsideItsRangeIsClampedBeforeTheShift) {
  // The divisor is 1 shifted left by the quality. 40 is clamped to 2 and gives 4, and -7 is
  // clamped to 0 and gives 1. Unclamped, a shift by 40 of a 32-bit value or by a negative count is
  // undefined in C++.
  ApplyGraphicsSetting(GraphicsSettings::TexturesQuality, 40);
  EXPECT_EQ(Observe().at("textureDivide"), "4");
  ApplyGraphicsSetting(GraphicsSettings::TexturesQuality, -7);
  EXPECT_EQ(Observe().at("textureDivide"), "1");
}

TEST_F(GraphicsSettingsTest, ApplyChangedAppliesOnlyTheChangedSettingsButBrightness) {
  GraphicsSettings previous;
  // ApplyChanged learns the old settings from the record it is given, so the engine is first
  // brought into the state that this record describes.
  previous.ApplyAll();
  GraphicsSettings next;
  next.Set(GraphicsSettings::WaterQuality, 1);
  next.Set(GraphicsSettings::Anisotropy, 8);
  next.Set(GraphicsSettings::ModelsQuality, 2);
  next.Set(GraphicsSettings::Shadows, 1);
  // Applied, this would make gamma 1.4. Its absence from the changes expected below shows that
  // ApplyChanged leaves brightness out, so five settings differ but four engine values change. The
  // water quality is the one that appears as flag64.
  next.Set(GraphicsSettings::Brightness, 10);
  const State before = Observe();
  next.ApplyChanged(previous);
  EXPECT_EQ(Changes(before, Observe()), (State{
      {"shadows", "true, 1024"},
      {"anisotropy", "8"},
      {"lodScale", "0.6"},
      {"flag64", "true"},
  }));
}

TEST_F(GraphicsSettingsTest, ThePresetsSwitchTheWaterCamerasPassesThroughTheEngineFlags) {
  bool isNew = false;
  const crv::Pointer<crv::ShaderParametersSet> parameters(crv::FindOrNewParametersSet(u"water params", isNew));
  // A false answer is accepted too, as long as the renderer has a main water camera afterwards;
  // the test needs the camera, not the return value.
  ASSERT_TRUE(corvidEngSetWater(u"water.fx", u"water params", 2.0f, 0xFF2040FFu, nullptr, 0.5f) ||
              crvMain::pRenderer->waterMainCamera() != nullptr);
  // Fetched once and used for all the levels below, so the presets must switch the passes of this
  // same camera.
  const crv::CameraWater* camera = crvMain::pRenderer->waterMainCamera();
  ASSERT_NE(camera, nullptr);
  // Low: reflections off (flag 128) and the low water quality (flag 64); high: both passes on.
  const struct {
    int32_t level;
    bool underwater, reflection;
  } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
  // The passes are checked in two places, on the camera and on the renderer, and the two must
  // agree. Level 2 differs from level 1 in the underwater pass alone, and level 3 adds the
  // reflection pass, so each flag is seen to act on its own pass.
  for (const auto& c : cases) {
    GraphicsSettings settings;
    settings.ApplyPreset(c.level);
    settings.ApplyAll();
    EXPECT_EQ(camera->isUnderwaterPassOn(), c.underwater) << "level " << c.level;
    EXPECT_EQ(camera->isReflectionPassOn(), c.reflection) << "level " << c.level;
    EXPECT_EQ(crvMain::pRenderer->waterPassA(), c.underwater) << "level " << c.level;
    EXPECT_EQ(crvMain::pRenderer->waterPassB(), c.reflection) << "level " << c.level;
  }
  // One changed setting: the reflections alone come back.
  GraphicsSettings previous;
  previous.ApplyPreset(1);
  previous.ApplyAll();
  // A copy, so that reflections are the single difference. The low water quality stays in force,
  // which is why the underwater pass is still off at the end.
  GraphicsSettings next = previous;
  next.Set(GraphicsSettings::ReflectionsEnabled, 1);
  next.ApplyChanged(previous);
  EXPECT_TRUE(camera->isReflectionPassOn());
  EXPECT_FALSE(camera->isUnderwaterPassOn());
}

TEST_F(GraphicsSettingsTest, RecordsThatDifferOnlyInBrightnessAreEqualAndApplyNothing) {
  GraphicsSettings previous;
  previous.ApplyAll();
  GraphicsSettings next;
  next.Set(GraphicsSettings::Brightness, 80);
  // Equals ignores brightness. A caller that skips applying equal records therefore has to pass a
  // brightness change on by another call, such as ApplyAll or ApplyGraphicsSetting.
  EXPECT_TRUE(next.Equals(previous));
  const State before = Observe();
  next.ApplyChanged(previous);
  EXPECT_EQ(Observe(), before);
  // Brightness still differs here; the one other difference is what makes the records unequal, and
  // it does not matter that brightness was ignored.
  next.Set(GraphicsSettings::SunFlaresEnabled, 1);
  EXPECT_FALSE(next.Equals(previous));
}

TEST_F(GraphicsSettingsTest, PresetsFillEverySettingButBrightnessAndOtherLevelsChangeNothing) {
  // One row for each level from 1 to 3, one column for each setting index. Column 1 is brightness,
  // and its 33 is the value set in the loop below, not one that a preset supplies. A change to the
  // order of the setting indexes needs the columns moved with it.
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
    // A level outside 1 to 3 leaves the record as constructed, so it still equals a default one.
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
  // A value that is not the default, so that the 50 expected below can only come from the table:
  // for a missing path, Load takes the table's default and does not keep what the record held.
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
  // The two settings are repaired differently. An unknown shadow value becomes -1, which is
  // shadows off, while a texture quality goes to the nearer end of 0 to 2: 99 becomes 2 and,
  // further down, -5 becomes 0.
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
  // SetInt returns false for a path that is not there, and Store passes this on as its own false
  // result. The missing path is not created, and the other settings are still written.
  profile.values.erase("settings/graphics/WaterQuality");
  GraphicsSettings settings;
  settings.ApplyPreset(1);
  EXPECT_FALSE(settings.Store(profile));
  EXPECT_EQ(profile.values.count("settings/graphics/WaterQuality"), 0u);
  EXPECT_EQ(profile.values["settings/graphics/Shadows"], -1);
  EXPECT_EQ(profile.values["settings/graphics/TreesQuality"], 2);
  // Store changes the values in memory only; whoever calls it must call Save to keep them.
  EXPECT_EQ(profile.saveCount, 0);

  GraphicsSettings reloaded;
  reloaded.Load(profile);
  // The erased path was loaded as the table's default, so the low preset's 1 is put back before
  // the comparison.
  reloaded.Set(GraphicsSettings::WaterQuality, 1);
  EXPECT_TRUE(reloaded.Equals(settings));
}

}  // namespace
