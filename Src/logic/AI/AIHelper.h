#pragma once
// logic::AIHelper: the computer player's actions of one combatant, the "AI" property of its
// script helper. The group actions come with the computer opponent; until then the helper keeps
// its combatant id, counts its per-run steps and archives nothing of its own.
// Rules: logic thread only; owned by the script helper.
#include <cstdint>

namespace kv {
class Archive;
}

namespace logic {

class AIHelper {
 public:
  explicit AIHelper(int32_t combatantId) : m_combatantId(combatantId) {}

  int32_t GetCombatantId() const { return m_combatantId; }
  // The per-run work the script asks for through PostProcess: updates the group actions.
  void PerRun() { ++m_runs; }
  // The helper's saved part (the "*AI" member of the script helper): nothing yet.
  void Serialize(kv::Archive&) {}

  // Per-run steps made so far (display-only, not saved).
  int32_t GetRunCount() const { return m_runs; }

 private:
  int32_t m_combatantId;
  int32_t m_runs = 0;
};

}  // namespace logic
