#include "engine/Main/EngineClassRegistrations.h"

#include "engine/Archive/CoreClassRegistrations.h"
#include "engine/Core/ClassIdFactory.h"
#include "engine/Items/ItemsClassRegistrations.h"
#include "engine/Landscape/LandscapeClassRegistrations.h"
#include "engine/Particles/ParticleClassRegistrations.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/RendererClassRegistrations.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/SceneClassRegistrations.h"
#include "engine/Script/LuaScriptInstance.h"
#include "engine/Vegetation/VegetationClassRegistrations.h"

namespace crv {
namespace {

// One per engine folder with registered classes; the folders of the vegetation, physics and
// particles add theirs as their classes arrive.
bool RegisterAllFolders() {
  bool ok = true;
  ok = RegisterCoreClasses() && ok;
  ok = RegisterSceneClasses() && ok;
  ok = RegisterLandscapeClasses() && ok;
  ok = RegisterRendererClasses() && ok;
  ok = RegisterParticleClasses() && ok;
  ok = RegisterItemsClasses() && ok;
  ok = RegisterVegetationClasses() && ok;
  return ok;
}

}  // namespace

bool RegisterEngineClasses() {
  static const bool registered = RegisterAllFolders();
  return registered;
}

void RegisterEngineClassIds(ClassIdFactory& factory) {
  // In this order, as each class exists: 25 VerticesDX9, 32 Shader, 33 MetaShader,
  // 36 ShaderDX9_Effect, 39 TextureDX9, 40 ShaderParametersSet, 45 AnimationTrack, 38 Texture,
  // 54 LuaScriptInstance. The engine registers those it has built; the back ends register the
  // renderer's with their renderer, headless ones included.
  factory.registerClass(CRV_SHADER, [](int32_t) -> Object* { return new Shader(); });
  factory.registerClass(CRV_METASHADER, [](int32_t) -> Object* { return new MetaShader(); });
  factory.registerClass(CRV_SHADERPARAMETERSSET, [](int32_t) -> Object* { return new ShaderParametersSet(); });
  factory.registerClass(CRV_ANIMATIONTRACK, [](int32_t) -> Object* { return new AnimationTrack(); });
  factory.registerClass(CRV_TEXTURE, [](int32_t) -> Object* { return new Texture(); });
  factory.registerClass(CRV_LUASCRIPTINSTANCE, [](int32_t) -> Object* { return new LuaScriptInstance(); });
}

}  // namespace crv
