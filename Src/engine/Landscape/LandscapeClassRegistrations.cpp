#include "engine/Landscape/LandscapeClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Landscape/crvCursorNode.h"
#include "engine/Landscape/crvPhysWireNode.h"
#include "engine/Landscape/crvSelectionNode.h"
#include "engine/Landscape/crvWaterGeometry.h"
#include "engine/Landscape/crvWireNode.h"
#include "zorez/Factory/TypeInfo.h"

namespace crv {

bool RegisterLandscapeClasses() {
  bool ok = true;
  ok = RegisterEngineClass<Object, crvCursorNode>("crv::crvCursorNode") && ok;
  ok = RegisterEngineClass<Object, crvSelectionNode>("crv::crvSelectionNode") && ok;
  ok = RegisterEngineClass<Object, crvWaterGeometry>("crv::crvWaterGeometry") && ok;
  ok = RegisterEngineClass<Object, crvWireNode>("crv::crvWireNode") && ok;
  ok = RegisterEngineClass<Object, crvPhysWireNode>("crv::crvPhysWireNode") && ok;
  // The loose wires of map data are stored as an owned record of this fixed type.
  kv::Detail::TypeInfoImpl<crvPhysWireNode::PhysWireData_t>::Get();
  return ok;
}

}  // namespace crv
