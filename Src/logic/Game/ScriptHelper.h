#pragma once
// logic::ScriptHelper: the runner of one combatant's mission script and the object the script
// works through ("ScriptHelper" in the script, Script/ScriptApi.h). Each tick of its entry it decides
// whether the script is due and, if so, runs "LogicMain(<combatant id>,<first run>)" in the game
// client's script state. A script that ends its run with PostProcess is due again one script
// period (750 ms of game time) later; one that does not runs on every tick.
// Rules: logic thread only. The helper is owned by its combatant entry; the current helper (the
// one getScriptHelper returns) is a plain global that ticks and HUD handlers set and nothing
// clears except the helper's own destruction.
#include <cstdint>
#include <memory>
#include <string>

#include "logic/Core/CombatStateAccessor.h"

namespace kv {
class Archive;
}

namespace logic {

class AIHelper;
class CommonAIData;
class MOBHelper;

class ScriptHelper : public ConstCombatStateAccessor, public CombatStateAccessor {
 public:
  // kindText is kept as given (a constant text); commonAIData is the battle's, not owned.
  ScriptHelper(int32_t combatantId, const char16_t* kindText, CommonAIData* commonAIData);
  virtual ~ScriptHelper();
  ScriptHelper(const ScriptHelper&) = delete;
  ScriptHelper& operator=(const ScriptHelper&) = delete;

  // One tick of the owning entry: when due (game time >= next run time, or the script does not
  // keep its rhythm) makes this helper current and, unless the start parameters' additional_flags
  // bit 0 is set, runs LogicMain; then ticks the MOB helper in every case.
  void Tick();
  // Whether a run is due at the current game time.
  bool IsDue() const;
  // "*AI", "*MOB", "m_nextRunTime", "m_bImplemented".
  virtual void Serialize(kv::Archive& ar);

  // The script methods (the binding in ScriptApi.cpp converts the arguments).
  bool CheckTime(float seconds) const;
  float getTime() const { return static_cast<float>(m_nextRunTime) * 0.001f; }
  int32_t getCombatantID() const;
  static int32_t getPrimaryCombatantID();
  static int32_t getScenarioDifficulty();
  static int32_t getCombatantDifficulty(int32_t combatantId);
  static void Echo(const std::string& text);
  void PreInitialize() { m_bImplemented = false; }
  void PostInitialize();
  // Clears the step-done mark, then hands the battle's queued AI events to their hooked functions
  // in the game client's Lua state.
  void PreProcess();
  void PostProcess();
  std::string getCombatantType() const;
  // The race name of the helper's combatant; "" when the combat state does not have it.
  std::string getCombatantRace() const;
  static std::string getScenarioName();

  AIHelper* GetAI() const { return m_pAI.get(); }
  MOBHelper* GetMOB() const { return m_pMOB.get(); }
  CommonAIData* GetCommonAIData() const { return m_pCommonAIData; }
  const char16_t* GetKindText() const { return m_kindText; }

  // Whether the helper exists (the script's references are checked with it before each use).
  static bool IsLive(const ScriptHelper* helper);

  int32_t m_nextRunTime = 1;   // saved: game time (ms) from which the next run is due
  bool m_bImplemented = true;  // saved: the script keeps its own rhythm through PostProcess

 private:
  std::unique_ptr<AIHelper> m_pAI;
  std::unique_ptr<MOBHelper> m_pMOB;
  CommonAIData* m_pCommonAIData;
  const char16_t* m_kindText;
};

// The current script helper (null when none).
ScriptHelper* GetCurrentScriptHelper();
void SetCurrentScriptHelper(ScriptHelper* helper);
// The script period in ms (BattleRules::m_nScriptTimeWindow).
int32_t GetScriptPeriod();

}  // namespace logic
