// Saving and restoring a battle: the round trip re-creates the combatant entries and keeps the
// shared AI data; an unknown scenario or combatant kind fails the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logic/AI/CommonAIData.h"
#include "logic/Combat/CombatState.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/BattleFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using combat_test::BattleTest;

// A started battle is saved to a binary archive and destroyed, and its bytes are then read into a
// fresh battle that was never started. The scenario tree in m_data outlives the saved battle, so a
// test can alter the tree or the bytes between SaveBattle and LoadBattle to make the load fail.
// The restored battle gets its scenario, map, combatants, entries and zones from the load alone.
const char* kSides =
    "<combat><combatants><item id=\"0\" ingame_race=\"allies\" enemies=\"1\"/>"
    "<item id=\"1\" ingame_race=\"axis\"/></combatants></combat>";

class CombatArchive : public BattleTest {
 protected:
  // A started battle with two entries and a zone, saved; the battle is destroyed afterwards.
  std::vector<uint8_t> SaveBattle() {
    logic::Combat* battle = MakeBattle(LoadTree(Scenario(kSides)));
    EXPECT_TRUE(started);
    battle->AddCombatant(u"human", 0, true);
    battle->AddCombatant(u"ai", 1, true);
    const int32_t zone = battle->GetCommonAIData()->CreateZone();
    battle->GetCommonAIData()->AddPointToZone(zone, 3.5f, 4.5f);
    kv::kvMemStream stream;
    ArchiveHolder holder;
    EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, *battle));
    battle->Destroy();
    return stream.ToBytes();
  }
  // Takes the bytes by value, so the stream works on a copy and a caller's const bytes stay
  // untouched. The battle is handed out even when the load fails, which lets a test look at what
  // is left in it.
  bool LoadBattle(std::vector<uint8_t> bytes, logic::Combat*& battle) {
    // Node id -1 names no scenario, so a scenario found after the load must come from the archive.
    battle = MakeBattle(-1, false);
    kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ArchiveHolder holder;
    return kv::LoadRoot(*holder.CreateBinary(), stream, *battle);
  }
};

TEST_F(CombatArchive, ARestoredBattleHasItsScenarioMapStateEntriesAndZones) {
  const std::vector<uint8_t> bytes = SaveBattle();
  ASSERT_FALSE(bytes.empty());
  logic::Combat* battle = nullptr;
  ASSERT_TRUE(LoadBattle(bytes, battle));
  EXPECT_NE(battle->GetMap(), nullptr);
  EXPECT_EQ(battle->GetScenarioNodeId(), m_data->GetNode(u"game/scenarios/pack/scenario")->GetNodeId());
  // The two sides of kSides and the neutral side that the battle adds.
  EXPECT_EQ(battle->GetCombatState()->m_combatants.Count(), 3);
  EXPECT_TRUE(battle->GetCombatState()->AreEnemies(0, 1));
  std::vector<std::u16string> kinds;
  for (const logic::CombatantEntry& e : battle->GetCombatantEntries()) {
    kinds.push_back(e.sType);
    EXPECT_NE(e.entry, nullptr);
  }
  EXPECT_EQ(kinds, (std::vector<std::u16string>{u"human", u"ai"}));
  EXPECT_EQ(battle->GetChildren().size(), 2u);
  const auto& zone = battle->GetCommonAIData()->GetZone(0);
  ASSERT_EQ(zone.size(), 1u);
  // The point was added as (3.5, 4.5); a zone holds it without the fraction, as (3, 4).
  EXPECT_EQ(zone.front(), (common::PointT<float>{3.0f, 4.0f}));
}

TEST_F(CombatArchive, AScenarioNoLongerInTheTreeFailsTheLoad) {
  const std::vector<uint8_t> bytes = SaveBattle();
  // The node stays in the tree and just its name changes, so the load has to look the scenario up
  // by name for this to fail.
  m_data->GetNode(u"game/scenarios/pack/scenario")->SetAttribute(u"name", u"renamed");
  logic::Combat* battle = nullptr;
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  EXPECT_FALSE(LoadBattle(bytes, battle));
  EXPECT_EQ(battle->GetMap(), nullptr);
  EXPECT_TRUE(battle->GetCombatantEntries().empty());
}

TEST_F(CombatArchive, AStoredKindThatMakesNoEntryFailsTheLoad) {
  std::vector<uint8_t> bytes = SaveBattle();
  // "human" in UTF-16 becomes "Human", which no entry class answers to.
  const std::vector<uint8_t> human{'h', 0, 'u', 0, 'm', 0, 'a', 0, 'n', 0};
  // Changing one letter keeps the string's length, so what follows it in the archive is still read
  // from the right place.
  auto it = std::search(bytes.begin(), bytes.end(), human.begin(), human.end());
  ASSERT_NE(it, bytes.end());
  *it = 'H';
  logic::Combat* battle = nullptr;
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  EXPECT_FALSE(LoadBattle(bytes, battle));
  // The altered kind belongs to the first entry; the valid "ai" entry stored after it must leave
  // no child either.
  EXPECT_TRUE(battle->GetChildren().empty());
}

}  // namespace
