// crv::Node1's skeleton-root conversions (both ways), clip frames shown on plain nodes, the move
// of a tree under a new placement, and the baking of world transforms for skeleton-root nodes.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/NodeFlatOrderPrefetch.h"
#include "engine/Scene/NodeInRoot.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

// The tracks one bakeSkeleton call bakes, with the index of the first clip that plays each.
// Process-wide, used only inside one call (main thread).
std::vector<std::pair<uint32_t, AnimationTrack*>>& BakeList() {
  static std::vector<std::pair<uint32_t, AnimationTrack*>> list;
  return list;
}

const char16_t* NameOf(const Object& object) { return object.getName() != nullptr ? object.getName() : u""; }

}  // namespace

void Node1::makeSkeletonRoot() {
  // The item and the scene let go of this node while the conversion runs.
  const Pointer<Node1> keep(this);
  const bool ownRoot = m_skeletonRoot == this;
  const Pointer<Node1> root(new NodeInRoot());
  transplantInto(*root);
  root->convertDescendants(true);
  if (Item* item = root->ownerItem(); item != nullptr && ownRoot) item->replaceRootNode(this, root.get());
}

void Node1::setPlacementRecord(const rRootTransforms* placement) {
  if (placement != nullptr) {
    m_placement = *placement;
    if (m_placement.matrix == nullptr) m_placement.matrix = &kIdentityTransform;
    if (m_placement.transform == nullptr) m_placement.transform = &kIdentityMat34;
  } else {
    m_placement.clear();
  }
}

void Node1::transplantInto(Node1& target) {
  transferNameTo(target);
  moveVolumeAndPriorityTo(target);
  target.m_placement = m_placement;
  target.m_modelTransform = m_modelTransform;
  target.m_localTransform = m_localTransform;
  target.m_inverseOffsetTransform = m_inverseOffsetTransform;
  target.m_savedOffsetTransform = m_savedOffsetTransform;
  target.m_spareTransform = m_spareTransform;
  target.m_skinTransform = m_skinTransform;
  target.m_hasSecondaryTransforms = m_hasSecondaryTransforms;
  target.m_secondaryModelTransform = std::move(m_secondaryModelTransform);
  target.m_secondarySpareTransform = std::move(m_secondarySpareTransform);
  target.m_secondarySkinTransform = std::move(m_secondarySkinTransform);

  target.m_keyframeAnimator = std::move(m_keyframeAnimator);
  target.m_secondaryKeyframeAnimator = std::move(m_secondaryKeyframeAnimator);
  target.m_proceduralAnimator = std::move(m_proceduralAnimator);
  target.m_activeAnimator = m_activeAnimator;
  for (NodeAnimator1* animator : {static_cast<NodeAnimator1*>(target.m_keyframeAnimator.get()),
                                  static_cast<NodeAnimator1*>(target.m_secondaryKeyframeAnimator.get()),
                                  target.m_proceduralAnimator.get()}) {
    if (animator != nullptr) animator->setNode(&target);
  }

  target.m_inScene = m_inScene;
  target.m_functionMask = m_functionMask;
  target.m_functionNameTable = m_functionNameTable;
  target.m_children = m_children;
  noteStructureChange();
  target.m_geometries = m_geometries;
  target.m_geometryBindings = m_geometryBindings;
  target.m_hasSkinnedGeometry = m_hasSkinnedGeometry;
  target.m_physicsBinding = m_physicsBinding;
  if (m_physicsBinding != nullptr && EngineServices::running != nullptr) {
    // The actor carries its node and a kinematic one is followed by it: both move to the target.
    if (PhysicsManager* physics = EngineServices::running->getPhysicsManager()) {
      physics->rebindActor(static_cast<NxActor*>(m_physicsBinding), this, &target);
    }
  }
  target.m_effectGroup = m_effectGroup;
  target.m_effectId = m_effectId;
  if (m_wheelInfo) target.m_wheelInfo = std::make_unique<WheelInfo_t>(*m_wheelInfo);
  target.m_weight = m_weight;
  target.m_parent = m_parent;
  // The target's subtree is new to it; its ancestors are this node's.
  target.noteStructureChange();
  // The target stands where this node stood in its parent's count: the count moves as it is.
  target.m_frameWorkNodes = m_frameWorkNodes;

  if (m_skeletonRoot == this) {
    target.setSkeletonRoot(&target);
  } else {
    target.m_skeletonRoot = m_skeletonRoot;
  }
  Item* item = m_ownerItem;
  target.m_ownerItem = item;
  if (item != nullptr) {
    for (uint32_t code = FN_NONE; code < FN_TOTAL; ++code) {
      if (hasFunction(code)) item->replaceFunctionNode(this, &target, code);
    }
  }
  for (const Pointer<Node1>& child : target.m_children) {
    child->onParentChanged(&target, item);
    child->m_parent = &target;
    child->m_ownerItem = item;
    child->bindPlacement(&target.m_placement, nullptr);
  }

  m_ownerItem = nullptr;
  m_skeletonRoot = this;
  m_parent = nullptr;
  m_activeAnimator = nullptr;
  m_physicsBinding = nullptr;
  m_children.clear();
  m_geometries.clear();
  m_geometryBindings.clear();
  m_hasSkinnedGeometry = false;
  m_frameWorkNodes = 0;
  // A root waiting in the updated-roots list leaves it with this node: the target waits instead.
  const bool queued = m_updateQueued;
  m_updateQueued = false;
  target.m_updateQueued = false;
  if (queued) target.queueTransformUpdate();

  if (SceneManager* manager = SceneManager::instance()) manager->replaceFrameUpdateNode(this, &target);
}

void Node1::convertDescendants(bool toSkeletonRoots) {
  const int32_t from = toSkeletonRoots ? CRV_NODE1 : CRV_NODE1_IN_ROOT;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i]->getType() == from) {
      const Pointer<Node1> replacement(toSkeletonRoots ? static_cast<Node1*>(new NodeInRoot()) : new Node1());
      m_children[i]->transplantInto(*replacement);
      m_children[i] = replacement;
      noteStructureChange();
    }
    m_children[i]->convertDescendants(toSkeletonRoots);
  }
}

void Node1::changeSkeletonRootRenderTransform(const rRootTransforms* placement, GeometrySet* set, bool keepWorld) {
  if (!keepWorld) {
    bindPlacement(placement, set);
    return;
  }
  Node1* root = m_skeletonRoot != nullptr ? m_skeletonRoot : this;
  if (root->m_updateQueued) {
    root->collectRenderables(nullptr);
    root->m_updateQueued = false;
  }
  if (placement != nullptr) {
    setPlacementRecord(placement);
    crvLogOutput(u"<changeSkeletonRootRenderTransform> not implemented for !<b_NodeInRootWorld>");
  } else {
    const crvMat34 world = getWorldTransformation();
    m_placement.clear();
    m_localTransform = world;
    recomputeTransform();
  }
  for (const Pointer<Node1>& child : m_children) child->bindPlacement(placement, set);
  for (const Pointer<GeometryNode>& geometry : m_geometries) {
    geometry->setWorldMatrix(m_placement.matrix);
    if (set != nullptr) set->insert(geometry);
  }
}

bool Node1::showClipFrame(int32_t clip, int32_t frame, int32_t /*secondaryFrame*/, float /*weight*/) {
  if (!m_keyframeAnimator) return true;
  const AnimationClips* clips = m_keyframeAnimator->clips();
  if (clips == nullptr || clip < 0 || static_cast<size_t>(clip) >= clips->size()) return false;
  setGeometryAnimationTime(0.0f);
  const r_AnimationDescription& description = (*clips)[static_cast<size_t>(clip)];
  if (frame >= 0) {
    if (const crvMat34* local = description.getLocalTransformation(static_cast<uint32_t>(frame))) {
      setLocalTransform(*local);
    }
  }
  return true;
}

void Node1::setAnimationClip(int32_t clip, int32_t frame, int32_t secondaryFrame, float weight) {
  if (!Node1::showClipFrame(clip, frame, secondaryFrame, weight)) return;
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->setAnimationClip(clip, frame, secondaryFrame, weight);
}

void Node1::showClipFrameOverSubtree(int32_t clip, int32_t frame, int32_t secondaryFrame, float weight) {
  if (!showClipFrame(clip, frame, secondaryFrame, weight) || m_children.empty()) return;
  if (!refreshFlatOrder()) {
    // A class of its own is in the subtree: the recursion calls each node's setAnimationClip.
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->setAnimationClip(clip, frame, secondaryFrame, weight);
    return;
  }
  // Every listed node shows its frame as its class's setAnimationClip does before visiting its
  // children, and none changes a child list: the list stays valid throughout.
  const std::vector<FlatEntry>& order = m_flatOrder->entries;
  const size_t end = order.size();
  for (size_t i = 0; i < end;) {
    flat_order::prefetchAhead(order, i, flat_order::Animators::Fetch);
    i = order[i].node->showClipFrame(clip, frame, secondaryFrame, weight) ? i + 1 : order[i].subtreeEnd;
  }
}

void Node1::prepareSkeletonBake(KeyframeAnimator* primary) {
  if (primary == nullptr) {
    for (const Pointer<Node1>& child : m_children) child->prepareSkeletonBake(child->m_keyframeAnimator.get());
    return;
  }
  const AnimationClips* clips = primary->clips();
  if (clips == nullptr) {
    crvLogOutputF(u"Node <%s> has Animator, but No Clips!", NameOf(*this));
    return;
  }
  if (clips->empty()) {
    crvLogOutputF(u"Node <%s> has Animator, but Clips.size()==0!", NameOf(*this));
    return;
  }
  auto& list = BakeList();
  for (size_t c = 0; c < clips->size(); ++c) {
    AnimationTrack* track = (*clips)[c].track();
    if (track == nullptr || track->hasWorldTransformations()) continue;
    const bool listed = std::any_of(list.begin(), list.end(), [track](const auto& entry) { return entry.second == track; });
    if (!listed) list.emplace_back(static_cast<uint32_t>(c), track);
  }
  // The animator's clips cover the skeleton below it: the children are not visited.
}

void Node1::bakeFrame(uint32_t frame) {
  KeyframeAnimator* animator = m_keyframeAnimator.get();
  if (animator != nullptr) animator->applyClipFrame(frame);
  m_modelTransform = m_parent != nullptr ? compose(m_parent->m_modelTransform, m_localTransform) : m_localTransform;
  if (animator != nullptr) animator->storeClipWorldFrame(frame, m_modelTransform);
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->bakeFrame(frame);
}

void Node1::bakeSkeleton() {
  auto& list = BakeList();
  list.clear();
  prepareSkeletonBake(m_keyframeAnimator.get());
  // The secondary animator stands in for the primary one on this node only.
  prepareSkeletonBake(m_secondaryKeyframeAnimator.get());
  if (!list.empty()) {
    // A copy: the bake runs no code that lists, but the list stays process-wide.
    const std::vector<std::pair<uint32_t, AnimationTrack*>> entries = list;
    for (const auto& [clip, track] : entries) {
      selectClip(clip, 0.0f);
      const int32_t frames = track->keysN();
      for (int32_t j = 0; j < frames; ++j) bakeFrame(static_cast<uint32_t>(j));
    }
    selectClip(0, 0.0f);
    deleteProceduralAnimator();
    setActiveAnimator(nullptr);
    for (const Pointer<Node1>& child : m_children) child->dropProceduralAnimators();
  }
  list.clear();
}

}  // namespace crv
