// The game client's battle set-up: the battle entry, its combatant entries and the first target
// time.
#include "app/Process/hrxLogicEntry.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"

namespace logic {

namespace {

// The kind of entry that plays the side.
kv::kvString CombatantKind(const Combatant& combatant) {
  if (combatant.m_combatantState & Combatant::kStateNeutral) return u"neutral";
  if (const COMBAT_PARAMS* params = GetCurrentCombatParams()) {
    auto it = params->modes.find(combatant.m_combatantID);
    if (it != params->modes.end()) return it->second;
  }
  return u"ai";
}

}  // namespace

void BindCombatStateOf(GameClient* client) {
  if (client != nullptr && client->m_pCombat != nullptr && client->m_pCombat->GetCombatState() != nullptr)
    SetCurrentCombatState(client->m_pCombat->GetCombatState());
}

bool GameClient::SetUpBattle(hrxLogicEntry* parent, int32_t scenarioNodeId) {
  auto* battle = new Combat(parent);
  battle->SetScenarioNodeId(scenarioNodeId);
  if (!battle->Start()) {
    battle->Destroy();
    return false;
  }
  m_pCombat = battle;
  for (const auto& [id, combatant] : battle->GetCombatState()->m_combatants) {
    const kv::kvString kind = CombatantKind(*combatant);
    battle->AddCombatant(kind, id, true);
    if (m_localCombatantID < 0 && (kind == u"human" || kind == u"tutorial")) m_localCombatantID = id;
  }
  battle->SetTargetTime(0);
  return true;
}

}  // namespace logic
