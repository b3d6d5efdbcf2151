// A replay macro's bytes as every client plays them when the macro command's time comes: the
// records read, their orders decoded and scheduled on a battle, then the battle's queue run on.
#include "dsp/Commands/CmdQueue.h"
#include "fuzz/Support/FuzzTarget.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Game/ReplayManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    if (logic::ReplayManager::Instance() == nullptr) kv::SubsystemRegistry::RegisterSubsystem(new logic::ReplayManager());
    return true;
  }();
  (void)registered;
  {
    logic::CombatState state;
    state.m_evaluationQueue->RunUntil(1000);
    logic::cmd::control::GameControlCmd_LoadReplayMacro macro;
    macro.m_data.assign(data, data + size);
    macro.Apply(state);
    state.m_evaluationQueue->RunUntil(5000);
  }
  dsp::CmdQueue::getInstance()->Clear();
  logic::DispatchLogicMessages();
  return 0;
}
