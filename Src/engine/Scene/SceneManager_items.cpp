// crv::SceneManager: its items, nodes and geometry, the queues that defer their removal, and the
// main tree's rebuild.
#include <algorithm>
#include <utility>

#include "engine/Core/LogOutput.h"
#include "engine/Landscape/LandscapeBody.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/SpatialContainers.h"

namespace crv {

// ---- Items ----

void SceneManager::addToTable(Item* item) {
  // A scene index of 0 or more means the item already has a slot, so a second call changes
  // nothing; -1 marks an item outside the table.
  if (item->sceneIndex() >= 0) return;
  // Capacity grows in fixed steps and covers both arrays, which run in parallel: m_pickRecords[i]
  // describes m_items[i]. It is also archived, and a load refuses a table with more used slots
  // than its capacity.
  if (static_cast<int32_t>(m_items.size()) == m_itemsCapacity) {
    m_itemsCapacity += kItemTableStep;
    m_items.reserve(static_cast<size_t>(m_itemsCapacity));
    m_pickRecords.reserve(static_cast<size_t>(m_itemsCapacity));
  }
  // The order matters: refreshPickRecord finds the slot through the item's index and returns
  // silently unless m_items holds the item there, so index, entry and blank record must exist
  // before it runs.
  item->setSceneIndex(static_cast<int32_t>(m_items.size()));
  m_items.emplace_back(item);
  m_pickRecords.append();
  refreshPickRecord(*item);
}

void SceneManager::removeFromTable(Item* item) {
  // Unsigned: -1 (not in the table) never matches.
  const auto index = static_cast<uint32_t>(item->sceneIndex());
  if (index >= m_items.size() || m_items[index].get() != item) return;
  item->setSceneIndex(-1);
  // Overwriting or popping the slot could drop the last reference; this one keeps the item alive
  // until both arrays agree again.
  Pointer<Item> keep(item);
  // The last entry fills the gap, so table order is not kept. With 5 items and index 1 removed,
  // item 4 moves to slot 1, takes index 1, and its pick record follows; both arrays then shrink to
  // 4. Removing the last item skips the move.
  if (index + 1 != m_items.size()) {
    m_items[index] = std::move(m_items.back());
    m_items[index]->setSceneIndex(static_cast<int32_t>(index));
    m_pickRecords.moveLastTo(index);
  }
  m_items.pop_back();
  m_pickRecords.popBack();
}

void SceneManager::insertItem(Item* item) {
  if (item == nullptr) {
    crvLogOutput(u"item");
    return;
  }
  item->insertIntoScene(this);
  // Picking and physics parking walk the update set and then the table, so an item filed in both
  // would be handled twice.
  if (item->updateRequested()) {
    m_updatedItems.insert(Pointer<Item>(item));
    // m_updatedOrder holds plain pointers copied from the set. Each change to the set must raise
    // this flag, or picking would miss new items and follow pointers to erased ones.
    m_updatedOrderStale = true;
  } else {
    addToTable(item);
  }
}

void SceneManager::removeItem(Item* item, bool keepGeometry) {
  if (item == nullptr) {
    crvLogOutput(u"item");
    return;
  }
  // A levelled damaging item whose current level shows nothing (the empty item) leaves no
  // geometry behind as scenery.
  if (const auto* leveled = dynamic_cast<const DamagingItemLeveled*>(item)) {
    const int32_t level = leveled->currentLevel();
    if (level >= 0 && leveled->getItemClassID(level) == CRV_ITEM_EMPTY) keepGeometry = false;
  }
  // The item stays filed, and can still be picked, until processItemRequests runs; the request's
  // reference keeps it alive until then.
  m_itemRequests.push_back({0, static_cast<uint8_t>(keepGeometry ? 1 : 0), Pointer<Item>(item)});
}

void SceneManager::queueItemRefresh(Item* item) {
  if (item == nullptr) return;
  // Any waiting request for the item counts, a removal included, so a refresh asked for after a
  // removal is dropped and cannot file the item again.
  const bool queued = std::any_of(m_itemRequests.begin(), m_itemRequests.end(),
                                  [item](const ItemRequest& request) { return request.item.get() == item; });
  if (!queued) m_itemRequests.push_back({1, 1, Pointer<Item>(item)});
}

void SceneManager::processItemRequests(float gameTime) {
  // Requests an item update queues while the list is walked wait for the next frame.
  std::vector<ItemRequest> requests = std::exchange(m_itemRequests, {});
  for (const ItemRequest& request : requests) {
    // Not tested for null: both queueing methods turn null away, and a load erases requests
    // without an item.
    Item* item = request.item.get();
    if (request.refile != 0) {
      // The item is asked now, not when the request was queued, so its latest state decides.
      // Filing it where it already is does no harm: the set ignores duplicates and addToTable
      // returns early.
      if (item->updateRequested()) {
        removeFromTable(item);
        m_updatedItems.insert(request.item);
        m_updatedOrderStale = true;
        item->update(gameTime);
      } else {
        m_updatedItems.erase(request.item);
        m_updatedOrderStale = true;
        addToTable(item);
      }
    } else {
      item->removeFromScene(this, request.removalArgument != 0);
      // The item may be in either place; the removal that does not find it does nothing.
      m_updatedItems.erase(request.item);
      m_updatedOrderStale = true;
      removeFromTable(item);
    }
  }
  requests.clear();
}

// ---- Nodes ----

void SceneManager::insertNode(Node1* node) {
  if (node == nullptr) {
    crvLogOutput(u"node");
    return;
  }
  // Tested before the flag is set below, since setting it first would keep a new node from ever
  // becoming a root. A node with a parent is not added as a root.
  if (node->parent() == nullptr && !node->inScene() && m_sceneGraph) m_sceneGraph->addRoot(node);
  node->setInScene(true);
  node->collectRenderables(&m_geometryManager);
  node->registerGeometries(&m_geometryManager);
}

void SceneManager::insertNodeAt(Node1* node, const crvMat34& transformation) {
  // Placed first, so the node's geometry is collected and registered with the new transformation.
  if (node != nullptr) node->setWorldTransformation(transformation);
  insertNode(node);
}

void SceneManager::removeNode(Node1* node) {
  if (node == nullptr) {
    crvLogOutput(u"node");
    return;
  }
  // Held over the detach: the scene graph may hold the last reference.
  const Pointer<Node1> keep(node);
  node->removeFromGeometryManager(&m_geometryManager);
  if (m_sceneGraph) m_sceneGraph->removeRoot(node);
}

void SceneManager::queueNodeRemoval(Node1* node) {
  // Clearing the flag on queueing makes a second call return here, so a node is not queued twice.
  if (node == nullptr || !node->inScene()) return;
  node->setInScene(false);
  m_pendingNodeRemovals.emplace_back(node);
}

void SceneManager::processNodeRemovals(bool disposeChildren) {
  // Taking the whole list first lets a removal queued during the loop wait for the next call
  // instead of growing the vector being walked.
  std::vector<Pointer<Node1>> pending = std::exchange(m_pendingNodeRemovals, {});
  for (const Pointer<Node1>& node : pending) {
    // A load does not strip empty entries from this list, as it does for item requests.
    if (!node) {
      crvLogOutput(u"node");
      continue;
    }
    if (disposeChildren) node->disposeChildren();
    node->removeFromGeometryManager(&m_geometryManager);
    if (m_sceneGraph) m_sceneGraph->removeRoot(node.get());
  }
}

void SceneManager::addFrameUpdateNode(Node1* node) {
  if (node != nullptr) m_frameUpdateNodes.emplace_back(node);
}

void SceneManager::removeFrameUpdateNode(Node1* node) {
  // Drops every entry of the node, since adding does not check for duplicates.
  std::erase_if(m_frameUpdateNodes, [node](const Pointer<Node1>& entry) { return entry.get() == node; });
}

Node1* SceneManager::findFrameUpdateNode(const char16_t* name) const {
  if (name == nullptr) return nullptr;
  const std::u16string_view wanted(name);
  for (const Pointer<Node1>& node : m_frameUpdateNodes) {
    if (node->getName() != nullptr && std::u16string_view(node->getName()) == wanted) return node.get();
  }
  return nullptr;
}

void SceneManager::replaceFrameUpdateNode(Node1* old, Node1* replacement) {
  const auto entry = std::find_if(m_frameUpdateNodes.begin(), m_frameUpdateNodes.end(),
                                  [old](const Pointer<Node1>& node) { return node.get() == old; });
  // Overwritten in place, so the replacement keeps the old node's position; if the old node is not
  // listed, nothing is added.
  if (entry != m_frameUpdateNodes.end()) *entry = replacement;
  if (m_sceneGraph) m_sceneGraph->replaceRoot(old, replacement);
}

// ---- Geometry ----

void SceneManager::insertGeometry(GeometryBody* body) {
  if (body == nullptr) {
    crvLogOutput(u"body");
    return;
  }
  Pointer<GeometryNode> node(new GeometryNode());
  if (body->getType() == CRV_LAND_GEOMETRY) {
    if (!body->vertices) return;
    // The depth body shares the landscape's vertices and parameters and draws before it. Its shader
    // is loaded once: every patch's depth body shares it (a map has thousands of patches, and the
    // patch merger tells materials apart by their shader objects).
    Shader* shader = nullptr;
    if (m_renderer != nullptr) {
      shader = m_renderer->getShaderByName(kLandscapeDepthShader);
      if (shader == nullptr) shader = m_renderer->loadShaderFromFile(kLandscapeDepthShader);
    }
    // Without a renderer or the shader, the depth body is left out and the landscape itself is
    // still inserted.
    if (shader != nullptr) {
      Pointer<GeometryBody> depth(new LandscapeBody());
      depth->setVertices(body->vertices.get());
      depth->setShaderParametersSet(body->parameters.get());
      depth->setShader(shader);
      depth->setPriority(kLandscapeDepthPriority);
      Pointer<GeometryNode> depthNode(new GeometryNode());
      depthNode->addBody(depth.get(), kBodyLodDistance);
      insertGlobalGeometryNode(depthNode.get());
    }
    body->setPriority(kLandscapePriority);
  }
  node->addBody(body, kBodyLodDistance);
  insertGlobalGeometryNode(node.get());
}

void SceneManager::insertGlobalGeometryNode(GeometryNode* node) {
  // The containers keep a plain pointer, so without a graph to hold a reference the node would
  // dangle once the caller lets go.
  if (node == nullptr || !m_sceneGraph) return;
  m_sceneGraph->setInScene(true);
  m_sceneGraph->attachGeometry(node, Node1::kRigid);
  m_geometryManager.insert(node);
}

void SceneManager::removeGlobalGeometryNode(GeometryNode* node) {
  if (node == nullptr || !m_sceneGraph) return;
  // Out of the containers first: they hold a plain pointer, and the root may hold the last
  // reference.
  const Pointer<GeometryNode> keep(node);
  m_geometryManager.remove(node);
  m_sceneGraph->detachGeometry(node);
}

void SceneManager::insertGeometryNode(GeometryNode* node) {
  if (node == nullptr) {
    crvLogOutput(u"geometry");
    return;
  }
  insertGlobalGeometryNode(node);
}

void SceneManager::removeGeometryNode(GeometryNode* node) {
  if (node == nullptr) {
    crvLogOutput(u"geometry");
    return;
  }
  removeGlobalGeometryNode(node);
}

// ---- Spatial services ----

void SceneManager::collectVisible(Camera1* camera) { m_geometryManager.collectVisible(camera); }

void SceneManager::setMainQTParams(const crvVec3& min, const crvVec3& max, float cellSize) {
  SpatialContainer* old = m_geometryManager.findContainer(GeometryManager::kMainContainerName);
  // Unchanged parameters return here, sparing a full rebuild.
  if (old == nullptr || old->hasParameters(min, max, cellSize)) return;
  auto tree = std::make_unique<QTreeContainer>();
  tree->setName(GeometryManager::kMainContainerName);
  tree->build(min, max, cellSize);
  old->recount();
  // The contents move while the old container is still registered; it is removed before the new
  // tree, which bears the same name, is added, and is not touched afterwards.
  old->moveContentsTo(*tree);
  m_geometryManager.removeContainer(old);
  m_geometryManager.addContainer(std::move(tree));
}

}  // namespace crv
