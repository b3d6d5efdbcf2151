// The campaign store and the statistics page's campaign overview, from the sample's page screen:
// a won mission stored twice (totals and points twice, one record with the second win), the
// overview's rows (grade defaults, difficulty texts), its "Campaign" tab of the stored totals, no
// current campaign, and names that would change a settings path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ui/FrontEnd/StatisticsBattle.h"
#include "ui/FrontEnd/CampaignStatistics.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "platform/System/Files.h"

namespace {

using kv::kvString;

// Slot 0 is the allied human and slot 1 the axis human. The battles start with slot 0, so its
// kills and deployments are what the tests expect under the campaign "allies".
const std::vector<test::StatisticsBattle::Slot> kDuel = {{0, "allies", "human"}, {1, "axis", "human"}};

class CampaignStatisticsTest : public test::StatisticsBattle {
 protected:
  kv::kvDMNode* Settings(const char16_t* path) { return profile.GetWorkingTree()->GetNode(path); }
  // A missing node reads as -1, so an expected 0 proves that the entry exists and holds zero.
  int32_t Value(const char16_t* path) {
    kv::kvDMNode* node = Settings(path);
    return node != nullptr ? node->getValue().toInt() : -1;
  }
  static constexpr const char16_t* kTotals = u"settings/campaigns/allies/progress/statistics/total";
  // A stored mission record of the campaign "allies".
  void StoreMission(const char16_t* name, const char16_t* state, const char16_t* difficulty, int32_t time) {
    // The list node must already be in the profile, as it is used without a null check. A record
    // is appended without looking for its id, so a test that stores "test" again clears the list
    // first.
    kv::kvDMNode* missions = Settings(u"settings/campaigns/allies/progress/statistics/missions");
    kv::kvDMNode* mission = missions->AddChild(new kv::kvDMNode(u"mission"));
    mission->SetAttribute(u"id", name);
    mission->SetValueByPath(u"time", Variant::fromInt(time));
    // A null state or difficulty leaves the child out altogether, which is a different case from a
    // stored "0".
    if (state != nullptr) mission->SetValueByPath(u"state", Variant::fromWString(state));
    if (difficulty != nullptr) mission->SetValueByPath(u"difficulty", Variant::fromWString(difficulty));
  }
  static kvString CampaignCell(UIInfoPageStatistics* page, int32_t column, const char16_t* unitClass) {
    kv::XWin* tab = page->FindChildByName(kvString(u"SubPage_Campaign"), false);
    kv::XWin* columns = tab != nullptr ? tab->FindChildByName(kvString(u"columnStorage"), false) : nullptr;
    if (columns == nullptr || columns->GetChildren().size() <= static_cast<size_t>(column)) return u"<none>";
    auto it = columns->GetChildren().begin();
    std::advance(it, column);
    return Text((*it)->FindChildByName(kvString(unitClass), false), u"lbText");
  }
};

// Both pages are built from the same battle statistics, so the second save adds the same figures
// again: 1 + 1 tanks killed, 4 + 4 riflemen deployed, 10 + 10 points.
TEST_F(CampaignStatisticsTest, AMissionWonTwiceAddsUpTheTotalsAndPointsButKeepsOneRecord) {
  StartBattle(kDuel, 0);
  auto* game = new test::StatisticsGame();
  game->Params().difficulty = 1;
  Kill(1, u"StatsTest Tank", 0);  // 10 points
  Deploy(0, u"StatsTest Rifleman", 4);
  Stats().setMissionRating(3);
  UIInfoPageStatistics* first = MakePage(UIInfoPageStatistics::kModeCampaignMission, true, true, false, 90000);
  ASSERT_EQ(first->GetMissionPoints(), 10);
  SaveCampaignStatistics();
  // SaveCampaignStatistics takes no page argument, so the first page goes before the second is
  // made and each save has one page to work from.
  first->Destroy();

  // Difficulty, rating and time all differ from the first win (1, 3 and 90000), so the single
  // record shows which win it holds.
  game->Params().difficulty = 2;
  Stats().setMissionRating(1);
  UIInfoPageStatistics* second = MakePage(UIInfoPageStatistics::kModeCampaignMission, true, true, false, 45000);
  SaveCampaignStatistics();

  EXPECT_EQ(Value(u"settings/campaigns/allies/progress/statistics/total/killed/killed[@id='2']"), 2);
  // Zero rather than -1: the entry is written even for a class without kills.
  EXPECT_EQ(Value(u"settings/campaigns/allies/progress/statistics/total/killed/killed[@id='1']"), 0);
  EXPECT_EQ(Value(u"settings/campaigns/allies/progress/statistics/total/deployed/deployed[@id='1']"), 8);
  EXPECT_EQ(Value(u"settings/campaigns/allies/progress/statistics/total/lost/lost[@id='7']"), 0);
  EXPECT_EQ(Value(u"settings/campaigns/allies/progress/points"), 20);
  kv::kvDMNodeCollection records;
  Settings(u"settings/campaigns/allies/progress/statistics/missions")->FindNodes(u"mission", records);
  ASSERT_EQ(records.Count(), 1u);
  EXPECT_EQ(*records.getItem(0)->GetAttribute(u"id"), u"test");
  // The fallback of -1 equals none of the expected values, so an absent child fails the check here
  // and in the next two.
  EXPECT_EQ(records.getItem(0)->GetValueByPath(u"time", Variant::fromInt(-1)).toInt(), 45000);
  EXPECT_EQ(records.getItem(0)->GetValueByPath(u"state", Variant::fromInt(-1)).toInt(), 1);
  EXPECT_EQ(records.getItem(0)->GetValueByPath(u"difficulty", Variant::fromInt(-1)).toInt(), 2);
  EXPECT_TRUE(platform::FileExists(InHome("settings"))) << "saved";

  // Only a filled campaign mission's page is stored.
  second->Destroy();
  // Storing this page's 10 points as well would move the total from 20 to 30.
  MakePage(UIInfoPageStatistics::kModeSingle, true);
  SaveCampaignStatistics();
  EXPECT_EQ(Value(u"settings/campaigns/allies/progress/points"), 20);
}

TEST_F(CampaignStatisticsTest, TheOverviewListsTheStoredMissionsWithGradeAndDifficultyAndTheTotals) {
  StartBattle(kDuel, 0);
  // 61000 milliseconds are 1 minute and 1 second, shown as 01:01 both in the row and as the page's
  // total time.
  StoreMission(u"test", nullptr, u"1", 61000);
  kv::kvDMNode* killed = Settings(u"settings/campaigns/allies/progress/statistics/total/killed");
  kv::kvDMNode* tanks = killed->AddChild(new kv::kvDMNode(u"killed"));
  tanks->SetAttribute(u"id", u"2");
  tanks->setValue(Variant::fromInt(7));
  // The capture has to exist before the page is made, because building the page logs the missing
  // scenario.
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeCampaign, true);
  const std::vector<kv::XWin*> rows = Children(page, u"MissionContainer");
  ASSERT_EQ(rows.size(), 1u) << "the scenario \"gone\" is missing";
  EXPECT_EQ(Text(rows[0], u"lbMission"), u"Sample field");
  EXPECT_EQ(Text(rows[0], u"lbMissionTime"), u" 01:01 ");
  EXPECT_EQ(Text(rows[0], u"lbDifficulty"), u"Normal");
  EXPECT_EQ(Text(rows[0], u"textGameState"), u"Mediocre") << "no state";
  EXPECT_EQ(Text(page, u"lbTime"), u" 01:01 ");
  // The 7 stored under killed with id 2 appears in column 1 of TANKS. Column 2 stays at 0, as
  // nothing was stored for it.
  EXPECT_EQ(CampaignCell(page, 1, u"TANKS"), u"7") << "the stored totals alone";
  EXPECT_EQ(CampaignCell(page, 2, u"TANKS"), u"0");
  EXPECT_EQ(page->GetCurrentTab(), page->FindChildByName(kvString(u"SubPage_Campaign"), false)->GetId());
  bool logged = false;
  for (const std::u16string& line : file.Lines())
    logged = logged || line.find(u"UIInfoPageStatistics::UpdateCampaignPage(): There is no mission gone!") !=
                           std::u16string::npos;
  EXPECT_TRUE(logged);

  // A stored state 0 is mediocre too; a difficulty of 3 keeps the layout's text.
  Settings(u"settings/campaigns/allies/progress/statistics/missions")->Clear();
  StoreMission(u"test", u"0", u"3", 1000);
  UpdateCampaignStatisticsPage(page);
  // The rows are fetched anew after each update instead of reusing the pointers taken before it.
  const std::vector<kv::XWin*> again = Children(page, u"MissionContainer");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(Text(again[0], u"textGameState"), u"Mediocre");
  EXPECT_EQ(Text(again[0], u"lbDifficulty"), u"-");
  Settings(u"settings/campaigns/allies/progress/statistics/missions")->Clear();
  StoreMission(u"test", u"2", u"0", 1000);
  UpdateCampaignStatisticsPage(page);
  EXPECT_EQ(Text(Children(page, u"MissionContainer")[0], u"textGameState"), u"Very good");
  EXPECT_EQ(Text(Children(page, u"MissionContainer")[0], u"lbDifficulty"), u"Easy");
}

TEST_F(CampaignStatisticsTest, WithoutACurrentCampaignTheOverviewListsNothingAndItsCellsShowZero) {
  StartBattle(kDuel, 0);
  StoreMission(u"test", u"1", u"1", 5000);
  // Asserted because with "allies" still current the page would list the mission stored above.
  ASSERT_TRUE(profile.SetValue(u"settings/campaigns/current", Variant::fromWString(u"")));
  UIInfoPageStatistics* page = MakePage(UIInfoPageStatistics::kModeCampaign, true);
  EXPECT_TRUE(Children(page, u"MissionContainer").empty());
  EXPECT_EQ(CampaignCell(page, 1, u"TANKS"), u"0");
  // The stored 5000 would show as 00:05, so 00:00 means the record was not counted.
  EXPECT_EQ(Text(page, u"lbTime"), u" 00:00 ");
}

TEST_F(CampaignStatisticsTest, NamesThatWouldChangeASettingsPathStoreNothing) {
  StartBattle(kDuel, 0);
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  // A slash would add a level to the path and "*" would match any campaign, so both names give an
  // empty path.
  EXPECT_EQ(campaign::StatisticsPath(kvString(u"allies/progress"), u"missions"), u"");
  EXPECT_EQ(campaign::StatisticsPath(kvString(u"*"), u"missions"), u"");
  const kvString missions = campaign::StatisticsPath(kvString(u"allies"), u"missions");
  EXPECT_EQ(missions, u"settings/campaigns/allies/progress/statistics/missions");
  {
    // The lock covers the direct node lookups only and is released before the AddToStatistic
    // calls.
    kv::kvDataManager::DataLockGuard hold(*m_data);
    // The quote in this id would close the [@id='...'] test and join a second query to it. The
    // last argument asks for a missing record to be created, yet none is.
    EXPECT_EQ(campaign::FindStatisticsNode(missions, u"mission", kvString(u"x'] | //*[@id='y"), true), nullptr);
    EXPECT_EQ(campaign::FindStatisticsNode(kvString(), u"mission", kvString(u"test"), true), nullptr);
    EXPECT_EQ(campaign::FindStatisticsNode(campaign::StatisticsPath(kvString(u"usa"), u"missions"), u"mission",
                                           kvString(u"test"), true),
              nullptr)
        << "the parent node is never made";
  }
  campaign::AddToStatistic(campaign::StatisticsPath(kvString(u"allies"), u"total/killed"), u"killed", kvString(u"3"), 5);
  // Amounts may be negative: 5 and then -2 leave 3.
  campaign::AddToStatistic(campaign::StatisticsPath(kvString(u"allies"), u"total/killed"), u"killed", kvString(u"3"), -2);
  EXPECT_EQ(Value(u"settings/campaigns/allies/progress/statistics/total/killed/killed[@id='3']"), 3);
  kv::kvDMNodeCollection records;
  Settings(u"settings/campaigns/allies/progress/statistics/missions")->FindNodes(u"mission", records);
  // None of the refused lookups left a record behind, although each asked for one to be created.
  EXPECT_EQ(records.Count(), 0u);
  EXPECT_FALSE(file.Lines().empty()) << "the refusals are logged";
}

}  // namespace
