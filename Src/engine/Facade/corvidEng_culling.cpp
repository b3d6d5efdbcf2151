// The facade's culling calls.
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Scene/SceneManager.h"

using crv::facade::EngineFor;

// Forwards distance blending and static shadow calls to the running engine, and reads the blend
// settings back from the scene manager's geometry manager. A setter does nothing when EngineFor
// gives null, so a value sent before the engine exists is dropped, not kept for later.
void corvidEngSetWindParams(bool enabled, float minHeightAboveGround) {
  if (crvMain* engine = EngineFor(u"setDistanceBlendParams(bEnable, fMinHeight)")) {
    engine->setDistanceBlendParams(enabled, minHeightAboveGround);
  }
}

void corvidEngSetDistanceBlending(bool enabled, float minHeightAboveGround) {
  if (crvMain* engine = EngineFor(u"setDistanceBlendParams(bEnable, fMinHeight)")) {
    engine->setDistanceBlendParams(enabled, minHeightAboveGround);
  }
}

bool corvidEngGetDistanceBlending(bool& enabled, float& minHeightAboveGround) {
  // Both outputs stay untouched on false, so the caller's earlier values survive.
  if (!corvidEngIsCreated() || crv::EngineServices::pSceneManager == nullptr) return false;
  const crv::GeomsDistanceBlendParams& params = crv::EngineServices::pSceneManager->geometryManager().getDistanceBlendParams();
  enabled = params.enabled;
  minHeightAboveGround = params.distance;
  return true;
}

void corvidEngRefreshStaticShadows() {
  if (crvMain* engine = EngineFor(u"refreshStaticShadows()")) engine->refreshStaticShadows();
}
