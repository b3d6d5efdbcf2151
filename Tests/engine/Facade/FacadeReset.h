#pragma once
// Puts the engine facade back as a fresh process has it: no engine main object (the one there is
// shut down), no handler list, no post-process object, no log callbacks, the framework's frame without callbacks or state. Main thread.
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Script/LuaVM.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "zorez/Script/kvLuaMachine.h"

namespace test {

inline void ResetEngineFacade() {
  if (corvidEngIsCreated()) corvidEngCleanUpScene2();
  crv::facade::ResetPostProcess();
  crv::SetMainEventHandlers(nullptr);
  platform::d3d9::ResetFramework();
  crv::LogOutput& output = crv::LogOutput::Instance();
  output.SetMessage(nullptr);
  output.SetWarning(nullptr);
  output.SetError(nullptr);
  output.SetStatistics(nullptr);
}

// Makes the engine main object and starts it on the installed back end (the headless stand-in in
// the test programs) for a screen of the given size; whether it started.
inline bool StartEngineFacade(int32_t width, int32_t height) {
  corvidEngCreateMain();
  crvEngineInitParams params;
  params.width = width;
  params.height = height;
  return corvidEngInit(params);
}

// The running engine's script machine; null without a started engine.
inline kv::kvLuaMachine* EngineScriptMachine() {
  auto* vm = corvidEngGetMain() != nullptr ? dynamic_cast<crv::LuaVM*>(crvMain::pScriptEngine) : nullptr;
  return vm != nullptr ? vm->machine() : nullptr;
}

}  // namespace test
