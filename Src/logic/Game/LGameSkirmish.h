#pragma once
// logic::LGameSkirmish ("LGameSkirmish"): one skirmish battle (the death-match and survival starts
// of the main menu). It ends itself once it has no game client, and describes its saves as
// "skirmish".
// Rules: as logic::LGameBase.
#include "logic/Game/LGameBase.h"

namespace logic {

class LGameSkirmish : public LGameBase {
 public:
  static constexpr const char* kTypeName = "class logic::LGameSkirmish";
  // Its rule word (0x1A532).
  static constexpr uint32_t kRuleFlags = kDefaultRuleFlags | kRuleControversialNeutral | kRuleSkirmishAndMultiplayer;

  // Created under the root entry.
  LGameSkirmish();

  kv::kvString GetClassName() const override { return u"LGameSkirmish"; }
  void Tick() override { TickEndingWithoutClient(); }
  // "skirmish", otherwise as the quick combat. True.
  bool FillSaveInfo(GAME_INFO& info) override;
};

}  // namespace logic
