// The slots container on the test stage: layouts and separators, seating the host, moving
// players when the layout shrinks, the clients' requests, the full stage, the counts and the
// start condition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/Multiplayer/SeatingFixture.h"
#include "zorez/XWin/XComboBox.h"

namespace {

using test::SeatingFixture;

bool Shown(const kv::XWin* w) { return w != nullptr && w->HasFlag(kv::XWin::kVisible); }

// Per row: "v" shown, "t" top separator, "b" bottom separator, "s" shading.
std::string Look(const UISlotsContainer* c) {
  // Separators are reported only for a shown row, but shading for a hidden one as well. A hidden
  // second row thus reads "-s", and two teams of one read "vb vts - -s".
  std::string text;
  for (int32_t r = 0; r < 4; ++r) {
    const UISlotInfo* row = c->GetSlot(r);
    text += r > 0 ? " " : "";
    text += Shown(row) ? "v" : "-";
    text += Shown(row) && Shown(row->GetSeparatorTop()) ? "t" : "";
    text += Shown(row) && Shown(row->GetSeparatorBottom()) ? "b" : "";
    text += Shown(row->GetBackground()) ? "s" : "";
  }
  return text;
}

class SlotsContainerTest : public SeatingFixture {};

TEST_F(SlotsContainerTest, LayoutsShowTheirRowsAndTeamSeparators) {
  test::TestSlotsContainer* host = stage->Join("h", "Hosting");
  EXPECT_EQ(Look(host), "- -s - -s") << "four hidden rows, every second one shaded";
  struct Case {
    int32_t teams, perTeam;
    // The separators meet where the teams do: below row 0 and above row 1 for 2 x 1, below row 1
    // and above row 2 for 2 x 2. One container runs through the cases in order, so the repeated 2
    // x 1 shows that the larger layout's rows and separators are taken back.
    const char* look;
  } cases[] = {{2, 1, "vb vts - -s"}, {2, 2, "v vbs vt vs"}, {2, 1, "vb vts - -s"}, {0, 0, "- -s - -s"}};
  for (const Case& c : cases) {
    host->setLayout(c.teams, c.perTeam);
    EXPECT_EQ(Look(host), c.look) << c.teams << " x " << c.perTeam;
  }
}

TEST_F(SlotsContainerTest, TheHostSitsInTheFirstFreeRowOrAtTheNextLayout) {
  test::TestSlotsContainer* host = stage->Join("h", "Hosting");
  // Row statuses can be set before there is a layout. Both rows of the coming 2 x 1 are taken this
  // way, one closed and one by a computer.
  ASSERT_TRUE(host->setRowStatus(0, 1));
  ASSERT_TRUE(host->setRowStatus(1, 2));
  host->setLayout(2, 1);
  EXPECT_TRUE(host->IsHostToBePlaced()) << "no free row";
  EXPECT_EQ(Seating("h"), "#1 #2");
  // The larger layout opens rows 2 and 3, and the waiting host takes the first free one, row 2.
  host->setLayout(2, 2);
  EXPECT_FALSE(host->IsHostToBePlaced());
  EXPECT_EQ(Seating("h"), "#1 #2 h -");
  stage->Settle();
  EXPECT_EQ(stage->PlayerKey("h", "Cbt"), "2");
}

TEST_F(SlotsContainerTest, AShrinkingLayoutMovesThePlayerOutsideIntoARowWithoutPlayer) {
  FourPlayers();
  ASSERT_EQ(Seating("h"), "h a b c");
  test::TestSlotsContainer* host = stage->Host();
  // Gives c a race known to the test, so that its arrival in row 1 can be checked after the move.
  ASSERT_TRUE(host->setRowRace(3, kv::kvString(u"ger")));
  stage->Leave("b");  // row 2 is free again
  stage->Leave("a");  // and row 1 gets a computer
  ASSERT_TRUE(host->setRowStatus(1, 4));
  ASSERT_EQ(Seating("h"), "h #4 - c");
  // Only rows 0 and 1 remain. c sits in row 3 and must move; row 2 is free but lies outside too,
  // and row 0 has the host, which leaves the computer's row.
  stage->SetLayout(2, 1);
  EXPECT_EQ(Seating("h"), "h c") << "into the computer's row, which takes status 0";
  EXPECT_EQ(host->GetSlot(1)->getRaceName(), u"ger") << "and the player's race";
  EXPECT_FALSE(host->GetSlot(3)->hasPlayer());
  // The host's own rows have already changed; Settle carries the keys to the stage and from there
  // to the client.
  stage->Settle();
  EXPECT_EQ(stage->PlayerKey("c", "Cbt"), "1");
  EXPECT_EQ(stage->GameKey("SlSt1"), "0");
  EXPECT_EQ(stage->GameKey("Race1"), "ger");
  EXPECT_EQ(Seating("c"), "h c") << "the client follows the keys";
}

TEST_F(SlotsContainerTest, AClientsRowRequestIsServedByTheHost) {
  stage->Join("h", "Hosting");
  stage->SetLayout(2, 2);
  stage->Join("a", "Nick_a");
  stage->Settle();
  test::TestSlotsContainer* host = stage->Host();
  test::TestSlotsContainer* a = stage->Copy("a");
  ASSERT_TRUE(host->setRowStatus(2, 1));
  ASSERT_TRUE(host->setRowStatus(3, 2));
  stage->Settle();
  ASSERT_EQ(Seating("a"), "h a #1 #2");
  // Row 2 is closed, row 3 a computer's, and 7 and -1 lie outside the four rows.
  for (int32_t row : {2, 3, 7, -1}) {
    SCOPED_TRACE(row);
    stage->sent.clear();
    // There is no row control for 7 or -1, so those numbers are asked for through row 1. The
    // argument is what counts, not the control used.
    Row("a", row < 0 || row > 3 ? 1 : row)->requestPosition(row);
    stage->Settle();
    EXPECT_EQ(Seating("h"), "h a #1 #2") << "closed, computer and outside rows are not had";
    for (const test::StageCommand& c : stage->sent) EXPECT_NE(c.command, "SW_OF");
  }
  ASSERT_TRUE(host->setRowStatus(3, 0));
  stage->Settle();
  Row("a", 3)->requestPosition(3);
  // The request is only queued at this point; the client does not move itself but waits for the
  // host's keys.
  EXPECT_EQ(stage->queue.back().command, "RCbt");
  stage->Settle();
  EXPECT_EQ(Seating("h"), "h - #1 a");
  EXPECT_EQ(Seating("a"), "h - #1 a");
  stage->sent.clear();
  // a now sits in row 3, so the offer below carries 3. The host can be the offered side like any
  // other player.
  a->movePlayer(kv::kvString(u"a"), 0, false);  // the host's row: an offer
  stage->Settle();
  // Guards the index: entry 0 is the request, entry 1 the offer.
  ASSERT_GE(stage->sent.size(), 2u);
  EXPECT_EQ(stage->sent[1].command, "SW_OF");
  EXPECT_EQ(stage->sent[1].to, "h");
  EXPECT_EQ(stage->sent[1].params, "3");
  EXPECT_EQ(Seating("h"), "h - #1 a") << "nothing moves before the answer";
}

TEST_F(SlotsContainerTest, CommandsActOnlyForTheirSender) {
  FourPlayers();
  test::TestSlotsContainer* host = stage->Host();
  // a sits in row 1. The first command names b's row, the second no row, and the third has text
  // after the number; none may change a race.
  host->onStageCommand(kv::kvString(u"a"), kv::kvString(u"RRace2"), kv::kvString(u"ger"));
  host->onStageCommand(kv::kvString(u"a"), kv::kvString(u"RRace"), kv::kvString(u"usa"));
  host->onStageCommand(kv::kvString(u"a"), kv::kvString(u"RRace1x"), kv::kvString(u"usa"));
  stage->Settle();
  EXPECT_EQ(stage->GameKey("Race2"), "usa") << "another player's race";
  EXPECT_EQ(stage->GameKey("Race1"), "ger");
  // The well-formed command for the sender's own row is the one that takes effect.
  host->onStageCommand(kv::kvString(u"a"), kv::kvString(u"RRace1"), kv::kvString(u"usa"));
  stage->Settle();
  EXPECT_EQ(stage->GameKey("Race1"), "usa");
  EXPECT_EQ(Row("a", 1)->GetRaceList()->GetSelected(), 0) << "the client's row shows the stage's race";
  // Nobody's commands, and an empty sender or command.
  stage->sent.clear();
  for (const char16_t* command : {u"RCbt", u"SW_ANS", u"SW_CAN", u"SW_FIN", u"RRace0", u"RSlSt0"})
    host->onStageCommand(kv::kvString(u"stranger"), kv::kvString(command), kv::kvString(u"0"));
  host->onStageCommand(kv::kvString(), kv::kvString(u"RCbt"), kv::kvString(u"0"));
  host->onStageCommand(kv::kvString(u"a"), kv::kvString(), kv::kvString(u"0"));
  // Even for its own row a client cannot have the status changed; a stays seated.
  host->onStageCommand(kv::kvString(u"a"), kv::kvString(u"RSlSt1"), kv::kvString(u"1"));
  stage->Settle();
  EXPECT_TRUE(stage->sent.empty());
  EXPECT_EQ(Seating("h"), "h a b c");
  EXPECT_TRUE(host->GetPending().empty());
}

TEST_F(SlotsContainerTest, AFifthPlayerIsRemovedAsTheRoomIsFull) {
  FourPlayers();
  stage->Join("e", "Nick_e");
  // A fatal check, since the next line reads entry 0.
  ASSERT_EQ(stage->kicks.size(), 1u);
  EXPECT_EQ(stage->kicks[0], "e $MSG_KICKED_THE_ROOM_IS_FULL");
  EXPECT_EQ(Seating("h"), "h a b c");
}

TEST_F(SlotsContainerTest, CountsArePublishedOncePerChangeTheFirstZeroIncluded) {
  test::TestSlotsContainer* host = stage->Join("h", "Hosting");
  ASSERT_TRUE(host->setRowStatus(0, 1));
  ASSERT_TRUE(host->setRowStatus(1, 1));
  EXPECT_EQ(host->publishedPlayers, (std::vector<int32_t>{0})) << "the first count, once";
  EXPECT_EQ(host->publishedMax, (std::vector<int32_t>{})) << "no layout: no rows to count";
  // Both rows of this layout are closed, so the host has no seat and both counts are 0. The
  // players' 0 is already out; the maximum's 0 is new and is published.
  host->setLayout(2, 1);
  EXPECT_EQ(host->publishedPlayers, (std::vector<int32_t>{0}));
  EXPECT_EQ(host->publishedMax, (std::vector<int32_t>{0}));
  // Rows 2 and 3 are added and the host takes row 2: one player, and four rows less two closed
  // give a maximum of 2.
  host->setLayout(2, 2);
  stage->Settle();
  EXPECT_EQ(host->publishedPlayers, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(host->publishedMax, (std::vector<int32_t>{0, 2}));
  ASSERT_TRUE(host->setRowStatus(3, 2));
  // The computer raises the players from 1 to 2. The second Settle shows that unchanged counts are
  // not sent again.
  stage->Settle();
  stage->Settle();
  EXPECT_EQ(host->publishedPlayers, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(host->publishedMax, (std::vector<int32_t>{0, 2})) << "a computer is no closed row";
  EXPECT_TRUE(stage->Copy("h") == host);
}

TEST_F(SlotsContainerTest, StartNeedsEveryRowTakenTwoTeamsAndTheBattleEntries) {
  FourPlayers();
  test::TestSlotsContainer* host = stage->Host();
  test::TestSlotsContainer* a = stage->Copy("a");
  for (int32_t r = 0; r < 4; ++r) {
    for (test::TestSlotsContainer* copy : {host, a}) {
      // Each copy judges the start by its own parameters, so both are filled and later spoiled
      // separately. The tests below remove entries to show that their presence matters.
      copy->params.combatants[r] = kv::kvString(u"id");
      copy->params.races[r] = kv::kvString(u"usa");
    }
  }
  EXPECT_TRUE(host->canStart());
  EXPECT_TRUE(a->canStart());
  host->params.races.erase(3);
  EXPECT_FALSE(host->canStart()) << "a participant's race missing";
  host->params.races[3] = kv::kvString(u"usa");
  a->params.combatants.erase(1);
  EXPECT_FALSE(a->canStart()) << "a seated player's combatant missing";
  stage->Leave("c");
  EXPECT_FALSE(host->canStart()) << "an open row";
  ASSERT_TRUE(host->setRowStatus(3, 1));
  EXPECT_TRUE(host->canStart()) << "closed counts as taken";
  // With row 2 closed, only h and a remain, in rows 0 and 1, which are one team in a 2 x 2 layout.
  stage->Leave("b");
  ASSERT_TRUE(host->setRowStatus(2, 1));
  EXPECT_FALSE(host->canStart()) << "one team only";
  // A computer in row 2 supplies the second team, but it needs a race entry as a player does.
  ASSERT_TRUE(host->setRowStatus(2, 2));
  host->params.races.erase(2);
  EXPECT_FALSE(host->canStart()) << "the computer's race";
  host->params.races[2] = kv::kvString(u"ger");
  EXPECT_TRUE(host->canStart());
}

TEST_F(SlotsContainerTest, ARefusedKeyLeavesTheRowAsItWas) {
  test::TestSlotsContainer* host = stage->Join("h", "Hosting");
  host->setLayout(2, 1);
  // With its keys refused the host must report failure and keep its rows: a change shown only
  // locally would part it from the clients.
  host->refuseKeys = true;
  EXPECT_FALSE(host->setRowStatus(1, 1));
  EXPECT_FALSE(host->setRowRace(1, kv::kvString(u"ger")));
  EXPECT_FALSE(host->movePlayer(kv::kvString(u"h"), 1, false));
  EXPECT_EQ(Seating("h"), "h -");
  EXPECT_FALSE(host->setRowStatus(4, 1));
  EXPECT_FALSE(host->setRowStatus(1, 5));
}

}  // namespace
