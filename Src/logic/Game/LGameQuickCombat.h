#pragma once
// logic::LGameQuickCombat: one battle of a single scenario, a replay or a console start; its
// entry name is its creator's ("DevGameSingle", "DevGameReplay", "ConsoleGameSingle"). It ends
// itself once it has no game client, and describes its saves as "simple".
// Rules: as logic::LGameBase.
#include "logic/Game/LGameBase.h"

namespace logic {

class LGameQuickCombat : public LGameBase {
 public:
  static constexpr const char* kTypeName = "class logic::LGameQuickCombat";

  // Created under the root entry.
  explicit LGameQuickCombat(const kv::kvString& name);

  kv::kvString GetClassName() const override { return u"LGameQuickCombat"; }
  void Tick() override { TickEndingWithoutClient(); }
  // "simple", the scenario and difficulty, and with a running battle its time and the local
  // combatant. True.
  bool FillSaveInfo(GAME_INFO& info) override;
};

// Fills the description common to the modes that play one battle: type, scenario, difficulty,
// and while a client and its battle exist the battle time and the client's local combatant.
void FillSingleBattleInfo(const COMBAT_PARAMS& params, const char16_t* type, GAME_INFO& info);

}  // namespace logic
