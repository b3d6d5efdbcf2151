#pragma once
// logic::AICombatant ("ai" and "neutral" sides) and logic::Human ("human"): the sides that run a
// mission script, the human one also owning the player's HUD. The script helper and the HUD come
// with the mission scripting and the interface: until then no helper exists, the tick does
// nothing and the archive stores "no helper".
// Rules: logic thread only.
#include <cstdint>

#include "logic/Game/GameCombatant.h"

namespace logic {

class AICombatant : public GameCombatant {
 public:
  // kindText is kept as given: one of the constant texts "ai", "neutral", "human", "tutorial".
  AICombatant(hrxLogicEntry* parent, const char16_t* kindText, int32_t combatantId);

  bool onInitInstance() override { return true; }
  // Runs the side's script helper when it has one; it has none yet.
  void Tick() override {}
  // "BaseClass<GameCombatant>(*this)", then the helper as pointer-as-object: a bool that is true
  // when there is none. A stored helper the entry does not have fails the archive.
  void Serialize(kv::Archive& ar) override;

  int32_t GetCombatantId() const { return m_combatantId; }
  const char16_t* GetKindText() const { return m_kindText; }

 protected:
  ~AICombatant() override = default;

 private:
  int32_t m_combatantId;
  const char16_t* m_kindText;
};

class Human : public AICombatant {
 public:
  Human(hrxLogicEntry* parent, const char16_t* kindText, int32_t combatantId)
      : AICombatant(parent, kindText, combatantId) {}
  // "BaseClass<AICombatant>(*this)".
  void Serialize(kv::Archive& ar) override;

 protected:
  ~Human() override = default;
};

}  // namespace logic
