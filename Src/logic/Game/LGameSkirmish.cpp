/*
 * Gives the skirmish its rule word and describes its saves through the quick combat's helper, as
 * type "skirmish".
 */
#include "logic/Game/LGameSkirmish.h"

#include "logic/Game/LGameQuickCombat.h"

namespace logic {

LGameSkirmish::LGameSkirmish() : LGameBase(hrxLogicEntryMain::GetInstance(), u"LGameSkirmish") {
  m_ruleFlags = kRuleFlags;
}

bool LGameSkirmish::FillSaveInfo(GAME_INFO& info) {
  FillSingleBattleInfo(m_params, u"skirmish", info);
  return true;
}

}  // namespace logic
