// The scene set-up commands: clones keep their data, the console command runs its text once, and
// the scene's build loads the landscape through the graphics back end and re-reads the damage
// settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "dsp/Commands/SceneSetUp.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace {

TEST(SceneSetUp, TheConsoleCommandRunsItsTextOnceAndIsFinished) {
  std::vector<kv::kvString> heard;
  kv::kvConsole* console = kv::kvConsole::getInstance();
  console->RegisterCommand(u"scene_test_echo", u"", [&heard](const kv::kvConsoleArgs& args) {
    heard.push_back(args.Word(1));
    return true;
  });
  dspCmd_RunConsoleInAppThread command;
  command.m_sCommand = u"scene_test_echo fog";
  EXPECT_TRUE(command.Process(nullptr));
  console->Unregister(u"scene_test_echo");
  EXPECT_EQ(heard, std::vector<kv::kvString>{u"fog"});

  std::unique_ptr<dsp::CmdBase> copy(command.Clone());
  EXPECT_EQ(dynamic_cast<dspCmd_RunConsoleInAppThread&>(*copy).m_sCommand, u"scene_test_echo fog");
}

TEST(SceneSetUp, ClonesKeepTheSceneAndPrecachingData) {
  dsp::cmd::SceneInit scene;
  scene.m_wWidth = 64;
  scene.m_wHeight = 32;
  scene.m_bNightScene = true;
  scene.m_sLandscapePath = u"scenes/field";
  std::unique_ptr<dsp::CmdBase> sceneCopy(scene.Clone());
  auto& s = dynamic_cast<dsp::cmd::SceneInit&>(*sceneCopy);
  EXPECT_EQ(s.m_wWidth, 64u);
  EXPECT_EQ(s.m_wHeight, 32u);
  EXPECT_TRUE(s.m_bNightScene);
  EXPECT_EQ(s.m_sLandscapePath, u"scenes/field");

  dsp::cmd::UnitPrecaching precaching;
  precaching.m_units = {u"tank", u"rifleman"};
  std::unique_ptr<dsp::CmdBase> precachingCopy(precaching.Clone());
  EXPECT_EQ(dynamic_cast<dsp::cmd::UnitPrecaching&>(*precachingCopy).m_units, precaching.m_units);
}

}  // namespace

namespace {

// A graphics back end that records the scenes it is asked to load.
class RecordingGraphics : public test::NullGraphics {
 public:
  struct Loaded {
    std::u16string file;
    int32_t reserved, width, height;
  };
  bool LoadScene(const dsp::SceneDescription* scene) override {
    loaded.push_back({scene->m_szSceneFile, scene->m_nReserved, scene->m_nWidth, scene->m_nHeight});
    return true;
  }
  void CleanUpScene() override { ++cleanUps; }
  std::vector<Loaded> loaded;
  int cleanUps = 0;
};

class GraphicsDispatcher : public dsp::CmdDispatcherBase {
 public:
  explicit GraphicsDispatcher(dsp::InterfaceGraphic* graphics) { m_pGraphics = graphics; }
  void DestroyEntities() override {}
  void AttachGraphics() override {}
  bool IsIdle() const override { return true; }
};

std::vector<std::u16string> StatusLines(const test::LogCapture& log) { return log.Lines(); }

TEST(SceneInit, TheLandscapeRunLoadsTheSceneWithTheMapSizeAndPostInitOnlyReportsIt) {
  RecordingGraphics graphics;
  GraphicsDispatcher dispatcher(&graphics);
  test::LogCapture status(kv::kLogChannelStatus);

  dsp::cmd::SceneInit scene;
  scene.m_sLandscapePath = u"data/scenes/field.lua";
  scene.m_wWidth = 64;
  scene.m_wHeight = 48;
  scene.m_bNightScene = true;
  EXPECT_TRUE(scene.Process(&dispatcher));
  ASSERT_EQ(graphics.loaded.size(), 1u);
  EXPECT_EQ(graphics.loaded[0].file, u"data/scenes/field.lua");
  EXPECT_EQ(graphics.loaded[0].reserved, 0);
  EXPECT_EQ(graphics.loaded[0].width, 64);
  EXPECT_EQ(graphics.loaded[0].height, 48);
  EXPECT_TRUE(dsp::cmd::IsNightScene());

  dsp::cmd::SceneInit postInit(true);
  postInit.m_bNightScene = false;
  EXPECT_TRUE(postInit.Process(&dispatcher));
  EXPECT_EQ(graphics.loaded.size(), 1u);
  EXPECT_TRUE(dsp::cmd::IsNightScene()) << "post-initialisation leaves the night flag";
  EXPECT_EQ(StatusLines(status), (std::vector<std::u16string>{u"Landscape...", u"Almost done"}));

  // Without a graphics back end (the logic thread is not running) the rest still happens.
  scene.m_bNightScene = false;
  EXPECT_TRUE(scene.Process(nullptr));
  EXPECT_FALSE(dsp::cmd::IsNightScene());
}

TEST(SceneInit, DamageSettingsComeFromTheStoreAndKeepTheirValuesWhenItHasNone) {
  RecordingGraphics graphics;
  GraphicsDispatcher dispatcher(&graphics);
  dsp::cmd::GetDamageDisplaySettings() = {};
  dsp::cmd::SceneInit scene;
  ASSERT_TRUE(scene.Process(&dispatcher));
  const dsp::cmd::DamageDisplaySettings& s = dsp::cmd::GetDamageDisplaySettings();
  EXPECT_EQ(s.damage_range_power_begin, 20.0f);
  EXPECT_EQ(s.damage_range_power_end, 80.0f);
  EXPECT_EQ(s.event_delay_after_effect_for_unit, 400);
  EXPECT_EQ(s.event_delay_after_effect_for_map_entity, 200);
  EXPECT_EQ(s.force_multiplier, 1.0f);

  kv::kvEnvironmentVariables* store = kv::kvEnvironmentVariables::getInstance();
  store->Set(u"force_multiplier", u"2.5");
  store->Set(u"event_delay_after_effect_for_unit", u"650");
  ASSERT_TRUE(scene.Process(&dispatcher));
  EXPECT_EQ(s.force_multiplier, 2.5f);
  EXPECT_EQ(s.event_delay_after_effect_for_unit, 650);
  EXPECT_EQ(s.damage_range_power_end, 80.0f);

  // A post-initialisation run reads nothing.
  store->Set(u"force_multiplier", u"4");
  ASSERT_TRUE(dsp::cmd::SceneInit(true).Process(&dispatcher));
  EXPECT_EQ(s.force_multiplier, 2.5f);

  store->Set(u"force_multiplier", u"1");
  store->Set(u"event_delay_after_effect_for_unit", u"400");
  dsp::cmd::GetDamageDisplaySettings() = {};
}

}  // namespace
