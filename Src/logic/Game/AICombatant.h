#pragma once
// logic::AICombatant ("ai" and "neutral" sides) and logic::Human ("human"): the sides that run a
// mission script through their script helper, the human one also owning the player's HUD and
// turning two of its events ("ShowObjectiveInfo", "PressFlashBotton") into script calls.
// Rules: logic thread only. A HUD payload names a script function and is called by that name
// (LuaState::CallByName); it is never run as script text.
#include <cstdint>
#include <memory>
#include <string>

#include "logic/Game/GameCombatant.h"

namespace app {
class HumanHud;
}

namespace logic {

class Combat;
class CombatProfile;
class ScriptHelper;

class AICombatant : public GameCombatant {
 public:
  // kindText is kept as given: one of the constant texts "ai", "neutral", "human", "tutorial".
  AICombatant(hrxLogicEntry* parent, const char16_t* kindText, int32_t combatantId);

  // Runs the scenario's "script" of the combatant in the game client's script state and makes
  // the script helper; nothing when additional_flags bit 0 is set or the scenario names no
  // script. Always true.
  bool onInitInstance() override;
  // Ticks the script helper when the side has one.
  void Tick() override;
  // "BaseClass<GameCombatant>(*this)", then the helper as pointer-as-object: a bool that is true
  // when there is none, else the helper's members. A stored helper the entry does not have fails
  // the archive.
  void Serialize(kv::Archive& ar) override;

  int32_t GetCombatantId() const { return m_combatantId; }
  const char16_t* GetKindText() const { return m_kindText; }
  ScriptHelper* GetScriptHelper() const { return m_pScriptHelper.get(); }

 protected:
  ~AICombatant() override;
  // The battle entry this side belongs to (its parent), null outside one.
  Combat* GetBattle() const;
  // Makes the helper current and calls the script function the wide event payload names; an
  // empty payload does nothing. keepEnabled as LuaState::CallByName.
  void CallPayloadFunction(const std::string& name, bool keepEnabled);
  // The payload of the event being dispatched on the entry's queue: UTF-16 units up to the first
  // 0, narrowed; or the bytes as narrow text.
  std::string CurrentWidePayload() const;
  std::string CurrentNarrowPayload() const;
  // The colour profile of this combatant for the battle's scenario.
  std::shared_ptr<CombatProfile> MakeCombatProfile() const;

 private:
  int32_t m_combatantId;
  const char16_t* m_kindText;
  std::unique_ptr<ScriptHelper> m_pScriptHelper;  // null when the scenario gives no script
};

class Human : public AICombatant {
 public:
  Human(hrxLogicEntry* parent, const char16_t* kindText, int32_t combatantId)
      : AICombatant(parent, kindText, combatantId) {}

  // The side's script, then the player HUD with the combatant's colour profile and the two
  // bindings; a missing "objectiveContainer" is logged and only its binding skipped. Without a
  // battle HUD window there is no player HUD. True.
  bool onInitInstance() override;
  // "BaseClass<AICombatant>(*this)".
  void Serialize(kv::Archive& ar) override;

  // Event handlers: call the script function the wide payload names with the side's helper.
  void OnShowObjectiveInfo();
  void OnPressFlashBotton();

  // The player HUD; null when the interface made none.
  app::HumanHud* GetHud() const { return m_pHud; }

 protected:
  ~Human() override = default;
  // What the logic takes of a HUD it was given: read on the main thread, whose tree it is.
  struct HudEventers {
    kv::kvString hud;         // the HUD window's eventer name
    kv::kvString objectives;  // the objective container's; empty when it has none
    bool objectivesFound = false;
    int32_t windowId = -1;
  };
  // On the main thread (app::RunOnMainThread): hands the HUD its viewer record and reads its
  // eventer names.
  static HudEventers TakeHud(app::HumanHud& hud, std::shared_ptr<CombatProfile> viewer);
  // Binds the objective container's and the HUD's own events of the HUD.
  void BindHudEvents(const HudEventers& eventers);

  app::HumanHud* m_pHud = nullptr;  // owned by the battle window
};

}  // namespace logic
