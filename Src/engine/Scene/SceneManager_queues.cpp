// crv::SceneManager's queued scene changes: node insertion and removal, item refiling requests
// and their processing at the frame's update.
#include <algorithm>

#include "engine/Core/LogOutput.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

// Files the node at once, unlike removals queued through queueNodeRemoval. A null node is logged
// and ignored.
void SceneManager::insertNode(Node1* node) {
  if (node == nullptr) {
    crvLogOutput(u"node");
    return;
  }
  m_nodes.emplace_back(node);
  // Tested before the flag is set below: only a parentless node not yet in the scene becomes a
  // root, so inserting it again adds no second root.
  if (node->parent() == nullptr && !node->inScene()) {
    if (SceneGraph* graph = SceneGraph::instance()) graph->addRoot(node);
  }
  node->setInScene(true);
  node->collectRenderables(&m_geometryManager);
  node->registerGeometries(&m_geometryManager);
}

void SceneManager::queueItemRefresh(Item* item) {
  if (item == nullptr) return;
  // One request per item: if a request of either kind is already waiting, that one stands and this
  // call adds nothing.
  const bool queued = std::any_of(m_itemRequests.begin(), m_itemRequests.end(),
                                  [item](const ItemRequest& request) { return request.item.get() == item; });
  if (!queued) m_itemRequests.push_back({1, 1, Pointer<Item>(item)});
}

void SceneManager::queueNodeRemoval(Node1* node) {
  if (node == nullptr || !node->inScene()) return;
  // Clearing the flag now makes a second call return early, so a node is queued once; update()
  // does the actual removal.
  node->setInScene(false);
  m_pendingNodeRemovals.emplace_back(node);
}

void SceneManager::removeNode(Node1* node) {
  if (node == nullptr) {
    crvLogOutput(u"node");
    return;
  }
  // Holds a reference to the end of the function, so dropping the root and the m_nodes entry
  // cannot destroy the node midway.
  const Pointer<Node1> keep(node);
  node->removeFromGeometryManager(&m_geometryManager);
  if (SceneGraph* graph = SceneGraph::instance()) graph->removeRoot(node);
  std::erase(m_nodes, keep);
}

void SceneManager::replaceFrameUpdateNode(Node1* old, Node1* replacement) {
  const auto found = std::find(m_frameUpdateNodes.begin(), m_frameUpdateNodes.end(), Pointer<Node1>(old));
  // Only the first match changes here, and a node absent from the list is not added; m_nodes has
  // every match replaced.
  if (found != m_frameUpdateNodes.end()) *found = replacement;
  std::replace(m_nodes.begin(), m_nodes.end(), Pointer<Node1>(old), Pointer<Node1>(replacement));
  if (SceneGraph* graph = SceneGraph::instance()) graph->replaceRoot(old, replacement);
}

void SceneManager::update(float gameTime, float /*frameTime*/) {
  // A copy: an update may queue requests and change the set.
  const std::vector<Pointer<Item>> updated(m_updatedItems.begin(), m_updatedItems.end());
  for (const Pointer<Item>& item : updated) item->update(gameTime);

  // Refilings queued while these run wait for the next update.
  std::vector<ItemRequest> requests = std::move(m_itemRequests);
  // A moved-from vector has unspecified contents, so it is emptied explicitly before new requests
  // arrive.
  m_itemRequests.clear();
  for (const ItemRequest& request : requests) {
    Item* item = request.item.get();
    if (request.refile == 0) {
      item->removeFromScene(this, request.argument != 0);
      m_updatedItems.erase(request.item);
    } else if (item->updateRequested()) {
      m_updatedItems.insert(request.item);
      // The pass over the set is already done, so a newly added item gets its first update here
      // instead of a frame later.
      item->update(gameTime);
    } else {
      m_updatedItems.erase(request.item);
    }
  }

  // Removals come last, after item updates and requests; one queued during this loop waits for the
  // next update.
  std::vector<Pointer<Node1>> removals = std::move(m_pendingNodeRemovals);
  m_pendingNodeRemovals.clear();
  for (const Pointer<Node1>& node : removals) {
    node->disposeChildren();
    node->removeFromGeometryManager(&m_geometryManager);
    if (SceneGraph* graph = SceneGraph::instance()) graph->removeRoot(node.get());
    std::erase(m_nodes, node);
  }
}

}  // namespace crv
