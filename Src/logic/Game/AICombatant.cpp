#include "logic/Game/AICombatant.h"

namespace logic {

AICombatant::AICombatant(hrxLogicEntry* parent, const char16_t* kindText, int32_t combatantId)
    : GameCombatant(parent), m_combatantId(combatantId), m_kindText(kindText) {}

void AICombatant::Serialize(kv::Archive& ar) {
  ar.BaseClass<GameCombatant>(*this);
  bool noHelper = true;
  ar.Member("SerializeMethod(m_pScriptHelper, PointerAsObjectMethod())", noHelper);
  if (ar.IsLoading() && !ar.Failed() && !noHelper)
    ar.MarkFailed("logic::AICombatant::Serialize", "a script helper was stored but the side has none");
}

void Human::Serialize(kv::Archive& ar) { ar.BaseClass<AICombatant>(*this); }

}  // namespace logic
