// Node1's transforms: the setters that queue the skeleton root, the recomputation of a tree and
// the hand-over of its transforms to the geometry.
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/Scene/NodeFlatOrderPrefetch.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/NodeInRoot.h"
#include "engine/Scene/NodeOwner.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"

namespace crv {
namespace {

// A tree's recomputation runs over its nodes in the order the recursion would visit them, kept in
// a flat list on the node it starts from and made again only after a child list changed in its
// subtree; the walk prefetches ahead (engine/Scene/NodeFlatOrderPrefetch.h). A change stamps the
// changed node and its ancestors with the next value of one process-wide count, so a battle whose
// effects attach and detach nodes every frame rebuilds only the lists of the trees they touch.
uint64_t& StructureCount() {
  static uint64_t count = 0;
  return count;
}

// Raised where no stamp can tell which lists a change leaves out of date (a load, a change below
// a node listed by two parents): every list recorded before is then out of date. Starts at 1, so a
// list never made (recorded at 0) is never current.
uint64_t& StructureEpoch() {
  static uint64_t epoch = 1;
  return epoch;
}

// Exactly the classes whose collectRenderables and clip frames are Node1's or NodeInRoot's own.
bool WalksAsNode1(const Node1& node) {
  const std::type_info& type = typeid(node);
  return type == typeid(Node1) || type == typeid(NodeInRoot);
}

// Pre-order, with the index just past each node's subtree. False when a node of another class is
// met (the list is then not used).
bool AppendSubtree(const Node1& node, std::vector<Node1::FlatEntry>& order) {
  for (const Pointer<Node1>& child : node.children()) {
    if (!WalksAsNode1(*child)) return false;
    const size_t at = order.size();
    order.push_back({child.get(), 0});
    if (!AppendSubtree(*child, order)) return false;
    order[at].subtreeEnd = static_cast<uint32_t>(order.size());
  }
  return true;
}

}  // namespace

void Node1::queueTransformUpdate() {
  Node1* root = m_skeletonRoot != nullptr ? m_skeletonRoot : this;
  if (root->m_updateQueued) return;
  root->m_updateQueued = true;
  // Without a live scene graph the flag alone makes the next world-transform read recompute.
  if (SceneGraph* graph = SceneGraph::instance()) graph->queueUpdatedRoot(root);
}

void Node1::setLocalTransform(const crvMat34& transform) {
  m_localTransform = transform;
  queueTransformUpdate();
}

void Node1::setLocalRotation(const crvMat33& rotation) {
  m_localTransform.x = rotation.x;
  m_localTransform.y = rotation.y;
  m_localTransform.z = rotation.z;
  queueTransformUpdate();
}

void Node1::setPosition(const crvVec3& position) {
  m_localTransform.translation = position;
  queueTransformUpdate();
}

void Node1::setTransformation(float x, float y, float z, float qx, float qy, float qz, float qw) {
  m_localTransform = fromQuaternion(qx, qy, qz, qw, {x, y, z});
  queueTransformUpdate();
}

void Node1::setOffsetTransformation(float x, float y, float z, float qx, float qy, float qz, float qw) {
  m_inverseOffsetTransform = inverse(fromQuaternion(qx, qy, qz, qw, {x, y, z}));
}

bool Node1::hasNonZeroScale() const {
  // The first row of the rotation: R00, R01, R02 (the x components of the three axes).
  const crvMat34& r = m_localTransform;
  return r.x.x * r.x.x + r.y.x * r.y.x + r.z.x * r.z.x > 0.0001f;
}

void Node1::recomputeTransform() {
  m_modelTransform = m_parent != nullptr ? compose(m_parent->m_modelTransform, m_localTransform) : m_localTransform;
  pushTransforms();
}

void Node1::noteStructureChange() {
  const uint64_t stamp = ++StructureCount();
  // Up the parent links; a node met twice (a cycle of parents) ends the walk.
  for (Node1* node = this; node != nullptr && node->m_structureStamp != stamp; node = node->m_parent) {
    node->m_structureStamp = stamp;
    // A parent that lists this subtree without being its parent link is not on the way up.
    if (node->m_listedTwice) invalidateAllFlatOrders();
  }
}

void Node1::invalidateAllFlatOrders() { ++StructureEpoch(); }

bool Node1::flatOrderCurrent() const {
  return m_flatOrder && m_flatOrder->epoch == StructureEpoch() && m_flatOrder->stamp == m_structureStamp;
}

bool Node1::refreshFlatOrder() {
  if (flatOrderCurrent()) return m_flatOrder->usable;
  if (!m_flatOrder) m_flatOrder = std::make_unique<FlatOrder>();
  FlatOrder& flat = *m_flatOrder;
  flat.entries.clear();
  flat.usable = AppendSubtree(*this, flat.entries);
  if (!flat.usable) flat.entries = std::vector<FlatEntry>();
  flat.epoch = StructureEpoch();
  flat.stamp = m_structureStamp;
  return flat.usable;
}

void Node1::collectRenderables(GeometryManager* context) {
  if (m_children.empty()) {
    recomputeTransform();
    return;
  }
  if (!refreshFlatOrder()) {
    // A class with a collectRenderables of its own is in the tree: the recursion calls it.
    recomputeTransform();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->collectRenderables(context);
    return;
  }
  // Every node of the list recomputes as Node1 does and changes no child list: the list stays
  // valid throughout.
  recomputeTransform();
  const std::vector<FlatEntry>& order = m_flatOrder->entries;
  const size_t end = order.size();
  for (size_t i = 0; i < end; ++i) {
    flat_order::prefetchAhead(order, i, flat_order::Animators::Skip);
    order[i].node->recomputeTransform();
  }
}

void Node1::pushTransforms() {
  if (m_hasSkinnedGeometry) {
    m_skinTransform = compose(m_modelTransform, m_inverseOffsetTransform);
    if (m_secondarySkinTransform && m_secondaryModelTransform) {
      *m_secondarySkinTransform = compose(*m_secondaryModelTransform, m_inverseOffsetTransform);
    }
  }
  if (hasFunction(FN_SELECTION)) {
    // A selection marker keeps its position but never turns with its parents.
    const crvVec3 position = m_modelTransform.translation;
    m_modelTransform = crvMat34();
    m_modelTransform.translation = position;
    if (m_hasSkinnedGeometry) m_skinTransform = crvMat34();
  }
  const bool multiState = m_ownerItem != nullptr && NodeOwner::isMultiState(*m_ownerItem);
  for (size_t i = 0; i < m_geometries.size(); ++i) {
    GeometryNode& geometry = *m_geometries[i];
    const int32_t binding = m_geometryBindings[i];
    if (binding == kIgnored || binding < kRigid) continue;
    if (binding == kRigid) {
      geometry.setWorldTransformation(compose(m_placement.worldTransform(), m_modelTransform));
      if (multiState) {
        geometry.setBoneTransforms(m_modelTransform, 0, m_modelTransform);
      } else {
        geometry.setBoneTransform(m_modelTransform, 0);
      }
      continue;
    }
    if (binding == 0) geometry.setWorldTransformation(compose(m_placement.worldTransform(), m_skinTransform));
    const auto bone = static_cast<size_t>(binding);
    if (m_secondarySkinTransform) {
      geometry.setBoneTransforms(m_skinTransform, bone, *m_secondarySkinTransform);
    } else {
      geometry.setBoneTransform(m_skinTransform, bone);
    }
  }
}

crvMat34 Node1::getWorldTransformation() {
  Node1* root = m_skeletonRoot != nullptr ? m_skeletonRoot : this;
  if (root->m_updateQueued) {
    root->m_updateQueued = false;
    // The root stays listed and is recomputed again at the frame's end, to the same result.
    root->collectRenderables(nullptr);
  }
  return compose(m_placement.worldTransform(), m_modelTransform);
}

crvMat34 Node1::getWorldTransformCopy() {
  return m_parent != nullptr ? m_parent->getWorldTransformation() : m_placement.worldTransform();
}

void Node1::setWorldTransformation(const crvMat34& world) {
  m_localTransform = compose(inverse(getWorldTransformCopy()), world);
  queueTransformUpdate();
}

void Node1::setWorldTransformation2(const crvMat34& world, const crvMat34& /*second*/) {
  m_modelTransform = world;
  if (m_parent != nullptr) {
    const crvMat34 parentWorld = m_parent->getWorldTransformation();
    m_localTransform = compose(inverse(parentWorld), getWorldTransformation());
  } else {
    m_localTransform = world;
  }
  queueTransformUpdate();
}

}  // namespace crv
