// The campaign screen from the sample's screen file over the game's main menu, with a test data
// tree and user settings: adoption by the menu, the mission page by the stored mission index
// (number, closing entry, statistics button, picture and its fall-back), the page switching and
// the shared back handler, the difficulty list and the two events with their payloads, the closing
// video; and the flash button's pulse and clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Process/hrxLogicEntry.h"
#include "app/Profile/Profile.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/LGameCampaign.h"
#include "logic/Game/LeMainMenu.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "tests/logic/Game/LogicThreadStandIn.h"
#include "ui/FrontEnd/UICampaign.h"
#include "ui/FrontEnd/UIFlashButton.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/FrontEnd/UIMedalSprite.h"
#include "ui/FrontEnd/UIUpgradeSprite.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using kv::kvString;

constexpr const char* kDefaults = R"(<default_settings><settings>
  <tutorial><completed></completed></tutorial>
  <campaigns>
    <current>usa</current>
    <usa><progress><mission>0</mission><difficulty>1</difficulty><points>0</points>
      <statistics><total><killed></killed><lost></lost><deployed></deployed></total>
        <missions><mission id="sample_mission"><time>125000</time><state>1</state><difficulty>2</difficulty></mission></missions>
      </statistics></progress><upgrades></upgrades><medals></medals></usa>
  </campaigns>
</settings></default_settings>)";

// Four entries: the sample mission (its picture is among the sample's mission pictures), two
// without pictures, and the closing entry.
constexpr const char* kCampaigns = R"(<campaign name="usa">
  <UI><caption>SAMPLE_CAMPAIGN_USA_CAPTION</caption></UI>
  <missions><mission>sample_mission</mission><mission>second</mission><mission>third</mission><mission>closing</mission></missions>
</campaign>)";

constexpr const char* kScenarios = R"(<game><scenarios><set>
  <scenario name="sample_mission"><UI><caption>SAMPLE_FIELD_CAPTION</caption><description>Hold it.</description></UI></scenario>
  <scenario name="second"><UI><caption>Second</caption></UI></scenario>
  <scenario name="third"><UI><caption>Third</caption></UI></scenario>
  <scenario name="closing"><UI><caption>Won</caption></UI></scenario>
</set></scenarios></game>)";

// Keeps every event it hears with its payload.
struct Listener : kv::kvEventer {
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    ids.push_back(event->eventId);
    payloads.emplace_back(event->payload != nullptr ? std::u16string(static_cast<const char16_t*>(event->payload), event->size / 2 - 1)
                                                    : std::u16string());
    sizes.push_back(event->size);
  }
  std::vector<int32_t> ids;
  std::vector<std::u16string> payloads;
  std::vector<uint32_t> sizes;
};

class CampaignScreenTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    m_home = std::make_unique<Home>();
    m_home->SetUp();
    ASSERT_TRUE(m_data.Initialize());
    m_data.SetInstance(&m_data);
    const std::string main = "<root>" + std::string(kDefaults) + "<preferences><campaigns><campaigns>" + Campaigns() +
                             "</campaigns>" + Medals() + Upgrades() + "</campaigns></preferences>" + kScenarios + "</root>";
    m_data.SetResourceReader([main](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = main;
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    m_settingsFile = kvString::FromUtf8(m_home->InHome("settings"));
    ASSERT_TRUE(m_profile.BuildTrees(m_data.GetNode(u"/root/default_settings"), m_settingsFile));
    m_profile.SetInstance(&m_profile);
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    m_resources.SetInstance(&m_resources);
    app::ResetLocalization();
    kv::UICreator::OpenLua(m_machine.GetState());
    m_scripts.machine = &m_machine;
    kv::XWinServices::Install(&m_scripts);
    root->SetSize(640, 480);
    kv::UICreator::Instance();
    menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    root->InsertChild(menu, true);
    menu->ModifyFlags(kv::XWin::kVisible, 0);
    menu->onGUICreate();
    Frames(3);
  }
  void TearDown() override {
    m_listener.Unregister();
    kv::XWinServices::Install(&services);
    m_resources.SetInstance(nullptr);
    if (root != nullptr) root->Destroy();
    root = nullptr;
    m_profile.SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    m_home->TearDown();
    GuiFixture::TearDown();
  }

  virtual UIMainMenu* MakeMenu() { return new UIMainMenu(); }
  virtual std::string Medals() const { return ""; }
  virtual std::string Upgrades() const { return ""; }
  virtual std::string Campaigns() const { return kCampaigns; }
  virtual UICampaign* MakeScreen() { return new UICampaign(); }

  // The screen attached as the logic has it attached, at the stored mission index.
  void Open(int32_t mission, int32_t difficulty = 1) {
    Set(u"$CURRENT_CAMPAIGN/progress/mission", Variant::fromInt(mission));
    Set(u"$CURRENT_CAMPAIGN/progress/difficulty", Variant::fromInt(difficulty));
    ASSERT_TRUE(m_profile.SaveCurrentProfile());
    test::LogCapture log;
    screen = MakeScreen();
    ASSERT_NE(screen, nullptr);
    root->InsertChild(screen, true);
    m_listener.SetName(&m_listener, kvString(u"CampaignScreenTestListener"));
    for (const char16_t* name : {u"StartCombat", u"UpdateCombatParam"})
      kv::kvEventManager::Instance()->AddListener(screen->GetEventId(name), m_listener.GetEventerId(), &m_listener,
                                                  &Listener::Heard, 0);
    Frames(4);
    openLog = log.Text();
  }
  void Set(const char16_t* path, Variant value) { ASSERT_TRUE(m_profile.SetValue(path, value)) << kvString(path).ToUtf8(); }
  std::string Saved(const char16_t* path) {
    app::Profile saved;
    EXPECT_TRUE(saved.BuildTrees(m_data.GetNode(u"/root/default_settings"), m_settingsFile));
    return kvString(saved.GetValue(path, Variant::fromWString(u"<none>")).toWString()).ToUtf8();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      root->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
  }
  template <class T = kv::XWin>
  T* Find(const char16_t* name) {
    return screen != nullptr ? dynamic_cast<T*>(screen->FindChildByName(kvString(name), false)) : nullptr;
  }
  void Click(kv::XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
    Frames(2);
  }
  static bool Visible(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }
  static bool Enabled(const kv::XWin* window) { return window != nullptr && !window->HasFlag(kv::XWin::kDisabled); }
  static kvString Texture(kv::XSprite* sprite) {
    const kv::kvSpriteLayer* layer = sprite != nullptr ? sprite->GetSprite().FirstNamedLayer() : nullptr;
    return layer != nullptr ? layer->textureName : kvString(u"<none>");
  }
  static std::u16string Payload(const char16_t* scenario, int32_t mode, int32_t difficulty) {
    return std::u16string(u"\nuri=about:blank\nscenario=") + scenario + u"\nmode=" + char16_t(u'0' + mode) + u"\ndifficulty=" +
           char16_t(u'0' + difficulty) + u"\nvictory=0\nresources_quantity=1\nresources_increase=1\nadditional_flags=0\n";
  }

  // The interface's clock (both clocks of the screen's services), moved by the tests.
  void Later(float seconds) { m_scripts.now += seconds; }
  // The mouse over the window's centre, one frame after.
  void Hover(const kv::XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Frames(1);
  }

  UIMainMenu* menu = nullptr;
  UICampaign* screen = nullptr;
  kvString openLog;
  Listener m_listener;
  app::Profile m_profile;

 private:
  struct Home : test::TempHomeTest {
    void TestBody() override {}
    using TempHomeTest::InHome;
    using TempHomeTest::SetUp;
    using TempHomeTest::TearDown;
  };
  std::unique_ptr<Home> m_home;
  kv::kvDataManager m_data;
  kvString m_settingsFile;
  test::ScriptedGuiServices m_scripts;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

TEST_F(CampaignScreenTest, TheMenuAdoptsTheScreenAndItsFileGivesTheSettingsAndTheFlashButton) {
  Open(0);
  EXPECT_EQ(openLog.find(u"not found"), kvString::npos) << openLog.ToUtf8();
  kv::XWin* owner = menu->FindChildByName(kvString(UIMainMenu::kMainPagesOwner), false);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(screen->GetParent(), owner);
  EXPECT_TRUE(Visible(screen));
  EXPECT_TRUE(screen->IsCreated());
  EXPECT_EQ(screen->GetResourceDir(), u"data/GUI/Outgame/Campaign/missions");
  EXPECT_EQ(screen->GetUnknownMissionSprite(), u"unknown_mission.dds");
  EXPECT_EQ(screen->GetMedalDistanceX(), 13) << "8 on the front end's grid, laid out 1.6 times as large";
  auto* flash = Find<UIFlashButton>(u"upgradeFlashButton");
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->GetAttached(), Find(u"btnUpgrades"));
  EXPECT_EQ(flash->GetFlashColour(), 0xFFFFE080u);
  kvString music;
  EXPECT_TRUE(screen->GetMusicName(music));
  EXPECT_EQ(music, u"main_menu");
  // The other screens' files make no flash buttons.
  EXPECT_EQ(kv::UICreator::Instance().CreateControl(menu, "UIFlashButton", kvString(u"stray")), nullptr);
}

TEST_F(CampaignScreenTest, TheFirstMissionShowsItsBriefingPictureAndNumberAndHidesTheStatisticsButton) {
  Open(0);
  EXPECT_TRUE(Visible(Find(u"sprRaceBackground_usa")));
  EXPECT_EQ(Find<kv::XStaticText>(u"txtBriefingCaption")->GetText(), u"Sample field");
  EXPECT_EQ(Find<kv::XStaticText>(u"txtBriefingDescription")->GetText(), u"Hold it.");
  // The campaign's caption is a key of the language file, shown localised.
  EXPECT_EQ(Find<kv::XStaticText>(u"lbCampingName")->GetText(), u"The crossroads");
  EXPECT_EQ(openLog.find(u"Unknown resource: 'SAMPLE_CAMPAIGN_USA_CAPTION'"), kvString::npos) << openLog.ToUtf8();
  EXPECT_EQ(Find<kv::XStaticText>(u"lbMissionNumber")->GetText(), u" Mission 1");
  EXPECT_EQ(Texture(Find<kv::XSprite>(u"sprMissionPicture")), u"data/GUI/Outgame/Campaign/missions/sample_mission.dds");
  EXPECT_FALSE(Visible(Find(u"btnStatistics")));
  EXPECT_TRUE(Visible(Find(u"pnlGameControlsPlace")));
  EXPECT_EQ(screen->GetParams().scenario, u"sample_mission");
  // After a build the mission page is the enabled one.
  EXPECT_TRUE(Enabled(Find(u"MissionPage_back")));
  for (const char16_t* page : {u"StatisticsPage_back", u"UpgradesPage_back", u"AchievementsPage_back"}) {
    EXPECT_FALSE(Enabled(Find(page))) << kvString(page).ToUtf8();
    EXPECT_FALSE(Visible(Find(page))) << kvString(page).ToUtf8();
  }
}

TEST_F(CampaignScreenTest, LaterMissionsNumberTheirEntryShowStatisticsAndFallBackToTheUnknownPicture) {
  Open(2);
  EXPECT_TRUE(Visible(Find(u"btnStatistics")));
  EXPECT_EQ(Find<kv::XStaticText>(u"lbMissionNumber")->GetText(), u" Mission 3");
  EXPECT_EQ(Texture(Find<kv::XSprite>(u"sprMissionPicture")), u"data/GUI/Outgame/Campaign/missions/unknown_mission.dds");
  // A rebuild keeps the label's text and numbers again.
  screen->OnUpdateContent(0);
  EXPECT_EQ(Find<kv::XStaticText>(u"lbMissionNumber")->GetText(), u" Mission 3");
  Set(u"$CURRENT_CAMPAIGN/progress/mission", Variant::fromInt(1));
  screen->OnUpdateContent(0);
  EXPECT_EQ(Find<kv::XStaticText>(u"lbMissionNumber")->GetText(), u" Mission 2");
  EXPECT_TRUE(Visible(Find(u"btnStatistics")));
}

TEST_F(CampaignScreenTest, TheClosingEntryShowsTheVictoryHidesTheStartAndPlaysItsVideoOnAWonUpdate) {
  Open(3);
  EXPECT_EQ(Find<kv::XStaticText>(u"lbMissionNumber")->GetText(), u" Victory");
  EXPECT_FALSE(Visible(Find(u"pnlGameControlsPlace")));
  EXPECT_EQ(screen->GetParams().scenario, u"closing");
  {
    test::LogCapture log;
    screen->OnUpdateContent(0);
    EXPECT_EQ(log.Text().find(u"Data/Video/"), kvString::npos) << "only a won battle's update plays it";
  }
  test::LogCapture log;
  screen->OnUpdateContent(UICampaign::kMissionWon);
  // Without the application's main window the movie screen names the video it cannot play.
  EXPECT_NE(log.Text().find(u"\"Data/Video/closing.bik\" is not played"), kvString::npos) << kvString(log.Text()).ToUtf8();
}

// Every entry, the closing one too (it has no start button), has the way back to the main menu: a
// click on it raises the menu's "ReturnToMainMenu", which the logic answers by ending the campaign.
TEST_F(CampaignScreenTest, TheMenuButtonOfEveryEntryRaisesTheMenusReturnEvent) {
  for (const int32_t mission : {0, 3}) {
    SCOPED_TRACE(mission);
    Open(mission);
    Listener heard;
    heard.SetName(&heard, kvString(u"CampaignScreenTestReturnListener"));
    const int32_t event = menu->FindEvent(u"ReturnToMainMenu");
    ASSERT_GE(event, 0);
    kv::kvEventManager::Instance()->AddListener(event, heard.GetEventerId(), &heard, &Listener::Heard, 0);
    kv::XWin* button = Find(u"btnMainMenu");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(Visible(button) && Enabled(button));
    Click(button);
    // The menu slides away with the clock before it raises the event.
    for (int i = 0; i < 12; ++i) {
      Later(0.1f);
      Frames(1);
    }
    EXPECT_EQ(heard.ids, std::vector<int32_t>{event});
    heard.Unregister();
    m_listener.Unregister();
    screen->Destroy();
    screen = nullptr;
    Frames(1);
  }
}

TEST_F(CampaignScreenTest, AnIndexBeyondTheEntriesShowsTheClosingOneAndANegativeOneTheFirstAfterItsError) {
  Open(9);
  EXPECT_EQ(Find<kv::XStaticText>(u"lbMissionNumber")->GetText(), u" Victory");
  Set(u"$CURRENT_CAMPAIGN/progress/mission", Variant::fromInt(-1));
  test::LogCapture log;
  screen->OnUpdateContent(0);
  EXPECT_NE(log.Text().find(u"UICampaign::InitMissionPage: Campaign is closed in default profile!"), kvString::npos);
  EXPECT_EQ(screen->GetParams().scenario, u"sample_mission");
  EXPECT_FALSE(Visible(Find(u"btnStatistics")));
}

TEST_F(CampaignScreenTest, ThePageButtonsSwitchWithFadesAndBackReturnsToTheMissionPage) {
  Open(1);
  kv::XWin* mission = Find(u"MissionPage_back");
  kv::XWin* upgrades = Find(u"UpgradesPage_back");
  Click(Find(u"btnUpgrades"));
  EXPECT_TRUE(Visible(upgrades));
  EXPECT_TRUE(Enabled(upgrades));
  EXPECT_TRUE(upgrades->HasFlag(kv::XWin::kHasEffect));
  EXPECT_TRUE(Visible(mission)) << "the hidden page fades out";
  EXPECT_FALSE(Enabled(mission));
  Click(Find(u"btnUpgradesBack"));
  EXPECT_FALSE(Enabled(upgrades));
  EXPECT_TRUE(Enabled(mission));
  // Statistics and achievements the same way.
  for (const auto& [button, page, back] : {std::tuple{u"btnStatistics", u"StatisticsPage_back", u"btnStatisticsBack"},
                                           std::tuple{u"btnAchievments", u"AchievementsPage_back", u"btnAchievmentsBack"}}) {
    Click(Find(button));
    EXPECT_TRUE(Enabled(Find(page))) << kvString(page).ToUtf8();
    EXPECT_FALSE(Enabled(mission));
    Click(Find(back));
    EXPECT_FALSE(Enabled(Find(page))) << kvString(page).ToUtf8();
    EXPECT_TRUE(Enabled(mission));
  }
  // With no sub-page enabled, back only shows the mission page.
  kv::XWin* statistics = Find(u"StatisticsPage_back");
  statistics->ModifyFlags(kv::XWin::kVisible, 0);
  mission->ModifyFlags(kv::XWin::kDisabled, 0);
  screen->OnUpdateContent(0);
  Find(u"AchievementsPage_back")->ModifyFlags(kv::XWin::kDisabled, 0);
  mission->ModifyFlags(kv::XWin::kDisabled, 0);
  // The back button of a hidden page is pressed through its event, as its click would send it.
  kv::kvEventManager::Instance()->PostEventByName(kvString::Format(u"%s.%s", Find(u"btnStatisticsBack")->GetEventerName().c_str(), u"OnClick"),
                                                  Find(u"btnStatisticsBack")->GetEventerId(), nullptr, 0);
  Frames(1);
  EXPECT_TRUE(Enabled(mission));
  EXPECT_TRUE(Visible(mission));
  for (const char16_t* page : {u"StatisticsPage_back", u"UpgradesPage_back", u"AchievementsPage_back"})
    EXPECT_FALSE(Enabled(Find(page))) << kvString(page).ToUtf8();
}

// The statistics page holds the campaign's overview: the stored won mission with its time,
// difficulty and grade; a rebuild fills the same page again with what is stored then.
TEST_F(CampaignScreenTest, TheStatisticsPageShowsTheStoredMissionsAndARebuildRefillsIt) {
  Open(1);
  auto* page = dynamic_cast<UIInfoPageStatistics*>(Find(u"FrontStatistics"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetParent(), Find(u"StatisticsPage_back"));
  EXPECT_EQ(page->GetMode(), UIInfoPageStatistics::kModeCampaign);
  EXPECT_TRUE(Visible(page));
  const auto rows = [page] {
    kv::XWin* missions = page->FindChildByName(kvString(u"MissionContainer"), false);
    return missions != nullptr ? std::vector<kv::XWin*>(missions->GetChildren().begin(), missions->GetChildren().end())
                               : std::vector<kv::XWin*>{};
  };
  // Its first draw creates and fills it.
  EXPECT_FALSE(page->IsFilled());
  page->onGUICreate();
  ASSERT_EQ(rows().size(), 1u);
  const auto text = [](kv::XWin* window, const char16_t* name) {
    auto* label = dynamic_cast<kv::XStaticText*>(window->FindChildByName(kvString(name), false));
    return label != nullptr ? label->GetText() : kvString(u"<none>");
  };
  EXPECT_EQ(text(rows()[0], u"lbMission"), u"Sample field");
  EXPECT_EQ(text(rows()[0], u"lbMissionTime"), u" 02:05 ");
  EXPECT_EQ(text(rows()[0], u"lbDifficulty"), u"Hard");
  EXPECT_EQ(text(rows()[0], u"textGameState"), u"Excellent");
  EXPECT_EQ(Texture(dynamic_cast<kv::XSprite*>(rows()[0]->FindChildByName(kvString(u"sprIcon"), false))),
            u"data/GUI/Outgame/Campaign/missions/sample_mission.dds");
  const int32_t id = page->GetId();
  Set(u"settings/campaigns/usa/progress/statistics/missions/mission/time", Variant::fromInt(3000));
  screen->OnUpdateContent(0);
  EXPECT_EQ(Find(u"FrontStatistics")->GetId(), id);
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(text(rows()[0], u"lbMissionTime"), u" 00:03 ");
}

TEST_F(CampaignScreenTest, TheDifficultyListOffersThreeChoicesAndAChangeStoresAndPostsWithoutSaving) {
  Open(0, 2);
  auto* difficulty = Find<kv::XComboBox>(u"cbDifficultyLevel");
  ASSERT_NE(difficulty, nullptr);
  ASSERT_EQ(difficulty->GetCount(), 3);
  EXPECT_EQ(kvString(difficulty->GetItemText(0)), u"Easy");
  EXPECT_EQ(kvString(difficulty->GetItemText(2)), u"Hard");
  EXPECT_EQ(difficulty->GetSelected(), 2);
  m_listener.ids.clear();
  m_listener.payloads.clear();
  difficulty->SetSelected(0, true);
  Frames(2);
  ASSERT_EQ(m_listener.ids.size(), 1u);
  EXPECT_EQ(m_listener.ids[0], screen->GetEventId(u"UpdateCombatParam"));
  EXPECT_EQ(m_listener.payloads[0], Payload(u"sample_mission", 0, 0));
  EXPECT_EQ(m_profile.GetValue(u"$CURRENT_CAMPAIGN/progress/difficulty", Variant::fromInt(-1)).toInt(), 0);
  EXPECT_EQ(Saved(u"settings/campaigns/usa/progress/difficulty"), "2") << "stored, not saved";
}

TEST_F(CampaignScreenTest, StartCarriesTheStartParametersByteForByte) {
  Open(0);
  auto* difficulty = Find<kv::XComboBox>(u"cbDifficultyLevel");
  ASSERT_NE(difficulty, nullptr);
  difficulty->SetSelected(2, true);
  Frames(2);
  m_listener.ids.clear();
  m_listener.payloads.clear();
  m_listener.sizes.clear();
  Click(Find(u"btnStartCombat"));
  ASSERT_EQ(m_listener.ids.size(), 1u);
  EXPECT_EQ(m_listener.ids[0], screen->GetEventId(u"StartCombat"));
  const std::u16string expected = Payload(u"sample_mission", 1, 2);
  EXPECT_EQ(m_listener.payloads[0], expected);
  EXPECT_EQ(m_listener.sizes[0], (expected.size() + 1) * 2);
  EXPECT_EQ(Saved(u"settings/campaigns/usa/progress/difficulty"), "1") << "stored, not saved";
}

TEST_F(CampaignScreenTest, CloseBringsTheMenuBackAndRemovesTheScreen) {
  Open(0);
  const int32_t id = screen->GetId();
  screen->QueueEvent(app::FrontEndScreen::kEventClose, 0);
  // The main page's frame slides off first, with the clock.
  for (int i = 0; i < 12; ++i) {
    Later(0.1f);
    Frames(1);
  }
  EXPECT_EQ(kv::XWin::FindById(id), nullptr);
  screen = nullptr;
}

// A campaign of one entry keeps no progress: each build of its mission page restores its defaults.
class SingleEntryCampaignScreenTest : public CampaignScreenTest {
 protected:
  std::string Campaigns() const override {
    return R"(<campaign name="usa"><missions><mission>sample_mission</mission></missions></campaign>)";
  }
};

TEST_F(SingleEntryCampaignScreenTest, ItsProgressIsResetToTheDefaultsAndSaved) {
  Open(0, 2);
  auto* difficulty = Find<kv::XComboBox>(u"cbDifficultyLevel");
  ASSERT_NE(difficulty, nullptr);
  EXPECT_EQ(difficulty->GetSelected(), 1) << "the default, not the stored 2";
  EXPECT_EQ(Saved(u"settings/campaigns/usa/progress/difficulty"), "1");
  EXPECT_EQ(Find<kv::XStaticText>(u"lbMissionNumber")->GetText(), u" Mission 1");
  EXPECT_TRUE(Visible(Find(u"pnlGameControlsPlace")));
}

// Upgrades: a group without a title block (skipped), then one group: "A" (a1 for 100; a2 for 100
// once b1 is bought), "B" (b1 for 50, b2 for 60, b3 from mission 3 for 70) and "C" (four levels
// for 10 each, then a second "a1", ignored); and a level of another campaign.
class CampaignUpgradesTest : public CampaignScreenTest {
 protected:
  std::string Upgrades() const override {
    const auto level = [](const char* id, int offered, int price, const char* dependency = nullptr) {
      std::string text = std::string("<item campaign=\"usa\" level=\"") + std::to_string(offered) + "\" text_uid=\"" + id +
                         "\"><price>" + std::to_string(price) + "</price><UI><description>About " + id +
                         "</description><sprite>data/GUI/Outgame/Campaign/upgrades/upgrade_level.dds</sprite></UI>";
      if (dependency != nullptr) text += std::string("<dependency><text_uid>") + dependency + "</text_uid></dependency>";
      return text + "</item>";
    };
    const auto upgrade = [](const char* name, const std::string& levels) {
      return std::string("<item><name>") + name + "</name><UI><sprite>any\\path/upgrade_icon.dds</sprite></UI>" + levels + "</item>";
    };
    return "<upgrades><item><items>" + upgrade("Z", level("z1", 0, 1)) + "</items></item><item><UI><title>Armour</title></UI><items>" +
           upgrade("A", level("a1", 0, 100) + level("a2", 0, 100, "b1")) +
           upgrade("B", level("b1", 0, 50) + level("b2", 0, 60) + level("b3", 3, 70)) +
           upgrade("C", level("c1", 0, 10) + level("c2", 0, 10) + level("c3", 0, 10) + level("c4", 0, 10) + level("a1", 0, 5) +
                            "<item campaign=\"ger\" level=\"0\" text_uid=\"g1\"><price>1</price></item>") +
           "</items></item></upgrades>";
  }
  void OpenWith(int32_t points, int32_t mission = 2) {
    Set(u"$CURRENT_CAMPAIGN/progress/points", Variant::fromInt(points));
    Open(mission);
  }
  UIUpgradeSprite* SpriteOf(const char16_t* id) {
    const auto found = screen->GetUpgrades().find(kvString(id));
    return found != screen->GetUpgrades().end() ? dynamic_cast<UIUpgradeSprite*>(kv::XWin::FindById(found->second.spriteId)) : nullptr;
  }
  kv::XWin* ItemOf(const char16_t* id) {
    UIUpgradeSprite* sprite = SpriteOf(id);
    if (sprite == nullptr || sprite->GetStorage() == nullptr) return nullptr;
    for (const UILevelItemStorage::Item& item : sprite->GetStorage()->GetItems())
      if (item.id == id) return kv::XWin::FindById(item.windowId);
    return nullptr;
  }
  kv::XWin* BuyOf(const char16_t* id) {
    kv::XWin* item = ItemOf(id);
    return item != nullptr ? item->FindChildByName(kvString(u"btnBuy"), false) : nullptr;
  }
  // The buy button's click, as the button sends it.
  void Buy(const char16_t* id) {
    kv::XWin* button = BuyOf(id);
    ASSERT_NE(button, nullptr);
    kv::kvEventManager::Instance()->PostEventByName(kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"),
                                                    button->GetEventerId(), nullptr, 0);
    Frames(1);
  }
  std::string Label(const char16_t* name) { return kvString(Find<kv::XStaticText>(name)->GetText()).ToUtf8(); }
};

TEST_F(CampaignUpgradesTest, TheGroupsLevelsAreBuiltOnceWithTheSecondIdenticalIdLoggedAndIgnored) {
  OpenWith(500);
  EXPECT_NE(openLog.find(u"UICampaign::InitUpgradesPage: Identical upgrade UIDs: a1"), kvString::npos) << openLog.ToUtf8();
  EXPECT_EQ(screen->GetUpgrades().size(), 9u);
  EXPECT_EQ(screen->GetUpgrades().count(kvString(u"z1")), 0u) << "its group has no title block";
  EXPECT_EQ(screen->GetUpgrades().count(kvString(u"g1")), 0u);
  EXPECT_EQ(SpriteOf(u"a1")->GetStorage()->GetItems().size(), 2u);
  EXPECT_EQ(SpriteOf(u"c1")->GetStorage()->GetItems().size(), 4u);
  EXPECT_EQ(Find<kv::XTextButton>(u"blockTitle")->GetText(), u"Armour");
  EXPECT_TRUE(SpriteOf(u"a1")->IsSelected()) << "the first upgrade";
  EXPECT_EQ(Label(u"lbMoney"), "500");
  const size_t count = screen->GetUpgrades().size();
  screen->OnUpdateContent(0);
  EXPECT_EQ(screen->GetUpgrades().size(), count);
  EXPECT_EQ(Find(u"UpgradesPage_conGroups")->GetChildren().size(), 1u) << "built once";
  // The fourth level item of C sits at 3 (w + gap), the third at the storage's right edge.
  kv::XWin* storage = SpriteOf(u"c1")->GetStorage();
  const int32_t width = storage->GetRect().right - storage->GetRect().left;
  const int32_t w = ItemOf(u"c1")->GetRect().right - ItemOf(u"c1")->GetRect().left;
  const int32_t gap = (width - 3 * w) / 2;
  EXPECT_EQ(ItemOf(u"c2")->GetRect().left - storage->GetRect().left, w + gap);
  EXPECT_EQ(ItemOf(u"c3")->GetRect().left - storage->GetRect().left, width - w);
  EXPECT_EQ(ItemOf(u"c4")->GetRect().left - storage->GetRect().left, 3 * (w + gap));
}

TEST_F(CampaignUpgradesTest, AnUnboughtDependencyOrALaterMissionKeepsALevelFromBeingBought) {
  OpenWith(500);
  EXPECT_TRUE(BuyOf(u"a2")->HasFlag(kv::XWin::kDisabled)) << "b1 is not bought";
  EXPECT_EQ(ItemOf(u"a2")->FindChildByName(kvString(u"lbDescription"), false)->GetColour(), 0xFF808080u);
  EXPECT_FALSE(BuyOf(u"a1")->HasFlag(kv::XWin::kDisabled));
  EXPECT_EQ(ItemOf(u"a1")->FindChildByName(kvString(u"lbDescription"), false)->GetColour(), 0xFFFFFFFFu);
  EXPECT_TRUE(BuyOf(u"b3")->HasFlag(kv::XWin::kDisabled)) << "offered from mission 3, the index is 2";
  Buy(u"b1");
  SpriteOf(u"a1")->GetStorage()->RefreshItems();
  EXPECT_FALSE(BuyOf(u"a2")->HasFlag(kv::XWin::kDisabled));
}

TEST_F(CampaignUpgradesTest, BuyingLowersThePointsStoresTheSortedIdsSavesAndPlacesTheIcon) {
  OpenWith(200);
  Buy(u"b2");
  Buy(u"a1");
  EXPECT_EQ(screen->GetPoints(), 40);
  EXPECT_EQ(Label(u"lbMoney"), "40");
  EXPECT_EQ(Saved(u"settings/campaigns/usa/upgrades"), "a1,b2");
  EXPECT_EQ(Saved(u"settings/campaigns/usa/progress/points"), "40");
  EXPECT_TRUE(screen->IsUpgradeBought(kvString(u"a1")));
  EXPECT_FALSE(BuyOf(u"a1")->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(Find(u"wndUpgradesPlace")->GetChildren().size(), 2u);
  // Too few points: nothing changes.
  Buy(u"b1");
  EXPECT_EQ(screen->GetPoints(), 40);
  EXPECT_FALSE(screen->IsUpgradeBought(kvString(u"b1")));
  EXPECT_EQ(Saved(u"settings/campaigns/usa/upgrades"), "a1,b2");
  // A rebuild reads the bought ones back and places their icons again.
  screen->OnUpdateContent(0);
  EXPECT_EQ(Find(u"wndUpgradesPlace")->GetChildren().size(), 2u);
  // Nine records: three columns; the icons at the place's left and centre of the first row.
  kv::XWin* place = Find(u"wndUpgradesPlace");
  const kv::XRect first = screen->GetUpgrades().at(kvString(u"a1")).missionIconId >= 0
                              ? kv::XWin::FindById(screen->GetUpgrades().at(kvString(u"a1")).missionIconId)->GetRect()
                              : kv::XRect{};
  EXPECT_EQ(first.left - place->GetRect().left, 0);
  EXPECT_EQ(first.right - first.left, 24);
}

TEST_F(CampaignUpgradesTest, AllLevelsBoughtLeaveTheNextPriceEmptyAndTheChevronsAtTheLevelCount) {
  OpenWith(1000);
  Buy(u"b1");
  Buy(u"b2");
  UIUpgradeSprite* b = SpriteOf(u"b1");
  b->UpdateState(false);
  EXPECT_EQ(kvString(dynamic_cast<kv::XStaticText*>(b->FindChildByName(kvString(u"lbNextPrice"), false))->GetText()).ToUtf8(), "70");
  // b3 stays locked at mission 2: open the next mission.
  screen->OnUpdateContent(0);
  Set(u"$CURRENT_CAMPAIGN/progress/mission", Variant::fromInt(3));
  ASSERT_TRUE(m_profile.SaveCurrentProfile());
  UICampaign* again = new UICampaign();
  root->InsertChild(again, true);
  screen->Destroy();
  screen = again;
  Frames(4);
  Buy(u"b3");
  b = SpriteOf(u"b1");
  b->UpdateState(false);
  EXPECT_TRUE(kvString(dynamic_cast<kv::XStaticText*>(b->FindChildByName(kvString(u"lbNextPrice"), false))->GetText()).empty());
  // Three levels bought: column 3 of the four (64 / 4 = 16 wide), row 3 - 3 = 0 of three.
  EXPECT_EQ(b->GetChevronFrame().left, 48);
  EXPECT_EQ(b->GetChevronFrame().right, 64);
  EXPECT_EQ(b->GetChevronFrame().top, 0);
  EXPECT_EQ(b->GetChevronFrame().bottom, 16);
}

TEST_F(CampaignUpgradesTest, TheFlashButtonShowsWhenAnUpgradeIsAffordableAndStaysUntilClicked) {
  OpenWith(5);
  auto* flash = Find<UIFlashButton>(u"upgradeFlashButton");
  ASSERT_NE(flash, nullptr);
  EXPECT_FALSE(Visible(flash)) << "the cheapest next price is 10";
  Set(u"$CURRENT_CAMPAIGN/progress/points", Variant::fromInt(60));
  screen->OnUpdateContent(0);
  EXPECT_TRUE(Visible(flash));
  Buy(u"b1");
  screen->OnUpdateContent(0);
  EXPECT_TRUE(Visible(flash)) << "through purchases and rebuilds";
  Click(Find(u"btnUpgrades"));
  EXPECT_FALSE(Visible(flash));
  EXPECT_TRUE(Enabled(Find(u"UpgradesPage_back"))) << "the click reached the button under the flash";
}

TEST_F(CampaignUpgradesTest, ChevronCountsBelowOneAreTakenAsOne) {
  OpenWith(100);
  UIUpgradeSprite* b = SpriteOf(u"b1");
  ASSERT_NE(b, nullptr);
  b->InitValue("chevrons_in_texture", kv::variant::FromInt(0));
  b->InitValue("chevron_levels", kv::variant::FromInt(-2));
  b->UpdateState(true);
  // One column over the strip's whole width, one row of its whole height (row 1 - 3 levels).
  EXPECT_EQ(b->GetChevronFrame().left, 0);
  EXPECT_EQ(b->GetChevronFrame().right, 64);
  EXPECT_EQ(b->GetChevronFrame().bottom - b->GetChevronFrame().top, 48);
  b->onDraw();
  b->InitValue("icons_in_texture", kv::variant::FromInt(0));
  b->UpdateState(false);
  EXPECT_EQ(b->GetBaseFrame().right - b->GetBaseFrame().left, 192) << "one frame across the icon";
}

TEST_F(CampaignUpgradesTest, HoverFadesAnUnselectedSpritesHighlightAndAClickSwapsTheSelectionAndTheLevels) {
  OpenWith(500);
  Click(Find(u"btnUpgrades"));
  Frames(2);
  UIUpgradeSprite* a = SpriteOf(u"a1");
  UIUpgradeSprite* b = SpriteOf(u"b1");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(a->IsSelected()) << "the first upgrade";
  ASSERT_TRUE(Visible(b)) << "the upgrades page is shown";
  Later(1.0f);
  EXPECT_FLOAT_EQ(a->GetHighlight(), 1.0f);
  EXPECT_FLOAT_EQ(a->GetSelection(), 1.0f);
  EXPECT_FLOAT_EQ(b->GetHighlight(), 0.0f);

  // Over b: its highlight rises to 1 within 0.5 s; off it, it falls again.
  Hover(b);
  EXPECT_EQ(b->GetHighlightTarget(), 1.0f);
  Later(0.25f);
  EXPECT_NEAR(b->GetHighlight(), 0.5f, 1e-4f);
  Later(0.25f);
  EXPECT_FLOAT_EQ(b->GetHighlight(), 1.0f);
  EXPECT_FLOAT_EQ(b->GetSelection(), 0.0f) << "hovering selects nothing";
  Hover(a);
  EXPECT_EQ(b->GetHighlightTarget(), 0.0f);
  Later(0.25f);
  EXPECT_NEAR(b->GetHighlight(), 0.5f, 1e-4f);
  // The selected sprite keeps its highlight when the mouse leaves it.
  Hover(b);
  Later(1.0f);
  EXPECT_FLOAT_EQ(a->GetHighlight(), 1.0f);

  // A click on b selects it: a's highlight and selection fade out and its levels hide.
  Click(b);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_EQ(screen->GetSelectedUpgrade(), b->GetId());
  EXPECT_TRUE(Visible(b->GetStorage()));
  EXPECT_FALSE(Visible(a->GetStorage()));
  Later(0.25f);
  EXPECT_NEAR(a->GetSelection(), 0.5f, 1e-4f);
  EXPECT_NEAR(a->GetHighlight(), 0.5f, 1e-4f);
  EXPECT_NEAR(b->GetSelection(), 0.5f, 1e-4f);
  Later(0.25f);
  EXPECT_FLOAT_EQ(a->GetSelection(), 0.0f);
  EXPECT_FLOAT_EQ(b->GetSelection(), 1.0f);
  // Off the selected b: its highlight stays; a second click on it changes nothing.
  Hover(a);
  EXPECT_EQ(b->GetHighlightTarget(), 1.0f);
  EXPECT_EQ(a->GetHighlightTarget(), 1.0f);
  Click(b);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_TRUE(Visible(b->GetStorage()));
}

// Three level records: one column on the mission page, whose icons go at x = 0 (the grid's
// spacing would divide by zero).
class CampaignFewUpgradesTest : public CampaignUpgradesTest {
 protected:
  std::string Upgrades() const override {
    std::string levels;
    for (const char* id : {"a1", "a2", "a3"})
      levels += std::string("<item campaign=\"usa\" level=\"0\" text_uid=\"") + id +
                "\"><price>1</price><UI><sprite>data/GUI/Outgame/Campaign/upgrades/upgrade_level.dds</sprite></UI></item>";
    return "<upgrades><item><UI><title>One</title></UI><items><item><name>A</name><UI><sprite>upgrade_icon.dds</sprite></UI>" + levels +
           "</item></items></item></upgrades>";
  }
};

TEST_F(CampaignFewUpgradesTest, TheMissionPagesIconsStandInOneColumnAtTheLeft) {
  OpenWith(10);
  Buy(u"a1");
  Buy(u"a2");
  Buy(u"a3");
  kv::XWin* place = Find(u"wndUpgradesPlace");
  ASSERT_EQ(place->GetChildren().size(), 3u);
  const int32_t third = (place->GetRect().bottom - place->GetRect().top) / 3;
  int32_t row = 0;
  for (const char16_t* id : {u"a1", u"a2", u"a3"}) {
    SCOPED_TRACE(kvString(id).ToUtf8());
    const kv::XWin* icon = kv::XWin::FindById(screen->GetUpgrades().at(kvString(id)).missionIconId);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetRect().left, place->GetRect().left);
    EXPECT_EQ(icon->GetRect().top - place->GetRect().top, std::max(0, (third - 24) / 2) + row++ * third);
  }
  EXPECT_EQ(Saved(u"settings/campaigns/usa/upgrades"), "a1,a2,a3");
}

// Medals: seven of the campaign 100 wide (m1 to m7, m1 without mission sizes), one of another
// campaign, and one wider than the panel (wide).
class CampaignMedalsTest : public CampaignScreenTest {
 protected:
  std::string Medals() const override {
    std::string medals = "<medals>";
    for (int i = 1; i <= 7; ++i) {
      const std::string id = "m" + std::to_string(i);
      const std::string mission = i == 1 ? "" : "<dx_mission>20</dx_mission><dy_mission>20</dy_mission>";
      medals += "<medal campaign=\"usa\" text_uid=\"" + id + "\"><name>Name " + id + "</name><description>Text " + id +
                "</description><UI><texture>data/medals/" + id + ".dds</texture><dx_small>100</dx_small><dy_small>40</dy_small>"
                "<dx_large>96</dx_large><dy_large>80</dy_large>" + mission + "</UI></medal>";
    }
    medals += "<medal campaign=\"ger\" text_uid=\"other\"><UI><dx_small>10</dx_small></UI></medal>";
    medals += "<medal campaign=\"usa\" text_uid=\"wide\"><UI><texture>data/medals/wide.dds</texture><dx_small>400</dx_small>"
              "<dy_small>40</dy_small><dx_mission>400</dx_mission><dy_mission>20</dy_mission></UI></medal>";
    return medals + "</medals>";
  }
  void Award(const char16_t* ids) {
    Set(u"$CURRENT_CAMPAIGN/medals", Variant::fromWString(ids));
    screen->InitValue("medal_distance_x", kv::variant::FromInt(10));
    // The cases are worked out for these places (the sample lays them out larger): the panel of
    // three medals across and the mission page's place.
    Find(u"achievementsPanel")->SetSize(300, 356);
    Find(u"wndAchievmentsPlace")->SetSize(280, 120);
    test::LogCapture log;
    screen->OnUpdateContent(0);
    Frames(2);
    updateLog = kvString(log.Text());
  }
  UIMedalSprite* Sprite(const char16_t* id) {
    for (const UICampaign::Medal& medal : screen->GetMedals())
      if (medal.id == id) return dynamic_cast<UIMedalSprite*>(kv::XWin::FindById(medal.spriteId));
    return nullptr;
  }
  kv::XWin* Icon(const char16_t* id) {
    for (const UICampaign::Medal& medal : screen->GetMedals())
      if (medal.id == id) return kv::XWin::FindById(medal.missionId);
    return nullptr;
  }
  kvString updateLog;
};

TEST_F(CampaignMedalsTest, WithNoMedalWonTheNoAwardsTextShowsAndBothPlacesStayEmpty) {
  Open(1);
  EXPECT_EQ(screen->GetMedals().size(), 8u) << "the campaign's own medals only";
  EXPECT_TRUE(Visible(Find(u"txtNoAwards")));
  EXPECT_TRUE(Visible(Find(u"commonMedalBackground_usa")));
  EXPECT_TRUE(Find(u"achievementsPanel")->GetChildren().empty());
  EXPECT_TRUE(Find(u"wndAchievmentsPlace")->GetChildren().empty());
  EXPECT_FALSE(Visible(Find(u"spMedalSprite")));
  EXPECT_EQ(screen->GetSelectedMedal(), -1);
}

TEST_F(CampaignMedalsTest, SevenMedalsInAPanelForThreeAcrossNarrowTheSpacingToFitThreeRows) {
  Open(1);
  Award(u"m1 m2,m3 m4 m5 m6 m7");
  EXPECT_FALSE(Visible(Find(u"txtNoAwards")));
  EXPECT_EQ(UICampaign::CountRows(std::vector<int32_t>(7, 100), 300, 10), 4);
  const kv::XRect panel = Find(u"achievementsPanel")->GetRect();
  const int32_t height = panel.bottom - panel.top;
  // Spacing 28 first, then down to 0: rows of 3, 3 and 1, each centred.
  struct Place {
    const char16_t* id;
    int32_t x, row;
  };
  for (const Place& p : {Place{u"m1", 0, 0}, Place{u"m2", 100, 0}, Place{u"m3", 200, 0}, Place{u"m4", 0, 1}, Place{u"m5", 100, 1},
                         Place{u"m6", 200, 1}, Place{u"m7", 100, 2}}) {
    SCOPED_TRACE(kvString(p.id).ToUtf8());
    UIMedalSprite* sprite = Sprite(p.id);
    ASSERT_NE(sprite, nullptr);
    const int32_t centre = height / 3 - height / 6 + p.row * (height / 3);
    EXPECT_EQ(sprite->GetRect().left - panel.left, p.x);
    EXPECT_EQ(sprite->GetRect().top - panel.top, centre - 20);
    EXPECT_EQ(sprite->GetRect().right - sprite->GetRect().left, 100);
  }
  // The first medal is selected with its details at once.
  EXPECT_EQ(screen->GetSelectedMedal(), Sprite(u"m1")->GetId());
  EXPECT_TRUE(Sprite(u"m1")->IsSelected());
  EXPECT_EQ(Find<kv::XStaticText>(u"txtMedalName")->GetText(), u"Name m1");
  EXPECT_EQ(Find<kv::XStaticText>(u"txtMedalDescription")->GetText(), u"Text m1");
  EXPECT_TRUE(Visible(Find(u"spMedalSprite")));
  EXPECT_EQ(Texture(Find<kv::XSprite>(u"spMedalSprite")), u"data/medals/m1.dds");
  // The small looks side by side in the "_s" texture.
  auto* selectedLook = dynamic_cast<kv::XSprite*>(Sprite(u"m2")->FindChildByName(kvString(UIMedalSprite::kSelected), false));
  EXPECT_EQ(Texture(selectedLook), u"data/medals/m2_s.dds");
}

TEST_F(CampaignMedalsTest, ClickingTheSelectedMedalChangesNothingAndAnotherSwapsDetailsAndFrames) {
  Open(1);
  Award(u"m1,m2");
  Click(Find(u"btnAchievments"));
  Find<kv::XStaticText>(u"txtMedalName")->SetText(u"untouched");
  Click(Sprite(u"m1"));
  EXPECT_EQ(screen->GetSelectedMedal(), Sprite(u"m1")->GetId());
  EXPECT_EQ(Find<kv::XStaticText>(u"txtMedalName")->GetText(), u"untouched");
  EXPECT_TRUE(Sprite(u"m1")->IsSelected());
  Click(Sprite(u"m2"));
  EXPECT_EQ(screen->GetSelectedMedal(), Sprite(u"m2")->GetId());
  EXPECT_TRUE(Sprite(u"m2")->IsSelected());
  EXPECT_FALSE(Sprite(u"m1")->IsSelected());
  EXPECT_EQ(Find<kv::XStaticText>(u"txtMedalName")->GetText(), u"Name m2");
  EXPECT_EQ(Find<kv::XStaticText>(u"txtMedalDescription")->GetText(), u"Text m2");
  EXPECT_EQ(Texture(Find<kv::XSprite>(u"spMedalSprite")), u"data/medals/m2.dds");
}

TEST_F(CampaignMedalsTest, HoverFadesTheHighlightOfAnUnselectedMedalAndSelectionSwapsTheFrames) {
  Open(1);
  Award(u"m1,m2");
  Click(Find(u"btnAchievments"));
  UIMedalSprite* first = Sprite(u"m1");
  UIMedalSprite* second = Sprite(u"m2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const auto look = [](UIMedalSprite* medal, const char16_t* name) { return medal->FindChildByName(kvString(name), false); };
  // The fade a look was given last: begin, end and duration ("change_delay" of the sample, 0.25 s).
  const auto fade = [&](UIMedalSprite* medal, const char16_t* name) {
    const kv::kvEffect* effect = look(medal, name)->GetEffect();
    return effect != nullptr ? std::vector<float>{effect->GetBegin(), effect->GetEnd(), effect->GetDuration()}
                             : std::vector<float>{};
  };
  const std::vector<float> in{0.0f, 1.0f, 0.25f}, out{1.0f, 0.0f, 0.25f};
  ASSERT_TRUE(first->IsSelected());
  EXPECT_TRUE(Visible(look(first, UIMedalSprite::kSelected)));
  EXPECT_EQ(fade(first, UIMedalSprite::kSelected), in);
  EXPECT_FALSE(Visible(look(second, UIMedalSprite::kHighlight)));

  Hover(second);
  EXPECT_TRUE(Visible(look(second, UIMedalSprite::kHighlight)));
  EXPECT_EQ(fade(second, UIMedalSprite::kHighlight), in);
  Hover(first);
  EXPECT_EQ(fade(second, UIMedalSprite::kHighlight), out);
  EXPECT_TRUE(fade(first, UIMedalSprite::kHighlight).empty()) << "the selected medal takes no highlight";
  EXPECT_FALSE(second->IsSelected()) << "hovering selects nothing";

  // A click on the second: its selected look fades in, the first's looks fade out.
  Click(second);
  EXPECT_TRUE(second->IsSelected());
  EXPECT_FALSE(first->IsSelected());
  EXPECT_EQ(fade(second, UIMedalSprite::kSelected), in);
  EXPECT_EQ(fade(first, UIMedalSprite::kSelected), out);
  EXPECT_EQ(fade(first, UIMedalSprite::kHighlight), out);
  // Now the first takes the highlight again, and the selected second does not.
  Hover(first);
  EXPECT_EQ(fade(first, UIMedalSprite::kHighlight), in);
  const kv::kvEffect* kept = look(second, UIMedalSprite::kHighlight)->GetEffect();
  Hover(second);
  Hover(first);
  EXPECT_EQ(look(second, UIMedalSprite::kHighlight)->GetEffect(), kept);
}

TEST_F(CampaignMedalsTest, TheMissionPageShowsTheWonMedalsAndScalesOneWithoutMissionSizes) {
  Open(1);
  Award(u"m1 m2 m3");
  EXPECT_NE(updateLog.find(u"Medal data/medals/m1.dds hasn't _ss-texture or dimensions in campaigns.xml"), kvString::npos)
      << updateLog.ToUtf8();
  kv::XWin* place = Find(u"wndAchievmentsPlace");
  EXPECT_EQ(place->GetChildren().size(), 3u);
  ASSERT_NE(Icon(u"m1"), nullptr);
  // The place's tag 25: a quarter of the large size.
  EXPECT_EQ(Icon(u"m1")->GetRect().right - Icon(u"m1")->GetRect().left, 24);
  EXPECT_EQ(Icon(u"m1")->GetRect().bottom - Icon(u"m1")->GetRect().top, 20);
  EXPECT_EQ(Texture(dynamic_cast<kv::XSprite*>(Icon(u"m2"))), u"data/medals/m2_ss.dds");
  EXPECT_EQ(Icon(u"m2")->GetRect().left - place->GetRect().left, 24 + 5);
  EXPECT_EQ(Icon(u"m3")->GetRect().left - place->GetRect().left, 24 + 5 + 20 + 5);
  EXPECT_EQ(Icon(u"m4"), nullptr) << "not won";
}

TEST_F(CampaignMedalsTest, AMedalWiderThanThePanelIsLeftOutWithItsRecord) {
  Open(1);
  Award(u"m2 wide");
  EXPECT_NE(updateLog.find(u"medal wide is wider than the panel"), kvString::npos) << updateLog.ToUtf8();
  EXPECT_NE(updateLog.find(u"medal wide is wider than the mission page's place"), kvString::npos) << updateLog.ToUtf8();
  EXPECT_EQ(Sprite(u"wide"), nullptr);
  ASSERT_NE(Sprite(u"m2"), nullptr);
  EXPECT_EQ(Find(u"achievementsPanel")->GetChildren().size(), 1u);
  // Alone in its row, centred.
  EXPECT_EQ(Sprite(u"m2")->GetRect().left - Find(u"achievementsPanel")->GetRect().left, 100);
  EXPECT_EQ(Find(u"wndAchievmentsPlace")->GetChildren().size(), 1u);
}

// The mission page's place (280 x 120) with the won medals in two rows: the first row spans the
// place when medals are left for the second (its spacing widened by (W - r) / (i - 1), integer
// division), the second row stands at 3H/4 with the common spacing, and that spacing, when the
// medals need three rows at 5, starts from (2W - S) / (n - 1) and narrows until two rows suffice.
struct MissionRows {
  const char* name;
  std::vector<int32_t> widths;  // dx_mission of r1, r2, ...; every medal won, dy_mission 20
  std::vector<std::pair<int32_t, int32_t>> places;  // each icon's x in the place and its row
};

class CampaignMissionMedalsTest : public CampaignMedalsTest, public testing::WithParamInterface<MissionRows> {
 protected:
  std::string Medals() const override {
    std::string medals = "<medals>";
    for (size_t i = 0; i < GetParam().widths.size(); ++i) {
      const std::string id = "r" + std::to_string(i + 1);
      medals += "<medal campaign=\"usa\" text_uid=\"" + id + "\"><UI><texture>data/medals/" + id +
                ".dds</texture><dx_small>40</dx_small><dy_small>40</dy_small><dx_large>80</dx_large><dy_large>80</dy_large>"
                "<dx_mission>" + std::to_string(GetParam().widths[i]) + "</dx_mission><dy_mission>20</dy_mission></UI></medal>";
    }
    return medals + "</medals>";
  }
};

TEST_P(CampaignMissionMedalsTest, TheWonMedalsStandInTwoRowsTheFirstSpanningThePlace) {
  const MissionRows& rows = GetParam();
  Open(1);
  kvString won;
  for (size_t i = 0; i < rows.widths.size(); ++i) won += kvString::FormatA("r%d ", static_cast<int32_t>(i + 1));
  Award(won.c_str());
  kv::XWin* place = Find(u"wndAchievmentsPlace");
  ASSERT_NE(place, nullptr);
  const kv::XRect area = place->GetRect();
  ASSERT_EQ(area.right - area.left, 280);
  ASSERT_EQ(area.bottom - area.top, 120);
  ASSERT_EQ(place->GetChildren().size(), rows.widths.size());
  for (size_t i = 0; i < rows.widths.size(); ++i) {
    const kvString id = kvString::FormatA("r%d", static_cast<int32_t>(i + 1));
    SCOPED_TRACE(id.ToUtf8());
    const kv::XWin* icon = Icon(id.c_str());
    ASSERT_NE(icon, nullptr);
    const auto [x, row] = rows.places[i];
    EXPECT_EQ(icon->GetRect().left - area.left, x);
    EXPECT_EQ(icon->GetRect().top - area.top, (row == 0 ? 120 / 4 : 3 * 120 / 4) - 10);
    EXPECT_EQ(icon->GetRect().right - icon->GetRect().left, rows.widths[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CampaignMedalsTest, CampaignMissionMedalsTest,
    testing::Values(
        // Five of 60 fit two rows at 5: four in the first (r = 255), so its spacing is
        // 5 + 25 / 3 = 13; the fifth starts the second row.
        MissionRows{"Widened", {60, 60, 60, 60, 60}, {{0, 0}, {73, 0}, {146, 0}, {219, 0}, {0, 1}}},
        // At 5 these need three rows: the spacing starts at (560 - 420) / 5 = 28 and narrows to 3,
        // where the second row takes four; the first holds two (r = 153), spaced 3 + 127 = 130.
        MissionRows{"Narrowed", {30, 120, 130, 30, 30, 80}, {{0, 0}, {160, 0}, {0, 1}, {133, 1}, {166, 1}, {199, 1}}},
        // Three rows at 5 again, and (560 - 545) / 4 = 3 already gives two: the spacing is 3 (at 4
        // two rows would do as well, so narrowing from 5 would give 4); the first row's two are
        // spaced 3 + 4 = 7.
        MissionRows{"FromTheFormula", {161, 112, 123, 92, 57}, {{0, 0}, {168, 0}, {0, 1}, {126, 1}, {221, 1}}}),
    [](const testing::TestParamInfo<MissionRows>& info) { return std::string(info.param.name); });

// The screen as the program makes it: the logic's main-menu entry, on the test thread standing in
// for the logic thread, answers the menu's "StartCampaign" with the campaign mode, which has the
// interface's screen factory make the campaign screen and listens to its events.
class CampaignScreenWithTheLogicTest : public CampaignScreenTest {
 protected:
  UIMainMenu* MakeMenu() override {
    m_process = std::make_unique<test::LogicThreadStandIn>();
    m_root = new hrxLogicEntryMain(kv::kvEventManager::Instance()->CreateQueue());
    if (RegisterInGameScreens() == nullptr) return nullptr;
    m_entry = new logic::LeMainMenu(m_root);
    if (!m_entry->Start()) return nullptr;
    m_entry->SetHandlerDelay(0);
    return dynamic_cast<UIMainMenu*>(m_entry->GetScreen());
  }
  // The menu's start request, as its new-campaign page leaves with it; the campaign mode's screen
  // (its attach needs the application process, which the test stands in for).
  UICampaign* MakeScreen() override {
    const int32_t start = menu->GetEventId(u"StartCampaign");
    if (start < 0) return nullptr;
    kv::kvEventManager::Instance()->PostEvent(start, menu->GetEventerId(), nullptr, 0);
    // The request, then the root's next tick, which starts the mode.
    for (int turn = 0; turn < 4; ++turn) {
      LogicTurn();
      m_root->Tick();
      Frames(1);
      auto* game = dynamic_cast<logic::LGameCampaign*>(logic::GetCurrentGame());
      if (game != nullptr && game->GetScreen() != nullptr) return dynamic_cast<UICampaign*>(game->GetScreen());
    }
    logic::LGameBase* game = logic::GetCurrentGame();
    ADD_FAILURE() << "no campaign screen: " << (game != nullptr ? kvString(game->GetClassName()).ToUtf8() : std::string("no game"));
    return nullptr;
  }
  void TearDown() override {
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
    if (m_entry != nullptr) m_entry->Destroy();
    if (m_root != nullptr) m_root->Destroy();
    CampaignScreenTest::TearDown();
    m_process.reset();
  }
  void LogicTurn() { kv::kvEventManager::Instance()->ProcessQueue(m_root->GetEventQueue()); }

  std::unique_ptr<test::LogicThreadStandIn> m_process;
  hrxLogicEntryMain* m_root = nullptr;
  logic::LeMainMenu* m_entry = nullptr;
};

TEST_F(CampaignScreenWithTheLogicTest, TheStartClickStartsTheCampaignModesBattleOfTheMission) {
  Open(0);
  ASSERT_NE(screen, nullptr);
  auto* game = dynamic_cast<logic::LGameCampaign*>(logic::GetCurrentGame());
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(screen->GetParent(), menu->FindChildByName(kvString(UIMainMenu::kMainPagesOwner), false));
  Find<kv::XComboBox>(u"cbDifficultyLevel")->SetSelected(2, true);
  Frames(2);
  LogicTurn();
  EXPECT_EQ(game->GetParams().difficulty, 2) << "the update reaches the mode";
  EXPECT_EQ(game->GetParams().mode, logic::COMBAT_PARAMS::kModeLocal);
  test::LogCapture log;
  Click(Find(u"btnStartCombat"));
  LogicTurn();
  EXPECT_NE(log.Text().find(u"LGameCampaign:Init sample_mission mode:1 difficulty:2"), std::u16string::npos)
      << kvString(log.Text()).ToUtf8();
  EXPECT_EQ(game->GetParams().scenario, u"sample_mission");
}

// The flash button alone: its pulse on a given clock, and its clicks over a button.
class FlashButtonTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    root->SetSize(640, 480);
    button = new kv::XTextButton(root, kvString(u"btnUnder"));
    button->SetPosition(100, 100);
    button->SetSize(120, 28);
    flash = new UIFlashButton(button, kvString(u"flash"));
    flash->SetPosition(0, 0);
    flash->SetSize(120, 28);
    flash->InitValue("flash_time", kv::variant::FromDouble(0.3));
    flash->InitValue("color", kv::variant::FromNarrow("0xFF80C0FF"));
    flash->onGUICreate();
    m_listener.SetName(&m_listener, kvString(u"FlashButtonTestListener"));
    kv::kvEventManager::Instance()->AddListener(kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"),
                                                m_listener.GetEventerId(), &m_listener, &Listener::Heard, 0);
  }
  void TearDown() override {
    m_listener.Unregister();
    GuiFixture::TearDown();
  }
  kv::XTextButton* button = nullptr;
  UIFlashButton* flash = nullptr;
  Listener m_listener;
};

TEST_F(FlashButtonTest, TheFirstVisibleFrameLandsOnAnEndAndThePulseStaysBetweenItsBounds) {
  EXPECT_EQ(flash->GetValue(), 0.0f);
  EXPECT_EQ(flash->GetAttached(), button);
  // The last step's time starts at 0: the first step, late in the program, rises past 1 at once.
  flash->Step(100.0f);
  EXPECT_EQ(flash->GetValue(), 1.0f);
  EXPECT_FALSE(flash->IsRising());
  EXPECT_EQ(flash->GetColour(), 0xFF80C0FFu);
  // Falling from 1 by a frame of 0.06 s: 0.8; then down to the floor and up again.
  flash->Step(100.06f);
  EXPECT_NEAR(flash->GetValue(), 0.8f, 1e-3f);
  EXPECT_EQ(flash->GetColour() >> 24, static_cast<uint32_t>(flash->GetValue() * 255.0f));
  EXPECT_EQ(flash->GetColour() & 0xFFFFFFu, 0x80C0FFu);
  float now = 100.06f, lowest = 1.0f;
  int32_t turnsUp = 0;
  bool rising = false;
  for (int i = 0; i < 200; ++i) {
    now += 0.0167f;
    flash->Step(now);
    lowest = std::min(lowest, flash->GetValue());
    if (flash->IsRising() && !rising) ++turnsUp;
    rising = flash->IsRising();
  }
  EXPECT_GE(lowest, UIFlashButton::kLowest);
  EXPECT_GT(turnsUp, 3);
  // From the floor it reaches 1 within about 0.21 s.
  while (!flash->IsRising()) flash->Step(now += 0.0167f);
  const float risen = now;
  while (flash->IsRising()) flash->Step(now += 0.0167f);
  EXPECT_LE(now - risen, 0.21f + 0.0167f);
  // A long hidden stretch: the next step lands on the floor when falling.
  flash->Step(now + 50.0f);
  EXPECT_EQ(flash->GetValue(), UIFlashButton::kLowest);
  EXPECT_TRUE(flash->IsRising());
}

TEST_F(FlashButtonTest, AClickPressesTheButtonUnderItAndHidesTheFlash) {
  const kv::XRect r = button->GetRect();
  const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  ASSERT_EQ(root->HitTest({x, y}), flash);
  MoveMouse(x, y);
  Press(x, y);
  Release(x, y);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(m_listener.ids.size(), 1u);
  EXPECT_FALSE(flash->HasFlag(kv::XWin::kVisible));
  // Hidden, the flash takes no click: the button takes the next one itself.
  ASSERT_EQ(root->HitTest({x, y}), button);
  Press(x, y);
  Release(x, y);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(m_listener.ids.size(), 2u);
  // Hidden it does not step.
  const float value = flash->GetValue();
  flash->Run();
  EXPECT_EQ(flash->GetValue(), value);
}

}  // namespace
