// One frame of the engine, as the main and modal loops step it.
#include "engine/Core/Timer.h"
#include "engine/Core/crvMain.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Facade/crvEventHandler.h"
#include "engine/Renderer/Renderer.h"
#include "platform/D3D9/FrameworkTimes.h"

namespace crv {

void RenderOneFrame() {
  crvMain* engine = facade::EnginePointer();
  if (engine == nullptr || crvMain::current != engine || crvMain::pRenderer == nullptr) return;
  // The frame's time step comes first: the framework's times, then the engine timer.
  Timer* timer = getEngineTimer();
  platform::StepFrameworkTimes();
  timer->update();
  const bool lost = crvMain::pRenderer->deviceLost();
  engine->invokeEvent(lost ? EngineEvent::kFrameMoveDeviceLost : EngineEvent::kFrameMove, 0, nullptr);
  if (lost) return;
  // A handler of the frame move may have shut the engine down.
  if (facade::EnginePointer() != engine || crvMain::pRenderer == nullptr) return;
  if (corvidEngPostProcess* post = facade::CurrentPostProcess()) post->update(timer->getFrameTime());
  crvMain::pRenderer->frame();
}

}  // namespace crv
