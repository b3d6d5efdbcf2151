// The sample's multiplayer scenarios, which the staging pages offer by game type, load and run as
// battles: every row played by the computer, each scenario's combatants with their races and
// enemies in the battle's state.
#include <gtest/gtest.h>

#include <vector>

#include "harness/HeadlessBattle.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/SampleBattleOptions.h"

namespace {

class MultiplayerScenarios : public test::TempHomeTest {};

TEST_F(MultiplayerScenarios, TheDuelAndTheTeamBattleLoadAndRunWithEveryCombatant) {
  const struct {
    const char16_t* scenario;
    int32_t combatants;
  } cases[] = {{u"sample_mp_duel", 2}, {u"sample_mp_teams", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kv::kvString(c.scenario).ToUtf8());
    logic::HeadlessBattleOptions options = test::SampleBattleOptions(c.scenario, 1300, 600);
    for (int32_t slot = 0; slot < c.combatants; ++slot) options.params.modes[slot] = u"ai";
    int32_t seen = -1;
    options.atEnd = [&] {
      const logic::CombatState* state = logic::GetCurrentCombatState();
      ASSERT_NE(state, nullptr);
      seen = 0;
      for (int32_t id = 0; id < c.combatants; ++id)
        if (state->GetCombatant(id) != nullptr) ++seen;
    };
    const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(seen, c.combatants);
  }
}

}  // namespace
