/*
 * Finds shared mesh resources by name in the live renderer and makes or loads them on a miss. New
 * objects come from the engine's class factory through NewOfClass. The FindOrNew functions set
 * isNew only once an object was really made, so a caller can tell a set it must fill from one
 * already shared.
 */
#include "engine/Renderer/SharedResources.h"

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

namespace {

// A new object of the class, or null (and the stray object freed) when it is not of type T.
template <typename T>
T* NewOfClass(int32_t classId) {
  if (EngineServices::running == nullptr) {
    crvLogOutputF(u"%S: no engine creates class id %d", "SharedResources::NewOfClass", classId);
    return nullptr;
  }
  Object* object = EngineServices::running->createCorvidClass(classId);
  auto* typed = dynamic_cast<T*>(object);
  // Covers both failures: an object of another type is freed, and deleting null does nothing.
  if (typed == nullptr) delete object;
  return typed;
}

}  // namespace

Vertices* NewVertices() { return NewOfClass<Vertices>(CRV_VERTICES); }

ShaderParametersSet* NewParametersSet() { return NewOfClass<ShaderParametersSet>(CRV_SHADERPARAMETERSSET); }

Vertices* FindOrNewVertices(const char16_t* name, bool& isNew) {
  isNew = false;
  // A renderer is optional here: without one the look-up is skipped and a new set is still made
  // and named, but no container receives it.
  Renderer* renderer = Renderer::pRenderer;
  if (name != nullptr && renderer != nullptr) {
    if (Vertices* existing = renderer->getVertices(name)) return existing;
  }
  Vertices* vertices = NewVertices();
  if (vertices == nullptr) return nullptr;
  isNew = true;
  if (name != nullptr) {
    // Named before it is added, so the container receives a set that already carries its name.
    vertices->setName(name);
    if (renderer != nullptr) renderer->addVerticesToContainer(vertices);
  }
  return vertices;
}

Shader* FindOrLoadShader(const char16_t* name) {
  Renderer* renderer = Renderer::pRenderer;
  if (renderer == nullptr || name == nullptr) return nullptr;
  if (Shader* shader = renderer->getShaderByName(name)) return shader;
  return renderer->loadShaderFromFile(name);
}

ShaderParametersSet* FindOrNewParametersSet(const char16_t* name, bool& isNew) {
  isNew = false;
  Renderer* renderer = Renderer::pRenderer;
  if (renderer == nullptr || name == nullptr) return nullptr;
  if (ShaderParametersSet* existing = renderer->getShaderParametersSet(name)) return existing;
  ShaderParametersSet* set = NewParametersSet();
  if (set == nullptr) return nullptr;
  isNew = true;
  set->setName(name);
  // setName has already added the set if EngineServices::pRenderer is set; this call goes through
  // Renderer::pRenderer, the pointer the look-up above used.
  renderer->shaderParametersSets().add(set);
  return set;
}

}  // namespace crv
