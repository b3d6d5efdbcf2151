#include "engine/Scene/Nodes.h"

#include <algorithm>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/NodeOwner.h"
#include "engine/Scene/NodePrefetch.h"
#include "engine/Scene/RenderSkipMask.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

namespace {

// What the frame's walk reads of a node: the object's header and flags, then its children, which
// lead the node's own fields.
constexpr size_t kWalkedBytes = 3 * kCacheLine;

}  // namespace

// Scenes hold thousands of nodes and every frame walks them cold: a field added here costs every
// walk. The per-frame fields lead (Nodes.h); what is seldom read goes behind a pointer.
static_assert(sizeof(Node1) <= 640, "crv::Node1 grew past 640 bytes");

Node1::Node1() { setType(CRV_NODE1); }

Node1::~Node1() {
  // The scene graph lists plain pointers: a node freed while queued leaves them first.
  SceneGraph* live = SceneGraph::instance();
  if (live != nullptr && live != this) live->forgetNode(this);
  // A graph read from a saved scene goes live only once the read has ended; a node freed during
  // the read (the renderer replaces its static shadow camera on the flags news) leaves it too.
  if (EngineServices::pSceneManager != nullptr) {
    SceneGraph* read = EngineServices::pSceneManager->sceneGraph();
    if (read != nullptr && read != live && read != this) read->forgetNode(this);
  }
  // A child that outlives this node (held elsewhere) must not count up into freed memory.
  for (const Pointer<Node1>& child : m_children) {
    if (child->m_parent == this) child->m_parent = nullptr;
  }
  if (m_physicsBinding != nullptr) {
    if (PhysicsManager* physics =
            EngineServices::running != nullptr ? EngineServices::running->getPhysicsManager() : nullptr) {
      physics->releaseNodeBinding(*this);
    }
  }
}

void Node1::dispose() {
  // The animators let go first: the procedural one frees its instances and forgets the node, the
  // keyframe one goes back to its first clip.
  if (m_activeAnimator != nullptr) m_activeAnimator->release();
  if (m_keyframeAnimator) m_keyframeAnimator->release();
  // Detached first, so a child disposing itself meets an empty list.
  std::vector<Pointer<Node1>> children = std::move(m_children);
  m_children.clear();
  noteStructureChange();
  for (const Pointer<Node1>& child : children) child->dispose();
  std::vector<Pointer<GeometryNode>> geometries = std::move(m_geometries);
  m_geometries.clear();
  for (const Pointer<GeometryNode>& geometry : geometries) geometry->dispose();
  m_geometryBindings.clear();
  m_hasSkinnedGeometry = false;
  // The children's shares leave this node's and its ancestors' counts before the parent link goes.
  recountFrameWork();
  m_parent = nullptr;
  m_ownerItem = nullptr;
  // A node always has a skeleton root: after dispose it is its own again (never null).
  m_skeletonRoot = this;
}

void Node1::disposeChildren() {
  for (const Pointer<Node1>& child : m_children) child->disposeChildren();
}

void Node1::update(float time, float elapsed, SceneManager* manager) {
  const uint32_t skip = RenderSkipMask();
  if (skip != 0 && testFlags(skip)) return;
  if (m_activeAnimator != nullptr && m_activeAnimator == m_keyframeAnimator.get()) {
    // The keyframe animator drives the whole skeleton: the children are not visited.
    updateKeyframed(time, elapsed, manager, m_keyframeAnimator->getCurrentFrame(time));
    return;
  }
  if (m_activeAnimator != nullptr) m_activeAnimator->onFrameMove(time);
  // Nothing below has per-frame work: the walk stops here.
  if (m_frameWorkNodes == (hasOwnFrameWork() ? 1 : 0)) return;
  // By index: an update may attach children behind the current one.
  prefetchChildren(m_children, kWalkedBytes);
  for (size_t i = 0; i < m_children.size(); ++i) {
    Node1& child = *m_children[i];
    if (child.m_frameWorkNodes != 0) child.update(time, elapsed, manager);
  }
}

bool Node1::hasPendingChildren() {
  for (size_t i = 0; i < m_children.size();) {
    const Pointer<Node1> child = m_children[i];
    // A child that took itself out leaves the next one at position i; one that answers true but
    // stayed is passed over rather than asked for ever.
    const bool left = child->hasPendingChildren();
    if (!left || (i < m_children.size() && m_children[i] == child)) ++i;
  }
  return false;
}

void Node1::attachChild(Node1* child) {
  if (child == nullptr) return;
  if (child->m_parent != nullptr) {
    crvLogOutput(u"pkChild->Parent == NULL");
    // Listed by two parents from now on: the old parent's recorded walk orders cannot be reached
    // from the subtree's changes.
    child->m_listedTwice = true;
    invalidateAllFlatOrders();
  }
  m_children.emplace_back(child);
  noteStructureChange();
  child->onParentChanged(this, m_ownerItem);
  child->m_parent = this;
  child->m_ownerItem = m_ownerItem;
  child->m_skeletonRoot = m_skeletonRoot;
  child->bindPlacement(&m_placement, nullptr);
  addFrameWork(child->m_frameWorkNodes);
  queueTransformUpdate();
}

void Node1::detachChild(Node1* child) {
  if (child == nullptr) return;
  if (child->m_parent != this) crvLogOutput(u"pkChild->Parent == this");
  const auto found = std::find(m_children.begin(), m_children.end(), Pointer<Node1>(child));
  if (found == m_children.end()) return;
  // Held until the end: the list's reference may be the last one.
  const Pointer<Node1> keep(child);
  child->onParentChanged(nullptr, nullptr);
  child->m_parent = nullptr;
  child->m_ownerItem = nullptr;
  child->bindPlacement(nullptr, nullptr);
  *found = std::move(m_children.back());
  m_children.pop_back();
  noteStructureChange();
  // Counted afresh rather than by the child's share: a child listed here while its parent link
  // points elsewhere (attached twice, or disposed) has no exact share in this count.
  recountFrameWork();
  queueTransformUpdate();
}

void Node1::attachGeometry(GeometryNode* geometry, int32_t binding) {
  if (geometry == nullptr) return;
  m_geometries.emplace_back(geometry);
  m_geometryBindings.push_back(binding);
  if (binding >= 0) m_hasSkinnedGeometry = true;
  queueTransformUpdate();
}

void Node1::detachGeometry(GeometryNode* geometry) {
  const Pointer<GeometryNode> keep(geometry);
  const auto found = std::find(m_geometries.begin(), m_geometries.end(), keep);
  if (found != m_geometries.end()) {
    const size_t index = static_cast<size_t>(found - m_geometries.begin());
    m_geometries[index] = std::move(m_geometries.back());
    m_geometries.pop_back();
    m_geometryBindings[index] = m_geometryBindings.back();
    m_geometryBindings.pop_back();
  }
  m_hasSkinnedGeometry = std::any_of(m_geometryBindings.begin(), m_geometryBindings.end(),
                                     [](int32_t binding) { return binding >= 0; });
  if (m_ownerItem != nullptr) NodeOwner::removeGeometryNode(*m_ownerItem, geometry);
}

void Node1::bindPlacement(const rRootTransforms* placement, GeometrySet* set) {
  if (placement != nullptr) {
    m_placement = *placement;
    // A placement is never null: a record with a missing pointer takes the identity for it.
    if (m_placement.matrix == nullptr) m_placement.matrix = &kIdentityTransform;
    if (m_placement.transform == nullptr) m_placement.transform = &kIdentityMat34;
  } else {
    m_placement.clear();
  }
  for (const Pointer<Node1>& child : m_children) child->bindPlacement(placement, set);
  for (const Pointer<GeometryNode>& geometry : m_geometries) {
    geometry->setWorldMatrix(m_placement.matrix);
    if (set != nullptr) set->insert(geometry);
  }
}

void Node1::setSkeletonRoot(Node1* root) {
  Node1* const resolved = root != nullptr ? root : this;
  m_skeletonRoot = resolved;
  for (const Pointer<Node1>& child : m_children) child->setSkeletonRoot(resolved);
}

}  // namespace crv
