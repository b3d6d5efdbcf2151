// The engine's part of the framework's frame: what the frame move, the frame render and the device
// reset do while the engine runs. The framework (platform/D3D9/FrameworkFrame.h) steps the time
// and calls them; the main and modal loops call the framework.
#include "engine/Core/Timer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/EffectsFactory.h"
#include "platform/D3D9/FrameworkFrame.h"

namespace crv::facade {
namespace {

// The started engine, or null (a callback that outlived its engine does nothing).
crvMain* RunningEngine() {
  crvMain* engine = EnginePointer();
  return engine != nullptr && crvMain::current == engine && crvMain::pRenderer != nullptr ? engine : nullptr;
}

// Timer update, post-process update, event 4, then (after the scene's update) event 5; event 25
// instead while the device is lost.
void FrameMove(double /*time*/, float /*elapsed*/) {
  crvMain* engine = RunningEngine();
  if (engine == nullptr) return;
  // A back end with its own framework moves its frames itself, inside its frame.
  if (crvMain::pRenderer->drivesFrameMove()) return;
  Timer* timer = getEngineTimer();
  timer->update();
  if (crvMain::pRenderer->deviceLost()) {
    engine->invokeEvent(EngineEvent::kFrameMoveDeviceLost, 0, nullptr);
    return;
  }
  if (corvidEngPostProcess* post = CurrentPostProcess()) post->update(timer->getFrameTime());
  engine->invokeEvent(EngineEvent::kFrameMove, 0, crvMain::pSceneManager);
  // A handler of the frame move may have shut the engine down.
  if (RunningEngine() != engine) return;
  // The timed global effects, once per frame.
  if (crvMain::pEffFactory != nullptr) crvMain::pEffFactory->update(timer->getGameTime());
  engine->invokeEvent(EngineEvent::kFrameMoveSceneUpdated, 0, crvMain::pSceneManager);
}

void FrameRender(double /*time*/, float /*elapsed*/) {
  if (RunningEngine() != nullptr) crvMain::pRenderer->frame();
}

// Headless nothing of the device is lost; the listeners hear the reset with the back buffer.
platform::d3d9::Result DeviceReset() {
  if (crvMain* engine = RunningEngine()) {
    DeviceEventData data{platform::d3d9::GetD3D9Device(), platform::d3d9::GetBackBufferSurfaceDesc()};
    engine->invokeEvent(EngineEvent::kDeviceReset, 0, &data);
  }
  return platform::d3d9::Result::Ok;
}

}  // namespace

void InstallFrameCallbacks() {
  platform::d3d9::SetCallbackFrameMove(&FrameMove);
  platform::d3d9::SetCallbackFrameRender(&FrameRender);
  platform::d3d9::SetCallbackDeviceReset(&DeviceReset);
}

void RemoveFrameCallbacks() {
  platform::d3d9::SetCallbackFrameMove(nullptr);
  platform::d3d9::SetCallbackFrameRender(nullptr);
  platform::d3d9::SetCallbackDeviceReset(nullptr);
}

}  // namespace crv::facade
