// The sample folder holds a scenario that a quick combat starts: its map is the open field of the
// test writer, and the game client's set-up builds the battle from the sample's own data tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Lockstep/GameClient.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/BattleFixture.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

const std::string kSample = FIELDRUN_SAMPLE_DIR;
const std::string kMapFile = kSample + "/game/maps/sample_field.map";
constexpr uint32_t kFieldSize = 64;

TEST(SampleScenario, TheSampleMapIsTheOpenFieldOfTheWriter) {
  const std::string expected = combat_test::OpenFieldMapFile(kFieldSize);
  if (std::getenv("FIELDRUN_WRITE_SAMPLE_MAP")) std::ofstream(kMapFile, std::ios::binary) << expected;
  std::ifstream in(kMapFile, std::ios::binary);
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
};

TEST_F(SampleBattle, AQuickCombatOfTheSampleScenarioStarts) {
  ASSERT_TRUE(m_data->LoadRoot(u"game/main.xml"));
  kv::kvDMNode* scenario = m_data->GetNode(u"/root/game/scenarios/*/scenario[@name='sample_field']");
  ASSERT_NE(scenario, nullptr);
  test::LogCapture status(kv::kLogChannelStatus, u"test://status");
  logic::GameClient client;
  ASSERT_TRUE(client.SetUpBattle(m_root, scenario->GetNodeId()));
  logic::CombatState& cs = *client.m_pCombat->GetCombatState();
  EXPECT_EQ(cs.m_pMap->GetWidth(), kFieldSize);
  EXPECT_EQ(cs.m_combatants.Count(), 3);
  EXPECT_TRUE(cs.AreEnemies(0, 1));
  EXPECT_EQ(client.m_pCombat->GetCombatantEntries().size(), 3u);
  EXPECT_EQ(status.Lines().back(), u"Combat state ready");
  client.m_pCombat->Tick();
  EXPECT_EQ(cs.GetTime(), 0);
}

}  // namespace
