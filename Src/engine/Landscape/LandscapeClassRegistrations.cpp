#include "engine/Landscape/LandscapeClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Landscape/FireRangeGeometryNode.h"
#include "engine/Landscape/WireframeGeometryNode.h"
#include "engine/Landscape/crvCursorNode.h"
#include "engine/Landscape/crvFireRangeNode2.h"
#include "engine/Landscape/crvSelectionNode.h"
#include "engine/Landscape/crvWaterGeometry.h"

namespace crv {

bool RegisterLandscapeClasses() {
  bool ok = true;
  ok = RegisterEngineClass<Object, crvCursorNode>("crv::crvCursorNode") && ok;
  ok = RegisterEngineClass<Object, crvSelectionNode>("crv::crvSelectionNode") && ok;
  ok = RegisterEngineClass<Object, crvWaterGeometry>("crv::crvWaterGeometry") && ok;
  ok = RegisterEngineClass<Object, crvFireRangeNode2>("crv::crvFireRangeNode2") && ok;
  ok = RegisterEngineClass<Object, FireRangeGeometryNode>("crv::FireRangeGeometryNode") && ok;
  ok = RegisterEngineClass<Object, WireframeGeometryNode>("crv::WireframeGeometryNode") && ok;
  return ok;
}

}  // namespace crv
