#pragma once
// The server's scenario answer ("get_scenario") as a test writes it, for the one way a game client
// builds its battle (GameClient::LoadScenario): the scenario's name, the first allowed game time,
// and the client's own combatants in order, each with its mode and, where given, the race the
// server chose for it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

namespace test {

struct OwnCombatant {
  OwnCombatant(int32_t id, std::u16string mode, std::u16string race = {})
      : id(id), mode(std::move(mode)), race(std::move(race)) {}
  int32_t id;
  std::u16string mode;  // "human", "ai", "neutral", "observer" or "tutorial"
  std::u16string race;  // empty: the scenario's own
};

inline kv::kvDataStorage ScenarioAnswer(const std::u16string& scenario, const std::vector<OwnCombatant>& own,
                                        int32_t gameTime = 0) {
  kv::kvDataStorage answer;
  answer.Set(u"scenario_name", scenario.c_str());
  answer.SetInt(u"game_time", gameTime);
  std::u16string ids;
  for (const OwnCombatant& combatant : own) {
    if (!ids.empty()) ids += u",";
    ids += kv::kvString::Format(u"%d", combatant.id);
    answer.Set(kv::kvString::Format(u"combatant%d_mode", combatant.id).c_str(), combatant.mode.c_str());
    if (!combatant.race.empty())
      answer.Set(kv::kvString::Format(u"combatant%d_race", combatant.id).c_str(), combatant.race.c_str());
  }
  answer.Set(u"own_combatants", ids.c_str());
  return answer;
}

}  // namespace test
