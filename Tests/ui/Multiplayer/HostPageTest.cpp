// The host's staging page on the test stage, built from the sample's screen file: the stored
// settings, the scenario list and picture, game type changes and their refusal by the seated
// players, create mode 1, btnStart, refused publishes and a page without its chat panel. Every
// list change goes through the event queue and arrives on a later frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/Support/LogCapture.h"
#include "tests/ui/Multiplayer/StagingPageFixture.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinMain.h"

namespace test {
namespace {

using kv::kvString;

// Runs a TestHostPage against the fake stage and follows each setting to the places it ends up in:
// the list control, the profile, the combat parameters and the stage's game keys. SetSelected with
// true raises a change event that is handled on a later Frame(), and a setting is stored only if
// its publish was accepted. The game type decides what the scenario list holds, so a type change
// needs further frames before the new scenario is published. Tests that need stored settings write
// them before MakeHost.
constexpr const char16_t* kDuelPicture = u"Data/GUI/Scenarious/Multiplayer/sample_mp_duel.dds";
// Shown for a scenario without a picture of its own, such as sample_mp_teams.
constexpr const char16_t* kUnknownPicture = u"Data/GUI/Scenarious/Multiplayer/_unknown.dds";

class HostPage : public StagingPageFixture {
 protected:
  // Writes into the section the page itself reads, so call it before MakeHost.
  static void Store(const char16_t* name, int32_t value) {
    kv::kvProfile::Instance().WriteInt(UIMultiplayer_HostPage::ProfileSection(), kvString(name), value);
  }
  static void Store(const char16_t* name, const char16_t* value) {
    kv::kvProfile::Instance().WriteString(UIMultiplayer_HostPage::ProfileSection(), kvString(name), kvString(value));
  }
  static kvString Picture(TestHostPage* page) {
    const kv::kvSpriteLayer* layer = page->GetMissionMap()->GetSprite().FirstNamedLayer();
    return layer != nullptr ? layer->textureName : kvString(u"<none>");
  }
  static bool Enabled(const kv::XWin* window) { return window != nullptr && !window->HasFlag(kv::XWin::kDisabled); }
  // Compares whole entries: "=type 0" counts only entries that read exactly "publish =type 0".
  static int32_t Published(const TestHostPage* page, const std::string& what) {
    return static_cast<int32_t>(std::count(page->calls.begin(), page->calls.end(), "publish " + what));
  }
  // Looks at the direct children of the root window only and knows a blocker by its class, not by
  // its name.
  int32_t Hiders() const {
    int32_t count = 0;
    for (kv::XWin* child : kv::XWinMain::GetRoot()->GetChildren())
      if (dynamic_cast<UIScreenHider*>(child) != nullptr) ++count;
    return count;
  }
};

TEST_F(HostPage, TheStoredSettingsComeBackAndEachListsChangeReachesTheStageOnALaterFrame) {
  // The type and both resource values differ from their defaults, which are 1, and plain_duel is
  // the second entry of its list. A page that ignored the profile could not pass by luck.
  Store(u"GameType", 0);
  Store(u"Scenario", u"plain_duel");
  Store(u"ResourcesIncrease", 2);
  Store(u"ResourcesQuantity", 0);
  TestHostPage* page = MakeHost();
  ASSERT_NE(page->GetChat(), nullptr);
  EXPECT_EQ(page->GetGameTypeList()->GetSelected(), 0);
  EXPECT_TRUE(page->calls.empty()) << "nothing is published before the queued change events arrive";
  // One frame handles the game type's event, which is also what fills the scenario list.
  Frame();
  EXPECT_EQ(Published(page, "=type 0"), 1);
  ASSERT_EQ(page->GetScenarioList()->GetCount(), 2) << "the one against one scenarios";
  EXPECT_EQ(page->GetScenarioList()->GetSelected(), 1) << "the stored scenario";
  // Filling the scenario list queued a change of its own, so the scenario reaches the parameters
  // and the stage only after further frames.
  Frame(2);
  EXPECT_EQ(page->GetCombatParams()->scenario, u"plain_duel");
  EXPECT_EQ(stage->GameKey("MN"), "plain_duel");
  EXPECT_EQ(stage->GameKey("RI"), "2");
  EXPECT_EQ(stage->GameKey("RQ"), "0");
  EXPECT_EQ(page->GetCombatParams()->resources_increase, 2);
  EXPECT_EQ(page->GetCombatParams()->resources_quantity, 0);
  EXPECT_EQ(page->GetCombatParams()->mode, logic::COMBAT_PARAMS::kModeHost);
  EXPECT_EQ(page->GetSlots()->GetTeams() * page->GetSlots()->GetPlayersPerTeam(), 2);
  EXPECT_GT(Hiders(), 0) << "accepted changes put up the input blocker";

  page->GetScenarioList()->SetSelected(0, true);
  Frame();
  EXPECT_EQ(StoredText(u"Scenario"), u"sample_mp_duel");
  EXPECT_EQ(Picture(page), kDuelPicture);
}

// Type 1 lists just sample_mp_teams, so the stored plain_duel is not found and entry 0 is
// selected. That selection goes through the normal change path and overwrites the stored name as
// well.
TEST_F(HostPage, AStoredScenarioTheGameTypeLacksLeavesTheFirstSelectedAndAMissingPictureShowsTheUnknownOne) {
  Store(u"Scenario", u"plain_duel");  // a one against one scenario; the default type is two against two
  TestHostPage* page = MakeHost();
  Frame(3);
  ASSERT_EQ(page->GetScenarioList()->GetCount(), 1);
  EXPECT_EQ(page->GetScenarioList()->GetSelected(), 0);
  EXPECT_EQ(stage->GameKey("MN"), "sample_mp_teams");
  EXPECT_EQ(StoredText(u"Scenario"), u"sample_mp_teams");
  EXPECT_EQ(Picture(page), kUnknownPicture) << "the teams scenario has no picture";
}

// Type 0 has two rows and three players are seated, so the page refuses by itself. It shows a box
// and puts entry 1 back, in the list as well as in the last accepted type.
TEST_F(HostPage, ThreeSeatedPlayersRefuseTheSmallerGameTypeAndTheListShowsThePreviousEntry) {
  TestHostPage* page = MakeHost();
  Frame(2);  // the stored layout
  JoinPlain("a", "Nick_a");
  JoinPlain("b", "Nick_b");
  Frame(3);
  ASSERT_EQ(page->GetSlots()->countPlayers(), 3);
  ASSERT_EQ(page->GetGameTypeList()->GetSelected(), 1);
  // Emptied here so that the check at the end proves the refusal came before any publish,
  // including one for putting the old entry back.
  page->calls.clear();
  page->GetGameTypeList()->SetSelected(0, true);
  Frame(2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Too many players are seated for this game type.");
  EXPECT_EQ(boxes[0].caption, u"Warning");
  EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::Warning) << "style 48";
  EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::Ok);
  EXPECT_EQ(page->GetGameTypeList()->GetSelected(), 1);
  EXPECT_EQ(page->GetLastGameType(), 1);
  EXPECT_EQ(StoredInt(u"GameType"), 1);
  EXPECT_TRUE(page->calls.empty()) << "nothing offered to the stage";
  EXPECT_EQ(page->GetSlots()->getRowCount(), 4);
}

TEST_F(HostPage, OneSeatedPlayerTakesTheSmallerGameTypeAndIsMovedIntoIt) {
  TestHostPage* page = MakeHost();
  Frame(3);
  // Row 3 does not exist in the two-row layout, so the host cannot simply stay where it is when
  // the type shrinks.
  ASSERT_TRUE(page->GetSlots()->movePlayer(kvString(u"h"), 3, false));
  Frame();
  ASSERT_EQ(Seating("h"), "- - - h");
  page->GetGameTypeList()->SetSelected(0, true);
  Frame(3);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(StoredInt(u"GameType"), 0);
  EXPECT_EQ(page->GetLastGameType(), 0);
  EXPECT_EQ(page->GetSlots()->getRowCount(), 2);
  // Either of the two rows will do; what counts is that the host is still seated.
  EXPECT_NE(Seating("h").find('h'), std::string::npos) << Seating("h");
  EXPECT_EQ(stage->GameKey("MN"), "sample_mp_duel") << "the new type's first scenario";
}

// This create mode selects type 0 although the default is 1, and fills row 1 and both races from
// the placeholder settings. It does so a single time, so later scenario changes must not undo what
// the host has picked since.
TEST_F(HostPage, CreateModeOneMakesTheSecondRowAMediumComputerWithTheScenariosRacesOnce) {
  TestHostPage* page = MakeHost(UIMultiplayer_HostPage::kCreateFromPlaceholder);
  EXPECT_EQ(page->GetGameTypeList()->GetSelected(), 0);
  Frame(3);
  UISlotsContainer* slots = page->GetSlots();
  ASSERT_EQ(slots->getRowCount(), 2);
  EXPECT_EQ(slots->GetSlot(1)->getStatus(), UIMultiplayer_HostPage::kPlaceholderOpponent);
  EXPECT_EQ(stage->GameKey("Race0"), "usa");
  EXPECT_EQ(stage->GameKey("Race1"), "ger");
  // The host changes both; a later scenario brings neither back.
  ASSERT_TRUE(slots->setRowRace(0, kvString(u"ger")));
  ASSERT_TRUE(slots->setRowStatus(1, kSlotStatusOpened));
  Frame();
  // If the defaults were applied for every scenario, this change would bring back usa in row 0 and
  // the computer in row 1.
  page->GetScenarioList()->SetSelected(1, true);
  Frame(2);
  EXPECT_EQ(stage->GameKey("MN"), "plain_duel");
  EXPECT_EQ(stage->GameKey("Race0"), "ger");
  EXPECT_EQ(slots->GetSlot(1)->getStatus(), kSlotStatusOpened);
}

TEST_F(HostPage, StartIsDisabledThenFollowsCanStartFromTheFirstVisibleFrame) {
  TestHostPage* page = MakeHost(UIMultiplayer_HostPage::kCreateFromPlaceholder);
  kv::XButton* start = page->GetStartButton();
  EXPECT_FALSE(Enabled(start));
  // The first argument holds the flags to set and the second those to clear, so this hides the
  // page and the call further down shows it again.
  page->ModifyFlags(0, kv::XWin::kVisible);  // hidden until the switch shows it
  Frame(3);
  // Row 1 is a computer opponent, so only row 0 needs a combatant entry, but both rows need a race
  // before canStart agrees.
  logic::COMBAT_PARAMS& hostParams = params["h"];
  // The watcher's part: the host's row and both races in the parameters.
  hostParams.combatants[0] = u"h";
  EXPECT_FALSE(page->canStart()) << "races missing";
  Frame();
  EXPECT_FALSE(Enabled(start));
  hostParams.races[0] = u"usa";
  hostParams.races[1] = u"ger";
  ASSERT_TRUE(page->canStart());
  EXPECT_FALSE(Enabled(start)) << "hidden pages leave the button";
  page->ModifyFlags(kv::XWin::kVisible, 0);
  Frame();
  EXPECT_TRUE(Enabled(start));
  hostParams.races.erase(1);
  Frame();
  EXPECT_FALSE(Enabled(start)) << "every frame";
  hostParams.races[1] = u"ger";
  Frame();
  // Posts the button's own OnClick event and empties the queue at once, so the click is handled
  // without waiting for a frame.
  kv::kvEventManager::Instance()->PostEvent(start->GetEventId(kvString(u"OnClick")), start->GetEventerId(), nullptr, 0);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(std::count(page->calls.begin(), page->calls.end(), "start"), 1);
}

// Each kind of setting reacts differently to a refused publish. The game type returns to its old
// entry; the resource lists keep the new selection while the profile, the parameters and the stage
// stay at 1. For the scenario, the name, the stored text and the picture all remain those of the
// accepted one.
TEST_F(HostPage, RefusedPublishesLeaveTheAcceptedStateAsEachSettingShould) {
  Store(u"GameType", 0);
  TestHostPage* page = MakeHost();
  Frame(3);
  ASSERT_EQ(stage->GameKey("MN"), "sample_mp_duel");
  ASSERT_EQ(Picture(page), kDuelPicture);

  page->refuseGameType = true;
  page->GetGameTypeList()->SetSelected(1, true);
  Frame();
  EXPECT_EQ(page->GetGameTypeList()->GetSelected(), 0) << "the game type snaps back";
  EXPECT_EQ(StoredInt(u"GameType"), 0);
  // Type 1 has a single scenario, so a count of two shows the list was not refilled for the
  // refused type.
  EXPECT_EQ(page->GetScenarioList()->GetCount(), 2);

  page->refuseScenario = true;
  page->GetScenarioList()->SetSelected(1, true);
  Frame();
  EXPECT_EQ(StoredText(u"Scenario"), u"sample_mp_duel") << "nothing stored";
  EXPECT_EQ(Picture(page), kDuelPicture);
  EXPECT_EQ(page->GetCombatParams()->scenario, u"sample_mp_duel");

  page->refuseIncrease = true;
  page->refuseQuantity = true;
  // 0 and 2 both differ from the accepted 1, so a value that slipped through would be seen.
  page->GetResourcesIncreaseList()->SetSelected(0, true);
  page->GetResourcesQuantityList()->SetSelected(2, true);
  Frame();
  EXPECT_EQ(page->GetResourcesIncreaseList()->GetSelected(), 0) << "the list keeps the new selection";
  EXPECT_EQ(page->GetResourcesQuantityList()->GetSelected(), 2);
  EXPECT_EQ(StoredInt(u"ResourcesIncrease"), 1);
  EXPECT_EQ(StoredInt(u"ResourcesQuantity"), 1);
  EXPECT_EQ(page->GetCombatParams()->resources_increase, 1);
  EXPECT_EQ(page->GetCombatParams()->resources_quantity, 1);
  EXPECT_EQ(stage->GameKey("RI"), "1");
}

// Entry 7 does not exist, so the page takes type 1 with its four rows instead of selecting
// nothing.
TEST_F(HostPage, AStoredGameTypeOutsideTheListReadsAsTheDefault) {
  Store(u"GameType", 7);
  TestHostPage* page = MakeHost();
  Frame(2);
  EXPECT_EQ(page->GetGameTypeList()->GetSelected(), 1);
  EXPECT_EQ(page->GetSlots()->getRowCount(), 4);
}

TEST_F(HostPage, WithoutTheChatPanelThePageStaysUnbuilt) {
  // Has to be set before MakeHost, which builds the page with or without the panel.
  makeChat = false;
  LogCapture log;
  TestHostPage* page = MakeHost();
  Frame(2);
  EXPECT_NE(log.Text().find(u"UIInit: control not found - ctrlChat"), std::u16string::npos);
  EXPECT_EQ(page->GetGameTypeList(), nullptr);
  EXPECT_EQ(page->GetSlots(), nullptr);
  // The screen did make the combo box, but the page never took hold of it and its getter is null.
  // The search by name reaches the control itself and shows that it was left empty.
  auto* list = dynamic_cast<kv::XComboBox*>(page->FindChildByName(kvString(u"lbGameType"), true));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 0) << "no lists filled";
  EXPECT_TRUE(page->calls.empty()) << "no bindings: nothing reaches the stage";
  EXPECT_TRUE(stage->gameKeys.empty());
}

class HostPageWithoutTeams : public HostPage {
 protected:
  // Set in the constructor because gtest runs SetUp after it and before the test body.
  HostPageWithoutTeams() { withTeamsScenario = false; }
};

// The type change is accepted and stored even though type 1 now has no scenarios. With nothing
// selected (-1) there is nothing to publish, so the stage, the parameters and the profile keep the
// duel.
TEST_F(HostPageWithoutTeams, AnEmptyScenarioListSelectsNothingAndKeepsThePublishedScenario) {
  Store(u"GameType", 0);
  TestHostPage* page = MakeHost();
  Frame(3);
  ASSERT_EQ(stage->GameKey("MN"), "sample_mp_duel");
  page->GetGameTypeList()->SetSelected(1, true);
  Frame(3);
  EXPECT_EQ(StoredInt(u"GameType"), 1);
  EXPECT_EQ(page->GetScenarioList()->GetCount(), 0);
  EXPECT_EQ(page->GetScenarioList()->GetSelected(), -1);
  EXPECT_EQ(stage->GameKey("MN"), "sample_mp_duel");
  EXPECT_EQ(page->GetCombatParams()->scenario, u"sample_mp_duel");
  EXPECT_EQ(StoredText(u"Scenario"), u"sample_mp_duel");
}

// A row made only by the sample's row screen (no controls of its own).
class ScreenRow : public UISlotInfo {
 public:
  using UISlotInfo::UISlotInfo;
  // These overrides do nothing and give fixed answers, since the test asks only which controls the
  // screen file made.
  void kickPlayer(const kvString&, const kvString&) override {}
  void requestPosition(int32_t) override {}
  void requestRace(int32_t, const kvString&) override {}
  bool requestStatus(int32_t, int32_t) override { return false; }
  bool isHostView() override { return true; }
  bool isOwnSlot() override { return false; }
  bool isReady() override { return false; }
  int32_t getRemoteStatus() override { return kSlotStatusNone; }
  kvString getRemoteRace() override { return kvString(); }
  kvString getRemoteNick() override { return kvString(); }
};

TEST_F(HostPage, TheSamplesRowScreenMakesEveryControlARowLooksUp) {
  // Must exist before InitUI, because missing controls are reported while the row is being built.
  LogCapture log;
  auto* row = new ScreenRow(root, kvString(u"row"));
  kv::UICreator::Instance().InitUI(row, kvString(u"Data/GUI/Outgame/Multiplayer/UIStaging.lua:InitUISlot"));
  EXPECT_TRUE(row->IsBuilt()) << kvString(log.Text()).ToUtf8();
  EXPECT_EQ(log.Text().find(u"control not found"), std::u16string::npos);
  row->Destroy();
}

}  // namespace
}  // namespace test
