#include "engine/Landscape/LandscapeClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Landscape/LandscapeBody.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "engine/Landscape/Trail.h"
#include "engine/Landscape/FireRangeGeometryNode.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/r_TrailBlock.h"
#include "engine/Landscape/WireframeGeometryNode.h"
#include "engine/Landscape/crvFireRangeNode2.h"
#include "engine/Landscape/crvPhysWireNode.h"
#include "engine/Landscape/tOkopGeometry.h"
#include "engine/Landscape/crvWireNode.h"
#include "zorez/Factory/TypeInfo.h"

namespace crv {

bool RegisterLandscapeClasses() {
  bool ok = true;
  ok = RegisterEngineClass<Object, LandscapeBody>("crv::LandscapeBody") && ok;
  ok = RegisterEngineClass<Object, tOkopGeometry>("crv::tOkopGeometry") && ok;
  ok = RegisterEngineClass<Object, Trail>("crv::Trail") && ok;
  ok = RegisterEngineClass<Object, MonoGeomNode>("crv::MonoGeomNode") && ok;
  ok = RegisterEngineClass<Object, crvFireRangeNode2>("crv::crvFireRangeNode2") && ok;
  ok = RegisterEngineClass<Object, FireRangeGeometryNode>("crv::FireRangeGeometryNode") && ok;
  ok = RegisterEngineClass<Object, WireframeGeometryNode>("crv::WireframeGeometryNode") && ok;
  ok = RegisterEngineClass<Object, crvWireNode>("crv::crvWireNode") && ok;
  ok = RegisterEngineClass<Object, crvPhysWireNode>("crv::crvPhysWireNode") && ok;
  // The loose wires of map data are stored as an owned record of this fixed type.
  kv::Detail::TypeInfoImpl<crvPhysWireNode::PhysWireData_t>::Get();
  // The height maps are a family of their own; a map owns its cell collection, a trail its
  // blocks and a block its vertices, each as an owned object of a fixed type.
  ok = RegisterEngineClass<tHeightMap_base<crvVec3>, tHeightMap_base<crvVec3>>("tHeightMap_base<crvVec3>") && ok;
  ok = RegisterEngineClass<tHeightMap_base<crvVec3>, HeightMap>("crv::HeightMap") && ok;
  kv::Detail::TypeInfoImpl<tHmapCollectionII<crvVec3>>::Get();
  kv::Detail::TypeInfoImpl<r_TrailBlock>::Get();
  kv::Detail::TypeInfoImpl<r_TrailVertices>::Get();
  return ok;
}

}  // namespace crv
