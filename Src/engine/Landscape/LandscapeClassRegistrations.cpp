#include "engine/Landscape/LandscapeClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Landscape/crvCursorNode.h"
#include "engine/Landscape/crvSelectionNode.h"
#include "engine/Landscape/crvWaterGeometry.h"
#include "engine/Landscape/tOkopGeometry.h"

namespace crv {

bool RegisterLandscapeClasses() {
  bool ok = true;
  ok = RegisterEngineClass<Object, crvCursorNode>("crv::crvCursorNode") && ok;
  ok = RegisterEngineClass<Object, crvSelectionNode>("crv::crvSelectionNode") && ok;
  ok = RegisterEngineClass<Object, crvWaterGeometry>("crv::crvWaterGeometry") && ok;
  ok = RegisterEngineClass<Object, tOkopGeometry>("crv::tOkopGeometry") && ok;
  return ok;
}

}  // namespace crv
