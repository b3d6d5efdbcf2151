// Ending a running battle from outside the battle: the outcome command and the game mode's error
// ending both reach CombatState::EndGame and move the game client on.
#include <gtest/gtest.h>

#include <memory>

#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/WinLoseCmd.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using combat_test::CombatStateTest;

// Two sides that are enemies of each other are set up in the shared combat state, and the battle
// is then ended either by a WinLoseCmd or by the game mode's OnError. Each test first puts a
// GameClient into Running, because the ending is judged by the phase the client lands in as well
// as by the queued GUI_ShowGameStatusDialog commands. One dialog is expected for each combatant.
class BattleEnding : public CombatStateTest {
 protected:
  BattleEnding() {
    first = AddCombatant();
    second = AddCombatant();
    // Enmity is recorded for one direction at a time, so both are entered.
    cs.AddEnemy(first, second);
    cs.AddEnemy(second, first);
  }
  int32_t first = -1, second = -1;
};

TEST_F(BattleEnding, TheOutcomeCommandEndsTheBattleAndMovesARunningClientToItsOutcomePhase) {
  logic::GameClient client;
  client.SetState(logic::ClientPhase::Running);
  logic::cmd::control::WinLoseCmd outcome;
  outcome.m_combatantID = second;
  outcome.m_isVictory = true;
  outcome.m_delaySeconds = 1.5f;
  // The command is given just the combat state, yet the client must leave Running, so the ending
  // has to reach the client without being handed it.
  outcome.Run(cs);
  EXPECT_TRUE(cs.m_isEndGame);
  EXPECT_EQ(client.GetPhase(), logic::ClientPhase::Outcome);
  const auto dialogs = Take<dsp::cmd::GUI_ShowGameStatusDialog>();
  ASSERT_EQ(dialogs.size(), 2u);
  // The victory was given to second, so the dialog of first, its enemy, must report a defeat.
  EXPECT_FALSE(dialogs[0]->isVictory);
  EXPECT_TRUE(dialogs[1]->isVictory);
  EXPECT_FALSE(dialogs[1]->isStatistic) << "no game mode forces statistics";
  EXPECT_EQ(dialogs[1]->GetDelay(), 1.5f);
}

TEST_F(BattleEnding, AnErrorDuringTheRunningPhaseEndsTheBattleForTheLocalCombatant) {
  auto* game = new logic::LGameQuickCombat(u"DevGameSingle");
  logic::GameClient client;
  client.SetLocalCombatantID(first);
  client.SetState(logic::ClientPhase::Running);
  game->OnError(u"");
  EXPECT_EQ(client.GetPhase(), logic::ClientPhase::Error);
  const auto dialogs = Take<dsp::cmd::GUI_ShowGameStatusDialog>();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_TRUE(dialogs[0]->isVictory);
  EXPECT_TRUE(dialogs[0]->isStatistic);
  EXPECT_FALSE(dialogs[0]->isSurrender);
  EXPECT_EQ(dialogs[0]->m_referenceCombatant, first);
  EXPECT_TRUE(dialogs[0]->isGameAborted) << "the client had left the running phase";

  // The save description of a running battle: its time and the local combatant.
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  EXPECT_EQ(info.gameTime, cs.GetTime());
  EXPECT_EQ(info.localCombatantID, first);
  // Comes last because the save description above is still read from the game mode.
  game->Destroy();
}

}  // namespace
