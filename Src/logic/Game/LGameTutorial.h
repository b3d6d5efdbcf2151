#pragma once
// logic::LGameTutorial ("LGameTutorial"): one tutorial battle. It ends itself once it has no game
// client, cannot be saved, and when a won tutorial stops it records the scenario in the profile
// setting "settings/tutorial/completed" (names joined by ", ").
// Rules: as logic::LGameBase.
#include "logic/Game/LGameBase.h"

namespace logic {

class LGameTutorial : public LGameBase {
 public:
  static constexpr const char* kTypeName = "class logic::LGameTutorial";
  // Its rule word (0x508).
  static constexpr uint32_t kRuleFlags = kRuleTutorial | kRulePauseRequests | kRulePauseKey;
  static constexpr const char16_t* kCompletedSetting = u"settings/tutorial/completed";

  // Created under the root entry.
  LGameTutorial();

  kv::kvString GetClassName() const override { return u"LGameTutorial"; }
  void Tick() override { TickEndingWithoutClient(); }
  // A tutorial cannot be saved: false.
  bool FillSaveInfo(GAME_INFO& info) override;
  // Records a won tutorial (its battle ended with combatant 0 the winner), then the base stop.
  bool StopGame() override;
};

// The completed-tutorials text with the scenario added: "Aborted" alone becomes the scenario;
// otherwise the words (split at blanks, tabs and ",;:.") lose "Aborted" and repeats and gain the
// scenario at the end, joined by ", ". False (updated untouched) when the scenario is listed.
bool AddCompletedTutorial(const kv::kvString& stored, const kv::kvString& scenario, kv::kvString& updated);

}  // namespace logic
