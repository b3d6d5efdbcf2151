#pragma once
// logic::MOBHelper: the mission and scripted-scene services of one combatant's script, the "MOB"
// property of its script helper. Its scene skips come with the scripted scenes; here it has its
// tick, its per-run step and the script methods that forward to the current tutorial.
// Rules: logic thread only; owned by the script helper.
#include <cstdint>

struct lua_State;

namespace kv {
class Archive;
}

namespace logic {

class MOBHelper {
 public:
  explicit MOBHelper(int32_t combatantId) : m_combatantId(combatantId) {}

  int32_t GetCombatantId() const { return m_combatantId; }
  // Called by the script helper on every tick, due or not.
  void Tick() { ++m_ticks; }
  // The per-run work the script asks for through PostProcess.
  void PerRun() { ++m_runs; }
  // The helper's saved part (the "*MOB" member of the script helper): nothing yet.
  void Serialize(kv::Archive&) {}

  // Script methods forwarding to the current tutorial; without one they do nothing.
  // TutorialInit(self, steps): the step table of the tutorial; logs "TutorialInit is not valid
  // function." without a tutorial.
  static int TutorialInit(lua_State* state);
  // setNextTutorialStep(self, n): the zero-based step the tutorial goes to next.
  static int setNextTutorialStep(lua_State* state);
  // setButtonLockTime(self, step, seconds) and setDescriptionDelay(self, step, seconds): the
  // field of the step numbered from 1.
  static int setButtonLockTime(lua_State* state);
  static int setDescriptionDelay(lua_State* state);

  // Ticks and per-run steps so far (display-only, not saved).
  int32_t GetTickCount() const { return m_ticks; }
  int32_t GetRunCount() const { return m_runs; }

 private:
  int32_t m_combatantId;
  int32_t m_ticks = 0;
  int32_t m_runs = 0;
};

}  // namespace logic
