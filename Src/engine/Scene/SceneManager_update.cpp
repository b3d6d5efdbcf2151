// crv::SceneManager::update: the scene's frame, run for engine event 4 on the main thread.
#include "engine/Core/EngineServices.h"
#include "engine/Landscape/crvWireFactory.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "zorez/Text/kvString.h"

namespace crv {
namespace {

// An item with this object flag is updated wherever it stands.
constexpr uint32_t kSkipAnimationClip = 0x4000;
// The debug line of the item count: place and colour.
constexpr int32_t kItemCountX = 10;
constexpr int32_t kItemCountY = 34;
constexpr uint32_t kItemCountColour = 0xff0000ffu;

}  // namespace

void SceneManager::update(float gameTime, float frameTime) {
  // 1. The update used to run the x87 unit at 24-bit precision. SSE arithmetic on x86-64 rounds
  //    every float operation to single precision already, so no mode changes here.
  // 2. The item count, on debug flag 2.
  if (EngineServices::running != nullptr && EngineServices::running->checkDebugFlag(EngineFlag::kDebug)) {
    const kv::kvString text = kv::kvString::Format(u"Items->%d", static_cast<int32_t>(m_items.size()));
    EngineServices::running->drawText(0, text.c_str(), kItemCountX, kItemCountY, kItemCountColour);
  }
  // 3-4. The items in front of the camera.
  updateItemsInView(gameTime);
  // 5. Their controllers' queued effects.
  if (m_controllersManager) {
    Camera1* camera = m_renderer != nullptr ? m_renderer->getMainCamera() : nullptr;
    m_controllersManager->updateControllersInView(gameTime, camera != nullptr ? camera->getWorldTransformation()
                                                                             : crvMat34());
  }
  // 6-9. Physics, newly filed geometry, the scene graph, the wires.
  if (m_physicsManager) m_physicsManager->update(frameTime);
  m_geometryManager.flushInserted();
  if (m_sceneGraph) m_sceneGraph->update(gameTime, frameTime, this);
  m_wireFactory->update(frameTime);
  // 10-11. What the walks above queued.
  processItemRequests(gameTime);
  processNodeRemovals(true);
  // 12. The containers' counts.
  m_geometryManager.recount();
  // 13. Nodes that want a call every frame; the list is copied, a call may change it.
  const std::vector<Pointer<Node1>> frameNodes = m_frameUpdateNodes;
  for (const Pointer<Node1>& node : frameNodes) node->rebuild(gameTime, frameTime, m_sceneGraph.get());
}

void SceneManager::updateItemsInView(float gameTime) {
  Camera1* camera = m_renderer != nullptr ? m_renderer->getMainCamera() : nullptr;
  // Without a camera nothing is behind it: every item counts as in view.
  const crvMat34 view = camera != nullptr ? camera->getWorldTransformation() : crvMat34();
  const crvVec3 eye = view.translation;
  const crvVec3 direction = view.z;
  // Copied: an item's update may queue requests, never change the set itself.
  const std::vector<Pointer<Item>> items(m_updatedItems.begin(), m_updatedItems.end());
  for (const Pointer<Item>& item : items) {
    if (camera == nullptr || item->testFlags(kSkipAnimationClip)) {
      item->update(gameTime);
      continue;
    }
    if ((item->getTransform().translation - eye).dot(direction) > 0.0f) {
      item->update(gameTime);
      if (!item->visibleLastUpdate() && item->stateIndex() > 0) item->playAnimation(item->stateIndex(), 1.0f, 0.0f, true);
      item->setVisibleLastUpdate(true);
    } else {
      item->setVisibleLastUpdate(false);
    }
  }
}

}  // namespace crv
