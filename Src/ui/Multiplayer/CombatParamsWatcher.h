#pragma once
// CombatParamsWatcher: turns a stage's keys into the battle parameters of the game screen, the
// same on every copy: the game keys "SlSt<row>" (a row's status) give the mode map, "Race<row>"
// the race map, and the players' "Cbt" keys the combatant map. Each network derives a variant that
// reads its stage's keys and rebuilds the combatants from its members; the key rule is here.
// Rules: main thread; the maps belong to the screen's parameters, which the screen resets.
#include <cstdint>

#include "logic/Game/CombatParams.h"
#include "zorez/Text/kvString.h"

class CombatParamsWatcher {
 public:
  static constexpr const char16_t* kSlotStatusKey = u"SlSt";
  static constexpr const char16_t* kRaceKey = u"Race";

  virtual ~CombatParamsWatcher() = default;

  // Passes every current game key of the stage to onStageKey.
  virtual void readStageKeys() = 0;
  // Replaces the combatant map by the rows the players' "Cbt" keys name.
  virtual void rebuildCombatants() = 0;
  // One game key: a row's status enters its combatant mode (status 0 or an empty value removes
  // it; 1..4 "neutral", "ai_easy", "ai_medium", "ai_hard"; any other "UNKNOWN"), a row's race
  // enters the race (an empty value removes it); rows beyond the stage's and other keys change
  // nothing.
  virtual void onStageKey(const kv::kvString& key, const kv::kvString& value);

 protected:
  // The parameters the watcher writes: the live game screen's; null without one.
  static logic::COMBAT_PARAMS* GetCombatParams();
};
