// The leaderboard page on the service hub's statistics face: the sample's page file, the test
// record of three armies and a made-up ranking of 54 players with Ann at place 50 (page 3, row 4),
// on the test's clock. The first load goes to the own nick's page (9 records there); paging,
// sorting by column (a second click reverses), the selection rule, the search by nick (the
// filter alone, sent as a form value whatever it holds), the rank names and number cells (none
// past the army's list or the picture), a failed or cancelled load back to the main page and a
// row's profile.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "platform/GameSpy/StatLeaderboardSeed.h"
#include "platform/Http/InProcessRoute.h"
#include "tests/ui/Multiplayer/InetProfilePagesFixture.h"
#include "ui/Multiplayer/UIInet_Leaderboard.h"
#include "ui/Multiplayer/UIInet_LeaderboardRow.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/Placeholder.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;
using platform::gamespy::ServiceHub;

constexpr const char* kPath = "/action/get_leaderboard2";
constexpr int32_t kSkill = 3, kUsa = 0;
constexpr int32_t kFirstPage = 0, kPreviousPage = 1, kNextPage = 2, kLastPage = 3;

class InetLeaderboardTest : public test::InetProfilePagesTest {
 protected:
  void SetUp() override {
    InetProfilePagesTest::SetUp();
    app::LoadLocalizationFile(kvString(u"data/local/english.txt"));
    std::vector<ServiceHub::StatLeaderRow> rows = platform::gamespy::SeededStatLeaderboard(53);
    // Ann: usa rank 4 (a general's, the first being 3), ger 1, rus 0 (the first general's).
    rows.insert(rows.begin() + 49, ServiceHub::StatLeaderRow{kAnnStats, "Ann", 700.0f, {4, 1, 0}});
    Services().SetStatLeaderboard(rows);
  }
  void TearDown() override {
    if (page != nullptr) page->Destroy();
    page = nullptr;
    InetProfilePagesTest::TearDown();
  }
  // The page, logged in as Ann, once its first load has ended.
  void Open() {
    ASSERT_TRUE(StatsLoggedIn());
    page = new UIInet_Leaderboard(scripts->root);
    ASSERT_NE(page->GetRowsList(), nullptr) << "the sample's page is complete";
    ASSERT_NE(Waiting(), nullptr) << "the first load waits";
    Loaded();
  }
  // Waits for the load under way; the clock moves on for the next request.
  void Loaded() {
    ASSERT_TRUE(RunUntil(*page, [&] { return Waiting() == nullptr; }));
    Pump(1);
    now += 1.0;
  }
  UIWaiting* Waiting() const {
    return dynamic_cast<UIWaiting*>(page->FindChildByName(kvString(UIInet_Leaderboard::kWaitName), true));
  }
  // The control's event, sent by the control, handled.
  void Raise(kv::XWinLua* control, const char16_t* event) {
    kv::kvEventManager::Instance()->PostEvent(control->GetEventId(kvString(event)), control->GetEventerId(), nullptr, 0);
    Pump(1);
  }
  void PageButton(int32_t index) {
    Raise(page->GetPageButton(index), u"OnClick");
    Loaded();
  }
  void Column(int32_t column) {
    Raise(page->GetColumnButton(column), u"OnClick");
    Loaded();
  }
  std::map<std::string, std::string> Form() { return Services().LastStatForm(kPath); }
  static kvString Positions(const char16_t* first, const char16_t* last) {
    return kv::FillPlaceholdersInOrder(app::Localize(kvString(u"INET_LEADERBOARD_POSITION")), {kvString(first), kvString(last)});
  }
  static kvString Text(kv::XWin* row, const char16_t* name) {
    auto* label = dynamic_cast<kv::XLabel*>(row->FindChildByName(kvString(name), false));
    return label != nullptr ? label->GetText() : kvString(u"<none>");
  }
  static bool Shown(kv::XWin* window) { return window->HasFlag(kv::XWin::kVisible); }
  static bool Enabled(kv::XWin* window) { return !window->HasFlag(kv::XWin::kDisabled); }
  static bool Pressed(kv::XButton* button) { return (button->GetState() & kv::XButton::kSelected) != 0; }
  int32_t Selected() const { return page->GetRowsList()->GetSelected(); }
  // The shown rows' nicks.
  std::vector<std::u16string> Nicks() const {
    std::vector<std::u16string> nicks;
    for (int32_t i = 0; i < UIInet_Leaderboard::kRows; ++i)
      if (Shown(page->GetRow(i))) nicks.push_back(page->GetRow(i)->GetNick());
    return nicks;
  }

  // A server's leaderboard reply in place of the hub's; every other request goes to the hub.
  void AnswerLeaderboardWith(std::string body) {
    platform::http::SetInProcessRoute(kStatHost, [this, body](const platform::http::InProcessRequest& request) {
      const std::string path = request.url.substr(request.url.find("/action/"));
      if (path == kPath) return platform::http::InProcessResponse{200, "text/xml", body};
      const ServiceHub::StatAnswer reply = Services().AnswerStatistics(path, request.body);
      return platform::http::InProcessResponse{reply.status, reply.contentType, reply.body};
    });
  }

  UIInet_Leaderboard* page = nullptr;
};

TEST_F(InetLeaderboardTest, TheFirstLoadShowsTheOwnPageOfNineRecordsFrom46To54AndHidesTheRest) {
  Open();
  auto form = Form();
  EXPECT_EQ(form["nick"], "Ann");
  EXPECT_EQ(form["sortby"], "skill");
  EXPECT_EQ(form["invert"], "0");
  EXPECT_EQ(form["start_page"], "0");
  EXPECT_EQ(form["page_count"], "2");
  EXPECT_EQ(form.count("filter"), 0u);
  EXPECT_EQ(page->GetPositionsLabel()->GetText(), Positions(u"46", u"54"));
  for (int32_t i = 0; i < UIInet_Leaderboard::kRows; ++i) EXPECT_EQ(Shown(page->GetRow(i)), i < 9) << "row " << i;
  EXPECT_EQ(Text(page->GetRow(0), u"txtPlace"), u"46");
  EXPECT_EQ(Text(page->GetRow(8), u"txtPlace"), u"54");
  EXPECT_EQ(page->GetRow(4)->GetNick(), u"Ann");
  EXPECT_EQ(Text(page->GetRow(4), u"txtSkill"), u"700");
  EXPECT_EQ(Selected(), 4) << "the player looked for";
  EXPECT_TRUE(Enabled(page->GetPageButton(kFirstPage)));
  EXPECT_TRUE(Enabled(page->GetPageButton(kPreviousPage)));
  EXPECT_FALSE(Enabled(page->GetPageButton(kNextPage))) << "the last page";
  EXPECT_FALSE(Enabled(page->GetPageButton(kLastPage)));
  EXPECT_TRUE(Pressed(page->GetColumnButton(kSkill)));
  EXPECT_FALSE(Pressed(page->GetColumnButton(kUsa)));
  EXPECT_TRUE(screen->shown.empty());
}

TEST_F(InetLeaderboardTest, PagingMovesThroughTheListAndTheSelectionFollowsItsRule) {
  Open();
  // A selection within the page stays where it is.
  PageButton(kFirstPage);
  EXPECT_EQ(page->GetPositionsLabel()->GetText(), Positions(u"1", u"15"));
  EXPECT_EQ(Nicks().size(), 15u);
  EXPECT_EQ(Selected(), 4);
  EXPECT_FALSE(Enabled(page->GetPageButton(kPreviousPage)));
  EXPECT_TRUE(Enabled(page->GetPageButton(kNextPage)));
  // Without a selection a page without the player looked for selects its last row.
  page->GetRowsList()->SetSelected(-1, false);
  PageButton(kNextPage);
  EXPECT_EQ(page->GetPositionsLabel()->GetText(), Positions(u"16", u"30"));
  EXPECT_EQ(Selected(), 14);
  EXPECT_EQ(Text(page->GetRow(0), u"txtPlace"), u"16");
  // A selection past the shorter last page moves to its last row.
  PageButton(kLastPage);
  EXPECT_EQ(page->GetPositionsLabel()->GetText(), Positions(u"46", u"54"));
  EXPECT_EQ(Selected(), 8);
  // A move the leaderboard cannot make asks for nothing.
  const int32_t requests = Services().StatRequests(kPath);
  Raise(page->GetPageButton(kNextPage), u"OnClick");
  EXPECT_EQ(Waiting(), nullptr);
  EXPECT_EQ(Services().StatRequests(kPath), requests);
  PageButton(kPreviousPage);
  EXPECT_EQ(page->GetPositionsLabel()->GetText(), Positions(u"31", u"45"));
}

TEST_F(InetLeaderboardTest, TheSortColumnClickedTwiceReversesAndAnotherColumnSortsAroundTheSelectedPlayer) {
  Open();
  Column(kSkill);
  auto form = Form();
  EXPECT_EQ(form["sortby"], "skill");
  EXPECT_EQ(form["invert"], "1");
  EXPECT_EQ(form["nick"], "Ann") << "around the selected row's player";
  EXPECT_EQ(page->GetPositionsLabel()->GetText(), Positions(u"1", u"15")) << "place 50 of 54 reversed";
  EXPECT_EQ(page->GetRow(4)->GetNick(), u"Ann");
  EXPECT_EQ(Selected(), 4);
  EXPECT_TRUE(Pressed(page->GetColumnButton(kSkill)));
  EXPECT_EQ(kvString(page->GetColumnButton(kSkill)->GetHint(kv::XPoint{0, 0})),
            app::Localize(kvString(u"INET_LEADERBOARD_SORT_CHANGE")));

  Column(kUsa);
  form = Form();
  EXPECT_EQ(form["sortby"], "usa");
  EXPECT_EQ(form["invert"], "0") << "another column starts in its normal order";
  EXPECT_EQ(form["nick"], "Ann");
  EXPECT_TRUE(Pressed(page->GetColumnButton(kUsa)));
  EXPECT_FALSE(Pressed(page->GetColumnButton(kSkill)));
  EXPECT_EQ(kvString(page->GetColumnButton(kSkill)->GetHint(kv::XPoint{0, 0})),
            app::Localize(kvString(u"INET_LEADERBOARD_SORT_NEW")));
  ASSERT_GE(Selected(), 0);
  EXPECT_EQ(page->GetRow(Selected())->GetNick(), u"Ann") << "the page of the selected player";
  // Highest usa rank first ("-": rank 5, past the test record's five).
  const std::map<std::u16string, int32_t> usaRanks = {{u"-", 5},        {u"Marshal", 4},  {u"General", 3},
                                                      {u"Lieutenant", 2}, {u"Sergeant", 1}, {u"Private", 0}};
  int32_t previous = 5;
  for (int32_t i = 0; i < UIInet_Leaderboard::kRows && Shown(page->GetRow(i)); ++i) {
    const int32_t rank = usaRanks.at(page->GetRow(i)->GetRankLabel(kUsa)->GetText());
    EXPECT_LE(rank, previous) << "row " << i;
    previous = rank;
  }
}

TEST_F(InetLeaderboardTest, ASearchSortsByNameAndSendsOnlyTheFilterAndAnEmptyFilterDisablesIt) {
  Open();
  EXPECT_FALSE(Enabled(page->GetSearchButton())) << "the filter is empty";
  page->GetFilterEdit()->SetText(kvString(u"wolf"), true);
  Pump(1);
  EXPECT_TRUE(Enabled(page->GetSearchButton()));
  Raise(page->GetSearchButton(), u"OnClick");
  Loaded();
  auto form = Form();
  EXPECT_EQ(form["filter"], "wolf");
  EXPECT_EQ(form["sortby"], "name");
  EXPECT_EQ(form["invert"], "0");
  EXPECT_EQ(form.count("nick"), 0u) << "the filter alone";
  EXPECT_TRUE(Pressed(page->GetColumnButton(UIInet_Leaderboard::kNameColumn)));
  EXPECT_FALSE(Pressed(page->GetColumnButton(kSkill)));
  const std::vector<std::u16string> wolves = {u"GreyWolf", u"IronWolf", u"LoneWolf", u"NightWolf", u"OldWolf",
                                              u"RedWolf",  u"SteelWolf", u"StormWolf", u"SwiftWolf"};
  EXPECT_EQ(Nicks(), wolves);
  EXPECT_EQ(page->GetPositionsLabel()->GetText(), Positions(u"1", u"9"));

  // Whatever the text holds, it travels as the filter's value only.
  page->GetFilterEdit()->SetText(kvString(u"x&sortby=usa&nick=Ann"), true);
  Pump(1);
  Raise(page->GetSearchButton(), u"OnClick");
  Loaded();
  form = Form();
  EXPECT_EQ(form["filter"], "x&sortby=usa&nick=Ann");
  EXPECT_EQ(form["sortby"], "name");
  EXPECT_EQ(form.count("nick"), 0u);
  EXPECT_TRUE(Nicks().empty());

  page->GetFilterEdit()->SetText(kvString(), true);
  Pump(1);
  EXPECT_FALSE(Enabled(page->GetSearchButton()));
}

TEST_F(InetLeaderboardTest, RanksShowTheirNamesAndNumberCellsAndNoneOutsideTheListOrThePicture) {
  Open();
  UIInet_LeaderboardRow* ann = page->GetRow(4);
  ASSERT_EQ(ann->GetNick(), u"Ann");
  struct Case {
    int32_t army;
    const char16_t* name;
    kv::kvGUIRect cell;
  };
  // usa 4 from the first general rank 3 on; ger 1 below its first general rank 2; rus 0 is its
  // first general rank.
  for (const Case& c : {Case{0, u"Marshal", {112, 28, 140, 56}}, Case{1, u"Feldwebel", {28, 0, 56, 28}},
                        Case{2, u"Kommandarm", {0, 28, 28, 56}}}) {
    SCOPED_TRACE(c.army);
    EXPECT_EQ(ann->GetRankLabel(c.army)->GetText(), c.name);
    EXPECT_TRUE(Shown(ann->GetRankSprite(c.army)));
    const kv::kvSpriteLayer* layer = ann->GetRankSprite(c.army)->GetSprite().FindLayer(0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->textureName, u"Data/GUI/Outgame/Multiplayer/dds/rank_numbers.dds");
    EXPECT_EQ(layer->source, c.cell);
  }
  // Ranks past the army's list: place 46 (made-up index 45) has ger 3 of three ranks and rus 1
  // of one; place 51 (index 49) usa 5 of five.
  for (const auto& [row, army] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{5, 0}}) {
    SCOPED_TRACE(testing::Message() << "row " << row << ", army " << army);
    EXPECT_EQ(page->GetRow(row)->GetRankLabel(army)->GetText(), u"-");
    EXPECT_FALSE(Shown(page->GetRow(row)->GetRankSprite(army)));
  }
  EXPECT_EQ(page->GetRow(0)->GetRankLabel(0)->GetText(), u"Sergeant") << "usa 1 is known";
  EXPECT_TRUE(Shown(page->GetRow(0)->GetRankSprite(0)));
  // The picture's cells: a rank index outside them gives no sprite text.
  kvString text;
  EXPECT_TRUE(RankNumberSprite(text, 4, true));
  EXPECT_EQ(text, u"texture: Data/GUI/Outgame/Multiplayer/dds/rank_numbers.dds, src-rect:112|28|140|56");
  EXPECT_TRUE(RankNumberSprite(text, kRankNumberCells - 1, false));
  for (int32_t rank : {-1, kRankNumberCells, 1 << 30}) {
    EXPECT_FALSE(RankNumberSprite(text, rank, false)) << rank;
    EXPECT_TRUE(text.empty());
  }
}

TEST_F(InetLeaderboardTest, AFailedOrCancelledLoadGoesBackToTheMainPage) {
  ASSERT_TRUE(StatsLoggedIn());
  Services().RefuseStatRequests(kPath, 1);
  page = new UIInet_Leaderboard(scripts->root);
  Loaded();
  EXPECT_EQ(screen->shown, std::vector<std::u16string>{u"main"}) << "the face refused";
  page->Destroy();
  screen->shown.clear();

  page = new UIInet_Leaderboard(scripts->root);
  ASSERT_NE(Waiting(), nullptr);
  Waiting()->OnCancelClicked();
  Pump(1);
  EXPECT_EQ(screen->shown, std::vector<std::u16string>{u"main"}) << "cancelled";
}

TEST_F(InetLeaderboardTest, PlacesPagesAndRanksFromTheServerOutsideThePageOrThePictureAreIgnored) {
  // Row 0: usa 99999 and ger -5 (no such ranks); the player looked for at row 14 of a page of
  // two rows.
  AnswerLeaderboardWith(
      "<root><LastPage>1</LastPage><PlayerFound>1</PlayerFound><PlayerPage>0</PlayerPage>"
      "<PlayerPos>14</PlayerPos><LastPos>2</LastPos><Pages><page0>"
      "<row0><ProfileID>6</ProfileID><Nick>Far</Nick><Skill>5</Skill><usa>99999</usa>"
      "<ger>-5</ger><rus>0</rus></row0><row1><ProfileID>7</ProfileID><Nick>Near</Nick></row1>"
      "</page0></Pages></root>");
  Open();
  EXPECT_EQ(page->GetPositionsLabel()->GetText(), Positions(u"1", u"2"));
  EXPECT_EQ(Selected(), 1) << "no row 14: the last row shown";
  for (int32_t army : {0, 1}) {
    EXPECT_EQ(page->GetRow(0)->GetRankLabel(army)->GetText(), u"-") << army;
    EXPECT_FALSE(Shown(page->GetRow(0)->GetRankSprite(army))) << army;
  }
  EXPECT_EQ(page->GetRow(0)->GetRankLabel(2)->GetText(), u"Kommandarm");
  EXPECT_TRUE(screen->shown.empty());
  page->Destroy();

  // A page number whose places leave the 32-bit counter is not shown.
  AnswerLeaderboardWith(
      "<root><LastPage>1</LastPage><PlayerFound>1</PlayerFound><PlayerPage>2147483647</PlayerPage>"
      "<PlayerPos>0</PlayerPos><LastPos>1</LastPos><Pages><page2147483647>"
      "<row0><ProfileID>7</ProfileID><Nick>Far</Nick></row0></page2147483647></Pages></root>");
  page = new UIInet_Leaderboard(scripts->root);
  Loaded();
  EXPECT_EQ(screen->shown, std::vector<std::u16string>{u"main"});
  EXPECT_EQ(page->GetRow(0)->GetNick(), u"") << "no row filled";
}

TEST_F(InetLeaderboardTest, ADoubleClickOrTheProfileButtonOpensTheRowsPlayersFullProfile) {
  Open();
  page->GetRowsList()->SetSelected(2, false);
  Raise(page->GetRowsList(), u"OnDblClick");
  // Place 48 is the made-up player of index 47.
  EXPECT_EQ(screen->shown, std::vector<std::u16string>{u"profile 5047"});
  auto* button = dynamic_cast<kv::XButton*>(page->GetRow(4)->FindChildByName(kvString(u"btnShowProfile"), false));
  ASSERT_NE(button, nullptr);
  Raise(button, u"OnClick");
  EXPECT_EQ(screen->shown, (std::vector<std::u16string>{u"profile 5047", u"profile 42"}));
}

}  // namespace
