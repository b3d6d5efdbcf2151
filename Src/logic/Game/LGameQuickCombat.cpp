/*
 * Sets up the single-battle mode under the root entry and describes its saves through a helper
 * that the skirmish mode shares.
 */
#include "logic/Game/LGameQuickCombat.h"

#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Lockstep/GameClient.h"

namespace logic {

LGameQuickCombat::LGameQuickCombat(const kv::kvString& name) : LGameBase(hrxLogicEntryMain::GetInstance(), name) {
  m_ruleFlags = kDefaultRuleFlags;
}

bool LGameQuickCombat::FillSaveInfo(GAME_INFO& info) {
  FillSingleBattleInfo(m_params, u"simple", info);
  return true;
}

void FillSingleBattleInfo(const COMBAT_PARAMS& params, const char16_t* type, GAME_INFO& info) {
  info.type = type;
  info.scenario = params.scenario;
  info.difficulty = params.difficulty;
  // The battle's state lives as long as its entry under the client.
  const GameClient* client = GetCurrentGameClient();
  const CombatState* state = GetCurrentCombatState();
  // With no client or no battle, gameTime and localCombatantID keep whatever the caller left in
  // info, so a reused GAME_INFO carries its old values on.
  if (client != nullptr && state != nullptr) {
    info.gameTime = state->GetTime();
    info.localCombatantID = client->GetLocalCombatantID();
  }
}

}  // namespace logic
