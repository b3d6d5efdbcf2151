// The combatant records a battle makes from its scenario: filling missing ids, enemies, the
// neutral side, and the nodes it refuses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/BattleFixture.h"

namespace {

using combat_test::BattleTest;

// Each test puts combatant items into the scenario XML, starts a battle from it and reads the
// records that result. An id is a slot number: slots missing below the largest id are filled and
// one neutral side is added behind them, so a largest id of n gives n + 2 records. Load returns a
// reference into the battle's state, valid as long as that battle lives.
class CombatCombatants : public BattleTest {
 protected:
  logic::CombatState& Load(const std::string& items) {
    battle = MakeBattle(LoadTree(Scenario("<combat><combatants>" + items + "</combatants></combat>")));
    EXPECT_TRUE(started);
    return *battle->GetCombatState();
  }
  logic::Combat* battle = nullptr;
};

TEST_F(CombatCombatants, MissingIdsTakeTheRaceOfTheNodeThatNeedsThemAndTheNeutralSideComesLast) {
  logic::CombatState& cs = Load("<item id=\"0\" ingame_race=\"allies\"/><item id=\"2\" ingame_race=\"axis\"/>");
  // Ids 0 and 2 are given. Slot 1 is filled when the item with id 2 needs it and so takes the axis
  // race; the neutral side becomes 3.
  ASSERT_EQ(cs.m_combatants.Count(), 4);
  EXPECT_EQ(cs.GetCombatant(0)->GetRace()->name, u"allies");
  EXPECT_EQ(cs.GetCombatant(1)->GetRace()->name, u"axis");
  EXPECT_EQ(cs.GetCombatant(2)->GetRace()->name, u"axis");
  EXPECT_EQ(cs.GetCombatant(3)->m_combatantState, logic::Combatant::kStateNeutral);
  EXPECT_TRUE(cs.GetCombatant(3)->m_Enemies.empty());
  EXPECT_EQ(cs.GetCombatant(0)->m_eDifficulty, 1);
}

TEST_F(CombatCombatants, EnemiesAreSplitAtRunsOfCommasBlanksAndSemicolons) {
  logic::CombatState& cs = Load(
      "<item id=\"0\" enemies=\"1, 2;;3\"/><item id=\"1\" enemies=\"\"/>"
      "<item id=\"0\" ingame_race=\"ignored\" enemies=\"5\"/>");
  // A run such as ";;" counts as one separator and gives no empty id. The second item with id 0
  // adds its enemy 5 to the set already there. Enemies 3 and 5 are kept although no such
  // combatants exist.
  EXPECT_EQ(cs.GetCombatant(0)->m_Enemies, (std::set<int32_t>{1, 2, 3, 5}));
  EXPECT_TRUE(cs.GetCombatant(1)->m_Enemies.empty());
  EXPECT_EQ(cs.m_combatants.Count(), 3);  // 0, 1 and the neutral side
}

TEST_F(CombatCombatants, NodesWithANegativeNonNumericOrTooLargeIdAreSkippedWithAnError) {
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  logic::CombatState& cs = Load(
      "<item id=\"-1\"/><item id=\"two\"/><item id=\"16\"/><item id=\"2147483647\"/><item/>"
      "<item id=\"1\" ingame_race=\"axis\"/>");
  // Just the item with id 1 is accepted: it fills slots 0 and 1, and the neutral side is 2.
  EXPECT_EQ(cs.m_combatants.Count(), 3);
  EXPECT_EQ(cs.GetCombatant(2)->m_combatantState, logic::Combatant::kStateNeutral);
  const std::vector<std::u16string> lines = file.Lines();
  // One line for each refused item, including the one without an id attribute, whose id reads as
  // ''.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0],
            u"ERROR: logic::Combat::LoadCombatants: combatant id '-1' is not one of 0 to 15; node skipped");
  EXPECT_EQ(lines[4], u"ERROR: logic::Combat::LoadCombatants: combatant id '' is not one of 0 to 15; node skipped");
}

TEST_F(CombatCombatants, TheLargestSlotIdFillsEverySlotBelowIt) {
  logic::CombatState& cs = Load("<item id=\"15\" ingame_race=\"axis\"/>");
  // Slots 0 to 15 and the neutral side, whose id 16 lies beyond what an item may name.
  EXPECT_EQ(cs.m_combatants.Count(), 17);
  EXPECT_EQ(cs.GetCombatant(16)->m_combatantState, logic::Combatant::kStateNeutral);
}

}  // namespace
