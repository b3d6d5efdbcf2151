#pragma once
// logic::Observer ("observer"): a side that only watches. It owns the observer HUD, whose end
// button stops the game, or with the setting dev_gui the full player HUD (without that binding).
// It archives nothing of its own.
// Rules: logic thread only.
#include <cstdint>

#include "logic/Game/GameCombatant.h"

namespace kv {
class XWin;
}

namespace logic {

class Combat;

class Observer : public GameCombatant {
 public:
  Observer(hrxLogicEntry* parent, int32_t combatantId) : GameCombatant(parent), m_combatantId(combatantId) {}

  // Makes the HUD with the combatant's colour profile and binds the end button; without a battle
  // HUD window there is none. Always true.
  bool onInitInstance() override;
  // "BaseClass<GameCombatant>(*this)".
  void Serialize(kv::Archive& ar) override { ar.BaseClass<GameCombatant>(*this); }
  // The end button's handler: stops the current game mode.
  void OnEndGameClick();

  int32_t GetCombatantId() const { return m_combatantId; }
  kv::XWin* GetHud() const { return m_pHud; }

 protected:
  ~Observer() override = default;

 private:
  kv::XWin* m_pHud = nullptr;  // owned by the battle window
  int32_t m_combatantId;
  Combat* m_pCombat = nullptr;  // the parent battle
};

}  // namespace logic
