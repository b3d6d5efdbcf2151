// The game client's battle set-up from the scenario answer: the script state, the battle entry,
// its combatant entries and the first allowed time. It is the one way a client's battle is built
// from a scenario (a saved game fills a restored battle through the archive instead).
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/Words.h"
#include "zorez/Text/kvDataStorage.h"

namespace logic {

void BindCombatStateOf(GameClient* client) {
  if (client != nullptr && client->GetCombat() != nullptr && client->GetCombat()->GetCombatState() != nullptr)
    SetCurrentCombatState(client->GetCombat()->GetCombatState());
}

bool GameClient::LoadScenario(const kv::kvDataStorage& answer) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return false;
  kv::kvDataManager::DataLockGuard hold(*data);
  const kv::kvString name = answer.Get(u"scenario_name", u">Empty<");
  const int32_t gameTime = answer.GetInt(u"game_time", -1);
  const kv::kvString own = answer.Get(u"own_combatants", u"");
  if (name.empty() || gameTime < 0 || own.empty()) return false;
  kv::kvDMNode* scenario = FindScenarioByName(name);
  if (scenario == nullptr) return false;
  // The scripts see the scenario as it stands before the server's choices are written into it.
  m_luaState.Prepare(scenario);

  kv::kvDMNodeCollection combatants;
  scenario->FindNodes(u"combat/combatants/*", combatants);
  for (kv::kvDMNode* node : combatants) {
    const kv::kvString* id = node->GetAttribute(u"id");
    const kv::kvString* race = node->GetAttribute(u"race");
    const kv::kvString key = kv::kvString::Format(u"combatant%s_race", id != nullptr ? id->c_str() : u"");
    const kv::kvString chosen = answer.Get(key.c_str(), race != nullptr ? race->c_str() : u"");
    node->SetAttribute(u"ingame_race", chosen.c_str());
  }

  auto* battle = new Combat(this);
  battle->SetScenarioNodeId(scenario->GetNodeId());
  if (!battle->Start()) {
    battle->Destroy();
    return false;
  }
  m_pCombat = battle;
  CombatState* state = battle->GetCombatState();
  for (const auto& [id, combatant] : state->m_combatants) {
    const int32_t difficulty = answer.GetInt(kv::kvString::Format(u"combatant%d_difficulty", id).c_str(), -1);
    if (difficulty >= 0) combatant->m_eDifficulty = difficulty;
    if (IsPersonMode(answer.Get(kv::kvString::Format(u"combatant%d_mode", id).c_str(), u""))) SetPlayedByPerson(id);
  }

  for (std::u16string_view token : kv::SplitWords(own, u",; ")) {
    const int32_t id = kv::ParseLeadingInt32(token);
    const kv::kvString mode = answer.Get(kv::kvString::Format(u"combatant%d_mode", id).c_str(), u"unknown");
    if (battle->AddCombatant(mode, id, true) == nullptr) return false;
    if (m_primaryCombatantID == -1 && IsPersonMode(mode)) {
      m_primaryCombatantID = id;
      if (m_localCombatantID < 0) m_localCombatantID = id;
    }
  }
  AllowTimeUpTo(gameTime);
  return true;
}

bool GameClient::IsPlayedByPerson(int32_t combatantID) const {
  if (m_personCombatants.count(combatantID) != 0) return true;
  if (m_pCombat == nullptr) return false;
  for (const CombatantEntry& entry : m_pCombat->GetCombatantEntries())
    if (entry.ID == combatantID && IsPersonMode(entry.sType)) return true;
  return false;
}

}  // namespace logic
