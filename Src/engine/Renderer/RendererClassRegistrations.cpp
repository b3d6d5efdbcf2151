#include "engine/Renderer/RendererClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Renderer/GeometryBodyClothed.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Vegetation/GrassNode.h"
#include "engine/Vegetation/MonoGeomNode.h"
#include "engine/Vegetation/crvBillboardFactory.h"

namespace crv {

bool RegisterRendererClasses() {
  bool ok = true;
  ok = RegisterEngineClass<Object, Vertices>("crv::Vertices") && ok;
  ok = RegisterEngineClass<Object, Shader>("crv::Shader") && ok;
  ok = RegisterEngineClass<Object, ShaderParametersSet>("crv::ShaderParametersSet") && ok;
  ok = RegisterEngineClass<Object, Texture>("crv::Texture") && ok;
  ok = RegisterEngineClass<Renderer, Renderer>("crv::Renderer") && ok;
  ok = RegisterEngineClass<Object, BillboardGeometryBody>("crv::BillboardGeometryBody") && ok;
  ok = RegisterEngineClass<Object, BillboardGeometryNode>("crv::BillboardGeometryNode") && ok;
  ok = RegisterEngineClass<Object, MonoGeomNode>("crv::MonoGeomNode") && ok;
  ok = RegisterEngineClass<Object, GrassNode>("crv::GrassNode") && ok;
  ok = RegisterEngineClass<Object, GeometryBody>("crv::GeometryBody") && ok;
  ok = RegisterEngineClass<Object, GeometryBodyClothed>("crv::GeometryBodyClothed") && ok;
  ok = RegisterEngineClass<Object, MetaShader>("crv::MetaShader") && ok;
  return ok;
}

}  // namespace crv
