#pragma once
// The current combat state: the one process-wide pointer to the logic::CombatState of the running
// battle, set first thing by its constructor and cleared by its destructor; null outside a battle.
// Logic classes that reach the state derive from the data-less accessor bases.
// Rules: logic thread only.
namespace logic {

class CombatState;

// The running battle's state, null when there is none.
CombatState* GetCurrentCombatState();
// Rebinds the current combat state (a game client makes its own battle current while it runs it,
// so that two battles can share a process in tests).
void SetCurrentCombatState(CombatState* state);

// Data-less base of the logic classes that reach the one combat state.
class CombatStateAccessor {
 public:
  // The current combat state, null outside a battle.
  static CombatState* GetCombatState() { return GetCurrentCombatState(); }
};

// The same for classes that only read it.
class ConstCombatStateAccessor {
 public:
  static const CombatState* GetConstCombatState() { return GetCurrentCombatState(); }
};

}  // namespace logic
