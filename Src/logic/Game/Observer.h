#pragma once
// logic::Observer ("observer"): a side that only watches. Its HUD and end button come with the
// interface; it archives nothing of its own.
// Rules: logic thread only.
#include <cstdint>

#include "logic/Game/GameCombatant.h"

namespace logic {

class Observer : public GameCombatant {
 public:
  Observer(hrxLogicEntry* parent, int32_t combatantId) : GameCombatant(parent), m_combatantId(combatantId) {}

  bool onInitInstance() override { return true; }
  // "BaseClass<GameCombatant>(*this)".
  void Serialize(kv::Archive& ar) override { ar.BaseClass<GameCombatant>(*this); }

  int32_t GetCombatantId() const { return m_combatantId; }

 protected:
  ~Observer() override = default;

 private:
  int32_t m_combatantId;
};

}  // namespace logic
