// crv::GrassManager: the registered bodies, removal around a point and the frame's update.
#include "engine/Vegetation/GrassManager.h"

#include <algorithm>

#include "engine/Core/EngineServices.h"
#include "engine/Core/Timer.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/Vegetation/VegetationSwitches.h"

namespace crv {

GrassManager::~GrassManager() { resetGrassFrameState(); }

void GrassManager::removeGrassAround(float x, float z, float r) {
  for (GrassBody* body : m_bodies) body->clearCellsAround(x, z, r);
  // Kept even when no body is registered; serialize() stores these points with the scene.
  m_removals.push_back({x, z, r});
}

void GrassManager::registerBody(GrassBody* body) {
  // A body listed twice would be updated twice a frame.
  if (body == nullptr || std::find(m_bodies.begin(), m_bodies.end(), body) != m_bodies.end()) return;
  m_bodies.push_back(body);
}

// The list holds plain pointers, so a body has to leave it before it is destroyed. A body that is
// not listed is no error.
void GrassManager::unregisterBody(GrassBody* body) { std::erase(m_bodies, body); }

void GrassManager::clear() {
  m_grass.clear();
  m_removals.clear();
  m_bodies.clear();
}

void GrassManager::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  if (kind == EngineEvent::kSceneCleanUpStart) {
    clear();
    return;
  }
  if (kind != EngineEvent::kFrameMove) return;
  // Set on every frame move before the early returns, so the flag follows the switch even without
  // a renderer or a camera. Only the height test below turns it off again.
  GrassBody::setDrawnThisFrame(GrassSwitches::GrassEnabled());
  Renderer* renderer = Renderer::instance();
  if (renderer == nullptr || !GrassSwitches::GrassEnabled()) return;
  Camera1* camera = renderer->getMainCamera();
  if (camera == nullptr) return;
  const crvVec3 position = camera->getWorldTransformation().translation;
  // Measured from the ground under the camera, or from 0 without engine services. Over ground at
  // 20, a camera at 34 still updates the grass and one at 35 hides it.
  if (position.y - (crv::EngineServices::held != nullptr
                        ? crv::EngineServices::held->getPointMapHeight_Ext(position.x, position.z)
                        : 0.0f) >=
      kMaxCameraHeight) {
    GrassBody::setDrawnThisFrame(false);
    return;
  }
  const crvVec3 sun = renderer->sunLightCamera().getDirection();
  const float frameTime = crv::getEngineTimer()->getFrameTime();
  // Copied: an update never registers bodies, but a body may go while the list is walked.
  const std::vector<GrassBody*> bodies = m_bodies;
  for (GrassBody* body : bodies) body->update(frameTime, position, sun);
}

void crvRemoveGrassAround(float x, float z, float radius) {
  // A radius of 5 clears grass within 3 units.
  if (GrassManager* manager = GrassManager::instance()) manager->removeGrassAround(x, z, radius * 0.6f);
}

}  // namespace crv
