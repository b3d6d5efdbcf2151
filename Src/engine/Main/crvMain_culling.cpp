// The engine main object's culling calls: forwarded to the scene's geometry manager and the
// renderer.
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/SceneManager.h"

void crvMain::setDistanceBlendParams(bool enabled, float minHeightAboveGround) {
  if (pSceneManager == nullptr) {
    reportMissing(u"pSceneManager", u"setDistanceBlendParams(bEnable, fMinHeight)");
    return;
  }
  crv::GeomsDistanceBlendParams& params = pSceneManager->geometryManager().getDistanceBlendParams();
  params.enabled = enabled;
  params.distance = minHeightAboveGround;
}

void crvMain::refreshStaticShadows() {
  if (pRenderer == nullptr) {
    reportMissing(u"pRenderer", u"refreshStaticShadows()");
    return;
  }
  pRenderer->refreshStaticShadows();
}
