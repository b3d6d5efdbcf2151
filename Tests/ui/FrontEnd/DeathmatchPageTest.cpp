// The skirmish page as the game's main menu makes it, built from the test screens of
// Tests/Data/FrontEndSkirmish over a data tree of skirmish missions, with its choices kept in the
// registry profile of a temporary home: the rows' flags, the option lists, the restored choices,
// the start's payload byte for byte (by the start button and by a double click on a row, both
// clicked as the engine's input handler reports them) and the sample's own page and mission.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "logic/Game/CombatParams.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/ui/FrontEnd/FrontPageFixture.h"
#include "ui/FrontEnd/UIFrontDeathmatch.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

// Skirmish missions: "two" (the humans 1 "usa" and 2 "ger", a computer side 3 and a human 4 of a
// race without a node), "gerger" (races ger, ger, usa), "solo" (one ger), "same" (three ger, a
// human of a race without a display name), "ghost" (no scenario), "three" (humans usa, ger, rus).
constexpr const char* kMain = R"(<root>
<default_settings><settings><campaigns><current>usa</current>
  <usa><progress><mission>0</mission><difficulty>2</difficulty></progress></usa>
</campaigns></settings></default_settings>
<preferences>
  <campaigns><campaigns><campaign name="skirmish"><missions>
    <mission>two</mission><mission>gerger</mission><mission>ghost</mission><mission>solo</mission>
    <mission>same</mission><mission>three</mission>
  </missions></campaign></campaigns></campaigns>
  <prototypes><races>
    <race name="usa"><info><name>NAME_USA</name></info></race>
    <race name="ger"><info><name>NAME_GER</name></info></race>
    <race name="rus"><info><name>NAME_RUS</name></info></race>
    <race name="mute"/>
  </races></prototypes>
</preferences>
<game><scenarios><skirmish>
  <scenario name="two"><UI><caption>TWO</caption><description>TWO_TEXT</description></UI><combat><combatants>
    <item id="1" race="usa" mode="human"/><item id="2" race="ger" mode="human"/>
    <item id="3" race="usa" mode="ai"/><item id="4" race="nobody" mode="human"/>
  </combatants></combat></scenario>
  <scenario name="gerger"><combat><combatants>
    <item id="0" race="ger" mode="human"/><item id="1" race="ger" mode="ai"/><item id="2" race="usa" mode="human"/>
  </combatants></combat></scenario>
  <scenario name="solo"><combat><combatants><item id="0" race="ger" mode="human"/></combatants></combat></scenario>
  <scenario name="same"><combat><combatants>
    <item id="0" race="ger" mode="human"/><item id="1" race="ger" mode="human"/>
  </combatants></combat></scenario>
  <scenario name="three"><combat><combatants>
    <item id="0" race="usa" mode="human"/><item id="1" race="ger" mode="human"/><item id="2" race="rus" mode="human"/>
    <item id="3" race="mute" mode="human"/>
  </combatants></combat></scenario>
</skirmish></scenarios></game>
</root>)";

// The scenario "two" exists here, but the one campaign is "usa", so the mission list must come
// from the campaign named "skirmish" and not from the scenarios. The tree also has no
// default_settings, so the fixture installs no user settings and there is no current campaign.
constexpr const char* kNoMissions = R"(<root>
<preferences><campaigns><campaigns><campaign name="usa"><missions><mission>two</mission></missions></campaign></campaigns></campaigns></preferences>
<game><scenarios><skirmish><scenario name="two"/></skirmish></scenarios></game>
</root>)";

// Fills the fixture's hooks for the skirmish page. The fixture's SetUp already makes one menu from
// them, so a test starts with a filled page. The helpers look controls up through page at every
// call, because MakeMenu destroys the old menu: a control or row pointer taken before it must not
// be used after it.
class DeathmatchPageTest : public test::FrontPageFixture {
 protected:
  // Called once in SetUp, before the data tree is loaded, so a derived fixture changes the
  // missions by overriding this and nothing else.
  std::string Xml() const override { return kMain; }
  std::string DataFolder() const override { return test::TestDataPath("FrontEndSkirmish"); }
  const char16_t* PageName() const override { return UIFrontDeathmatch::kWindowName; }
  const char16_t* EventName() const override { return UIFrontDeathmatch::kEvent; }

  UIFrontDeathmatch* Page() { return dynamic_cast<UIFrontDeathmatch*>(page); }
  kv::XCustomListBox* List() { return Control<kv::XCustomListBox>(u"Deathmatch_lbMissions"); }
  kv::XComboBox* Combo(const char16_t* name) { return Control<kv::XComboBox>(name); }
  // Null when the item is not a mission row. Missions() uses the result unchecked, the tests that
  // look inside a row assert it first.
  UIDMMissionItem* Row(int32_t index) { return dynamic_cast<UIDMMissionItem*>(List()->GetItem(index)); }
  std::vector<std::string> Missions() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < List()->GetCount(); ++i) names.push_back(Row(i)->GetMissionName().ToUtf8());
    return names;
  }
  // Gives the shown texts in list order. With empty text tables a text is its own key, which is
  // why the tests on kMain compare keys such as NAME_USA.
  std::vector<std::string> Entries(const char16_t* combo) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < Combo(combo)->GetCount(); ++i) texts.push_back(kvString(Combo(combo)->GetItemText(i)).ToUtf8());
    return texts;
  }
  // The page reacts to a new selection through events, so the two frames run the menu and drain
  // the queue before the test reads the details or the sides.
  void Select(int32_t row) {
    List()->SetSelected(row, true);
    Frames(2);
  }
  // Reads the registry profile of the temporary home, not the fixture's user settings. The default
  // -99 is no valid choice, so a key that was never written cannot pass for a stored 0 or 1.
  int32_t ProfileInt(const char16_t* key) const {
    return kv::kvProfile::Instance().ReadInt(kvString(UIFrontDeathmatch::kProfileSection), kvString(key), -99);
  }
};

TEST_F(DeathmatchPageTest, TheRowsListTheFoundMissionsWithTheFlagsOfTheirFirstTwoRaces) {
  // "ghost" is third in the campaign but has no scenario, so the later missions move up: "solo" is
  // row 2, "same" row 3 and "three" row 4. The row numbers in the other tests rely on this.
  EXPECT_EQ(Missions(), (std::vector<std::string>{"two", "gerger", "solo", "same", "three"})) << "ghost left out";
  struct Case {
    int32_t row;
    const char* first;
    const char* second;
  };
  // Two races; ger, ger, usa gives the first differing one; one combatant and the usa flag; the
  // same race twice.
  const Case cases[] = {{0, "usa.dds", "ger.dds"}, {1, "ger.dds", "usa.dds"}, {2, "ger.dds", "usa.dds"}, {3, "ger.dds", "ger.dds"}};
  // For row 1 the combatants are ger, ger, usa: the second ger is passed over and usa becomes the
  // second flag. Row 3 has no differing race, so its second flag repeats ger.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    UIDMMissionItem* row = Row(c.row);
    ASSERT_NE(row, nullptr);
    // Texture gives "(none)" when the window is missing or no sprite, so a lost flag fails here
    // with a readable value instead of crashing.
    EXPECT_EQ(Texture(row->FindChildByName(kvString(u"sprIcon_1"), true)), c.first);
    EXPECT_EQ(Texture(row->FindChildByName(kvString(u"sprIcon_2"), true)), c.second);
  }
  auto* text = dynamic_cast<kv::XStaticText*>(Row(0)->FindChildByName(kvString(u"lbText"), true));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), u"TWO") << "the caption (its key, the tables being empty)";
  // "gerger" has no UI node and so no caption to show.
  EXPECT_EQ(kvString(Row(1)->GetCaption()), u"untitled");
  EXPECT_EQ(Row(0)->IconOf(u"rus"), u"texture:rus.dds");
  // An empty race name gets the usa flag, the same picture row 2 shows for the second combatant it
  // lacks.
  EXPECT_EQ(Row(0)->IconOf(u""), u"texture:usa.dds");
}

TEST_F(DeathmatchPageTest, AMissingScenarioIsLoggedAndTheOptionListsAreFilledWithTheirDefaults) {
  test::LogCapture log;
  // SetUp made its menu before this capture began, so the page is made a second time to get its
  // messages into the log.
  MakeMenu();
  EXPECT_NE(log.Text().find(u"UIFrontDeathmatch::onGUICreate: Mission ghost is not exist!"), std::u16string::npos);
  EXPECT_EQ(Entries(u"chDMResources"), (std::vector<std::string>{"MISSION_RESOURCES_QUANTITY_LOW", "MISSION_RESOURCES_QUANTITY_MEDIUM",
                                                                  "MISSION_RESOURCES_QUANTITY_HIGH"}));
  EXPECT_EQ(Entries(u"chDMWinCondition").size(), 4u);
  // Nothing is stored in the new home's profile, so these are the page's own defaults: the middle
  // one of three quantities, and below the last one of four win conditions.
  EXPECT_EQ(Combo(u"chDMResources")->GetSelected(), 1);
  EXPECT_EQ(Combo(u"chDMResourcesFlowSpeed")->GetSelected(), 1);
  EXPECT_EQ(Combo(u"chDMWinCondition")->GetSelected(), 3);
  // Comes from the user settings: the current campaign is "usa" and its progress holds difficulty
  // 2.
  EXPECT_EQ(Combo(u"chDMDifficulty")->GetSelected(), 2) << "the current campaign's difficulty";
  EXPECT_EQ(Combo(u"chDMWinCondition")->GetItemData(2, -1), 2);
  EXPECT_EQ(page->GetMenuButton()->GetFlags() & kv::XWin::kDisabled, 0u);
}

TEST_F(DeathmatchPageTest, TheChosenMissionShowsItsTitlePictureAndItsHumanSidesThatHaveAName) {
  EXPECT_EQ(List()->GetSelected(), 0);
  EXPECT_EQ(Control<kv::XTextButton>(u"btnMissionTitle")->GetText(), u"TWO");
  EXPECT_EQ(Control<kv::XLabel>(u"lbMissionDescription")->GetText(), u"TWO_TEXT");
  EXPECT_EQ(Texture(Control<kv::XSprite>(u"sprMissionSprite")), "Data/GUI/Scenarious/skirmish/two.dds");
  // Of the four combatants of "two", 3 is a computer side and 4 has the race "nobody", which the
  // prototypes do not know. That leaves 1 and 2.
  EXPECT_EQ(Entries(u"chDMRace"), (std::vector<std::string>{"NAME_USA", "NAME_GER"})) << "no computer side, no race node";
  Select(4);
  // Combatant 3 has the race "mute", whose node exists but has no name to show, so it is dropped
  // as well.
  EXPECT_EQ(Entries(u"chDMRace"), (std::vector<std::string>{"NAME_USA", "NAME_GER", "NAME_RUS"})) << "no display name";
  Select(3);
  // The list has one entry for each human combatant, not for each race, so two ger sides give two
  // equal texts that differ only by position.
  EXPECT_EQ(Entries(u"chDMRace"), (std::vector<std::string>{"NAME_GER", "NAME_GER"}));
  EXPECT_EQ(Combo(u"chDMRace")->GetSelected(), 0);
  EXPECT_EQ(Control<kv::XTextButton>(u"btnMissionTitle")->GetText(), u"untitled");
  EXPECT_EQ(Texture(Control<kv::XSprite>(u"sprMissionSprite")), "unknown.dds") << "the fallback picture";
}

TEST_F(DeathmatchPageTest, TheStartButtonSendsThePlayersSideAndTheOtherHumanAsComputerByteForByte) {
  // The clicks below go to the middle of a window's rectangle, so the page has to be shown and in
  // place first.
  OpenPage();
  // List positions are not combatant ids: "two" numbers its humans 1 and 2, so position 1 is
  // combatant 2.
  Combo(u"chDMRace")->SetSelected(1, true);  // combatant 2, "ger"
  Combo(u"chDMResources")->SetSelected(2, true);
  Combo(u"chDMDifficulty")->SetSelected(0, true);
  Click(Control<kv::XWin>(u"btnStartDeathmatch"));
  EXPECT_TRUE(listener.payloads.empty()) << "the menu leaves first";
  // Twelve frames are 1.2 seconds of menu time, enough for the windows to slide away and the start
  // event to be sent.
  Frames(12);
  ASSERT_EQ(listener.payloads.size(), 1u);
  // Fixes the order of the keys and the closing terminator too. The player's side is written as
  // combatant2=ger and the other listed human, 1, as cbtnt_mode1=ai; combatants 3 and 4 get no
  // key. victory=3 and resources_increase=1 are the defaults of the two lists left alone.
  EXPECT_EQ(listener.raw[0],
            test::PayloadBytes(u"\nuri=about:blank\nscenario=two\nmode=1\ndifficulty=0\nvictory=3\nresources_quantity=2\n"
                               u"resources_increase=1\nadditional_flags=0\ncombatant2=ger\ncbtnt_mode1=ai\n"));
  // The same payload is read back through the type that parses it, so the writing and the reading
  // side are held to one format.
  const logic::COMBAT_PARAMS params(listener.payloads[0]);
  EXPECT_EQ(params.scenario, u"two");
  EXPECT_EQ(params.combatants, (logic::COMBAT_PARAMS::SlotTexts{{2, u"ger"}}));
  EXPECT_EQ(params.modes, (logic::COMBAT_PARAMS::SlotTexts{{1, u"ai"}}));
  // The stored side is the position in the list, 1, and not the combatant id, 2.
  EXPECT_EQ(ProfileInt(u"Race"), 1);
  EXPECT_EQ(ProfileInt(u"ResourcesQuantity"), 2);
  EXPECT_EQ(ProfileInt(u"VictoryRule"), 3);
  EXPECT_EQ(ProfileInt(u"Difficulty"), 0);
  // The mission is stored by name, so it can be found again even if its row number changes.
  EXPECT_EQ(kv::kvProfile::Instance().ReadString(kvString(u"UIFrontDeathmatch"), kvString(u"Scenario"), kvString()), u"two");
}

TEST_F(DeathmatchPageTest, ADoubleClickOnARowStartsLikeTheButton) {
  OpenPage();
  UIDMMissionItem* row = Row(1);
  Click(row);
  // Only 0.2 seconds of menu time pass between the two clicks, so the second one counts as a
  // double click.
  Frames(2);
  EXPECT_EQ(List()->GetSelected(), 1);
  EXPECT_TRUE(listener.payloads.empty()) << "one click only chooses";
  Click(row);
  Frames(12);
  ASSERT_EQ(listener.payloads.size(), 1u);
  const logic::COMBAT_PARAMS params(listener.payloads[0]);
  EXPECT_EQ(params.scenario, u"gerger");
  // No side was chosen, so position 0 applies, which is combatant 0. The other human is 2 and goes
  // to the computer.
  EXPECT_EQ(params.combatants, (logic::COMBAT_PARAMS::SlotTexts{{0, u"ger"}}));
  EXPECT_EQ(params.modes, (logic::COMBAT_PARAMS::SlotTexts{{2, u"ai"}})) << "the computer side 1 gets no key";
}

TEST_F(DeathmatchPageTest, TheChoicesComeBackWithTheNextPageAndAnotherMissionStartsAtTheFirstSide) {
  Select(4);  // "three"
  Combo(u"chDMRace")->SetSelected(2, true);
  Combo(u"chDMResourcesFlowSpeed")->SetSelected(0, true);
  // Calls the handler directly, so the page need not be opened for a click. A successful start is
  // also what stores the choices that the next page reads.
  Page()->onStartDeathmatch();
  Frames(12);
  ASSERT_EQ(listener.payloads.size(), 1u);
  EXPECT_EQ(logic::COMBAT_PARAMS(listener.payloads[0]).combatants, (logic::COMBAT_PARAMS::SlotTexts{{2, u"rus"}}));

  // The new menu shares nothing with the old one but the registry profile of the same home, so
  // what it shows next was read from there.
  MakeMenu();
  EXPECT_EQ(List()->GetSelected(), 4);
  EXPECT_EQ(Combo(u"chDMRace")->GetSelected(), 2) << "the third side again";
  EXPECT_EQ(Combo(u"chDMResourcesFlowSpeed")->GetSelected(), 0);
  Select(0);
  EXPECT_EQ(Combo(u"chDMRace")->GetSelected(), 0);
  // Back on "three", the stored position 2 would be valid again, yet the list stays at the first
  // side.
  Select(4);
  EXPECT_EQ(Combo(u"chDMRace")->GetSelected(), 0) << "only the first filling restores";
}

TEST_F(DeathmatchPageTest, AStoredSideBeyondTheMissionsCombatantsSelectsTheFirstAndAStartWithoutASideDoesNothing) {
  const kv::kvProfile& profile = kv::kvProfile::Instance();
  // Written before MakeMenu, because the page takes up the stored choices while it is made and
  // first filled.
  ASSERT_TRUE(profile.WriteString(kvString(u"UIFrontDeathmatch"), kvString(u"Scenario"), kvString(u"solo")));
  ASSERT_TRUE(profile.WriteInt(kvString(u"UIFrontDeathmatch"), kvString(u"Race"), 1));
  MakeMenu();
  EXPECT_EQ(List()->GetSelected(), 2);
  EXPECT_EQ(Combo(u"chDMRace")->GetSelected(), 0) << "1 is not below the one combatant";
  // An empty list has no chosen side, which is the case in which the start must stop early.
  Combo(u"chDMRace")->Clear();
  Page()->onStartDeathmatch();
  Frames(4);
  EXPECT_TRUE(listener.payloads.empty());
  EXPECT_EQ(ProfileInt(u"Race"), 1) << "stopped before the side was stored";
}

// The same page and helpers over the tree without a skirmish campaign.
class NoMissionsTest : public DeathmatchPageTest {
 protected:
  std::string Xml() const override { return kNoMissions; }
};

TEST_F(NoMissionsTest, WithoutSkirmishMissionsThePagesItemIsDisabledAndTheOptionListsAreFilled) {
  EXPECT_EQ(List()->GetCount(), 0);
  EXPECT_NE(page->GetMenuButton()->GetFlags() & kv::XWin::kDisabled, 0u);
  EXPECT_EQ(Combo(u"chDMDifficulty")->GetCount(), 3);
  // With kMain this list starts at 2, taken from the current campaign; without one it falls back
  // to the first entry.
  EXPECT_EQ(Combo(u"chDMDifficulty")->GetSelected(), 0) << "no current campaign";
  EXPECT_EQ(Combo(u"chDMRace")->GetCount(), 0);
  Page()->onStartDeathmatch();
  Frames(4);
  EXPECT_TRUE(listener.payloads.empty());
}

// The page from the test screen that lacks some controls. The log is a pointer so that capturing
// can begin in SetUp, at a chosen moment.
class BrokenPageTest : public DeathmatchPageTest {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which makes the menu: the messages about missing controls
    // appear during that call.
    log = std::make_unique<test::LogCapture>();
    DeathmatchPageTest::SetUp();
  }
  void TearDown() override {
    DeathmatchPageTest::TearDown();
    // Released after the base TearDown, so the capture outlives the menu and the fixture's
    // clean-up.
    log.reset();
  }
  // Makes the fixture set the Lua global BrokenPage before any screen script runs, and the test
  // screen leaves controls out by it.
  bool Broken() const override { return true; }
  // Searches everything captured since SetUp began, so it tells that a message came, not when or
  // how often.
  bool Logged(const char16_t* text) const { return log->Text().find(text) != std::u16string::npos; }
  std::unique_ptr<test::LogCapture> log;
};

TEST_F(BrokenPageTest, MissingControlsAreLoggedAndEndOnlyTheStepsThatNeedThem) {
  // The start button is reported in other words than the controls below, which have the prefix
  // "UIInit:". Both texts contain "not found", which the sample's test searches for.
  EXPECT_TRUE(Logged(u"UI control not found - btnStartDeathmatch"));
  EXPECT_EQ(Missions().size(), 5u) << "the list is filled without the button";
  // The row's first flag is set, the missing second one logged.
  EXPECT_EQ(Texture(Row(0)->FindChildByName(kvString(u"sprIcon_1"), true)), "usa.dds");
  EXPECT_TRUE(Logged(u"UIInit: control not found - sprIcon_2"));
  // The option lists up to the missing one are filled, the ones after it stay empty, and the item
  // is not disabled by a half-filled page.
  EXPECT_EQ(Combo(u"chDMResourcesFlowSpeed")->GetCount(), 3);
  EXPECT_TRUE(Logged(u"UIInit: control not found - chDMWinCondition"));
  // The lists are filled in a fixed order with the difficulty after the win condition, so the
  // missing win condition leaves this one empty although its control exists.
  EXPECT_EQ(Combo(u"chDMDifficulty")->GetCount(), 0);
  // The details stop at the missing description, before the sides.
  EXPECT_EQ(Control<kv::XTextButton>(u"btnMissionTitle")->GetText(), u"TWO");
  EXPECT_TRUE(Logged(u"UIInit: control not found - lbMissionDescription"));
  // The sides are filled after the description, so this list exists but has no entries, and the
  // start below finds no side to send.
  EXPECT_EQ(Combo(u"chDMRace")->GetCount(), 0);
  // Without a side the start sends nothing.
  Page()->onStartDeathmatch();
  Frames(4);
  EXPECT_TRUE(listener.payloads.empty());
}

// The sample's menu, page and game data: its skirmish mission with both sides offered by name.
class SampleDeathmatchTest : public DeathmatchPageTest {
 protected:
  // Reads the sample's real main.xml, found relative to its data folder; binary mode keeps the
  // bytes as they are. A file that does not open gives an empty string instead of an error here.
  std::string Xml() const override {
    std::ostringstream text;
    text << std::ifstream(std::string(FIELDRUN_SAMPLE_DATA) + "/../../game/main.xml", std::ios::binary).rdbuf();
    return text.str();
  }
  std::string DataFolder() const override { return FIELDRUN_SAMPLE_DATA; }
};

TEST_F(SampleDeathmatchTest, ItsItemShowsTheSampleSkirmishWithBothSidesAndItsStartLetsTheComputerPlayTheOther) {
  // Begins before the page is made again and stays to the end, so the checks on the log cover
  // making the page, opening it and the start.
  test::LogCapture log;
  MakeMenu();
  OpenPage();
  EXPECT_EQ(Missions(), std::vector<std::string>{"sample_skirmish"});
  UIDMMissionItem* row = Row(0);
  ASSERT_NE(row, nullptr);
  // The sample's data folder brings its own texts, so captions and entries are compared as
  // readable words and not as keys.
  EXPECT_EQ(row->GetCaption(), u"Skirmish on the sample field");
  EXPECT_EQ(Texture(row->FindChildByName(kvString(u"sprIcon_1"), true)), "data\\GUI\\UIMain\\FrontPages\\flag_usa.dds");
  EXPECT_EQ(Texture(row->FindChildByName(kvString(u"sprIcon_2"), true)), "data\\GUI\\UIMain\\FrontPages\\flag_ger.dds");
  EXPECT_EQ(Texture(Control<kv::XSprite>(u"sprMissionSprite")), "Data/GUI/Scenarious/skirmish/sample_skirmish.dds");
  EXPECT_EQ(Entries(u"chDMRace"), (std::vector<std::string>{"Allies", "Axis"}));
  EXPECT_EQ(Entries(u"chDMDifficulty"), (std::vector<std::string>{"Easy", "Normal", "Hard"}));

  // Position 1 is "Axis", combatant 1 with the race ger. Combatant 0 is then the side left to the
  // computer.
  Combo(u"chDMRace")->SetSelected(1, true);
  Click(Control<kv::XWin>(u"btnStartDeathmatch"));
  Frames(12);
  ASSERT_EQ(listener.payloads.size(), 1u);
  const logic::COMBAT_PARAMS params(listener.payloads[0]);
  EXPECT_EQ(params.scenario, u"sample_skirmish");
  EXPECT_EQ(params.combatants, (logic::COMBAT_PARAMS::SlotTexts{{1, u"ger"}})) << "the player's side";
  EXPECT_EQ(params.modes, (logic::COMBAT_PARAMS::SlotTexts{{0, u"ai"}})) << "the computer's";
  // Catches a missing control in either wording. On failure the whole log is printed, which names
  // the control.
  EXPECT_EQ(log.Text().find(u"not found"), std::u16string::npos) << kvString(log.Text()).ToUtf8();
  EXPECT_EQ(log.Text().find(u"Unknown resource"), std::u16string::npos) << kvString(log.Text()).ToUtf8();
}

}  // namespace
