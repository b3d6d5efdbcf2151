/*
 * Keeps a selection node in the scene for as long as the object lives, inserting it on
 * construction and removing it on destruction. The engine may supply no node, so each use tests
 * for it.
 */
#include "engine/Vegetation/crvSpeedTreeSelection.h"

#include "engine/Core/EngineServices.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

crvSpeedTreeSelection::crvSpeedTreeSelection(float radius, uint32_t colour) {
  m_node = crv::EngineServices::callHeld<&crv::EngineServices::createSelectionNode>(
      u"createSelectionNode( fRadius, dwColor )", radius, colour);
  SceneManager* scene = SceneManager::instance();
  if (m_node && scene != nullptr) scene->insertNode(m_node.get());
}

crvSpeedTreeSelection::~crvSpeedTreeSelection() {
  SceneManager* scene = SceneManager::instance();
  if (m_node && scene != nullptr) scene->removeNode(m_node.get());
}

void crvSpeedTreeSelection::setPosition(const float point[3]) {
  if (!m_node) return;
  m_node->setPosition(crvVec3{point[0], point[1], point[2]});
  // Runs after the move, so what is collected and then registered with the scene belongs to the
  // new position.
  m_node->collectRenderables(nullptr);
  if (SceneManager* scene = SceneManager::instance()) m_node->registerGeometries(&scene->geometryManager());
}

}  // namespace crv
