// crv::Node1's subtree operations toward the scene: filing its geometry in the geometry manager
// and its cells, and aligning its function nodes to another item's. Depth first, the node first.
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SpatialContainer.h"

namespace crv {

void Node1::registerGeometries(GeometryManager* manager) {
  if (manager == nullptr) return;
  for (const Pointer<GeometryNode>& geometry : m_geometries) manager->refile(geometry.get());
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->registerGeometries(manager);
}

void Node1::removeFromGeometryManager(GeometryManager* manager) {
  if (manager != nullptr) {
    for (const Pointer<GeometryNode>& geometry : m_geometries) manager->remove(geometry.get());
  }
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->removeFromGeometryManager(manager);
  m_inScene = false;
}

void Node1::placeGeometries(rQuadTreeNode* cell, GeometryManager* manager) {
  // Without a cell (no partitioned container offers one) the geometry stays where it is filed,
  // rather than leaving its cell for none.
  if (cell == nullptr) return;
  for (const Pointer<GeometryNode>& geometry : m_geometries) {
    if (geometry->containerCell() == cell) continue;
    if (rQuadTreeNode* old = geometry->containerCell()) old->removeObject(geometry.get());
    if (geometry->unpartitioned()) {
      if (manager != nullptr) manager->insert(geometry.get());
    } else {
      cell->addObject(geometry.get());
    }
  }
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->placeGeometries(cell, manager);
}

void Node1::alignToFunctionNodes(Item* other, bool copyLocal) {
  if (other == nullptr) return;
  if (m_functionNameTable != nullptr) {
    for (uint32_t code = FN_NONE; code < FN_TOTAL; ++code) {
      const char16_t* entry = (*m_functionNameTable)[code];
      if (entry == nullptr || entry[0] == u'\0') continue;
      Node1* match = other->findFunctionNodeByName(code, entry);
      if (match == nullptr) continue;
      if (copyLocal) {
        m_localTransform = match->m_localTransform;
      } else {
        setWorldTransformation(match->getWorldTransformation());
      }
      break;
    }
  }
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->alignToFunctionNodes(other, copyLocal);
  queueTransformUpdate();
}

}  // namespace crv
