/*
 * Registers the vegetation classes under their names and touches the type information of the fixed
 * types, folding the registration results into one flag.
 */
#include "engine/Vegetation/VegetationClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Vegetation/FallEvalutor.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/Vegetation/GrassManager.h"
#include "engine/Vegetation/GrassNode.h"
#include "engine/Vegetation/SpeedTreeGeometryObject.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "zorez/Factory/TypeInfo.h"

namespace crv {

bool RegisterVegetationClasses() {
  bool ok = RegisterEngineClass<Object, SpeedTreeGeometryObject>("crv::SpeedTreeGeometryObject");
  // The call stands left of && so that it runs even when an earlier class was refused. With ok
  // first, one failure would skip the registrations after it.
  ok = RegisterEngineClass<Object, GrassBody>("crv::GrassBody") && ok;
  ok = RegisterEngineClass<crvBillboardFactory, crvBillboardFactory>("crv::crvBillboardFactory") && ok;
  ok = RegisterEngineClass<GrassManager, GrassManager>("crv::GrassManager") && ok;
  ok = RegisterEngineClass<Object, BillboardGeometryBody>("crv::BillboardGeometryBody") && ok;
  ok = RegisterEngineClass<Object, BillboardGeometryNode>("crv::BillboardGeometryNode") && ok;
  ok = RegisterEngineClass<Object, GrassNode>("crv::GrassNode") && ok;
  // Owned records of fixed types in the forest's saved form.
  kv::Detail::TypeInfoImpl<crvSpeedTreeForest>::Get();
  // Get is called for its effect alone: its result is dropped and does not influence the returned
  // flag.
  kv::Detail::TypeInfoImpl<crvSpeedTreeForest::ForestInfo>::Get();
  kv::Detail::TypeInfoImpl<FallEvalutor>::Get();
  return ok;
}

}  // namespace crv
