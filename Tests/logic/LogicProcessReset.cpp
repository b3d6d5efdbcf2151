// The logic's process-wide objects, reset after every test of the executables that link the logic:
// the display command queue, the logic messages, the tweakables, the server clock, the battle-setup
// services, the current combat state (with its message bus), the map-entity registry, the prototype
// store with the state choosers' caches, the modifiers and the layout manager.
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/BattleSetupServices.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Lockstep/ServerClock.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/ProcessReset.h"

namespace {

void ResetLogicProcessState() {
  dsp::CmdQueue::getInstance()->Clear();
  logic::SetCurrentCombatState(nullptr);
  logic::ResetLogicMessagesForTests();
  dsp::GetGameTweakables() = dsp::GameTweakables{};
  logic::SetServerClock(nullptr);
  logic::SetBattleSetupServices(nullptr);
  logic::MapEntities::instance().ResetForTests();
  logic::ResetPrototypeStoreForTests();
  logic::modifier::ClearModifierRegistry();
  logic::rule::LayoutManager::Reset();
}

const bool kRegistered = (test::AddProcessReset(&ResetLogicProcessState), true);

}  // namespace
