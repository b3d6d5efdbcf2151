/*
 * Runs one tutorial battle and remembers the won ones: StopGame checks the battle's result, merges
 * the scenario into the profile's completed list and saves the profile, then lets the base class
 * stop the game. AddCompletedTutorial does the text work without touching the profile, and its
 * false result spares an unneeded write.
 */
#include "logic/Game/LGameTutorial.h"

#include <algorithm>
#include <vector>

#include "app/Profile/Profile.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Lockstep/GameClient.h"
#include "zorez/Text/Words.h"

namespace logic {

namespace {
constexpr std::u16string_view kSeparators = u" ,;:\t.";
constexpr std::u16string_view kAborted = u"Aborted";
}  // namespace

LGameTutorial::LGameTutorial() : LGameBase(hrxLogicEntryMain::GetInstance(), u"LGameTutorial") {
  m_ruleFlags = kRuleFlags;
}

bool LGameTutorial::FillSaveInfo(GAME_INFO& /*info*/) { return false; }

bool AddCompletedTutorial(const kv::kvString& stored, const kv::kvString& scenario, kv::kvString& updated) {
  if (stored == kAborted) {
    updated = scenario;
    return true;
  }
  std::vector<kv::kvString> words;
  for (std::u16string_view piece : kv::SplitWords(stored, kSeparators)) {
    kv::kvString word(piece);
    // Stored "T1;Aborted T2,T1" leaves T1 and T2 here; adding T3 then gives "T1, T2, T3".
    if (word != kAborted && std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
  }
  // A list that already names the scenario is not tidied either: its repeats and any "Aborted"
  // stay stored.
  if (std::find(words.begin(), words.end(), scenario) != words.end()) return false;
  words.push_back(scenario);
  kv::kvString joined;
  for (const kv::kvString& word : words) {
    if (!joined.empty()) joined += u", ";
    joined += word;
  }
  updated = joined;
  return true;
}

bool LGameTutorial::StopGame() {
  const CombatState* state = GetCurrentCombatState();
  if (GetCurrentGameClient() != nullptr && state != nullptr && state->m_isEndGame) {
    const Combatant* first = state->GetCombatant(0);
    app::Profile* profile = app::Profile::Instance();
    // The state word holds flags, hence the mask. Without a win or a profile nothing is recorded,
    // but the base stop still runs.
    if (first != nullptr && (first->m_combatantState & Combatant::kStateWon) != 0 && profile != nullptr) {
      const kv::kvString stored =
          profile->GetValue(kCompletedSetting, Variant::fromWString(kv::kvString())).toWString();
      kv::kvString updated;
      if (AddCompletedTutorial(stored, m_params.scenario, updated)) {
        profile->SetValue(kCompletedSetting, Variant::fromWString(updated));
        profile->SaveCurrentProfile();
      }
    }
  }
  return LGameBase::StopGame();
}

}  // namespace logic
