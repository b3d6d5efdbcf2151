// The leaderboard against the service hub: the pages a move asks for (at most three, only the
// missing neighbours of the new current page), stale pages dropped, the last page from the
// totals, a nick's page and row, replies to older requests ignored and row names read safely.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "online/Statistics/gsStatLeaderboard.h"
#include "tests/online/Statistics/StatHubFixture.h"

namespace {

using gs::StatLeaderboard;
using Query = StatLeaderboard::LeaderboardQuery;

class Leaderboard : public test::StatHubFixture {
 protected:
  // A ranking of `count` players named "P<place>".
  void Ranking(int32_t count) {
    std::vector<platform::gamespy::ServiceHub::StatLeaderRow> rows;
    for (int32_t i = 0; i < count; ++i) rows.push_back({1000 + i, "P" + std::to_string(i), 0.5f * i, {i % 7, 2, 3}});
    hub.SetStatLeaderboard(rows);
  }
  StatLeaderboard& Board() { return service->GetLeaderboard(); }
  int32_t Requests() const { return hub.StatRequests("/action/get_leaderboard2"); }
  // The pages the last request asked for: start page and count.
  std::pair<int32_t, int32_t> Asked() const {
    auto form = hub.LastStatForm("/action/get_leaderboard2");
    return {std::stoi(form["start_page"]), std::stoi(form["page_count"])};
  }
  // Waits for the reply of the request under way; the clock moves on for the next one.
  void Answered() {
    ASSERT_TRUE(PumpUntil([&] { return Board().GetState() != 1; }));
    now += 1.0;
  }
  std::set<int32_t> Pages() {
    std::set<int32_t> pages;
    for (const auto& [number, page] : Board().GetPages()) pages.insert(number);
    return pages;
  }
};

TEST_F(Leaderboard, AMoveFetchesOnlyTheMissingNeighboursAndDropsStalePages) {
  Ranking(100);
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  StatLeaderboard& board = Board();
  ASSERT_TRUE(board.Request(Query()));
  EXPECT_EQ(board.GetState(), 1);
  Answered();
  EXPECT_EQ(Asked(), std::make_pair(0, 2));
  auto form = hub.LastStatForm("/action/get_leaderboard2");
  EXPECT_EQ(form.count("SessionID"), 0u) << "the leaderboard needs no login";
  EXPECT_EQ(form["sortby"], "skill");
  EXPECT_EQ(form["page_size"], "15");
  EXPECT_EQ(form["ts"], "1000.000000");
  EXPECT_EQ(board.GetState(), 3);
  EXPECT_EQ(Pages(), (std::set<int32_t>{0, 1}));
  ASSERT_NE(board.FindCurrentPage(), nullptr);
  EXPECT_EQ(board.FindCurrentPage()->rows.size(), 15u);
  EXPECT_EQ(board.GetTotalPositions(), 100u);

  board.NextPage();  // to 1: page 0 and 1 came together, 2 is missing
  Answered();
  EXPECT_EQ(Requests(), 2);
  EXPECT_EQ(Asked(), std::make_pair(2, 1));
  EXPECT_EQ(Pages(), (std::set<int32_t>{0, 1, 2}));

  board.PreviousPage();  // to 0: page 1 came with it, and nothing comes before page 0
  EXPECT_EQ(board.GetState(), 3) << "nothing sent";
  board.NextPage();
  EXPECT_EQ(board.GetState(), 1) << "page 2 is of another reply than page 1";
  Answered();
  EXPECT_EQ(Requests(), 3);

  board.NextPage();  // to 2: page 1 is of an older reply than page 2
  Answered();
  EXPECT_EQ(Requests(), 4);
  EXPECT_EQ(Asked(), std::make_pair(1, 3));
  EXPECT_EQ(Pages(), (std::set<int32_t>{1, 2, 3})) << "page 0 is stale";
  EXPECT_EQ(board.GetCurrentPage(), 2u);
  ASSERT_NE(board.FindCurrentPage(), nullptr);
  const gs::StatData::LeaderboardRecord* row = board.FindCurrentPage()->GetRow(3);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Nick, u"P33");
  EXPECT_EQ(row->ProfileID, 1033u);
  EXPECT_FLOAT_EQ(row->Skill, 16.5f);
  EXPECT_EQ(row->ArmyValues[0], 33 % 7);
  EXPECT_EQ(row->ArmyValues[2], 3);
  EXPECT_EQ(board.FindCurrentPage()->GetRow(15), nullptr);
  EXPECT_TRUE(board.HasNextPage());
  EXPECT_TRUE(board.HasPreviousPage());
}

TEST_F(Leaderboard, TheLastPageFollowsTheTotalPositions) {
  struct Case {
    int32_t total;
    uint32_t last;
    int32_t requests;  // the query's and the move's
  };
  // On page 1 of 30 positions page 2 is still asked for: a move knows the neighbours, not the end.
  for (const Case& c : {Case{30, 1, 2}, Case{31, 2, 2}, Case{0, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "total " << c.total);
    Ranking(c.total);
    const int32_t before = Requests();
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    ASSERT_TRUE(Board().Request(Query()));
    Answered();
    Board().LastPage();
    EXPECT_EQ(Board().GetCurrentPage(), c.last);
    if (Board().GetState() == 1) Answered();
    EXPECT_EQ(Requests() - before, c.requests);
    if (c.total == 31) {
      ASSERT_NE(Board().FindCurrentPage(), nullptr);
      EXPECT_TRUE(Board().FindCurrentPage()->last);
      EXPECT_FALSE(Board().HasNextPage());
    }
  }
}

TEST_F(Leaderboard, ASearchByNickGoesToThePlayersPageAndRow) {
  Ranking(100);
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  Query query;
  query.startPage = 3;
  query.pageCount = 3;
  query.nick = u"P67";
  query.sortColumn = 1;
  ASSERT_TRUE(Board().Request(query));
  Answered();
  auto form = hub.LastStatForm("/action/get_leaderboard2");
  EXPECT_EQ(form["nick"], "P67");
  EXPECT_EQ(form["sortby"], "ger");
  EXPECT_EQ(form["invert"], "0");
  EXPECT_EQ(form.count("filter"), 0u);
  EXPECT_EQ(Board().GetCurrentPage(), 4u);
  ASSERT_NE(Board().FindCurrentPage(), nullptr);
  EXPECT_EQ(Board().FindCurrentPage()->highlightedRow, 7);
  EXPECT_EQ(Board().FindCurrentPage()->GetRow(7)->Nick, u"P67");
  // Moving on shows the whole list: the search is not sent again, and the highlight goes.
  Board().NextPage();
  Answered();
  form = hub.LastStatForm("/action/get_leaderboard2");
  EXPECT_EQ(form.count("nick"), 0u);
  ASSERT_NE(Board().GetPages().find(4), Board().GetPages().end());
  EXPECT_EQ(Board().GetPages().at(4).highlightedRow, StatLeaderboard::kNoRow);
}

TEST_F(Leaderboard, TheHubSortsAndFiltersAndARefusedReplyFails) {
  hub.SeedStatLeaderboard(54);
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  struct Case {
    int32_t sortColumn;
    bool invert;
    const char16_t* filter;
    std::vector<std::u16string> first;  // the first rows
  };
  for (const Case& c : {Case{3, false, u"", {u"IronFox", u"IronWolf"}}, Case{3, true, u"", {u"StormTiger", u"StormEagle"}},
                        Case{4, false, u"", {u"GreyBear", u"GreyEagle"}}, Case{4, false, u"TIGER", {u"GreyTiger", u"IronTiger"}},
                        Case{0, false, u"", {u"IronWolf", u"RedWolf"}}}) {
    SCOPED_TRACE(testing::Message() << "column " << c.sortColumn << (c.invert ? " inverted" : ""));
    Query query;
    query.sortColumn = c.sortColumn;
    query.invert = c.invert;
    query.filter = c.filter;
    ASSERT_TRUE(Board().Request(query));
    Answered();
    ASSERT_NE(Board().FindCurrentPage(), nullptr);
    const StatLeaderboard::LeaderboardPage& page = *Board().FindCurrentPage();
    ASSERT_GE(page.rows.size(), c.first.size());
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(page.rows[i].Nick, c.first[i]) << i;
    if (c.sortColumn == 0) {
      for (size_t i = 1; i < page.rows.size(); ++i) EXPECT_LE(page.rows[i].ArmyValues[0], page.rows[i - 1].ArmyValues[0]);
    }
  }
  EXPECT_EQ(Board().GetTotalPositions(), 54u);
  // A refusal carries no page: the load fails rather than waiting for one.
  hub.RefuseStatRequests("/action/get_leaderboard2", 1);
  ASSERT_TRUE(Board().Request(Query()));
  Answered();
  EXPECT_EQ(Board().GetState(), 2);
  EXPECT_EQ(Board().FindCurrentPage(), nullptr);
}

TEST_F(Leaderboard, OnlyTheNewestRequestsReplyCounts) {
  Ranking(100);
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  Query first;
  first.pageCount = 1;
  Query second = first;
  second.startPage = 2;
  ASSERT_TRUE(Board().Request(first));
  now += 0.5;
  ASSERT_TRUE(Board().Request(second));
  ASSERT_TRUE(PumpUntil([&] { return Board().GetState() != 1; }));
  EXPECT_EQ(Pages(), (std::set<int32_t>{2})) << "the first reply filled nothing";
  EXPECT_EQ(Board().GetState(), 3);
}

// Below 16 s a float holds more than the six decimals the stamp is sent with; the reply still
// belongs to its request.
TEST_F(Leaderboard, AnEarlyStampStillMatchesItsReply) {
  Ranking(20);
  now = 3.1234567;
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  ASSERT_TRUE(Board().Request(Query()));
  Answered();
  EXPECT_EQ(Board().GetState(), 3);
  EXPECT_EQ(Pages(), (std::set<int32_t>{0, 1}));
}

TEST_F(Leaderboard, RowsAreTakenByTheIndexInTheirNamesWithinThePage) {
  answer = [](const platform::http::InProcessRequest&) {
    return platform::http::InProcessResponse{
        200, "text/xml",
        "<root><LastPage>1</LastPage><LastPos>2</LastPos><Pages><page0>"
        "<row1><Nick>B</Nick><USA>4</USA><tank>9</tank></row1><row9><Nick>Far</Nick></row9><r><Nick>Short</Nick></r>"
        "</page0><pg><row0/></pg></Pages></root>"};
  };
  std::lock_guard<std::recursive_mutex> lock(service->GetLock());
  ASSERT_TRUE(Board().Request(Query()));
  Answered();
  EXPECT_EQ(Board().GetState(), 3);
  EXPECT_EQ(Pages(), (std::set<int32_t>{0}));
  const StatLeaderboard::LeaderboardPage* page = Board().FindCurrentPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rows.size(), 3u);
  EXPECT_EQ(page->GetRow(0)->Nick, u"");
  EXPECT_EQ(page->GetRow(1)->Nick, u"B");
  EXPECT_EQ(page->GetRow(1)->ArmyValues[0], 4) << "army codes without case";
  EXPECT_EQ(page->GetRow(2)->Nick, u"") << "row 9 and a short name are skipped";
  EXPECT_TRUE(page->last);
  EXPECT_FALSE(Board().HasNextPage());
}

}  // namespace
