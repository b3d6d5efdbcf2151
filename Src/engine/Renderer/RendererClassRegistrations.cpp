/*
 * Puts the renderer's classes into the engine's class registry under their "crv::" names, one call
 * per class in a fixed sequence. Each call names two types: the scene and resource classes give
 * Object first, while Renderer and AnimsCollectsContainer give themselves. The results fold into a
 * single flag, so the caller learns that something was refused but not which class.
 */
#include "engine/Renderer/RendererClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/AnimsCollectsContainer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/GeometryBodyClothed.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/NodeBase.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/Resource.h"
#include "engine/Renderer/SkyBox.h"
#include "engine/Renderer/crvWaterGeometry.h"

namespace crv {

bool RegisterRendererClasses() {
  bool ok = true;
  // The call stands left of && so that it runs even when ok is already false; with the operands
  // swapped, the first refusal would skip every class after it.
  ok = RegisterEngineClass<Object, Vertices>("crv::Vertices") && ok;
  ok = RegisterEngineClass<Object, Shader>("crv::Shader") && ok;
  ok = RegisterEngineClass<Object, ShaderParametersSet>("crv::ShaderParametersSet") && ok;
  ok = RegisterEngineClass<Object, Texture>("crv::Texture") && ok;
  ok = RegisterEngineClass<Renderer, Renderer>("crv::Renderer") && ok;
  ok = RegisterEngineClass<Object, GeometryBody>("crv::GeometryBody") && ok;
  ok = RegisterEngineClass<Object, GeometryBodyClothed>("crv::GeometryBodyClothed") && ok;
  ok = RegisterEngineClass<Object, MetaShader>("crv::MetaShader") && ok;
  ok = RegisterEngineClass<Object, crvWaterGeometry>("crv::crvWaterGeometry") && ok;
  ok = RegisterEngineClass<Object, NodeBase>("crv::NodeBase") && ok;
  ok = RegisterEngineClass<Object, GeometryNode>("crv::GeometryNode") && ok;
  ok = RegisterEngineClass<Object, SkyBox>("crv::SkyBox") && ok;
  ok = RegisterEngineClass<Object, Resource>("crv::Resource") && ok;
  ok = RegisterEngineClass<Object, AnimationTrack>("crv::AnimationTrack") && ok;
  ok = RegisterEngineClass<Object, AnimationClips>("crv::AnimationClips") && ok;
  ok = RegisterEngineClass<AnimsCollectsContainer, AnimsCollectsContainer>("crv::AnimsCollectsContainer") && ok;
  return ok;
}

}  // namespace crv
