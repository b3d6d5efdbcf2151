#include "engine/dx9/FrameMoveSteps.h"

#include "engine/Core/Timer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/FrameMatrices.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/EffectsFactory.h"

namespace crv {

void runFrameMove(Renderer& renderer, double time, bool deviceLost) {
  crvMain* engine = crvMain::current;
  if (engine == nullptr) return;
  Timer* timer = getEngineTimer();
  timer->update();
  if (deviceLost) {
    engine->invokeEvent(EngineEvent::kFrameMoveDeviceLost, 0, crvMain::pSceneManager);
    return;
  }
  const float gameTime = timer->getGameTime();
  const float frameTime = timer->getFrameTime();
  if (corvidEngPostProcess* post = facade::CurrentPostProcess()) post->update(static_cast<float>(time));
  engine->invokeEvent(EngineEvent::kFrameMove, 0, crvMain::pSceneManager);
  // A handler of the frame move may have shut the engine down.
  if (crvMain::current != engine) return;
  if (crvMain::pEffFactory != nullptr) crvMain::pEffFactory->update(gameTime);
  renderer.updateScene(gameTime, frameTime, crvMain::pSceneManager);
  engine->invokeEvent(EngineEvent::kFrameMoveSceneUpdated, 0, crvMain::pSceneManager);
}

void renderPrePasses(Renderer& renderer, SceneManager* scene) {
  renderer.renderStaticShadowMap(scene);
  renderer.renderShadowMap(scene);
  renderer.renderSceneUpSnapshot(scene);
  renderer.renderWaterPasses(scene);
}

void finishFrameRender(Renderer& renderer, FrameMatrices& matrices) {
  // Ended whenever it began; asked again, since a handler of the frame's events may have replaced
  // the object.
  if (corvidEngPostProcess* current = facade::CurrentPostProcess()) current->endFrame();
  if (crvMain* engine = crvMain::current) engine->invokeEvent(EngineEvent::kDrawInterface, 0, &matrices);
  // The interface's pass may have shut the engine down.
  if (crvMain* engine = crvMain::current) engine->drawStatistics();
  renderer.buildPendingTextures();
  renderer.flushDrawQueue();
  renderer.endScene();
}

}  // namespace crv
