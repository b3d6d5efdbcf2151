/*
 * Passes the overlays' requests on to the running renderer, engine services and scene manager,
 * looking each up at the time of the call, so nothing is cached and an absent one gives null or no
 * effect.
 */
#include "engine/Landscape/OverlayResources.h"

#include "engine/Core/EngineServices.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

Shader* FindOrLoadOverlayEffect(const char16_t* name) {
  Renderer* renderer = Renderer::instance();
  if (renderer == nullptr) return nullptr;
  // Asked by name first, so a loaded effect is shared and its file is read only when needed.
  Shader* shader = renderer->getShaderByName(name);
  return shader != nullptr ? shader : renderer->loadShaderFromFile(name);
}

Object* CreateEngineObject(int32_t classId) {
  return EngineServices::running != nullptr ? EngineServices::running->createCorvidClass(classId) : nullptr;
}

void InsertOverlayGeometry(GeometryNode* node) {
  if (SceneManager* scene = SceneManager::instance()) scene->insertGlobalGeometryNode(node);
}

void RemoveOverlayGeometry(GeometryNode* node) {
  if (SceneManager* scene = SceneManager::instance()) scene->removeGlobalGeometryNode(node);
}

}  // namespace crv
