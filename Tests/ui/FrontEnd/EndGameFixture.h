#pragma once
// The end of a mission's test fixture: a temporary home with test user settings (a survival node,
// saved to the home's settings file), a data tree with two medals, the race prototypes "allies",
// "ger", "usa" and "neutral", the test screens, pictures and texts of Tests/Data/EndGame mounted
// as "data", a sandboxed Lua state for the screens, the game's main window as the root on a
// 640 x 480 screen and a wall clock the test moves. Game modes the test makes are current ones
// (TestGame, TestQuickGame) and go at its end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Localization/Localization.h"
#include "app/Process/MovieScreen.h"
#include "app/Profile/Profile.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Units/Prototypes.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"
#include "tests/Support/TestData.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace test {

constexpr const char* kEndGameMain = R"(<root>
<default_settings><settings><survival></survival></settings></default_settings>
<preferences><campaigns><medals>
  <medal campaign="usa" text_uid="MEDAL_ONE"><name>MEDAL_ONE_NAME</name><description>MEDAL_ONE_TEXT</description>
    <UI><texture>data/Pictures/medal.dds</texture><dx_large>96</dx_large><dy_large>64</dy_large></UI></medal>
  <medal campaign="usa" text_uid="MEDAL_BARE"><name>MEDAL_BARE_NAME</name></medal>
</medals></campaigns></preferences>
</root>)";

// A current game mode of a scenario and difficulty, with extra rule bits.
class TestGame : public logic::LGameBase {
 public:
  TestGame(const char16_t* scenario, int32_t difficulty, uint32_t extraRules = 0) : LGameBase(nullptr, u"TestGame") {
    m_params.scenario = scenario;
    m_params.difficulty = difficulty;
    m_ruleFlags |= extraRules;
  }
  bool FillSaveInfo(logic::GAME_INFO& /*info*/) override { return false; }
};

class TestQuickGame : public logic::LGameQuickCombat {
 public:
  TestQuickGame(const char16_t* scenario, int32_t difficulty) : LGameQuickCombat(u"TestQuickGame") {
    m_params.scenario = scenario;
    m_params.difficulty = difficulty;
  }
};

struct EndGameServices : GuiTestServices {
  void ExecScriptFile(const kv::kvString& path) override { machine.ExecFile(path); }
  void ExecScriptString(const kv::kvString& script) override { machine.ExecString(script); }
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

class EndGameFixture : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    BootEventManagerWithMainQueue();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(TestDataPath("EndGame"))));
    resources.SetInstance(&resources);
    data.Initialize();
    data.SetInstance(&data);
    data.SetResourceReader([](const kv::kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = kEndGameMain;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"main.xml"));
    settingsFile = kv::kvString::FromUtf8(InHome("settings"));
    ASSERT_TRUE(profile.BuildTrees(data.GetNode(u"/root/default_settings"), settingsFile));
    profile.SetInstance(&profile);
    for (const char16_t* name : {u"allies", u"ger", u"usa", u"neutral"}) {
      auto race = std::make_unique<logic::RacePrototype>();
      race->name = name;
      races.push_back(logic::RegisterRacePrototype(std::move(race))->prototypeID);
    }
    app::ResetLocalization();
    kv::kvGUIRenderer::ResetScale();
    services.screen = {0, 0, 640, 480};
    kv::XWinServices::Install(&services);
    kv::UICreator::OpenLua(services.machine.GetState());
    kv::UICreator::Instance();  // made on this thread, the interface's main thread
    main = new UIAppMain(0);
  }
  void TearDown() override {
    if (main != nullptr) main->Destroy();
    main = nullptr;
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
    kv::XWinServices::Install(nullptr);
    kv::kvGUIRenderer::ResetScale();
    app::ResetLocalization();
    logic::ResetPrototypeStoreForTests();
    profile.SetInstance(nullptr);
    data.SetInstance(nullptr);
    resources.SetInstance(nullptr);
    kv::SubsystemRegistry::DeactivateAll();
    TempHomeTest::TearDown();
  }

  // The race index of a side of the fixture.
  int32_t Race(const char16_t* side) const {
    const std::u16string sides[] = {u"allies", u"ger", u"usa", u"neutral"};
    for (size_t i = 0; i < 4; ++i)
      if (sides[i] == side) return races[i];
    return -1;
  }
  bool SettingsSaved() const { return platform::FileExists(settingsFile.ToUtf8()); }

  kv::kvResourceManager resources;
  kv::kvDataManager data;
  app::Profile profile;
  kv::kvString settingsFile;
  std::vector<int32_t> races;
  EndGameServices services;
  UIAppMain* main = nullptr;
};

}  // namespace test
