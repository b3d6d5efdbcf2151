#pragma once
// Puts the engine facade back as a fresh process has it: no engine main object (the one there is
// shut down), no handler list, no post-process object, no log callbacks, the framework's frame without callbacks or state. Main thread.
#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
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

// Puts the engine timer's real clock (the application's time, corvidEngGetRealTotalTime) at 0 with
// the framework's time at 0, as a fresh process has them; the rest of the timer is left as it is.
// The timer's reset keeps the real clock, which only ever advances: after the tests before, it may
// stand at a total where a float sum of quarter seconds no longer adds up exactly, so that a step
// waiting 5 s of application time came a frame late in one order of the tests and not in another.
// Two updates do it: one at a fixed rate of 4 takes the total and the framework's time both to
// the total plus a quarter second (the same float sum the timer makes), the next, at a free rate
// with the framework's time at 0, takes that same amount off again. The timer is paused for both,
// so game time does not move; its fixed rate and pause are then put back. Main thread.
inline void ZeroEngineRealTime() {
  crv::Timer* timer = crv::getEngineTimer();
  const int rate = timer->getFixedFrameRate();
  const bool paused = timer->isPaused();
  const float total = timer->getRealTotalTime() + 0.25f;
  timer->setPaused(true);
  timer->setFixedFrameRate(4);
  timer->setFrameTimes(total, total, 0.0f);
  timer->update();
  timer->setFixedFrameRate(0);
  timer->setFrameTimes(0.0, 0.0, 0.0f);
  timer->update();
  timer->setFixedFrameRate(rate);
  timer->setPaused(paused);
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
