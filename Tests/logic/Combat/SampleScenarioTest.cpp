// The sample folder holds a scenario that a quick combat starts: its map is the field of the test
// writer with the house's footprint closed, and the game client's set-up builds the battle from the sample's own data tree. Its
// preferences name only prototypes they define, and its two sides start within each other's reach.
// Its decorations are the writer's one fortified house, and its battle builds that house from its
// model file and the trenches of its fortification cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/BattleFixture.h"
#include "tests/logic/Lockstep/ScenarioAnswer.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

const std::string kSample = FIELDRUN_SAMPLE_DIR;
constexpr uint32_t kFieldSize = 64;

TEST(SampleScenario, TheSampleMapsAreTheFieldsOfTheWriter) {
  const struct {
    const char* file;
    std::string bytes;
  } maps[] = {{"sample_field.map", combat_test::OpenFieldMapFile(kFieldSize)},
              {"sample_field_house.map", combat_test::SampleHouseFieldMapFile()},
              {"sample_field_huge.map", combat_test::OpenFieldMapFile(160)}};
  for (const auto& map : maps) {
    const std::string path = kSample + "/game/maps/" + map.file;
    const std::string& expected = map.bytes;
    if (std::getenv("FIELDRUN_WRITE_SAMPLE_MAP")) std::ofstream(path, std::ios::binary) << expected;
    std::ifstream in(path, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(stored == expected) << map.file
                                    << ": rewrite it: FIELDRUN_WRITE_SAMPLE_MAP=1 logic_tests --gtest_filter=SampleScenario.*";
  }
}

// The sample's "game/maps/sample_field.deco": the sample's house model (of the map entity class
// "sample_house", its file's name) at (48, 54), unturned, with an oak of the sample's tree models
// at (41, 57) to its west and a pine at (55, 51) to its east (single trees: no map entity without
// an "any_tree" class, so the battle is the same).
std::vector<uint8_t> SampleDecorationFile() {
  logic::MapEntitiesFileData data;
  auto house = std::make_unique<logic::MapEntityFileData_Item>();
  house->transform[0] = house->transform[4] = house->transform[8] = 1.0f;
  house->transform[9] = 48.0f;
  house->transform[11] = 54.0f;
  data.AddRecord(std::move(house), u"data/Models/Sample/House/sample_house.lua");
  const struct {
    const char16_t* model;
    float x, y;
  } trees[] = {{u"data/Models/PlantsSPT/Sample/oak.spt", 41.0f, 57.0f},
               {u"data/Models/PlantsSPT/Sample/pine.spt", 55.0f, 51.0f}};
  for (const auto& t : trees) {
    auto tree = std::make_unique<logic::MapEntityFileData_ST_Standalone>();
    tree->transform[0] = tree->transform[4] = tree->transform[8] = 1.0f;
    tree->transform[9] = t.x;
    tree->transform[11] = t.y;
    data.AddRecord(std::move(tree), t.model);
  }
  return data.Write();
}

TEST(SampleScenario, TheSampleDecorationsAreTheWritersHouseAndTrees) {
  const std::string path = kSample + "/game/maps/sample_field.deco";
  const std::vector<uint8_t> bytes = SampleDecorationFile();
  const std::string expected(bytes.begin(), bytes.end());
  if (std::getenv("FIELDRUN_WRITE_SAMPLE_MAP")) std::ofstream(path, std::ios::binary) << expected;
  std::ifstream in(path, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(stored == expected) << "rewrite it: FIELDRUN_WRITE_SAMPLE_MAP=1 logic_tests --gtest_filter=SampleScenario.*";
}

class SampleBattle : public combat_test::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    m_data->SetResourceReader({});
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"game", u"file", kv::kvString::FromUtf8(kSample + "/game")));
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(kSample + "/PackageSources/data")));
    m_resources.SetInstance(&m_resources);
  }
  void TearDown() override {
    BattleTest::TearDown();
    m_resources.SetInstance(nullptr);
  }
  kv::kvResourceManager m_resources;

  std::vector<kv::kvDMNode*> Nodes(const char16_t* path) {
    kv::kvDMNodeCollection found(1000);
    m_data->GetNode(u"/root")->FindNodes(path, found);
    return std::vector<kv::kvDMNode*>(found.begin(), found.end());
  }
  static std::u16string Text(kv::kvDMNode* node, const char16_t* path) {
    return node->GetValueByPath(path, Variant::fromWString(kv::kvString())).toWString();
  }
  bool Defines(const char16_t* kind, const std::u16string& name) {
    for (kv::kvDMNode* node : Nodes(kind))
      if (const kv::kvString* n = node->GetAttribute(u"name"); n != nullptr && *n == name) return true;
    return false;
  }
};

TEST_F(SampleBattle, ThePreferencesNameOnlyWhatTheyDefineAndTheSidesStartWithinReach) {
  ASSERT_TRUE(m_data->LoadRoot(u"game/main.xml"));
  const auto companies = Nodes(u"preferences/prototypes/companies/company");
  ASSERT_GE(companies.size(), 4u) << "infantry, vehicles and a gun";
  for (kv::kvDMNode* company : companies) {
    EXPECT_TRUE(Defines(u"preferences/prototypes/units/unit", Text(company, u"primary_unit")));
    const std::u16string transport = Text(company, u"transport_company");
    if (!transport.empty()) {
      EXPECT_TRUE(Defines(u"preferences/prototypes/companies/company", transport));
    }
    EXPECT_TRUE(Defines(u"preferences/prototypes/races/race", Text(company, u"race")));
  }
  float shortestReach = 1e9f;
  for (kv::kvDMNode* mount : Nodes(u"preferences/prototypes/units/unit/states/state/weapons/w")) {
    const std::u16string weapon = Text(mount, u"prototype");
    ASSERT_TRUE(Defines(u"preferences/prototypes/weapons/weapon", weapon));
    for (kv::kvDMNode* node : Nodes(u"preferences/prototypes/weapons/weapon"))
      if (*node->GetAttribute(u"name") == weapon)
        shortestReach = std::min(shortestReach, node->GetValueByPath(u"max_range", Variant::fromFloat(0)).toFloat());
  }
  for (kv::kvDMNode* item : Nodes(u"preferences/targeting/*/item")) {
    EXPECT_TRUE(Defines(u"preferences/prototypes/weapons/weapon", Text(item, u"weapon")));
    EXPECT_TRUE(Defines(u"preferences/prototypes/units/unit", Text(item, u"target")));
  }
  const auto coordinate = [](kv::kvDMNode* point, const char16_t* axis) {
    return std::stof(kv::kvString(*point->GetAttribute(axis)).ToUtf8());
  };
  const auto scenarios = Nodes(u"game/scenarios/*/scenario");
  ASSERT_FALSE(scenarios.empty());
  // A campaign's closing entry is a briefing without a battle; every other scenario is a battle.
  std::vector<kv::kvString> closingEntries;
  for (kv::kvDMNode* campaign : Nodes(u"preferences/campaigns/campaigns/campaign")) {
    kv::kvDMNode* last = campaign->GetNode(u"missions")->GetLastChild();
    ASSERT_NE(last, nullptr);
    closingEntries.push_back(last->getValue().toWString());
  }
  for (kv::kvDMNode* scenario : scenarios) {
    const kv::kvString name = *scenario->GetAttribute(u"name");
    SCOPED_TRACE(name.ToUtf8());
    if (scenario->GetChild(u"combat") == nullptr &&
        std::find(closingEntries.begin(), closingEntries.end(), name) != closingEntries.end()) {
      // The campaign screen shows a closing entry with its caption, description and picture of
      // its own (the flat grey one stands for a mission without a picture).
      EXPECT_TRUE(std::ifstream(kSample + "/PackageSources/data/GUI/Outgame/Campaign/missions/" + name.ToUtf8() + ".dds")
                      .good())
          << "the closing entry's picture";
      continue;
    }
    kv::kvDMNodeCollection points(16);
    scenario->FindNodes(u"combat/reinforcement/points/point", points);
    // A point a side (two, or four for the team battle); every start within every weapon's reach.
    ASSERT_GE(points.Count(), 2u);
    for (uint32_t a = 0; a < points.Count(); ++a) {
      for (uint32_t b = a + 1; b < points.Count(); ++b) {
        const float distance = std::hypot(coordinate(points.getItem(a), u"x") - coordinate(points.getItem(b), u"x"),
                                          coordinate(points.getItem(a), u"y") - coordinate(points.getItem(b), u"y"));
        EXPECT_LT(distance, shortestReach) << "every weapon reaches the other sides' starts";
      }
    }
  }
}

// The information panel of the HUD describes the company the player points at from its
// prototype's interface block: every company of the sample gives its class, name and description
// and its four values on the 0..10 scale (a company without the block showed an empty panel).
TEST_F(SampleBattle, EveryCompanyPrototypeGivesTheInformationPanelsTextsAndValues) {
  ASSERT_TRUE(m_data->LoadRoot(u"game/main.xml"));
  const auto companies = Nodes(u"preferences/prototypes/companies/company");
  ASSERT_FALSE(companies.empty());
  for (kv::kvDMNode* node : companies) {
    SCOPED_TRACE(kv::kvString(*node->GetAttribute(u"name")).ToUtf8());
    logic::CompanyPrototype company;
    ASSERT_TRUE(kv::kvDataManager::FillObject(node, u"CompanyPrototype", &company));
    const logic::CompanyInterfaceInformation& info = company.m_info;
    EXPECT_FALSE(info.name.empty());
    EXPECT_FALSE(info.m_class.empty());
    EXPECT_FALSE(info.description.empty());
    float sum = 0.0f;
    for (const float value : {info.armor, info.firepower, info.mobility, info.range}) {
      EXPECT_GE(value, 0.0f);
      EXPECT_LE(value, 10.0f);
      sum += value;
    }
    EXPECT_GT(sum, 0.0f) << "some gauge shows";
  }
}

TEST_F(SampleBattle, TheRoadsMeetAtTheFieldsCentre) {
  ASSERT_TRUE(m_data->LoadRoot(u"game/main.xml"));
  kv::kvDMNode* scenario = m_data->GetNode(u"/root/game/scenarios/*/scenario[@name='sample_field']");
  ASSERT_NE(scenario, nullptr);
  logic::RoadsMap roads;
  roads.buildFromNode(*scenario);
  ASSERT_EQ(roads.m_RoadPoints.size(), 5u) << "two roads of three points sharing their middle";
  const int32_t centre = roads.findNearestPoint(32.0f, 32.0f, 1.0f);
  ASSERT_GE(centre, 0);
  EXPECT_EQ(roads.m_Connections[size_t(centre)].size(), 4u);
}

TEST_F(SampleBattle, AQuickCombatOfTheSampleScenarioStarts) {
  ASSERT_TRUE(m_data->LoadRoot(u"game/main.xml"));
  kv::kvDMNode* scenario = m_data->GetNode(u"/root/game/scenarios/*/scenario[@name='sample_field']");
  ASSERT_NE(scenario, nullptr);
  test::LogCapture status(kv::kLogChannelStatus, u"test://status");
  auto* client = new logic::GameClient(m_root, u"uid", u"local://none", false);
  ASSERT_TRUE(client->LoadScenario(test::ScenarioAnswer(u"sample_field", {{0, u"ai"}, {1, u"ai"}, {2, u"neutral"}})));
  ASSERT_EQ(client->GetCombat()->GetScenarioNodeId(), scenario->GetNodeId());
  logic::CombatState& cs = *client->GetCombat()->GetCombatState();
  EXPECT_EQ(cs.m_pMap->GetWidth(), kFieldSize);
  EXPECT_EQ(cs.m_combatants.Count(), 3);
  EXPECT_TRUE(cs.AreEnemies(0, 1));
  EXPECT_EQ(client->GetCombat()->GetCombatantEntries().size(), 3u);
  EXPECT_EQ(status.Lines().back(), u"Combat state ready");
  client->GetCombat()->Tick();
  EXPECT_EQ(cs.GetTime(), 0);
}

TEST_F(SampleBattle, TheSampleFieldBuildsItsHouseFromTheModelFileAndItsTrenchesFromTheCache) {
  ASSERT_TRUE(m_data->LoadRoot(u"game/main.xml"));
  test::LogCapture errors;
  auto* client = new logic::GameClient(m_root, u"uid", u"local://none", false);
  ASSERT_TRUE(client->LoadScenario(test::ScenarioAnswer(u"sample_field", {{0, u"ai"}, {1, u"ai"}, {2, u"neutral"}})));
  const logic::LFortificationManager& manager = *client->GetCombat()->GetCombatState()->m_poFortificationManager;
  EXPECT_EQ(errors.Lines(), std::vector<std::u16string>{});

  ASSERT_EQ(manager.m_DecorationFortHouse.size(), 1u);
  const logic::LFortificationHouse* house = manager.m_DecorationFortHouse.begin()->second.get();
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->m_nFortID, 400);
  EXPECT_EQ(house->m_vecDoors.size(), 1u);
  EXPECT_EQ(house->m_vecPositions.size(), 32u);
  EXPECT_EQ(house->m_listFirepoints.size(), 3u);
  EXPECT_EQ(house->m_sUnitPrototypeName, u"Rifleman");
  EXPECT_NEAR(house->m_vecDoors[0].m_Position.x, 48.0f, 1e-4f);
  EXPECT_NEAR(house->m_vecDoors[0].m_Position.y, 48.5f, 1e-4f) << "4.5 south of the centre, moved out by the door shift";
  // The field's map closes the house's footprint to every mover, and only it: just inside each wall
  // the cell is closed, just outside (the door's cell among them) it is open.
  const Map& map = *client->GetCombat()->GetCombatState()->m_pMap;
  const struct {
    float x, y;
    int32_t flags;
  } cells[] = {{44.1f, 54.0f, 7}, {51.9f, 54.0f, 7}, {48.0f, 50.1f, 7}, {48.0f, 57.9f, 7}, {48.0f, 54.0f, 7},
               {43.9f, 54.0f, 0}, {52.1f, 54.0f, 0}, {48.0f, 49.9f, 0}, {48.0f, 58.1f, 0}, {48.0f, 48.5f, 0}};
  for (const auto& c : cells) EXPECT_EQ(map.GetCellFlags(c.x, c.y), c.flags) << c.x << "," << c.y;

  // The cache's two trenches follow, with the ids their -1 gave them, linked to each other.
  ASSERT_EQ(manager.getFortificationCount(), 3u);
  EXPECT_EQ(manager.m_conFortifications[0].get(), house);
  for (int32_t number : {1, 2}) {
    const logic::LFortification& trench = manager.getFortification(number);
    EXPECT_EQ(trench.getType(), 0);
    EXPECT_EQ(trench.m_nFortID, number - 1);
    EXPECT_EQ(trench.m_vecLinkedFortNumbers, std::vector<int32_t>{3 - number});
  }
}

// The sample mission: the quick combat sets the tracker up from its scenario data.
TEST_F(SampleBattle, AQuickCombatOfTheSampleMissionSetsItsTrackerUp) {
  ASSERT_TRUE(m_data->LoadRoot(u"game/main.xml"));
  test::LogCapture errors;
  auto* client = new logic::GameClient(m_root, u"uid", u"local://none", false);
  ASSERT_TRUE(client->LoadScenario(test::ScenarioAnswer(u"sample_mission", {{0, u"ai"}, {1, u"ai"}, {2, u"neutral"}})));
  logic::CombatState& cs = *client->GetCombat()->GetCombatState();
  const logic::ScenarioTracker& tracker = *cs.m_scenarioTracker;
  EXPECT_EQ(errors.Lines(), std::vector<std::u16string>{});
  EXPECT_EQ(cs.m_GameStatistics->getScenarioName(), u"sample_mission");
  EXPECT_EQ(tracker.getTeamId(0), 0);
  EXPECT_EQ(tracker.getTeamId(1), 1);
  EXPECT_EQ(tracker.getTeamId(2), -1) << "the neutral side's record";
  EXPECT_EQ(tracker.getCombatantInfo(0)->raceID, cs.GetCombatant(0)->GetRaceId());
  EXPECT_EQ(tracker.getCurrentMoney(1), 1000);
  ASSERT_NE(tracker.getReinforcementPoint(0, 0), nullptr);
  EXPECT_EQ(tracker.getReinforcementPoint(1, 1)->point.x, 47.0f);

  ASSERT_EQ(tracker.getControlPointIds(), std::vector<int32_t>{1});
  const logic::ControlPoint& crossroads = *tracker.getControlPoint(1);
  EXPECT_EQ(crossroads.owner, -1);
  EXPECT_EQ(crossroads.info->point.x, 32.0f);
  EXPECT_EQ(crossroads.info->point.y, 32.0f);
  EXPECT_EQ(cs.m_GameStatistics->getControlPointCount(), 1);
  const logic::BuyingInfo* tanks = tracker.getBuyingInfo(u"Tanks");
  ASSERT_NE(tanks, nullptr);
  EXPECT_EQ(tanks->price, 300);
  EXPECT_EQ(tanks->getReinforcementType(), logic::RCT_COMPANY);
  EXPECT_EQ(tracker.getObjective(1)->type, 1);
  EXPECT_EQ(tracker.getObjective(1)->controlPoints, std::set<int32_t>{1});
  EXPECT_EQ(tracker.getObjective(2)->type, 2);
  EXPECT_EQ(tracker.getObjective(2)->state, logic::MOB_STATE_NOT_OPENED);
}

}  // namespace
