// The facade's culling calls.
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"

using crv::facade::EngineFor;

void corvidEngSetWindParams(bool enabled, float minHeightAboveGround) {
  if (crvMain* engine = EngineFor(u"setDistanceBlendParams(bEnable, fMinHeight)")) {
    engine->setDistanceBlendParams(enabled, minHeightAboveGround);
  }
}

void corvidEngRefreshStaticShadows() {
  if (crvMain* engine = EngineFor(u"refreshStaticShadows()")) engine->refreshStaticShadows();
}
