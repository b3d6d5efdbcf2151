/*
 * Keeps a scene's root trees and runs their part of the frame. Nodes are queued between updates;
 * update then runs the roots that have per-frame work, recomputes the queued trees and last
 * converts the queued nodes, emptying both queues. The roots are held by counted references but
 * the queues by plain pointers, so forgetNode must take a dying node out of the queues. One
 * published graph is reached through instance().
 */
#include "engine/Scene/SceneGraph.h"

#include <algorithm>

#include "engine/Core/EngineServices.h"
#include "zorez/Text/kvString.h"

namespace crv {
namespace {

SceneGraph*& Instance() {
  static SceneGraph* graph = nullptr;
  return graph;
}

// The counters' place and colour on the screen.
constexpr uint32_t kCounterColour = 0xff0000ffu;

// The null test here lets DrawCounter use the running services unchecked, so call that only after
// this answered true.
bool ShowCounters() {
  return EngineServices::running != nullptr && EngineServices::running->checkDebugFlag(EngineFlag::kDebug);
}

void DrawCounter(kv::WideFormat<int32_t> format, size_t count, int32_t y) {
  const kv::kvString text = kv::kvString::Format(format, static_cast<int32_t>(count));
  EngineServices::running->drawText(0, text.c_str(), 10, y, kCounterColour);
}

}  // namespace

SceneGraph::SceneGraph(GeometryManager* geometryManager) : m_geometryManager(geometryManager) {
  setType(CRV_SCENE_GRAPH);
  if (Instance() == nullptr) Instance() = this;
}

SceneGraph::~SceneGraph() {
  // Only the published graph withdraws itself; a second graph going away leaves the live one in
  // place.
  if (Instance() == this) Instance() = nullptr;
}

SceneGraph* SceneGraph::instance() { return Instance(); }

void SceneGraph::publish() { Instance() = this; }

void SceneGraph::dispose() {
  Node1::dispose();
  m_skeletonConversions.clear();
  // The roots are disposed while the list still holds its references to them.
  for (const Pointer<Node1>& root : m_rootNodes) root->dispose();
  m_updatedRoots.clear();
  m_rootNodes.clear();
  setSkeletonRoot(this);
}

void SceneGraph::update(float time, float elapsed, SceneManager* manager) {
  Node1::update(time, elapsed, manager);
  const bool counters = ShowCounters();
  if (counters) DrawCounter(u"Root Nodes->%d", m_rootNodes.size(), 46);
  // By index: a root's update may add roots behind it. A tree without per-frame work (no active
  // animator, no node that updates itself) has nothing to do here and is not walked.
  for (size_t i = 0; i < m_rootNodes.size(); ++i) {
    if (m_rootNodes[i]->frameWorkNodes() == 0) continue;
    // A counted copy, since the update may take this root off the list, or grow the list and move
    // its entries.
    const Pointer<Node1> root = m_rootNodes[i];
    root->update(time, elapsed, manager);
  }
  if (counters) DrawCounter(u"Updated Roots->%d", m_updatedRoots.size(), 76);

  // From here until the flag is reset, takeOut nulls entries instead of erasing them, so the index
  // stays on course.
  m_walkingUpdated = true;
  for (size_t i = 0; i < m_updatedRoots.size(); ++i) {
    Node1* root = m_updatedRoots[i];
    if (root == nullptr) continue;
    root->collectRenderables(m_geometryManager);
    // A node freed by the recomputation has been nulled in the list, not erased.
    if (m_updatedRoots[i] != nullptr) root->clearUpdateQueued();
  }
  m_walkingUpdated = false;
  m_updatedRoots.clear();

  m_walkingConversions = true;
  for (size_t i = 0; i < m_skeletonConversions.size(); ++i) {
    if (Node1* node = m_skeletonConversions[i]) node->makeSkeletonRoot();
  }
  m_walkingConversions = false;
  m_skeletonConversions.clear();
}

void SceneGraph::addRoot(Node1* node) {
  if (node == nullptr) return;
  m_rootNodes.emplace_back(node);
  m_updatedRoots.push_back(node);
}

void SceneGraph::removeRoot(Node1* node) {
  if (node == nullptr) return;
  takeOut(m_updatedRoots, node, m_walkingUpdated);
  // The last reference may go with the erase: the node leaves the other lists first.
  const Pointer<Node1> keep(node);
  std::erase(m_rootNodes, keep);
}

void SceneGraph::replaceRoot(Node1* old, Node1* replacement) {
  if (old == replacement) return;
  const auto found = std::find(m_rootNodes.begin(), m_rootNodes.end(), Pointer<Node1>(old));
  if (found != m_rootNodes.end()) *found = replacement;
}

void SceneGraph::queueUpdatedRoot(Node1* node) {
  if (node != nullptr) m_updatedRoots.push_back(node);
}

Node1* SceneGraph::queueSkeletonConversion(Node1* node) {
  if (node == nullptr) return nullptr;
  if (std::find(m_skeletonConversions.begin(), m_skeletonConversions.end(), node) == m_skeletonConversions.end()) {
    m_skeletonConversions.push_back(node);
  }
  return node;
}

void SceneGraph::resetRootWeights() {
  for (const Pointer<Node1>& root : m_rootNodes) root->setWeight(0.0f);
}

void SceneGraph::forgetNode(const Node1* node) {
  takeOut(m_updatedRoots, node, m_walkingUpdated);
  takeOut(m_skeletonConversions, node, m_walkingConversions);
}

// Erasing during a walk would shift entries: with A, B, C and the walk at B, taking out A moves C
// into B's place and the next step misses it. Nulling keeps the positions, and the walks in update
// skip nulls.
void SceneGraph::takeOut(std::vector<Node1*>& list, const Node1* node, bool walking) {
  if (walking) {
    std::replace(list.begin(), list.end(), const_cast<Node1*>(node), static_cast<Node1*>(nullptr));
  } else {
    std::erase(list, node);
  }
}

}  // namespace crv
