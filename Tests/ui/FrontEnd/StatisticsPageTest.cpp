// The statistics page over a battle of the scenario "test", built from the sample's page screen:
// the mission page's rows (objectives by state, medals, grade, destroyed and lost), its total and
// tabs, the time it shows, the page id; the multiplayer tables' order, marks, names and shades;
// and a fill while the logic thread holds the data lock in its ticks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/Process/LogicProcess.h"
#include "app/Process/hrxProcess.h"
#include "logic/Core/RuleFlags.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/FrontEnd/StatisticsBattle.h"
#include "ui/FrontEnd/LogicPause.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;
using test::StatisticsBattle;

// Slot 0 is the player of nearly every test and slot 1 the enemy, so Kill(1, ..., 0) is a kill for
// the player and Kill(0, ..., 1) a loss.
const std::vector<StatisticsBattle::Slot> kDuel = {{0, "allies", "human"}, {1, "axis", "human"}};

// Objectives 1 to 5 in the states 1, 2, 3, 0 and 4 (the first worth 150 when completed) and 6
// without any state.
const char* kObjectives =
    "<item id=\"1\" type=\"main\"><name>SAMPLE_MISSION_TAKE_CROSSROADS</name><points>150</points></item>"
    "<item id=\"2\" type=\"addition\" name=\"SAMPLE_MISSION_KEEP_THE_TANKS\" points=\"70\"/>"
    "<item id=\"3\" type=\"main\" name=\"OPEN_ONE\" points=\"80\"/>"
    "<item id=\"4\" type=\"main\" name=\"STATE_ZERO\"/><item id=\"5\" type=\"main\" name=\"STATE_FOUR\"/>"
    "<item id=\"6\" type=\"main\" name=\"NO_STATE\"/>";

// Flattens the page's windows into strings, so that one comparison covers a list's content, its
// order and its spacers together.
class StatisticsPageTest : public StatisticsBattle {
 protected:
  // The state for an id sits at index id - 1: objective 4 gets state 0 and objective 5 gets state
  // 4. Objective 6 is left out on purpose, so that "state 0" and "no state at all" are two
  // separate cases.
  void SetObjectives() {
    const int32_t states[] = {1, 2, 3, 0, 4};
    for (int32_t id = 1; id <= 5; ++id) SetObjective(id, states[id - 1]);
  }
  // The rows of the objective list: "-" for a spacer, else "<text>=<points>".
  static std::vector<std::string> Rows(UIInfoPageStatistics* page) {
    std::vector<std::string> rows;
    for (kv::XWin* row : Children(page, u"ObjectiveList")) {
      const kvString points = Text(row, u"lbPoints");
      rows.push_back(points == u"<none>" ? "-" : kvString(Text(row, u"lbText") + u"=" + points).ToUtf8());
    }
    return rows;
  }
  // The index counts spacers too, the same way as the list from Rows, and an index past the end
  // gives null. In the won campaign mission below, row 6 is "Enemy units destroyed" and row 7 "Own
  // units lost".
  static kv::XWin* Row(UIInfoPageStatistics* page, size_t index) {
    const std::vector<kv::XWin*> rows = Children(page, u"ObjectiveList");
    return index < rows.size() ? rows[index] : nullptr;
  }
  static kvString Cell(kv::XWin* tab, int32_t column, const char16_t* unitClass) {
    kv::XWin* columns = tab != nullptr ? tab->FindChildByName(kvString(u"columnStorage"), false) : nullptr;
    if (columns == nullptr || columns->GetChildren().size() <= static_cast<size_t>(column)) return u"<none>";
    auto it = columns->GetChildren().begin();
    std::advance(it, column);
    return Text((*it)->FindChildByName(kvString(unitClass), false), u"lbText");
  }
  // Null means that the tab was never built, which is how the tests prove that a page has no
  // campaign tab.
  kv::XWin* Tab(UIInfoPageStatistics* page, const char16_t* name) {
    return page->FindChildByName(kvString::Format(u"SubPage_%s", name), false);
  }
};

// States 1, 2 and 3 give a row; state 0, state 4 and an objective without a state give none.
// Objectives 2 and 3 are worth 70 and 80, but their rows show 0 because only state 1 pays out.
TEST_F(StatisticsPageTest, ObjectivesShowByStateAndOnlyACompletedOneEarnsItsPoints) {
  StartBattle(kDuel, 0, kObjectives);
  SetObjectives();
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeSingle, true);
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"-", "Take the crossroads=150",
                                                    "Hold the crossroads until the timer runs out=0", "OPEN_ONE=0",
                                                    "-"}));
  // 150 from objective 1 alone; the unearned 70 and 80 must not leak into the total.
  EXPECT_EQ(page->GetMissionPoints(), 150);
  // Mode 1: the "Mission" tab at once, no buttons.
  EXPECT_EQ(page->FindChildByName(kvString(u"buttonsPlace"), false), nullptr);
  EXPECT_EQ(page->FindChildByName(kvString(u"btn_Mission"), false), nullptr);
  // Must stop the test on failure, because the next lines dereference the tab.
  ASSERT_NE(Tab(page, u"Mission"), nullptr);
  EXPECT_EQ(page->GetCurrentTab(), Tab(page, u"Mission")->GetId());
  EXPECT_TRUE(Tab(page, u"Mission")->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(Tab(page, u"Campaign"), nullptr);
  // A single mission still counts its points, as checked above, but hides the label of the total.
  EXPECT_FALSE(Shown(page, u"lbTotalPoints"));
  EXPECT_FALSE(Shown(page, u"StatisticsFooterBk")) << "final";
}

// Covers each source of points at once. The groups come in a fixed order with a spacer between
// them: objectives, then medals and grade, then destroyed and lost.
TEST_F(StatisticsPageTest, AWonCampaignMissionAddsMedalsGradeDestroyedAndLostRowsAndTheTotal) {
  StartBattle(kDuel, 0, kObjectives);
  SetObjective(1, 1);
  // Rating 2 becomes the row "Very good" with 30 points.
  Stats().setMissionRating(2);
  Kill(1, u"StatsTest Tank", 0);      // 10 points for the player
  Kill(0, u"StatsTest Rifleman", 1);  // -5 points for the player
  Deploy(0, u"StatsTest Rifleman", 3);
  // The second medal has no row in the expected list and adds no points: a name the data doesn't
  // know is passed over, and the known one still counts 40.
  const std::vector<kvString> medals = {u"MEDAL_ONE", u"MEDAL_UNKNOWN"};
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeCampaignMission, true, true, false, 0, &medals);
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"-", "Take the crossroads=150", "-", "Crossroads Cross=40",
                                                    "Very good=30", "-", "Enemy units destroyed=10",
                                                    "Own units lost=-5", "-"}));
  // 150 for the objective + 40 for the medal + 30 for the grade + 10 for the tank - 5 for the
  // rifleman = 225.
  EXPECT_EQ(page->GetMissionPoints(), 225);
  EXPECT_TRUE(Shown(page, u"lbTotalPointsTitle"));
  EXPECT_TRUE(Shown(page, u"lbTotalPoints"));
  EXPECT_EQ(Text(page, u"lbTotalPoints"), u" 225");
  // Negative points in red, the rest in the layout's colour.
  EXPECT_EQ(Row(page, 7)->FindChildByName(kvString(u"lbPoints"), false)->GetColour() & 0xFFFFFFu, 0x971414u);
  // The mask drops the top byte, so the comparison is about red, green and blue only and the alpha
  // can't disturb it.
  EXPECT_NE(Row(page, 6)->FindChildByName(kvString(u"lbPoints"), false)->GetColour() & 0xFFFFFFu, 0x971414u);
  EXPECT_EQ(page->GetRecord().rating, 2);
  // The counts are keyed by the unit class's id, here 2 for the tank and 1 for the rifleman. at()
  // throws on a missing key, so a unit that was never counted fails the test.
  EXPECT_EQ(page->GetRecord().killed.at(2), 1);
  EXPECT_EQ(page->GetRecord().lost.at(1), 1);
  EXPECT_EQ(page->GetRecord().deployed.at(1), 3);
  // Both tabs with their buttons; "Mission" shown and its button disabled. The "Campaign" cells
  // add the stored totals to the mission's own counts.
  ASSERT_NE(Tab(page, u"Mission"), nullptr);
  ASSERT_NE(Tab(page, u"Campaign"), nullptr);
  kv::XWin* missionButton = page->FindChildByName(kvString(u"btn_Mission"), false);
  kv::XWin* campaignButton = page->FindChildByName(kvString(u"btn_Campaign"), false);
  ASSERT_TRUE(missionButton != nullptr && campaignButton != nullptr);
  EXPECT_TRUE(missionButton->HasFlag(kv::XWin::kDisabled));
  EXPECT_FALSE(campaignButton->HasFlag(kv::XWin::kDisabled));
  EXPECT_EQ(page->GetCurrentTab(), Tab(page, u"Mission")->GetId());
  // Column 1 holds the destroyed units and column 2 the lost ones; the title cells checked below
  // confirm that order.
  EXPECT_EQ(Cell(Tab(page, u"Mission"), 1, u"TANKS"), u"1");
  EXPECT_EQ(Cell(Tab(page, u"Mission"), 2, u"INFANTRY"), u"1");
  EXPECT_EQ(Cell(Tab(page, u"Mission"), 1, u"TitleCell"), u"Destroyed");
  EXPECT_EQ(Cell(Tab(page, u"Mission"), 2, u"TitleCell"), u"Lost");
  // The stored totals of the campaign live in the profile's tree. Three earlier kills are added
  // for class 2 after the page was made, so they can't have been part of its first fill.
  kv::kvDMNode* killed = profile.GetWorkingTree()->GetNode(u"settings/campaigns/allies/progress/statistics/total/killed");
  ASSERT_NE(killed, nullptr);
  kv::kvDMNode* tanks = killed->AddChild(new kv::kvDMNode(u"killed"));
  tanks->SetAttribute(u"id", u"2");
  tanks->setValue(Variant::fromInt(3));
  // The cells are computed during a fill, so the new total shows only after this call: 3 stored +
  // 1 from this mission = 4 on the campaign tab, while the mission tab stays at 1.
  page->UpdatePage();
  EXPECT_EQ(Cell(Tab(page, u"Campaign"), 1, u"TANKS"), u"4");
  EXPECT_EQ(Cell(Tab(page, u"Mission"), 1, u"TANKS"), u"1");

  // A click on "Campaign" fades its page in and the mission's out, and swaps the buttons.
  kv::kvEventManager::Instance()->PostEventByName(
      kvString::Format(u"%s.%s", campaignButton->GetEventerName().c_str(), u"OnClick"), campaignButton->GetEventerId(),
      nullptr, 0);
  // Posting only queues the click. Without this call the page's handler would not have run and the
  // old tab would still be current.
  kv::kvEventManager::Instance()->ProcessQueue(page->GetEventQueue());
  // The current tab and the buttons change as soon as the click is handled; they don't wait for
  // the fade to finish.
  EXPECT_EQ(page->GetCurrentTab(), Tab(page, u"Campaign")->GetId());
  EXPECT_TRUE(campaignButton->HasFlag(kv::XWin::kDisabled));
  EXPECT_FALSE(missionButton->HasFlag(kv::XWin::kDisabled));
  ASSERT_NE(Tab(page, u"Campaign")->GetEffect(), nullptr);
  ASSERT_NE(Tab(page, u"Mission")->GetEffect(), nullptr);
  // No frame runs in this test, so it compares the values the fades are heading for, 1 for the
  // page coming in and 0 for the one going out, not how far they have got.
  EXPECT_EQ(Tab(page, u"Campaign")->GetEffect()->GetEnd(), 1.0f);
  EXPECT_EQ(Tab(page, u"Mission")->GetEffect()->GetEnd(), 0.0f);
  EXPECT_TRUE(Tab(page, u"Mission")->HasFlag(kv::XWin::kVisible)) << "faded out, still shown";
}

// The kill, the medal and the rating are set up although none of them may show: a loss must
// suppress those rows and their points, not merely find nothing to list.
TEST_F(StatisticsPageTest, ALostCampaignMissionShowsItsObjectivesAloneInTheSingleLayout) {
  StartBattle(kDuel, 0, kObjectives);
  SetObjective(1, 2);
  Stats().setMissionRating(1);
  Kill(1, u"StatsTest Tank", 0);
  const std::vector<kvString> medals = {u"MEDAL_ONE"};
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeCampaignMission, true, false, false, 0, &medals);
  // State 2 shows the objective with 0 points, so the objective's 150 are missing from the total
  // too.
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"-", "Take the crossroads=0", "-"}));
  EXPECT_EQ(page->GetMissionPoints(), 0);
  EXPECT_FALSE(Shown(page, u"lbTotalPoints"));
  // Row 1 is the objective, since row 0 is a spacer. The item's width tells which of the layouts
  // the row was built from.
  const kv::XRect& single = Row(page, 1)->GetRect();
  EXPECT_EQ(single.right - single.left, 260) << "the single mission's item";
  EXPECT_NE(Tab(page, u"Campaign"), nullptr) << "a final campaign mission keeps the campaign's tab";
}

// 0 and 5 are the nearest values on either side of the valid range of 1 to 4.
TEST_F(StatisticsPageTest, ARatingOutsideOneToFourAddsNoGradeRowAndNoPoints) {
  for (int32_t rating : {0, 5}) {
    SCOPED_TRACE(rating);
    // No objectives are passed, so the list starts directly with the destroyed and lost rows. Both
    // of these appear even when a count is zero.
    StartBattle(kDuel, 0);
    Stats().setMissionRating(rating);
    Kill(1, u"StatsTest Tank", 0);
    UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeCampaignMission, true);
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"-", "Enemy units destroyed=10", "Own units lost=0", "-"}));
    EXPECT_EQ(page->GetMissionPoints(), 10);
    // Each round builds its own battle, so the old one is taken down by hand: first the page, then
    // "current", and the client last, after the things that refer to it.
    page->Destroy();
    current.reset();
    client->Destroy();
  }
}

// The page has two sources for its time: the running battle while it isn't final, and the time
// handed to it once it is.
TEST_F(StatisticsPageTest, DuringTheBattleThePageShowsTheBattlesTimeAfterItTheHandedOverTime) {
  StartBattle(kDuel, 0);
  auto* game = new test::StatisticsGame();
  game->Params().difficulty = 2;
  // Setting the target doesn't move the clock; the tick does. The assertion after it makes sure
  // that the battle has really reached 62 seconds before a page reads it.
  client->GetCombat()->SetTargetTime(62000);
  client->GetCombat()->Tick();
  ASSERT_EQ(State().GetTime(), 62000);
  // The 5000 handed over here must be ignored: the label shows the battle's 62000 ms, which is 1
  // minute and 2 seconds.
  UIInfoPageStatistics* during = MakePage(UIInfoPageStatistics::kModeSingle, false, true, false, 5000);
  EXPECT_EQ(Text(during, u"lbTime"), u" 01 min. 02 s.");
  EXPECT_TRUE(Shown(during, u"StatisticsFooterBk"));
  EXPECT_EQ(Text(during, u"lb_Mission_Name"), u"Sample field (Hard)");
  // 3723000 ms = 3600 s + 120 s + 3 s, thus 1 hour, 2 minutes and 3 seconds. The battle's own
  // clock still stands at 62000, so the label can only come from the argument.
  UIInfoPageStatistics* after = MakePage(UIInfoPageStatistics::kModeSingle, true, true, false, 3723000);
  EXPECT_EQ(Text(after, u"lbTime"), u" 01 h. 02 min. 03 s.");
  // A tutorial's caption carries no difficulty, nor does a multiplayer page's.
  game->m_ruleFlags |= logic::kRuleTutorial;
  // The caption is made anew on each fill, so a changed rule flag needs an update to show.
  after->UpdatePage();
  EXPECT_EQ(Text(after, u"lb_Mission_Name"), u"Sample field");
  // Cleared again so that the missing difficulty on the next page can only come from its
  // multiplayer mode.
  game->m_ruleFlags &= ~logic::kRuleTutorial;
  UIInfoPageStatistics* tables = MakePage(UIInfoPageStatistics::kModeMultiplayer, true);
  EXPECT_EQ(Text(tables, u"lb_Mission_Name"), u"Sample field");
}

// The id is shared by all pages, and the last one made sets it. Destroying the older page here
// resets it to -1 although the second page still exists, so -1 doesn't prove that no page is open.
TEST_F(StatisticsPageTest, ThePageIdNamesTheNewestPageUntilAnyPageGoes) {
  StartBattle(kDuel, 0);
  UIInfoPageStatistics* first = MakePage(UIInfoPageStatistics::kModeSingle, true);
  EXPECT_EQ(UIInfoPageStatistics::GetCurrentId(), first->GetId());
  UIInfoPageStatistics* second = MakePage(UIInfoPageStatistics::kModeSingle, true);
  EXPECT_EQ(UIInfoPageStatistics::GetCurrentId(), second->GetId());
  first->Destroy();
  EXPECT_EQ(UIInfoPageStatistics::GetCurrentId(), -1);
}

// AddStatisticsPage needs a current client, a record and a local combatant. Each is taken away in
// turn, and the list of page ids must stay empty until all three are there.
TEST_F(StatisticsPageTest, WithoutAGameClientThePageStaysUnfilledAndTheBriefingMakesNone) {
  StartBattle(kDuel, 0, kObjectives);
  SetObjective(1, 1);
  std::vector<int32_t> pages;
  app::GameStatusRecord record;
  record.gameTime = 4000;
  {
    // Hides the client only inside this block; after it the fixture's client is current again, so
    // the next call fails for the missing record alone.
    logic::CurrentGameClientScope none(nullptr);
    UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeSingle, true);
    // The page itself is still made without a client; only its content is left out.
    EXPECT_TRUE(Children(page, u"ObjectiveList").empty());
    AddStatisticsPage(root, pages, &record);
    EXPECT_TRUE(pages.empty());
  }
  AddStatisticsPage(root, pages, nullptr);
  EXPECT_TRUE(pages.empty());
  client->SetLocalCombatantID(-1);
  AddStatisticsPage(root, pages, &record);
  EXPECT_TRUE(pages.empty()) << "the client plays no combatant";
  // With the client and its combatant: a page of the current game's kind (no game: a single
  // mission) with the record's time.
  client->SetLocalCombatantID(0);
  AddStatisticsPage(root, pages, &record);
  ASSERT_EQ(pages.size(), 1u);
  // The list holds window ids, not pointers, so the page has to be looked up again.
  auto* made = dynamic_cast<UIInfoPageStatistics*>(kv::XWin::FindById(pages[0]));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetMode(), UIInfoPageStatistics::kModeSingle);
  // The record's gameTime arrives as the page's missionTime, in the same unit.
  EXPECT_EQ(made->GetRecord().missionTime, 4000);
  EXPECT_FALSE(made->HasFlag(kv::XWin::kVisible)) << "made hidden";
}

// ---- the multiplayer tables ----

class StatisticsTablesTest : public StatisticsPageTest {
 protected:
  // The rows of a table: "title", "-" for a spacer, else "<name>" with "*" for the win mark, "+"
  // for the medal marker and "#" for the dark shade.
  static std::vector<std::string> Table(UIInfoPageStatistics* page, const char16_t* table) {
    std::vector<std::string> rows;
    // A missing table or storage gives an empty list, which can't match an expected one because
    // those start with "title".
    kv::XWin* window = page->FindChildByName(kvString(table), false);
    kv::XWin* storage = window != nullptr ? window->FindChildByName(kvString(u"RowStorage"), false) : nullptr;
    if (storage == nullptr) return rows;
    for (kv::XWin* row : storage->GetChildren()) {
      kv::XWin* icon = row->FindChildByName(kvString(u"IconCell"), false);
      // Tested before the icon: a title row without an icon cell would otherwise be taken for a
      // spacer.
      if (row->FindChildByName(kvString(u"TitleName"), false) != nullptr) {
        rows.push_back("title");
        continue;
      }
      if (icon == nullptr) {
        rows.push_back("-");
        continue;
      }
      std::string text = Text(icon, u"lbText").ToUtf8();
      if (Shown(icon, u"sprWin")) text += "*";
      // The marker's window alone proves nothing; only a sprite with a named layer, that is with a
      // picture, counts as a medal.
      auto* marker = dynamic_cast<kv::XSprite*>(row->FindChildByName(kvString(u"MarkerIcon"), false));
      if (marker != nullptr && marker->GetSprite().FirstNamedLayer() != nullptr) text += "+";
      if (Shown(icon, u"sprDark")) text += "#";
      rows.push_back(text);
    }
    return rows;
  }
  // Slot 0 gets team 0 and every other slot team 1. A test that wants an ally for the player must
  // call SetTeam again after this.
  void Start(const std::vector<Slot>& slots) {
    StartBattle(slots, 0);
    for (const Slot& slot : slots) SetTeam(slot.id, slot.id == 0 ? 0 : 1);
    game = new test::StatisticsGame();
  }
  // Null until Start makes the game. The tests reach the nicks and modes through it, and they must
  // set them before the page is made.
  test::StatisticsGame* game = nullptr;
};

// The winner's section comes first even though the local player is on the losing side.
TEST_F(StatisticsTablesTest, TheOpponentsWinListsThemFirstWithTheMedalThenTheLocalPlayer) {
  Start(kDuel);
  MarkWinner(1);
  // The nick replaces the number of slot 1, but that slot still counts as a human, so the other
  // one is "Player 1" and not plain "Player".
  game->Params().nicks[1] = u"Rival";
  Deploy(1, u"StatsTest Tank", 2);
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeMultiplayer, true);
  // Two humans: the one without a nick is numbered.
  EXPECT_EQ(Table(page, u"Killed"), (std::vector<std::string>{"title", "Rival*+", "-", "Player 1"}));
  EXPECT_EQ(Table(page, u"Deployed"), (std::vector<std::string>{"title", "Rival*", "-", "Player 1"}))
      << "the marker is the killed table's";
  kv::XWin* rows = page->FindChildByName(kvString(u"Deployed"), false)->FindChildByName(kvString(u"RowStorage"), false);
  // The row after the title is Rival's, and its tank cell shows the two tanks deployed above.
  EXPECT_EQ(Text((*std::next(rows->GetChildren().begin()))->FindChildByName(kvString(u"TANKS"), false), u"lbText"), u"2");
}

TEST_F(StatisticsTablesTest, DuringTheBattleTheOwnTeamLeadsWithoutMarks) {
  Start({{0, "allies", "human"}, {1, "axis", "human"}, {2, "allies", "human"}});
  // Start has put slot 2 into the enemy's team; this moves it next to the player.
  SetTeam(2, 0);
  // A winner is marked on purpose: as long as the page isn't final, the mark must change neither
  // the order nor the rows.
  MarkWinner(1);
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeMultiplayer, false);
  // The numbers follow the order of the rows, not the slot ids: slot 2 stands second and is
  // "Player 2", while slot 1 in the enemy's section is "Player 3".
  EXPECT_EQ(Table(page, u"Killed"),
            (std::vector<std::string>{"title", "Player 1", "Player 2#", "-", "Player 3#"}));
}

TEST_F(StatisticsTablesTest, NamesAreNicksOrNumberedOnlyWhenThereAreSeveralOfTheKind) {
  struct Case {
    std::vector<std::pair<int32_t, const char16_t*>> modes;
    std::vector<std::string> rows;
  };
  // Humans and computers are counted apart. Two of a kind get numbers; one human against one
  // computer needs none, hence plain "Player" and "Computer".
  for (const Case& c : {Case{{}, {"title", "Player 1", "-", "Player 2"}},
                        Case{{{1, u"ai"}}, {"title", "Player", "-", "Computer"}},
                        Case{{{0, u"ai"}, {1, u"ai"}}, {"title", "Computer 1", "-", "Computer 2"}}}) {
    Start(kDuel);
    // The mode from the game's parameters overrides the slot's own "human" when the name is
    // chosen.
    for (const auto& [id, mode] : c.modes) game->Params().modes[id] = mode;
    // With the last argument true the page isn't ranked: no winner is marked, yet there is no
    // empty section after the title as in the ranked page below.
    UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeMultiplayer, true, true, true);
    EXPECT_EQ(Table(page, u"Killed"), c.rows);
    page->Destroy();
    // Start makes a new game each round, so the old one has to go along with the page and the
    // client.
    game->Destroy();
    current.reset();
    client->Destroy();
  }
}

// A slot drops out for either of two reasons: slot 2 because its own mode is "ai", slot 3 because
// the parameters make it neutral. Neither uses up a number.
TEST_F(StatisticsTablesTest, NeutralAndNonHumanSlotsHaveNoRow) {
  Start({{0, "allies", "human"}, {1, "axis", "human"}, {2, "axis", "ai"}, {3, "axis", "human"}});
  game->Params().modes[3] = u"neutral";
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeMultiplayer, false);
  EXPECT_EQ(Table(page, u"Killed"), (std::vector<std::string>{"title", "Player 1", "-", "Player 2"}));
}

// The winners' section is still closed by its spacer when nobody won, which is why a spacer
// follows the title directly.
TEST_F(StatisticsTablesTest, AFinalRankedPageWithoutAWinnerHasAnEmptyFirstSection) {
  Start(kDuel);
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeMultiplayer, true);
  EXPECT_EQ(Table(page, u"Killed"), (std::vector<std::string>{"title", "-", "Player 1#", "-", "Player 2#"}));
}

// Slots 1 and 2 share team 1, so marking slot 2 gives both of them the win mark and the medal.
TEST_F(StatisticsTablesTest, RowsAlternateByTheStoragesChildCountSoASpacerShiftsThePattern) {
  Start({{0, "allies", "human"}, {1, "axis", "human"}, {2, "axis", "human"}});
  MarkWinner(2);
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeMultiplayer, true);
  // A row is dark when the storage already holds an even number of children. The title makes it 1,
  // so Player 1 is light; at 2 Player 2 is dark; the spacer is the fourth child, so Player 3 is
  // added at 4 and is dark too.
  EXPECT_EQ(Table(page, u"Killed"), (std::vector<std::string>{"title", "Player 1*+", "Player 2*+#", "-", "Player 3#"}));
}

// ---- the logic thread ----

// A logic process whose ticks work a while and then take the data lock: a page that took the lock
// first would find the thread inside its tick, waiting for that lock, and never parked.
class LockingLogic : public kv::SubsystemImpl<LockingLogic>, public app::LogicProcess {
 public:
  // Takes over the type name of LogicProcess, so that a lookup of the logic process by that name
  // finds this one.
  static constexpr const char* kTypeName = app::LogicProcess::kTypeName;
  class Process : public hrxProcess {
   public:
    void Tick() override {
      // The sleep lies outside the lock, so the thread is often in the middle of a tick without
      // holding the lock yet.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (kv::kvDataManager* data = kv::kvDataManager::Instance()) {
        kv::kvDataManager::DataLockGuard hold(*data);
        // Counted under the lock, so a higher count proves that a tick got through and wasn't just
        // begun.
        ticks.fetch_add(1);
      }
    }
    // Atomic because the test reads it while the logic thread writes.
    std::atomic<int64_t> ticks{0};
  };
  hrxProcess& GetProcess() override { return process; }
  Process process;
};

TEST_F(StatisticsPageTest, APageFillsAtOnceWhileTheLogicThreadWaitsForTheDataLockInItsTicks) {
  StartBattle(kDuel, 0, kObjectives);
  SetObjective(1, 1);
  auto* logic = static_cast<LockingLogic*>(kv::SubsystemRegistry::RegisterSubsystem(new LockingLogic()));
  // The thread ends and the registry forgets the process whatever the test's outcome.
  struct Running {
    // A failed ASSERT leaves the test body at once, so the cleanup sits in a destructor. The
    // thread must stop first: its process is a member of the subsystem that the registry then lets
    // go.
    ~Running() {
      process.Stop();
      kv::SubsystemRegistry::DeactivateAll();
    }
    hrxProcess& process;
  } running{logic->process};
  ASSERT_TRUE(logic->process.Start(0));
  while (logic->process.ticks.load() < 3) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  // Repeated so that the pause meets the thread at different points of its tick: asleep, about to
  // take the lock, or holding it.
  for (int i = 0; i < 20; ++i) {
    LogicPause pause;
    ASSERT_TRUE(pause.Parked());
    const int64_t before = logic->process.ticks.load();
    // 3 ms is longer than the 2 ms a tick sleeps, so a thread that was still running would most
    // likely raise the count in this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(logic->process.ticks.load(), before) << "parked for the whole scope";
  }
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeSingle, false);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // All twenty pauses and the page's fill together must take less than a single pause's full wait,
  // so not one of them can have run into the timeout.
  EXPECT_LT(seconds, LogicPause::kWaitMs / 1000.0) << "no wait for a park that cannot come";
  // A spacer, the one objective with a state, and a closing spacer.
  EXPECT_EQ(Rows(page).size(), 3u);
  // The page must release the thread after its fill; the loop below ends only when another tick
  // has gone through.
  const int64_t after = logic->process.ticks.load();
  while (logic->process.ticks.load() == after) std::this_thread::yield();  // let go again
}

}  // namespace
