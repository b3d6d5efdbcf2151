#pragma once
// The current combat state: the one process-wide pointer to the logic::CombatState of the running
// battle, set first thing by its constructor; null outside a battle. Binding it also binds the
// battle's logic message bus (LogicMessages.h).
//
// The rule: the current state is read only at entry points, the places where control enters the
// logic from outside a battle's own step (a game client's tick and commands, the game modes, the
// scripts' and the console's calls, the interface thread's views). Everything those reach gets
// its battle handed down: an evaluation runs with the state it is given, and the objects a battle
// owns (tactics layer, task forces, squads) keep the battle that made them and use that one, in
// their destructors too. Two battles may share a process (the tests run several); an object that
// fetched the current state from inside would act on whichever one happens to be bound.
// Logic classes that are entry points derive from the data-less accessor bases.
// Rules: logic thread only.
namespace logic {

class CombatState;

// The running battle's state, null when there is none.
CombatState* GetCurrentCombatState();
// Rebinds the current combat state and its message bus (a game client makes its own battle
// current while it runs it, so that two battles can share a process in tests).
void SetCurrentCombatState(CombatState* state);

// Data-less base of the entry-point classes that reach the current combat state.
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
