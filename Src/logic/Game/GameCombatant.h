#pragma once
// logic::GameCombatant: the base of the logic entries that play one side of a battle, children of
// the battle entry logic::Combat. The entries of each kind ("human", "ai", "neutral", "observer",
// "tutorial") derive from it: scripted sides run their scenario script, human, observer and
// tutorial sides own their HUD. Each archives only its own form.
// Rules: logic thread only; created, started and destroyed by the battle entry.
#include <cstdint>

#include "app/Process/hrxLogicEntry.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class GameCombatant : public hrxLogicEntry {
 public:
  // An entry with the default name under parent (the battle entry).
  explicit GameCombatant(hrxLogicEntry* parent) : hrxLogicEntry(parent, kv::kvString()) {}
  // The entry's own archive form; the base writes and reads nothing.
  virtual void Serialize(kv::Archive&) {}

 protected:
  ~GameCombatant() override = default;
};

}  // namespace logic
