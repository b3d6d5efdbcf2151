// The survival page as the game's main menu makes it, built from the test screens of
// Tests/Data/FrontEndTutorialSurvival over a data tree of survival missions, with its choices kept
// in the registry profile of a temporary home: the rows' side icons, the best times in their long
// form, the opponent handed to the computer, the start's payload byte for byte (by the start
// button, clicked as the engine's input handler reports it), the choices remembered across menus
// and the page's item without missions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/Game/CombatParams.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/ui/FrontEnd/FrontPageFixture.h"
#include "ui/FrontEnd/UIFrontSurvival.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"

namespace {

using kv::kvString;

// Survival missions: "s_a" (usa, then the opponent 3, no results), "s_b" (a combatant without a
// race, then rus, then the opponent 7; best times on two difficulties), "lost" (no scenario),
// "s_solo" (one ger combatant). The current campaign's difficulty is 1.
constexpr const char* kMain = R"(<root>
<default_settings><settings>
  <campaigns><current>usa</current><usa><progress><difficulty>1</difficulty></progress></usa></campaigns>
  <survival><scenario id="s_b"><easy>65000</easy><hard>3723000</hard></scenario></survival>
</settings></default_settings>
<preferences><campaigns><campaigns><campaign name="survival"><missions>
  <mission>s_a</mission><mission>s_b</mission><mission>lost</mission><mission>s_solo</mission>
</missions></campaign></campaigns></campaigns></preferences>
<game><scenarios><survival>
  <scenario name="s_a"><UI><caption>S_A</caption></UI><combat><combatants>
    <item id="0" race="usa" mode="human"/><item id="3" race="ger" mode="human"/>
  </combatants></combat></scenario>
  <scenario name="s_b"><UI><caption>S_B</caption><description>S_B_TEXT</description></UI><combat><combatants>
    <item id="4"/><item id="5" race="rus"/><item id="7" race="ger"/>
  </combatants></combat></scenario>
  <scenario name="s_solo"><combat><combatants><item id="0" race="ger"/></combatants></combat></scenario>
</survival></scenarios></game>
</root>)";

// It has no settings and no scenarios either, so the page must also cope without a campaign's
// difficulty and without stored times.
constexpr const char* kNoMissions = R"(<root>
<preferences><campaigns><campaigns><campaign name="survival"><missions/></campaign></campaigns></campaigns></preferences>
</root>)";

// The overrides tell the shared fixture which data, screens and page to use; the helpers reach the
// page's controls by their window names.
class SurvivalPageTest : public test::FrontPageFixture {
 protected:
  std::string Xml() const override { return kMain; }
  std::string DataFolder() const override { return test::TestDataPath("FrontEndTutorialSurvival"); }
  const char16_t* PageName() const override { return UIFrontSurvival::kWindowName; }
  const char16_t* EventName() const override { return UIFrontSurvival::kEvent; }

  // Null when the fixture's page is of another class.
  UIFrontSurvival* Page() { return dynamic_cast<UIFrontSurvival*>(page); }
  kv::XCustomListBox* List() { return Control<kv::XCustomListBox>(u"Survival_lbMissions"); }
  kv::XComboBox* Difficulty() { return Control<kv::XComboBox>(u"chDMDifficulty"); }
  // The index is the row in the list, not the place in the mission data: "lost" gets no row, so
  // "s_solo" is row 2.
  UISVMissionItem* Row(int32_t index) { return dynamic_cast<UISVMissionItem*>(List()->GetItem(index)); }
  std::vector<std::string> Missions() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < List()->GetCount(); ++i) names.push_back(Row(i)->GetMissionName().ToUtf8());
    return names;
  }
  std::u16string Text(const char16_t* name) { return Control<kv::XStaticText>(name)->GetText(); }
  // The order is easy, normal, hard, the same as the difficulties 0, 1 and 2.
  std::vector<std::u16string> BestTimes() { return {Text(u"EasyValue"), Text(u"NormalValue"), Text(u"HardValue")}; }
  // The frames give the page time to take in the new selection before a test reads its texts.
  void Select(int32_t row) {
    List()->SetSelected(row, true);
    Frames(2);
  }
  // The game isn't started within the click: the menu leaves first, and the payload is sent some
  // frames later.
  void Start() {
    Click(Control<kv::XWin>(u"btnStartSurvival"));
    Frames(12);
  }
};

TEST_F(SurvivalPageTest, TheRowsListTheFoundMissionsWithTheIconOfThePlayersSideAndTheirOpponent) {
  // The fixture has already made a menu by now, so its messages are gone. The capture has to exist
  // before the menu is made once more, because the missing scenario is logged while the page is
  // built.
  test::LogCapture log;
  MakeMenu();
  EXPECT_NE(log.Text().find(u"UIFrontSurvival::onGUICreate: Mission lost is not exist!"), std::u16string::npos);
  EXPECT_EQ(Missions(), (std::vector<std::string>{"s_a", "s_b", "s_solo"}));
  struct Case {
    int32_t row;
    const char* icon;
    int32_t opponent;
  };
  // The first combatant with a race is the player's, the next one the opponent; one alone has none.
  const Case cases[] = {{0, "usa.dds", 3}, {1, "rus.dds", 7}, {2, "ger.dds", -1}};
  // In "s_b" combatant 4 has no race and is skipped, so 5 gives the rus icon and 7 is the
  // opponent. "s_solo" has nobody left after its ger combatant, hence -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Texture(Row(c.row)->FindChildByName(kvString(u"sprIcon_1"), true)), c.icon);
    EXPECT_EQ(Row(c.row)->GetOpponentId(), c.opponent);
  }
  EXPECT_EQ(Control<kv::XStaticText>(u"EasyTitle")->GetText(), u"MISSION_DIFFICULTY_LOW:");
  EXPECT_EQ(Control<kv::XStaticText>(u"HardTitle")->GetText(), u"MISSION_DIFFICULTY_HIGH:");
  EXPECT_EQ(Difficulty()->GetCount(), 3);
  // The item's data is the difficulty itself; -1 would be returned for an item without data.
  EXPECT_EQ(Difficulty()->GetItemData(2, -1), 2);
  EXPECT_EQ(Difficulty()->GetSelected(), 1) << "the current campaign's difficulty";
  EXPECT_EQ(page->GetMenuButton()->GetFlags() & kv::XWin::kDisabled, 0u);
}

TEST_F(SurvivalPageTest, AMissionWithoutResultsShowsThreeZeroTimesAndOneWithResultsItsBestTimes) {
  EXPECT_EQ(List()->GetSelected(), 0);
  // The data tree has no translations, so the names of the texts appear in place of the words.
  const std::u16string zero = u" 00 OBJECTIVES_SECONDS.";
  EXPECT_EQ(kvString(FormatDuration(0, true)), zero) << "the long form: two zero digits, the seconds word, a full stop";
  EXPECT_EQ(BestTimes(), (std::vector<std::u16string>{zero, zero, zero}));
  EXPECT_EQ(Control<kv::XTextButton>(u"btnMissionTitle")->GetText(), u"S_A");
  // "s_a" has a caption but no description, and the label then reads "untitled".
  EXPECT_EQ(Control<kv::XLabel>(u"lbMissionDescription")->GetText(), u"untitled");
  EXPECT_EQ(Texture(Control<kv::XSprite>(u"sprMissionSprite")), "unknown.dds") << "no picture of s_a";
  Select(1);
  // 65000 ms is 1 minute and 5 seconds, 3723000 ms is 1 hour, 2 minutes and 3 seconds. The normal
  // difficulty has no entry and shows zero like a mission without results.
  EXPECT_EQ(BestTimes(), (std::vector<std::u16string>{u" 01 OBJECTIVES_MINUTES. 05 OBJECTIVES_SECONDS.", zero,
                                                       u" 01 OBJECTIVES_HOURS. 02 OBJECTIVES_MINUTES. 03 OBJECTIVES_SECONDS."}));
  EXPECT_EQ(Control<kv::XLabel>(u"lbMissionDescription")->GetText(), u"S_B_TEXT");
  EXPECT_EQ(Texture(Control<kv::XSprite>(u"sprMissionSprite")), "Data/GUI/Scenarious/survival/s_b.dds");
}

TEST_F(SurvivalPageTest, TheStartHandsTheOpponentToTheComputerByteForByte) {
  OpenPage();
  Start();
  ASSERT_EQ(listener.payloads.size(), 1u);
  // The 3 in "cbtnt_mode3" is the opponent's combatant id from the scenario, not its position. The
  // scenario calls that combatant "human"; this line is what gives it to the computer.
  EXPECT_EQ(listener.raw[0], test::PayloadBytes(u"\nuri=about:blank\nscenario=s_a\nmode=1\ndifficulty=1\nvictory=0\n"
                                                u"resources_quantity=1\nresources_increase=1\nadditional_flags=0\n"
                                                u"cbtnt_mode3=ai\n"));
}

// Without an opponent no mode is written at all; an entry for the id -1 would be wrong.
TEST_F(SurvivalPageTest, AScenarioWithASingleCombatantStartsWithTheDefaultModes) {
  OpenPage();
  Select(2);
  Start();
  ASSERT_EQ(listener.payloads.size(), 1u);
  const logic::COMBAT_PARAMS params(listener.payloads[0]);
  EXPECT_EQ(params.scenario, u"s_solo");
  EXPECT_TRUE(params.modes.empty());
}

// Mission and difficulty are both moved away from their defaults, row 0 and difficulty 1, so that
// a choice that was lost can't pass as one that was remembered.
TEST_F(SurvivalPageTest, MissionBAndItsDifficultyComeBackFromTheProfileFileWhateverTheCampaignsDifficulty) {
  OpenPage();
  Select(1);
  Difficulty()->SetSelected(2, true);
  Start();
  ASSERT_EQ(listener.payloads.size(), 1u);
  const logic::COMBAT_PARAMS params(listener.payloads[0]);
  EXPECT_EQ(params.difficulty, 2);
  // Only the opponent 7 is handed over; combatants 4 and 5 keep the scenario's modes.
  EXPECT_EQ(params.modes, (logic::COMBAT_PARAMS::SlotTexts{{7, u"ai"}}));
  // The profile keeps nothing itself: the next menu reads the file again.
  const kv::kvProfile& choices = kv::kvProfile::Instance();
  EXPECT_EQ(choices.ReadString(kvString(u"UIFrontSurvival"), kvString(u"Scenario"), kvString()), u"s_b");
  EXPECT_EQ(choices.ReadInt(kvString(u"UIFrontSurvival"), kvString(u"Difficulty"), -1), 2);
  // A new menu with a new page, so the selection below can't be left over from the old controls.
  MakeMenu();
  EXPECT_EQ(List()->GetSelected(), 1);
  EXPECT_EQ(Difficulty()->GetSelected(), 2) << "not the campaign's 1";
  EXPECT_EQ(Control<kv::XTextButton>(u"btnMissionTitle")->GetText(), u"S_B");
}

// "lost" is still named in the mission data but has no scenario and so no row, and 7 lies outside
// the list's 0 to 2. Each value falls back on its own.
TEST_F(SurvivalPageTest, ARememberedMissionNoLongerListedAndADifficultyOutsideTheListTakeTheDefaults) {
  const kv::kvProfile& choices = kv::kvProfile::Instance();
  ASSERT_TRUE(choices.WriteString(kvString(u"UIFrontSurvival"), kvString(u"Scenario"), kvString(u"lost")));
  ASSERT_TRUE(choices.WriteInt(kvString(u"UIFrontSurvival"), kvString(u"Difficulty"), 7));
  // The choices are read while the page is made, so they have to be written before this.
  MakeMenu();
  EXPECT_EQ(List()->GetSelected(), 0);
  EXPECT_EQ(Difficulty()->GetSelected(), 1) << "the campaign's";
  Page()->OnStart();
  Frames(12);
  ASSERT_EQ(listener.payloads.size(), 1u);
  // The fallback must reach the payload too, not only the combo box.
  EXPECT_EQ(logic::COMBAT_PARAMS(listener.payloads[0]).difficulty, 1);
}

// Only the data differs; the screens, the page and the helpers are the same.
class NoSurvivalMissionsTest : public SurvivalPageTest {
 protected:
  std::string Xml() const override { return kNoMissions; }
};

TEST_F(NoSurvivalMissionsTest, AnEmptyMissionListDisablesThePagesItemAndAStartSendsNothing) {
  EXPECT_EQ(List()->GetCount(), 0);
  EXPECT_NE(page->GetMenuButton()->GetFlags() & kv::XWin::kDisabled, 0u);
  // Called directly because the page's item is disabled and can't be clicked. With an empty list
  // there is no selected row, and the start must bear that.
  Page()->OnStart();
  // Some frames pass first, since a start is sent late and an immediate check would prove nothing.
  Frames(4);
  EXPECT_TRUE(listener.payloads.empty());
}

}  // namespace
