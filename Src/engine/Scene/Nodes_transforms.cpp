// Node1's transforms: the setters that queue the skeleton root, the recomputation of a tree and
// the hand-over of its transforms to the geometry.
#include <typeinfo>
#include <vector>

#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/NodeInRoot.h"
#include "engine/Scene/NodeOwner.h"
#include "engine/Scene/NodePrefetch.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"

namespace crv {
namespace {

// A tree's recomputation runs over its nodes in the order the recursion would visit them, kept in
// a flat list on the node it starts from and made again only after a child list changed
// somewhere. The recomputation then asks for the memory of the nodes a few places ahead (the
// node, then its geometry lists, then its geometry and what that points at), so the misses of
// several nodes overlap instead of following one another. Hints only: no result depends on them.
uint64_t& StructureGeneration() {
  static uint64_t generation = 1;
  return generation;
}

// Exactly the classes whose collectRenderables is Node1's own.
bool RecomputesAsNode1(const Node1& node) {
  const std::type_info& type = typeid(node);
  return type == typeid(Node1) || type == typeid(NodeInRoot);
}

// False when a node of another class is met (the list is then not used).
bool AppendSubtree(const Node1& node, std::vector<Node1*>& order) {
  for (const Pointer<Node1>& child : node.children()) {
    if (!RecomputesAsNode1(*child)) return false;
    order.push_back(child.get());
    if (!AppendSubtree(*child, order)) return false;
  }
  return true;
}

// What the recomputation of a node reads of it.
constexpr size_t kRecomputedBytes = 7 * kCacheLine;

// The stages, by their distance ahead of the node being recomputed.
constexpr size_t kNodeAhead = 6;
constexpr size_t kListsAhead = 4;
constexpr size_t kGeometryAhead = 2;
constexpr size_t kGeometryDataAhead = 1;

void PrefetchNode(const Node1& node) {
  const char* at = reinterpret_cast<const char*>(&node);
  for (size_t offset = 0; offset < kRecomputedBytes; offset += kCacheLine) __builtin_prefetch(at + offset);
}

void PrefetchGeometryLists(const Node1& node) {
  __builtin_prefetch(node.geometryNodes().data());
  __builtin_prefetch(node.geometryBindings().data());
}

void PrefetchGeometries(const Node1& node) {
  prefetchChildren(node.geometryNodes(), sizeof(GeometryNode));
}

// The geometry's own bound volume and bone transforms, which the hand-over writes.
void PrefetchGeometryData(const Node1& node) {
  for (const Pointer<GeometryNode>& geometry : node.geometryNodes()) {
    __builtin_prefetch(geometry->boundVolume());
    if (geometry->boneCount() != 0) __builtin_prefetch(&geometry->bone(0));
  }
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

void Node1::noteStructureChange() { ++StructureGeneration(); }

bool Node1::refreshFlatOrder() {
  const uint64_t generation = StructureGeneration();
  if (m_flatOrderGeneration == generation) return m_flatOrderUsable;
  m_flatOrder.clear();
  m_flatOrderUsable = AppendSubtree(*this, m_flatOrder);
  if (!m_flatOrderUsable) m_flatOrder = std::vector<Node1*>();
  m_flatOrderGeneration = generation;
  return m_flatOrderUsable;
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
  const std::vector<Node1*>& order = m_flatOrder;
  const size_t end = order.size();
  for (size_t i = 0; i < end; ++i) {
    if (i + kNodeAhead < end) PrefetchNode(*order[i + kNodeAhead]);
    if (i + kListsAhead < end) PrefetchGeometryLists(*order[i + kListsAhead]);
    if (i + kGeometryAhead < end) PrefetchGeometries(*order[i + kGeometryAhead]);
    if (i + kGeometryDataAhead < end) PrefetchGeometryData(*order[i + kGeometryDataAhead]);
    order[i]->recomputeTransform();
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
