// The single scenario page as the game's main menu makes it from the sample's screens, over a data
// tree of single missions, with the open missions in the user settings of a temporary home: the
// list by the campaign's order whatever the setting's separators and repeats, the missions left
// out (no scenario, caption or map point) and the point's default, the disabled item of an empty
// list, the chosen mission's texts and the map's point, the start's payload byte for byte (by the
// start button and by a double click, both clicked as the engine's input handler reports them),
// nothing without a selection, the page's control provider, the page without its screen, and the
// sample's own mission.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Profile/Profile.h"
#include "logic/Game/CombatParams.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/ui/FrontEnd/FrontPageFixture.h"
#include "ui/FrontEnd/UIBigMap.h"
#include "ui/FrontEnd/UIFrontSingleScenario.h"
#include "zorez/Data/Variant.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"

namespace {

using kv::kvString;

// The campaign "single" lists m03, m01, nopoint (no map point), m02, half (no "point_x"), ghost
// (no scenario), mute (no caption), a name with a quote and odd (a race without a row layout), in
// this order; the current campaign's difficulty is 2.
constexpr const char* kMain = R"(<root>
<default_settings><settings>
  <campaigns><current>usa</current><usa><progress><mission>0</mission><difficulty>2</difficulty></progress></usa></campaigns>
  <single_scenario><open_missions></open_missions></single_scenario>
</settings></default_settings>
<preferences><campaigns><campaigns><campaign name="single"><missions>
  <mission>m03</mission><mission>m01</mission><mission>nopoint</mission><mission>m02</mission><mission>half</mission>
  <mission>ghost</mission><mission>mute</mission><mission>m02&apos;][@x=&apos;</mission><mission>odd</mission>
</missions></campaign></campaigns></campaigns></preferences>
<game><scenarios><missions>
  <scenario name="m01"><UI><caption>M01</caption><description_single>M01_TEXT</description_single><race>usa</race>
    <map_point><point_x>300</point_x><point_y>200</point_y></map_point></UI></scenario>
  <scenario name="m02"><UI><caption>M02</caption><race>ger</race><map_point><point_x>100</point_x><point_y>50</point_y></map_point></UI></scenario>
  <scenario name="m03"><UI><caption>M03</caption><race>rus</race><map_point><point_x>600</point_x><point_y>400</point_y></map_point></UI></scenario>
  <scenario name="nopoint"><UI><caption>NOPOINT</caption><race>usa</race></UI></scenario>
  <scenario name="half"><UI><caption>HALF</caption><race>usa</race><map_point><point_y>70</point_y></map_point></UI></scenario>
  <scenario name="odd"><UI><caption>ODD</caption><race>odd</race><map_point/></UI></scenario>
  <scenario name="mute"><UI><race>usa</race><map_point><point_x>1</point_x></map_point></UI></scenario>
</missions></scenarios></game>
</root>)";

class SingleScenarioPageTest : public test::FrontPageFixture {
 protected:
  const char16_t* PageName() const override { return UIFrontSingleScenario::kWindowName; }
  const char16_t* EventName() const override { return UIFrontSingleScenario::kEvent; }
  UIFrontSingleScenario* Page() { return dynamic_cast<UIFrontSingleScenario*>(page); }
  const std::vector<kv::kvDataStorage>& Payloads() const { return listener.payloads; }
  const std::vector<std::string>& RawPayloads() const { return listener.raw; }
  std::string Xml() const override { return kMain; }
  std::string DataFolder() const override { return FIELDRUN_SAMPLE_DATA; }

  // The setting stored, then the menu's refresh of its pages.
  void Open(const char16_t* missions) {
    ASSERT_TRUE(profile.SetValue(UIFrontSingleScenario::kOpenMissionsSetting, Variant::fromWString(missions)));
    Page()->UpdatePage();
    Frames(2);
  }
  kv::XCustomListBox* List() { return Control<kv::XCustomListBox>(u"SingleMission_ScrollPane"); }
  UISingleMissionItem* Row(int32_t index) { return dynamic_cast<UISingleMissionItem*>(List()->GetItem(index)); }
  UIBigMap* Map() { return Control<UIBigMap>(u"BigMap"); }
  std::vector<std::string> Missions() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < List()->GetCount(); ++i) names.push_back(Row(i)->GetMissionName().ToUtf8());
    return names;
  }
  bool ItemDisabled() const { return (page->GetMenuButton()->GetFlags() & kv::XWin::kDisabled) != 0; }
  // The payload of a start of the mission with the difficulty.
  static std::string Expected(const char16_t* scenario, int difficulty) {
    const std::u16string text = u"\nuri=about:blank\nscenario=" + std::u16string(scenario) + u"\nmode=1\ndifficulty=" +
                                std::u16string(1, static_cast<char16_t>(u'0' + difficulty)) +
                                u"\nvictory=0\nresources_quantity=1\nresources_increase=1\nadditional_flags=0\n";
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
  }
};

TEST_F(SingleScenarioPageTest, TheOpenMissionsFollowTheCampaignsOrderWhateverTheSeparatorsAndRepeats) {
  for (const char16_t* setting : {u"m01;m02, m03", u"m01 m02.m03", u"m02:m03\tm01 m01, m02"}) {
    SCOPED_TRACE(kvString(setting).ToUtf8());
    Open(setting);
    EXPECT_EQ(Missions(), (std::vector<std::string>{"m03", "m01", "m02"}));
    EXPECT_FALSE(ItemDisabled());
  }
  ASSERT_NE(Row(1), nullptr);
  EXPECT_EQ(Row(1)->GetCaption(), u"M01") << "the caption's key: the tables lack it";
  EXPECT_EQ(Row(1)->GetDescription(), u"M01_TEXT");
  EXPECT_EQ(Row(1)->GetRace(), u"usa");
  EXPECT_EQ(Row(1)->GetMapPoint(), (kv::XPoint{300, 200}));
  EXPECT_EQ(Row(2)->GetDescription(), u"") << "none given";
}

TEST_F(SingleScenarioPageTest, MissionsWithoutScenarioCaptionOrMapPointAreLeftOutAndAMissingCoordinateIs500) {
  Open(u"nopoint, half, ghost, mute");
  EXPECT_EQ(Missions(), std::vector<std::string>{"half"});
  EXPECT_EQ(Row(0)->GetMapPoint(), (kv::XPoint{500, 70}));
}

TEST_F(SingleScenarioPageTest, WithoutOpenMissionsTheListIsEmptyTheItemDisabledAndTheMapStays) {
  EXPECT_EQ(List()->GetCount(), 0) << "the default setting is empty";
  EXPECT_TRUE(ItemDisabled());
  ASSERT_NE(Map(), nullptr);
  EXPECT_EQ(Map()->GetMapPoint(), (kv::XPoint{0, 0}));
  EXPECT_FLOAT_EQ(Map()->GetTargetLeft(), 0.0f);
  EXPECT_FLOAT_EQ(Map()->GetTargetTop(), 0.0f);
  Open(u"m02");
  EXPECT_FALSE(ItemDisabled());
  Open(u"");
  EXPECT_TRUE(ItemDisabled());
  EXPECT_EQ(Map()->GetMapPoint(), (kv::XPoint{100, 50})) << "where the last mission left it";
}

TEST_F(SingleScenarioPageTest, TheChosenMissionShowsItsCaptionAndDescriptionAndTheMapGoesToItsPoint) {
  Open(u"m01 m03");
  EXPECT_EQ(List()->GetSelected(), 0);
  EXPECT_EQ(Control<kv::XTextButton>(u"caption2")->GetText(), u"M03");
  EXPECT_EQ(Map()->GetMapPoint(), (kv::XPoint{600, 400}));
  List()->SetSelected(1, true);
  Frames(2);
  EXPECT_EQ(Control<kv::XTextButton>(u"caption2")->GetText(), u"M01");
  EXPECT_EQ(Control<kv::XLabel>(u"description")->GetText(), u"M01_TEXT");
  EXPECT_EQ(Map()->GetMapPoint(), (kv::XPoint{300, 200}));
  // Resting somewhere in the point rectangle: the target keeps the point inside it.
  const kv::XRect& area = Map()->GetPointRect();
  EXPECT_LE(300.0f - Map()->GetTargetLeft(), static_cast<float>(area.right));
  EXPECT_GE(300.0f - Map()->GetTargetLeft(), static_cast<float>(area.left));
  EXPECT_LE(200.0f - Map()->GetTargetTop(), static_cast<float>(area.bottom));
  EXPECT_GE(200.0f - Map()->GetTargetTop(), static_cast<float>(area.top));
}

// The chosen row shows its active back and label; a row under the mouse its mouse-over back and,
// not being the chosen one, its active label, until the mouse leaves it.
TEST_F(SingleScenarioPageTest, TheChosenRowLooksActiveAndARowUnderTheMouseShowsItsHoverLook) {
  Open(u"m01 m02");
  const auto shown = [](UISingleMissionItem* row, const char16_t* name) {
    const kv::XWin* window = row->FindChildByName(kvString(name), false);
    return window != nullptr && (window->GetFlags() & kv::XWin::kVisible) != 0;
  };
  UISingleMissionItem* chosen = Row(0);
  UISingleMissionItem* other = Row(1);
  EXPECT_TRUE(chosen->IsActive());
  EXPECT_TRUE(shown(chosen, u"spActive"));
  EXPECT_TRUE(shown(chosen, u"lbMissionNameActive"));
  EXPECT_FALSE(shown(chosen, u"lbMissionName"));
  EXPECT_FALSE(other->IsActive());
  EXPECT_FALSE(shown(other, u"spActive"));
  EXPECT_FALSE(shown(other, u"lbMissionNameActive"));
  EXPECT_TRUE(shown(other, u"lbMissionName"));
  other->SetState(other->GetState() | kv::XScrollItem::kHover);
  Frames(1);
  EXPECT_TRUE(shown(other, u"spSelection"));
  EXPECT_TRUE(shown(other, u"lbMissionNameActive"));
  EXPECT_FALSE(shown(other, u"lbMissionName"));
  EXPECT_EQ(other->onMouseOut(), 0) << "handled";
  Frames(1);
  EXPECT_FALSE(shown(other, u"spSelection"));
  EXPECT_TRUE(shown(other, u"lbMissionName"));
}

// A race without its row layout gives a row without controls: the first missing one is logged
// and the row still offers the mission.
TEST_F(SingleScenarioPageTest, ARaceWithoutARowLayoutLogsTheMissingControlAndStillListsTheMission) {
  test::LogCapture log;
  Open(u"odd");
  EXPECT_EQ(Missions(), std::vector<std::string>{"odd"});
  EXPECT_NE(log.Text().find(u"UIInit: control not found - lbMissionName"), std::u16string::npos);
  EXPECT_EQ(log.Text().find(u"UIInit: control not found - spActive"), std::u16string::npos) << "the search ends there";
  EXPECT_EQ(Row(0)->GetCaption(), u"");
  EXPECT_EQ(Row(0)->GetMapPoint(), (kv::XPoint{500, 500}));
}

TEST_F(SingleScenarioPageTest, TheDifficultyListOffersThreeLevelsAndStartsAtTheCampaignsOwn) {
  auto* difficulty = Control<kv::XComboBox>(u"cbDifficultyLevel");
  ASSERT_NE(difficulty, nullptr);
  ASSERT_EQ(difficulty->GetCount(), 3);
  EXPECT_EQ(kvString(difficulty->GetItemText(0)), u"Easy");
  EXPECT_EQ(kvString(difficulty->GetItemText(2)), u"Hard");
  EXPECT_EQ(difficulty->GetItemData(1, -1), 1);
  EXPECT_EQ(difficulty->GetSelected(), 2);
  EXPECT_EQ(page->GetEventId(kvString(u"StartSingleScenario")), menu->FindEvent(kvString(u"StartSingleScenario")));
  EXPECT_EQ(page->GetEventId(kvString(u"StartDeathmatch")), -1);
}

TEST_F(SingleScenarioPageTest, TheStartButtonSendsTheMissionModeOneAndTheDifficultyByteForByte) {
  Open(u"m01, m02");
  OpenPage();
  List()->SetSelected(1, true);
  Control<kv::XComboBox>(u"cbDifficultyLevel")->SetSelected(0, true);
  Frames(2);
  Click(Control<kv::XWin>(u"btnStartSingleScenario"));
  EXPECT_TRUE(Payloads().empty()) << "the menu leaves first";
  Frames(12);
  ASSERT_EQ(RawPayloads().size(), 1u);
  EXPECT_EQ(RawPayloads()[0], Expected(u"m02", 0));
  const logic::COMBAT_PARAMS params(Payloads()[0]);
  EXPECT_EQ(params.scenario, u"m02");
  EXPECT_EQ(params.mode, logic::COMBAT_PARAMS::kModeLocal);
  EXPECT_EQ(params.difficulty, 0);
}

TEST_F(SingleScenarioPageTest, ADoubleClickOnARowStartsLikeTheButton) {
  Open(u"m01, m02");
  OpenPage();
  UISingleMissionItem* row = Row(1);
  Click(row);
  Frames(2);
  EXPECT_EQ(List()->GetSelected(), 1);
  EXPECT_TRUE(Payloads().empty()) << "one click only chooses";
  Click(row);
  Frames(12);
  ASSERT_EQ(RawPayloads().size(), 1u);
  EXPECT_EQ(RawPayloads()[0], Expected(u"m02", 2));
}

TEST_F(SingleScenarioPageTest, WithoutASelectedRowTheStartPostsNothing) {
  Open(u"m01");
  OpenPage();
  List()->SetSelected(-1, true);
  Frames(2);
  Click(Control<kv::XWin>(u"btnStartSingleScenario"));
  Page()->OnStart();
  Frames(12);
  EXPECT_TRUE(Payloads().empty());
}

// Only the page's own screen makes a map: asked outside its script, or for another type, the
// provider makes nothing.
TEST_F(SingleScenarioPageTest, TheProviderMakesMapsOnlyForThePagesOwnScript) {
  EXPECT_EQ(Page()->CreateControl(page, "UIBigMap", kvString(u"stray")), nullptr);
  EXPECT_EQ(Page()->CreateControl(page, "Sprite", kvString(u"stray")), nullptr);
  EXPECT_EQ(Page()->CreateControl(page, nullptr, kvString(u"stray")), nullptr);
}

// A mission name that would change the scenario query is refused by the data tree's guarded
// formatting: the mission is not listed, the others are.
TEST_F(SingleScenarioPageTest, ANameThatWouldChangeTheScenarioQueryIsNotListed) {
  test::LogCapture log;
  Open(u"m01 m02'][@x='");
  EXPECT_EQ(Missions(), std::vector<std::string>{"m01"});
  EXPECT_NE(log.Text().find(u"kv::kvDMQuery::Build"), std::u16string::npos) << kvString(log.Text()).ToUtf8();
}

// A data folder without the page's screen: the page has none of its controls; each binding and
// the first control looked up are logged, and neither the list's refresh nor a start does more.
class PageWithoutItsScreenTest : public SingleScenarioPageTest {
 protected:
  void SetUp() override {
    log = std::make_unique<test::LogCapture>();
    SingleScenarioPageTest::SetUp();
  }
  void TearDown() override {
    SingleScenarioPageTest::TearDown();
    log.reset();
  }
  std::string DataFolder() const override { return test::TestDataPath("FrontEndSkirmish"); }
  bool Logged(const char16_t* text) const { return log->Text().find(text) != std::u16string::npos; }
  std::unique_ptr<test::LogCapture> log;
};

TEST_F(PageWithoutItsScreenTest, MissingControlsAreLoggedAndThePageDoesNothingWithoutThem) {
  EXPECT_TRUE(Logged(u"UI control not found - btnStartSingleScenario"));
  EXPECT_TRUE(Logged(u"UI control not found - SingleMission_ScrollPane"));
  EXPECT_TRUE(Logged(u"UIInit: control not found - SingleMission_ScrollPane"));
  EXPECT_FALSE(Logged(u"UIInit: control not found - caption2")) << "the creation ends at the first";
  Open(u"m01");
  Page()->OnSelectionChanged();
  Page()->OnStart();
  Frames(12);
  EXPECT_TRUE(Payloads().empty());
}

// The sample's menu, page and game data: the sample mission once the campaign has opened it.
class SampleSingleScenarioTest : public SingleScenarioPageTest {
 protected:
  std::string Xml() const override {
    std::ostringstream text;
    text << std::ifstream(std::string(FIELDRUN_SAMPLE_DATA) + "/../../game/main.xml", std::ios::binary).rdbuf();
    return text.str();
  }
};

TEST_F(SampleSingleScenarioTest, TheSampleMissionShowsOnceOpenAndItsStartNamesIt) {
  EXPECT_TRUE(ItemDisabled()) << "nothing open at first";
  test::LogCapture log;
  Open(u"sample_mission");
  OpenPage();
  EXPECT_EQ(Missions(), std::vector<std::string>{"sample_mission"});
  EXPECT_EQ(Row(0)->GetCaption(), u"Sample field");
  EXPECT_EQ(Row(0)->GetMapPoint(), (kv::XPoint{200, 150}));
  EXPECT_EQ(Control<kv::XTextButton>(u"caption2")->GetText(), u"Sample field");
  EXPECT_NE(Control<kv::XLabel>(u"description")->GetText().find(u"crossroads"), std::u16string::npos);
  Click(Control<kv::XWin>(u"btnStartSingleScenario"));
  Frames(12);
  ASSERT_EQ(Payloads().size(), 1u);
  EXPECT_EQ(logic::COMBAT_PARAMS(Payloads()[0]).scenario, u"sample_mission");
  EXPECT_EQ(log.Text().find(u"not found"), std::u16string::npos) << kvString(log.Text()).ToUtf8();
  EXPECT_EQ(log.Text().find(u"Unknown resource"), std::u16string::npos) << kvString(log.Text()).ToUtf8();
}

}  // namespace
