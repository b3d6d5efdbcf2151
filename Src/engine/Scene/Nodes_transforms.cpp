// Node1's transforms: the setters that queue the skeleton root, the recomputation of a tree and
// the hand-over of its transforms to the geometry.
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/NodeOwner.h"
#include "engine/Scene/NodePrefetch.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"

namespace crv {
namespace {

// Cache hints for the recomputation of a tree: a node's geometry lists, then its geometry.
void PrefetchGeometryLists(const Node1& node) {
  __builtin_prefetch(node.geometryNodes().data());
  __builtin_prefetch(node.geometryBindings().data());
}

void PrefetchGeometries(const Node1& node) {
  prefetchChildren(node.geometryNodes(), sizeof(GeometryNode));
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

void Node1::collectRenderables(GeometryManager* context) {
  prefetchChildren(m_children, sizeof(Node1));
  recomputeTransform();
  // The children have arrived meanwhile: ask for their geometry lists, and before each child's
  // subtree for the next child's geometry, so each node's chain of misses overlaps the work.
  for (const Pointer<Node1>& child : m_children) PrefetchGeometryLists(*child);
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (i + 1 < m_children.size()) PrefetchGeometries(*m_children[i + 1]);
    m_children[i]->collectRenderables(context);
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
