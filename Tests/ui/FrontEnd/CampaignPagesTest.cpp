// The new and resume campaign pages of the game's main menu, built from the sample's screen files
// over a test data tree and user settings: the menu buttons, panels and progress texts by the
// stored mission index, the pictures with their fall-backs, the stored difficulties, and the start
// and continue clicks (posted as the engine's input handler posts them) with the questions
// answered by the test, the settings they write and save, and the event they raise.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Process/hrxLogicEntry.h"
#include "app/Profile/Profile.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/LeMainMenu.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/Support/TestData.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "tests/logic/Game/LogicThreadStandIn.h"
#include "ui/FrontEnd/UIFrontNewCampaign.h"
#include "ui/FrontEnd/UIFrontResumeCampaign.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

// The defaults of both campaigns ("ger" closed, and without a stored difficulty), the tutorial's
// setting, and the definitions: "usa" with three missions, one of whose scenarios has a picture in
// the sample's mission pictures ("common_sample_field"), its caption a key of the sample's
// language file and its description a display text, "ger" without a campaign.
constexpr const char* kDefaults = R"(<default_settings><settings>
  <tutorial><completed></completed></tutorial>
  <campaigns>
    <current></current>
    <usa><progress><mission>0</mission><difficulty>1</difficulty><points>0</points></progress><upgrades></upgrades><medals></medals></usa>
    <ger><progress><mission>-1</mission><points>0</points></progress><upgrades></upgrades><medals></medals></ger>
  </campaigns>
</settings></default_settings>)";

// The order of the missions is what the tests count on: index 0 is "first", 1 is
// "common_sample_field" and 2 is "closing". The last entry counts as the end of the campaign, so
// these three give a progress out of 2.
constexpr const char* kUsa = R"(<campaign name="usa">
  <UI><caption>SAMPLE_CAMPAIGN_USA_CAPTION</caption><description>Hold the field.</description><sprite>data/GUI/UIMain/FrontPages/campaign_usa.dds</sprite></UI>
  <missions><mission>first</mission><mission>common_sample_field</mission><mission>closing</mission></missions>
</campaign>)";

// "common_sample_field" has no description_preview on purpose, which gives the resume page its
// case of a mission without a preview text. The names must match those in the campaign's mission
// list.
constexpr const char* kScenarios = R"(<game><scenarios><set>
  <scenario name="first"><UI><caption>FIRST</caption><description_preview>FIRST_PREVIEW</description_preview></UI></scenario>
  <scenario name="common_sample_field"><UI><caption>FIELD</caption></UI></scenario>
  <scenario name="closing"><UI><caption>WON</caption><description_preview>WON_PREVIEW</description_preview></UI></scenario>
</set></scenarios></game>)";

using ScriptServices = test::ScriptedGuiServices;

// Notes every event it hears: its payload size and the settings file's saved state at that moment.
struct Listener : kv::kvEventer {
  // Runs inside ProcessQueue(0), where the event being delivered can be read as the current one of
  // queue 0. The size is noted before onHeard runs, so the hook already sees this event counted.
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    sizes.push_back(event->size);
    if (onHeard) onHeard();
  }
  // One entry for each event heard: empty means nothing was raised, and a single 0 means one event
  // without a payload.
  std::vector<uint32_t> sizes;
  // Optional, and tested before the call because calling an empty std::function throws.
  std::function<void()> onHeard;
};

// Installs its own data tree, profile, resources and interface services as the shared instances,
// then builds the menu over them. Derived fixtures change the campaigns, the stored settings, the
// screens' folder or the way the menu is made through the virtual methods, which SetUp calls at
// fixed points.
class CampaignPagesTest : public test::GuiFixture {
 protected:
  // The order matters: data tree, profile, stored settings, resources, texts, services and the
  // question handler all stand before MakeMenu, because the menu's pages read them while they are
  // created. A failed ASSERT ends SetUp early, so TearDown has to cope with a partly built
  // fixture.
  void SetUp() override {
    GuiFixture::SetUp();
    m_home = std::make_unique<Home>();
    m_home->SetUp();
    ASSERT_TRUE(m_data.Initialize());
    m_data.SetInstance(&m_data);
    const std::string main = "<root>" + std::string(kDefaults) + "<preferences><campaigns><campaigns>" + Campaigns() +
                             "</campaigns></campaigns></preferences>" + kScenarios + "</root>";
    // The document is captured by value, since the reader is kept by m_data and may be called
    // after this function's local string is gone. Any other path is refused.
    m_data.SetResourceReader([main](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = main;
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    // Lies in the temporary home, so saving never touches real user settings. The path is kept
    // because Saved() reads the same file again.
    m_settingsFile = kvString::FromUtf8(m_home->InHome("settings"));
    ASSERT_TRUE(m_profile.BuildTrees(m_data.GetNode(u"/root/default_settings"), m_settingsFile));
    m_profile.SetInstance(&m_profile);
    // Called once the profile is in place and before the menu exists, so a derived fixture's
    // values are the ones the pages see when they are created, without a later OnUpdateContent.
    Store();

    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(DataFolder())));
    m_resources.SetInstance(&m_resources);
    app::ResetLocalization();  // the sample's texts
    kv::UICreator::OpenLua(m_machine.GetState());
    // The services need the machine before they are installed, as the windows made from here on
    // use them in place of the base fixture's services.
    m_scripts.machine = &m_machine;
    kv::XWinServices::Install(&m_scripts);
    root->SetSize(640, 480);
    kv::UICreator::Instance();
    // Stands in for the message box. Each question is recorded as "text | caption" and takes the
    // next queued answer, 6 for Yes and 7 for No. With none queued it answers No, so an unexpected
    // question cannot block a test but still shows up in the list.
    UIFrontNewCampaign::SetQuestion([this](const kvString& text, const kvString& caption, int32_t style) {
      questions.push_back(text.ToUtf8() + " | " + caption.ToUtf8());
      EXPECT_EQ(style, 36);
      if (answers.empty()) return 7;
      const int32_t answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });

    // Captures from the making of the menu through its first three frames, so creationLog holds
    // missing controls and unknown text keys reported in that span.
    test::LogCapture log;
    menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    root->InsertChild(menu, true);
    menu->ModifyFlags(kv::XWin::kVisible, 0);
    menu->onGUICreate();
    Frames(3);
    creationLog = log.Text();
  }
  // The question handler holds this fixture's address, so it goes first, and the listener leaves
  // before the windows it listens to are destroyed. The base's services come back because
  // m_scripts dies with this fixture.
  void TearDown() override {
    UIFrontNewCampaign::SetQuestion(nullptr);
    m_listener.Unregister();
    kv::XWinServices::Install(&services);
    m_resources.SetInstance(nullptr);
    // The windows go while the profile and the data tree are still installed, so nothing they do
    // on destruction finds those missing. The pointer is cleared so the destroyed window cannot be
    // reached through it afterwards.
    if (root != nullptr) root->Destroy();
    root = nullptr;
    m_profile.SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    m_home->TearDown();
    GuiFixture::TearDown();
  }

  virtual std::string Campaigns() const { return kUsa; }
  // The menu returned is inserted under the root, which destroys it in TearDown. A null result
  // fails SetUp.
  virtual UIMainMenu* MakeMenu() { return new UIMainMenu(); }
  // The screens' folder.
  virtual std::string DataFolder() const { return FIELDRUN_SAMPLE_DATA; }
  // Settings stored before the menu is made.
  virtual void Store() {}

  // The ASSERT leaves only this helper: a failed store is reported with its path, but the calling
  // test runs on.
  void Set(const char16_t* path, Variant value) { ASSERT_TRUE(m_profile.SetValue(path, value)) << kvString(path).ToUtf8(); }
  // The fallback of -100 is a value no test stores, so a missing setting cannot pass for a 0, a 1
  // or a closed campaign's negative index.
  int32_t Int(const char16_t* path) const { return m_profile.GetValue(path, Variant::fromInt(-100)).toInt(); }
  // The fallback tells a missing setting from one that is there but empty, which several tests
  // expect of the current campaign.
  kvString Text(const char16_t* path) const { return m_profile.GetValue(path, Variant::fromWString(u"<none>")).toWString(); }
  // A value of the settings file as saved, as text.
  std::string Saved(const char16_t* path) {
    // A second profile built from the file, so changes that m_profile holds only in memory do not
    // show here. Comparing this with Int() or Text() tells stored from saved.
    app::Profile saved;
    EXPECT_TRUE(saved.BuildTrees(m_data.GetNode(u"/root/default_settings"), m_settingsFile));
    const Variant value = saved.GetValue(path, Variant::fromWString(u"<none>"));
    return kvString(value.toWString()).ToUtf8();
  }

  // A tenth of a second a frame: the menu's windows slide away before a start's event.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // The clock moves before the frame runs, so transitions advance by 0.1 s each time:
      // Frames(6) covers 0.6 s and Frames(12) 1.2 s. Without this the menu would never finish
      // leaving and no start event would come.
      m_scripts.now += 0.1f;
      menu->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
  }
  kv::XWin* Window(const kvString& name) { return menu->FindChildByName(name, false); }
  // Looks for the panel first and the control inside it, because control names such as
  // "btnCampingTitle" occur in the panel of each campaign. Gives null when the panel or control is
  // missing or the control is of another type.
  template <class T>
  T* In(const char16_t* panel, const char16_t* name) {
    kv::XWin* owner = Window(panel);
    return owner != nullptr ? dynamic_cast<T*>(owner->FindChildByName(kvString(name), false)) : nullptr;
  }
  UIFrontPageBase* Page(const char16_t* name) { return dynamic_cast<UIFrontPageBase*>(Window(name)); }
  // Tests the window's own flag and not its parents'. A null window counts as not visible.
  static bool Visible(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }
  // Enabled means that the disabled flag is absent, whether or not the window is visible. A null
  // window counts as not enabled.
  static bool Enabled(const kv::XWin* window) { return window != nullptr && !window->HasFlag(kv::XWin::kDisabled); }
  static kvString Texture(kv::XSprite* sprite) {
    const kv::kvSpriteLayer* layer = sprite != nullptr ? sprite->GetSprite().FirstNamedLayer() : nullptr;
    return layer != nullptr ? layer->textureName : kvString(u"<none>");
  }
  // The page has to be given because both pages have a list of the same name for a campaign: "usa"
  // finds "cbDifficultyLevel_usa" in either.
  kv::XComboBox* Difficulty(const char16_t* page, const char16_t* key) {
    kv::XWin* owner = Window(page);
    return owner != nullptr ? dynamic_cast<kv::XComboBox*>(owner->FindChildByName(kvString::Format(u"cbDifficultyLevel_%s", key), false))
                            : nullptr;
  }
  // A left click at the centre of the window, as the input handler reports it.
  void Click(kv::XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
    // The click's events are only queued by the release, so they are delivered here. The clock
    // does not move, which lets a test look at the state between the click and the end of the
    // menu's transition.
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // Opens the page by its menu item.
  void Open(const char16_t* page) {
    Click(Window(kvString::Format(u"btn_On%s", page)));
    // Gives the change of page 0.6 s of the scripted clock before the page is checked.
    Frames(6);
    ASSERT_TRUE(Visible(Page(page))) << kvString(page).ToUtf8();
  }
  // Listens to the menu's event of that name.
  void Listen(const char16_t* name) {
    m_listener.SetName(&m_listener, kvString(u"CampaignPagesTestListener"));
    // The event id comes from the menu, so this can only be called once SetUp has made it.
    // TearDown unregisters the listener.
    kv::kvEventManager::Instance()->AddListener(menu->GetEventId(name), m_listener.GetEventerId(), &m_listener, &Listener::Heard, 0);
  }

  // Not owned here: it belongs to the window tree and is destroyed with the root.
  UIMainMenu* menu = nullptr;
  kvString creationLog;
  std::vector<std::string> questions;
  // Used up from the front, one for each question, so the order has to be that of the questions:
  // the tutorial first, then the restart.
  std::vector<int32_t> answers;
  Listener m_listener;
  app::Profile m_profile;

 private:
  // The temporary home's fixture, run inside this one.
  struct Home : test::TempHomeTest {
    // testing::Test leaves TestBody pure virtual, so an empty one is needed before this fixture
    // can be created as a plain object. The using lines open its protected members to the outer
    // fixture.
    void TestBody() override {}
    using TempHomeTest::InHome;
    using TempHomeTest::SetUp;
    using TempHomeTest::TearDown;
  };
  std::unique_ptr<Home> m_home;
  kv::kvDataManager m_data;
  kvString m_settingsFile;
  // Holds the clock that Frames() advances, and stays installed as the interface's services from
  // SetUp to TearDown.
  ScriptServices m_scripts;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

// The menu must know both events, since the logic asks it and not the pages. Each page knows only
// its own and answers -1 for the other's.
TEST_F(CampaignPagesTest, TheMenuMakesTheResumePageFirstAndTheLogicFindsBothEvents) {
  EXPECT_EQ(creationLog.find(u"not found"), kvString::npos) << creationLog.ToUtf8();
  ASSERT_GE(menu->GetPages().size(), 2u);
  EXPECT_EQ(menu->GetPages()[0]->GetWindowName(), u"FrontResumeCampaign");
  EXPECT_EQ(menu->GetPages()[1]->GetWindowName(), u"FrontNewCampaign");
  const int32_t start = menu->GetEventId(u"StartCampaign");
  const int32_t resume = menu->GetEventId(u"ContinueCampaign");
  EXPECT_GE(start, 0);
  EXPECT_GE(resume, 0);
  EXPECT_NE(start, resume);
  EXPECT_EQ(Page(u"FrontNewCampaign")->GetEventId(u"ContinueCampaign"), -1);
  EXPECT_EQ(Page(u"FrontResumeCampaign")->GetEventId(u"StartCampaign"), -1);
  auto* resumePage = dynamic_cast<UIFrontResumeCampaign*>(Page(u"FrontResumeCampaign"));
  ASSERT_NE(resumePage, nullptr);
  EXPECT_EQ(resumePage->GetResourceDir(), u"data/GUI/Scenarious/loading");
  EXPECT_EQ(resumePage->GetUnknownMissionSprite(), u"common_sample_mission.dds");
}

// "ger" has settings but no campaign definition, so its panel keeps an empty title and no picture,
// while the definition of "usa" alone is enough to keep the page's menu button enabled.
TEST_F(CampaignPagesTest, TheNewPageShowsTheCampaignsDataAndLeavesAPanelWithoutACampaignEmpty) {
  // The caption's key shows localised, the description's display text as stored, unreported.
  EXPECT_EQ(In<kv::XTextButton>(u"camping_bk_usa", u"btnCampingTitle")->GetText(), u"The crossroads");
  EXPECT_EQ(In<kv::XStaticText>(u"camping_bk_usa", u"lbCampingDescription")->GetText(), u"Hold the field.");
  EXPECT_EQ(creationLog.find(u"Unknown resource"), kvString::npos) << creationLog.ToUtf8();
  EXPECT_EQ(Texture(In<kv::XSprite>(u"camping_bk_usa", u"sprCampaignSprite")), u"data/GUI/UIMain/FrontPages/campaign_usa.dds");
  EXPECT_TRUE(In<kv::XTextButton>(u"camping_bk_ger", u"btnCampingTitle")->GetText().empty());
  EXPECT_EQ(Texture(In<kv::XSprite>(u"camping_bk_ger", u"sprCampaignSprite")), u"<none>");
  // Every list holds the three difficulties, their data the index.
  for (const char16_t* page : {u"FrontNewCampaign", u"FrontResumeCampaign"})
    for (const char16_t* key : {u"usa", u"ger"}) {
      // The lists are filled for both campaigns on both pages, for "ger" too, which has no
      // definition and no stored difficulty.
      kv::XComboBox* list = Difficulty(page, key);
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->GetCount(), 3);
      EXPECT_EQ(kvString(list->GetItemText(0)), u"Easy");
      EXPECT_EQ(kvString(list->GetItemText(2)), u"Hard");
      EXPECT_EQ(list->GetItemData(1, -1), 1);
    }
  EXPECT_TRUE(Enabled(Page(u"FrontNewCampaign")->GetMenuButton()));
}

// Zero means not started and a negative index means closed. Both leave nothing to continue, but
// only the negative one also takes the start away on the new page. "ger" is raised from its
// default of -1 to 0 so that it can be started in the last part.
TEST_F(CampaignPagesTest, AStoredMissionIndexOfZeroOrBelowLeavesNothingToContinue) {
  Set(u"settings/campaigns/ger/progress/mission", Variant::fromInt(0));
  // The order counts: -3 comes last, so "usa" is still closed for the checks after the loop.
  for (int32_t usa : {0, -3}) {
    SCOPED_TRACE(usa);
    Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(usa));
    // A changed setting does not reach the pages by itself; this makes them read the profile
    // again.
    menu->OnUpdateContent(0);
    for (const char16_t* key : {u"usa", u"ger"}) {
      SCOPED_TRACE(kvString(key).ToUtf8());
      EXPECT_FALSE(Enabled(Window(kvString::Format(u"btnContinueCampaign_%s", key))));
      const kvString panel = kvString::Format(u"campaign_bk_%s", key);
      EXPECT_TRUE(Visible(In<kv::XWin>(panel.c_str(), kvString::Format(u"campaign_disabled_%s", key).c_str())));
      EXPECT_FALSE(Visible(In<kv::XWin>(panel.c_str(), kvString::Format(u"client_bk_%s", key).c_str())));
      EXPECT_FALSE(Visible(In<kv::XWin>(panel.c_str(), u"progress_bk")));
    }
    EXPECT_FALSE(Enabled(Page(u"FrontResumeCampaign")->GetMenuButton()));
  }
  // A negative index closes the campaign on the new page: no start button shown, no difficulty.
  EXPECT_FALSE(Enabled(Window(u"btnStartCampaign_usa")));
  EXPECT_FALSE(Visible(Window(u"btnStartCampaign_usa")));
  EXPECT_FALSE(Visible(In<kv::XWin>(u"camping_bk_usa", u"cbDifficultyLevel_usa")));
  EXPECT_FALSE(Visible(In<kv::XWin>(u"camping_bk_usa", u"lbDifficulty_usa"))) << "no caption of a list not shown";
  Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(0));
  menu->OnUpdateContent(0);
  for (const char16_t* key : {u"usa", u"ger"}) {
    SCOPED_TRACE(kvString(key).ToUtf8());
    EXPECT_TRUE(Enabled(Window(kvString::Format(u"btnStartCampaign_%s", key))));
    EXPECT_TRUE(Visible(Window(kvString::Format(u"btnStartCampaign_%s", key))));
    EXPECT_TRUE(Visible(In<kv::XWin>(kvString::Format(u"camping_bk_%s", key).c_str(),
                                     kvString::Format(u"cbDifficultyLevel_%s", key).c_str())));
    EXPECT_TRUE(Visible(In<kv::XWin>(kvString::Format(u"camping_bk_%s", key).c_str(),
                                     kvString::Format(u"lbDifficulty_%s", key).c_str())));
  }
}

// The progress is the stored index over the number of missions less one, as the last entry is the
// closing one. With three missions 1 gives "1/2", and 2 equals the total and gives the completed
// text. An index beyond the list, 7, prints as it is, "7/2", while the mission shown stays the
// last one.
TEST_F(CampaignPagesTest, TheResumePageShowsTheProgressAndTheMissionToPlayWithItsPicture) {
  struct Case {
    // The mission index written to the settings; the other fields are what the panel of "usa" must
    // then show.
    int32_t stored;
    const char16_t* progress;
    const char16_t* title;
    const char16_t* preview;
    const char16_t* picture;
  };
  // The sample's texts for the keys; "first" and "closing" have no picture of their own: the page's stand-in shows.
  const Case cases[] = {
      // A mission without a preview text shows the sample's text of "untitled".
      {1, u"1/2", u"FIELD", u"Untitled", u"data/GUI/Scenarious/loading/common_sample_field.dds"},
      {2, u"Campaign completed", u"WON", u"WON_PREVIEW", u"data/GUI/Scenarious/loading/common_sample_mission.dds"},
      {7, u"7/2", u"WON", u"WON_PREVIEW", u"data/GUI/Scenarious/loading/common_sample_mission.dds"},
  };
  // One menu serves all the cases, so each pass also shows that a refresh replaces the texts and
  // picture of the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(c.stored));
    menu->OnUpdateContent(0);
    EXPECT_EQ(In<kv::XStaticText>(u"campaign_bk_usa", u"lbMissionProgress")->GetText(), c.progress);
    EXPECT_EQ(In<kv::XTextButton>(u"campaign_bk_usa", u"btnMissionTitle")->GetText(), c.title);
    EXPECT_EQ(In<kv::XStaticText>(u"campaign_bk_usa", u"lbMissionDescription")->GetText(), c.preview);
    EXPECT_EQ(Texture(In<kv::XSprite>(u"campaign_bk_usa", u"sprMissionSprite")), c.picture);
    EXPECT_TRUE(Visible(In<kv::XWin>(u"campaign_bk_usa", u"client_bk_usa")));
    EXPECT_TRUE(Visible(In<kv::XWin>(u"campaign_bk_usa", u"progress_bk")));
    EXPECT_FALSE(Visible(In<kv::XWin>(u"campaign_bk_usa", u"campaign_disabled_usa")));
    EXPECT_TRUE(Enabled(Window(u"btnContinueCampaign_usa")));
    EXPECT_FALSE(Enabled(Window(u"btnContinueCampaign_ger")));
    EXPECT_TRUE(Enabled(Page(u"FrontResumeCampaign")->GetMenuButton()));
  }
  // A campaign in progress that has no definition logs it and gives nothing to continue.
  Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(0));
  // "usa" is back at 0, so "ger" is the only campaign in progress and the page's button depends on
  // it alone.
  Set(u"settings/campaigns/ger/progress/mission", Variant::fromInt(1));
  test::LogCapture log;
  menu->OnUpdateContent(0);
  EXPECT_NE(log.Text().find(u"UIFrontResumeCampaign::onActivate(): There is no ger campaign node in campaigns.xml!"), kvString::npos);
  EXPECT_FALSE(Enabled(Page(u"FrontResumeCampaign")->GetMenuButton()));
  // The continue button follows the stored index only, so it is enabled at 1 even without a
  // definition. The page's menu button also needs the definition, and therefore stays disabled.
  EXPECT_TRUE(Enabled(Window(u"btnContinueCampaign_ger")));
}

// "ger" has no difficulty in the defaults, so its list falls back to index 1, the middle of the
// three.
TEST_F(CampaignPagesTest, TheStoredDifficultyIsSelectedWhenThePageIsShownAndMediumWithoutOne) {
  EXPECT_EQ(Difficulty(u"FrontNewCampaign", u"ger")->GetSelected(), 1) << "none stored";
  Set(u"settings/campaigns/usa/progress/difficulty", Variant::fromInt(2));
  // Moves the list away from the stored 2, so the selection found after Open() can only come from
  // the page being shown, as OnUpdateContent is not called in between.
  Difficulty(u"FrontNewCampaign", u"usa")->SetSelected(0, false);
  Open(u"FrontNewCampaign");
  EXPECT_EQ(Difficulty(u"FrontNewCampaign", u"usa")->GetSelected(), 2);
  EXPECT_EQ(Difficulty(u"FrontNewCampaign", u"ger")->GetSelected(), 1);
  Set(u"settings/campaigns/usa/progress/difficulty", Variant::fromInt(0));
  menu->OnUpdateContent(0);
  EXPECT_EQ(Difficulty(u"FrontNewCampaign", u"usa")->GetSelected(), 0);
  // One stored value feeds the lists of both pages, so a refresh must set this one too.
  EXPECT_EQ(Difficulty(u"FrontResumeCampaign", u"usa")->GetSelected(), 0);
}

// The offer is marked as "Aborted" and saved before the question is put, so it comes only once
// whatever the answer. Yes ends the start there: no current campaign is stored and no event is
// raised.
TEST_F(CampaignPagesTest, TheTutorialIsOfferedOnceAndYesLeavesTheCampaignAlone) {
  Listen(u"StartCampaign");
  Open(u"FrontNewCampaign");
  answers = {6};
  Click(Window(u"btnStartCampaign_usa"));
  Frames(6);
  EXPECT_EQ(questions, std::vector<std::string>{"You have not played the tutorial yet. Play it first? | Tutorial"});
  EXPECT_EQ(Text(u"settings/tutorial/completed"), u"Aborted");
  EXPECT_EQ(Saved(u"settings/tutorial/completed"), "Aborted") << "saved before asking";
  EXPECT_TRUE(Text(u"settings/campaigns/current").empty());
  EXPECT_TRUE(m_listener.sizes.empty()) << "the menu has no tutorial page to go to, and nothing starts";

  // Asked no more: the start goes on at once.
  Click(Window(u"btnStartCampaign_usa"));
  Frames(12);
  // Still the one question from before: the tutorial is marked, and the stored index of 0 means
  // there is no progress that would need the restart question.
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(m_listener.sizes.size(), 1u);
}

// Covers the whole start in its order: the tutorial offer, the restart question because mission 1
// is stored, the reset to the defaults, the chosen difficulty and current campaign, the save, the
// menu's leaving and then the event.
TEST_F(CampaignPagesTest, StartingResetsTheProgressStoresTheChoiceSavesAndThenRaisesTheEvent) {
  Listen(u"StartCampaign");
  // Points, upgrades and mission all get values other than their defaults, so that both the
  // refusal, which keeps them, and the reset, which clears them, can be seen.
  Set(u"settings/campaigns/usa/progress/points", Variant::fromInt(30));
  Set(u"settings/campaigns/usa/upgrades", Variant::fromWString(u"a1"));
  Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(1));
  Open(u"FrontNewCampaign");
  // Differs from the stored 1. The refused start must leave 1 in the settings, while the list
  // keeps the choice for the second click, which stores 2.
  Difficulty(u"FrontNewCampaign", u"usa")->SetSelected(2, false);

  // No to the tutorial, then No to the restart: nothing of the campaign changes.
  answers = {7, 7};
  Click(Window(u"btnStartCampaign_usa"));
  Frames(6);
  EXPECT_EQ(questions, (std::vector<std::string>{"You have not played the tutorial yet. Play it first? | Tutorial",
                                                 "$MSG_CAMPING_RESTART_CONFIRMATION_TEXT | $MSG_CAMPING_RESTART_CONFIRMATION_CAPTION"}));
  EXPECT_EQ(Text(u"settings/tutorial/completed"), u"Aborted");
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/mission"), 1);
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/points"), 30);
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/difficulty"), 1);
  EXPECT_TRUE(Text(u"settings/campaigns/current").empty());
  EXPECT_TRUE(m_listener.sizes.empty());

  // Yes: the defaults again, the chosen difficulty, the current campaign, all saved when the
  // event arrives.
  std::vector<std::string> savedAtEvent;
  // Reads the file at the moment the event is delivered, which proves that the save came before
  // it. The hook refers to a local of this test, so it must not run after the body; TearDown
  // unregisters the listener before it destroys the windows.
  m_listener.onHeard = [&] {
    savedAtEvent = {Saved(u"settings/campaigns/current"), Saved(u"settings/campaigns/usa/progress/difficulty"),
                    Saved(u"settings/campaigns/usa/progress/mission")};
  };
  questions.clear();
  // A single Yes is enough, for the restart: the tutorial was marked by the first click.
  answers = {6};
  Click(Window(u"btnStartCampaign_usa"));
  // The click has been handled, but the clock has not moved, so the menu is still on its way out.
  EXPECT_TRUE(m_listener.sizes.empty()) << "raised after the menu's leave transition";
  Frames(12);
  EXPECT_EQ(questions.size(), 1u) << "only the restart is asked";
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/mission"), 0);
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/points"), 0);
  EXPECT_TRUE(Text(u"settings/campaigns/usa/upgrades").empty());
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/difficulty"), 2);
  EXPECT_EQ(Text(u"settings/campaigns/current"), u"usa");
  EXPECT_EQ(m_listener.sizes, std::vector<uint32_t>{0u}) << "no payload";
  EXPECT_EQ(savedAtEvent, (std::vector<std::string>{"usa", "2", "0"}));
  EXPECT_FALSE(Visible(Window(u"main_menu_background"))) << "the menu has left";
}

// The reset copies from the defaults. Without them the start must stop after the Yes, before it
// touches the progress, the current campaign or the event. The tutorial is marked beforehand so
// that the one answer goes to the restart question.
TEST_F(CampaignPagesTest, AStartWithoutTheCampaignsDefaultsKeepsItsProgress) {
  Listen(u"StartCampaign");
  Set(u"settings/tutorial/completed", Variant::fromWString(u"Aborted"));
  Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(1));
  // Removes the campaign from the defaults only; the current settings keep their own mission index
  // of 1.
  delete m_profile.GetDefaults()->GetNode(u"settings/campaigns/usa");
  Open(u"FrontNewCampaign");
  answers = {6};
  test::LogCapture log;
  Click(Window(u"btnStartCampaign_usa"));
  Frames(6);
  EXPECT_NE(log.Text().find(u"UIFrontNewCampaign::onStartCampaign: no default settings for the campaign usa"), kvString::npos);
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/mission"), 1);
  EXPECT_TRUE(Text(u"settings/campaigns/current").empty());
  EXPECT_TRUE(m_listener.sizes.empty());
}

// Continuing shares the storing, saving and leaving with a start, but resets nothing and asks
// nothing, although the tutorial has not been offered yet.
TEST_F(CampaignPagesTest, ContinuingStoresTheChoiceAndRaisesItsEventWithoutAsking) {
  Listen(u"ContinueCampaign");
  Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(1));
  Set(u"settings/campaigns/usa/progress/points", Variant::fromInt(30));
  // The menu was made with mission 0, which disabled the resume page's menu button. Without this
  // refresh Open() could not click its way to the page.
  menu->OnUpdateContent(0);
  Open(u"FrontResumeCampaign");
  Difficulty(u"FrontResumeCampaign", u"usa")->SetSelected(0, false);
  Click(Window(u"btnContinueCampaign_usa"));
  Frames(12);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(m_listener.sizes, std::vector<uint32_t>{0u});
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/difficulty"), 0);
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/mission"), 1) << "the progress stays";
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/points"), 30);
  EXPECT_EQ(Saved(u"settings/campaigns/current"), "usa");
  EXPECT_EQ(Saved(u"settings/campaigns/usa/progress/difficulty"), "0");
  EXPECT_EQ(Text(u"settings/tutorial/completed"), u"") << "no tutorial offer on this page";
}

// Without missions in the data neither page can be chosen; the campaign without texts or picture
// shows its key and the white picture.
class CampaignPagesWithoutMissionsTest : public CampaignPagesTest {
 protected:
  // Has neither a UI block nor missions, so the title and description fall back to the campaign's
  // key and the picture to the white texture.
  std::string Campaigns() const override { return R"(<campaign name="usa"><missions/></campaign>)"; }
  // With mission 1 stored, the resume page would have something to continue, so its disabled
  // button is due to the empty mission list and not to the index.
  void Store() override { Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(1)); }
};

TEST_F(CampaignPagesWithoutMissionsTest, DisablesBothMenuButtons) {
  EXPECT_FALSE(Enabled(Page(u"FrontNewCampaign")->GetMenuButton()));
  EXPECT_FALSE(Enabled(Page(u"FrontResumeCampaign")->GetMenuButton()));
  EXPECT_EQ(In<kv::XTextButton>(u"camping_bk_usa", u"btnCampingTitle")->GetText(), u"usa");
  EXPECT_EQ(In<kv::XStaticText>(u"camping_bk_usa", u"lbCampingDescription")->GetText(), u"usa");
  kv::XSprite* picture = In<kv::XSprite>(u"camping_bk_usa", u"sprCampaignSprite");
  EXPECT_EQ(Texture(picture), u"Data/GUI/white.dds");
  EXPECT_EQ(picture->GetSprite().GetWidth(), 16) << "its 16 x 16 source";
}

// Test screens whose "usa" panels lack the new page's difficulty list and the resume page's
// progress label; the tutorial was offered before and the settings file holds mission 1.
class CampaignPagesWithMissingControlsTest : public CampaignPagesTest {
 protected:
  std::string DataFolder() const override { return test::TestDataPath("CampaignPages"); }
  // Saved to the file as well, so a later comparison can tell the mission index on disk, 1, from
  // the reset one in memory, 0.
  void Store() override {
    Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(1));
    Set(u"settings/tutorial/completed", Variant::fromWString(u"Aborted"));
    ASSERT_TRUE(m_profile.SaveCurrentProfile());
  }
};

// A missing control is logged and ends the step that needed it, but not the making of the menu:
// the page can still be opened and its start button clicked.
TEST_F(CampaignPagesWithMissingControlsTest, AreLoggedAndEndOnlyTheStepsThatNeedThem) {
  EXPECT_NE(creationLog.find(u"UIInit: control not found - cbDifficultyLevel_usa"), kvString::npos) << creationLog.ToUtf8();
  EXPECT_NE(creationLog.find(u"UIInit: control not found - lbMissionProgress"), kvString::npos) << creationLog.ToUtf8();
  // The lists are filled with "usa" before "ger", so stopping at the missing one leaves this one
  // without entries.
  EXPECT_EQ(Difficulty(u"FrontNewCampaign", u"ger")->GetCount(), 0) << "the filling stopped at the missing list";
  EXPECT_TRUE(Enabled(Page(u"FrontResumeCampaign")->GetMenuButton())) << "the ended refresh left it as it was";
  EXPECT_TRUE(In<kv::XTextButton>(u"campaign_bk_usa", u"btnMissionTitle")->GetText().empty());

  // A start without the difficulty list: the reset stays in memory, nothing is saved or raised.
  Listen(u"StartCampaign");
  Open(u"FrontNewCampaign");
  // Meant for the restart question, which the stored mission 1 brings up; the tutorial is already
  // marked.
  answers = {6};
  test::LogCapture log;
  Click(Window(u"btnStartCampaign_usa"));
  Frames(6);
  EXPECT_EQ(questions.size(), 1u) << "the restart only";
  EXPECT_NE(log.Text().find(u"UIInit: control not found - cbDifficultyLevel_usa"), kvString::npos);
  EXPECT_EQ(Int(u"settings/campaigns/usa/progress/mission"), 0);
  // The reset has set the index to 0 in memory, but the step ended at the missing list before the
  // save, so the file still has 1.
  EXPECT_EQ(Saved(u"settings/campaigns/usa/progress/mission"), "1");
  EXPECT_TRUE(Text(u"settings/campaigns/current").empty());
  EXPECT_TRUE(m_listener.sizes.empty());
}

// The menu as the program makes it: the logic's main-menu entry, on the test thread standing in
// for the logic thread, has the interface's screen factory make it and listens to its events.
class CampaignPagesWithTheLogicTest : public CampaignPagesTest {
 protected:
  UIMainMenu* MakeMenu() override {
    m_process = std::make_unique<test::LogicThreadStandIn>();
    // Gets a queue of its own, so events for the logic wait there until LogicTurn(), while
    // Frames() only delivers those of queue 0.
    m_root = new hrxLogicEntryMain(kv::kvEventManager::Instance()->CreateQueue());
    if (RegisterInGameScreens() == nullptr) return nullptr;
    m_entry = new logic::LeMainMenu(m_root);
    if (!m_entry->Start()) return nullptr;
    m_entry->SetHandlerDelay(0);
    return dynamic_cast<UIMainMenu*>(m_entry->GetScreen());
  }
  void TearDown() override {
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
    if (m_entry != nullptr) m_entry->Destroy();
    if (m_root != nullptr) m_root->Destroy();
    CampaignPagesTest::TearDown();
    m_process.reset();
  }
  // The logic thread's turn: its queue's events.
  void LogicTurn() { kv::kvEventManager::Instance()->ProcessQueue(m_root->GetEventQueue()); }

  std::unique_ptr<test::LogicThreadStandIn> m_process;
  hrxLogicEntryMain* m_root = nullptr;
  logic::LeMainMenu* m_entry = nullptr;
};

// Mission 0 is stored, so the tutorial is the only question, and after the No the start goes on to
// the campaign mode.
TEST_F(CampaignPagesWithTheLogicTest, AStartClickWithNoToTheTutorialStartsTheCampaignMode) {
  Open(u"FrontNewCampaign");
  Difficulty(u"FrontNewCampaign", u"usa")->SetSelected(0, false);
  answers = {7};
  Click(Window(u"btnStartCampaign_usa"));
  // Gives the logic a turn before the clock moves, so an event raised too early would already have
  // started a game here.
  LogicTurn();
  EXPECT_EQ(logic::GetCurrentGame(), nullptr) << "nothing before the menu has left";
  Frames(12);
  LogicTurn();
  ASSERT_NE(logic::GetCurrentGame(), nullptr);
  EXPECT_EQ(logic::GetCurrentGame()->GetClassName(), u"LGameCampaign");
  EXPECT_EQ(Text(u"settings/campaigns/current"), u"usa");
  // This path leads to the campaign named by the current setting, so it also shows that the start
  // stored "usa" before the logic came to use it.
  EXPECT_EQ(Int(u"$CURRENT_CAMPAIGN/progress/difficulty"), 0);
  EXPECT_EQ(Int(u"$CURRENT_CAMPAIGN/progress/mission"), 0);
}

// No answer is queued because this page asks nothing. The mission index of 1 must still be there
// once the mode runs, unlike after a start, which sets it to 0.
TEST_F(CampaignPagesWithTheLogicTest, AContinueClickStartsTheCampaignModeToo) {
  Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(1));
  menu->OnUpdateContent(0);
  Open(u"FrontResumeCampaign");
  Click(Window(u"btnContinueCampaign_usa"));
  Frames(12);
  LogicTurn();
  ASSERT_NE(logic::GetCurrentGame(), nullptr);
  EXPECT_EQ(logic::GetCurrentGame()->GetClassName(), u"LGameCampaign");
  EXPECT_EQ(Int(u"$CURRENT_CAMPAIGN/progress/mission"), 1);
}

}  // namespace
