#include "engine/Core/ClassIdFactory.h"

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Script/LuaScriptInstance.h"

namespace crv {
namespace {

constexpr const char16_t* kTooLarge = u"\"Class to register has too large ClassID\" && CRV_MAXCLASSID > ClassID";
constexpr const char16_t* kSecond = u"\"Registering second class on same ID\" && factories[ClassID] == NULL";
constexpr const char16_t* kUnregistered =
    u"\"trying to create unregistered class\" && factories[classes_remap_table[classType]] != NULL";

}  // namespace

void ClassIdFactory::reset() {
  for (int32_t id = 0; id < CRV_MAXCLASSID; ++id) {
    classes_remap_table[id] = id;
    factories[id] = nullptr;
  }
}

void ClassIdFactory::registerClass(int32_t classId, Creator creator) {
  // Negative ids are refused alike: they would index outside the tables.
  if (!InRange(classId)) {
    crvLogOutput(kTooLarge);
    return;
  }
  if (factories[classId] != nullptr) crvLogOutput(kSecond);
  factories[classId] = creator;
}

void ClassIdFactory::remapClass(int32_t classId, int32_t targetId) {
  if (!InRange(classId) || !InRange(targetId)) {
    crvLogOutput(kTooLarge);
    return;
  }
  classes_remap_table[classId] = targetId;
}

int32_t ClassIdFactory::remapped(int32_t classId) const {
  return InRange(classId) ? classes_remap_table[classId] : classId;
}

Object* ClassIdFactory::createClass(int32_t classId) const {
  if (!InRange(classId)) {
    crvLogOutput(kUnregistered);
    return nullptr;
  }
  const int32_t target = classes_remap_table[classId];
  const Creator creator = factories[target];
  if (creator == nullptr) {
    crvLogOutput(kUnregistered);
    return nullptr;
  }
  return creator(target);
}

void ClassIdFactory::registerEngineClasses() {
  // In this order, as each class exists: 25 VerticesDX9, 32 Shader, 33 MetaShader,
  // 36 ShaderDX9_Effect, 39 TextureDX9, 40 ShaderParametersSet, 45 AnimationTrack, 38 Texture,
  // 54 LuaScriptInstance. The engine registers those it has built; the back ends register the
  // renderer's with their renderer, headless ones included.
  registerClass(CRV_SHADER, [](int32_t) -> Object* { return new Shader(); });
  registerClass(CRV_METASHADER, [](int32_t) -> Object* { return new MetaShader(); });
  registerClass(CRV_SHADERPARAMETERSSET, [](int32_t) -> Object* { return new ShaderParametersSet(); });
  registerClass(CRV_ANIMATIONTRACK, [](int32_t) -> Object* { return new AnimationTrack(); });
  registerClass(CRV_TEXTURE, [](int32_t) -> Object* { return new Texture(); });
  registerClass(CRV_LUASCRIPTINSTANCE, [](int32_t) -> Object* { return new LuaScriptInstance(); });
}

}  // namespace crv
