// The saved form of crv::Node1, its wheel record and its placement, and what a load derives again.
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Archive/PointerSequence.h"
#include "engine/Core/LogOutput.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/Nodes.h"

namespace crv {

void Node1::WheelInfo_t::serialize(kv::Archive& ar) {
  archive::embedded(ar, lastPosition);
  archive::value(ar, radius);
}

void rRootTransforms::serialize(kv::Archive& ar) {
  // The targets are never written through a placement: the const goes only for the archive's slot.
  archive::reference(ar, const_cast<STRIDE_FLOAT16*&>(matrix));
  archive::reference(ar, const_cast<crvMat34*&>(transform));
}

namespace {

// The nodes of this thread whose load runs, outermost first.
std::vector<const Node1*>& NodesBeingRead() {
  thread_local std::vector<const Node1*> nodes;
  return nodes;
}

struct NodeBeingRead {
  explicit NodeBeingRead(const Node1* node) { NodesBeingRead().push_back(node); }
  ~NodeBeingRead() { NodesBeingRead().pop_back(); }
  NodeBeingRead(const NodeBeingRead&) = delete;
  NodeBeingRead& operator=(const NodeBeingRead&) = delete;
};

}  // namespace

void Node1::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  std::optional<NodeBeingRead> reading;
  if (loading) reading.emplace(this);
  archive::baseClass<NodeBase>(ar, *this);
  archive::pointerSequenceReadNow(ar, m_geometries);
  archive::embedded(ar, m_geometryBindings);
  archive::embedded(ar, m_skinTransform);
  archive::pointerSequenceReadNow(ar, m_children);
  // A child is read whole before the list goes on, or named when read before: one whose load still
  // runs is the node itself or a node it lies under, and the tree would be a circle that every walk
  // (updates, dispose) follows until the stack ends. The load fails and the entry is dropped.
  if (loading) {
    const std::vector<const Node1*>& open = NodesBeingRead();
    const bool circular = std::erase_if(m_children, [&open](const Pointer<Node1>& child) {
                            return std::find(open.begin(), open.end(), child.get()) != open.end();
                          }) != 0;
    if (circular && !ar.Failed()) ar.MarkFailed("Node1::serialize", "a child entry names the node or a node it lies under");
  }
  // The parent links of a load may arrive after the child lists: no stamp reaches every ancestor.
  noteStructureChange();
  invalidateAllFlatOrders();
  archive::value(ar, m_weight);
  archive::value(ar, m_functionMask);
  archive::value(ar, m_inScene);
  archive::value(ar, m_hasSkinnedGeometry);
  archive::value(ar, m_updateQueued);
  archive::embedded(ar, m_localTransform);
  archive::value(ar, m_effectGroup);
  archive::value(ar, m_effectId);
  {
    WheelInfo_t* wheel = m_wheelInfo.release();
    archive::owned(ar, wheel);
    m_wheelInfo.reset(wheel);
  }
  archive::embedded(ar, m_inverseOffsetTransform);
  archive::embedded(ar, m_spareTransform);
  archive::value(ar, m_hasSecondaryTransforms);
  serializeAnimators(ar);
  archive::reference(ar, m_parent);
  archive::reference(ar, m_ownerItem);
  archive::embedded(ar, m_placement);
  archive::reference(ar, m_skeletonRoot);
  archive::embedded(ar, m_modelTransform);
  if (loading) afterLoad();
}

void Node1::serializeAnimators(kv::Archive& ar) {
  if (ar.Failed()) return;
  NodeAnimator1* active = m_activeAnimator;
  KeyframeAnimator* primary = m_keyframeAnimator.get();
  KeyframeAnimator* secondary = m_secondaryKeyframeAnimator.get();
  if (ar.IsSaving()) {
    archive::crossReference(ar, active);
    archive::crossReference(ar, primary);
    archive::crossReference(ar, secondary);
    return;
  }
  // The slots are locals: a reference to an animator not read yet (none in a file this code
  // wrote: the node writes its animators first) stays null instead of waiting for a dead slot.
  active = primary = secondary = nullptr;
  ar.BlockWaiting(true);
  archive::crossReference(ar, active);
  archive::crossReference(ar, primary);
  archive::crossReference(ar, secondary);
  ar.BlockWaiting(false);
  // An animator that another node took already stays with that node (both would delete it).
  auto takenElsewhere = [](const NodeAnimator1* animator) { return animator != nullptr && animator->claimed(); };
  if (takenElsewhere(active) || takenElsewhere(primary) || takenElsewhere(secondary)) {
    crvLogOutput(u"Node1::serialize: an animator that another node holds was refused");
    if (takenElsewhere(active)) active = nullptr;
    if (takenElsewhere(primary)) primary = nullptr;
    if (takenElsewhere(secondary)) secondary = nullptr;
  }
  setActiveAnimator(nullptr);
  m_proceduralAnimator.reset();
  m_keyframeAnimator.reset(primary);
  m_secondaryKeyframeAnimator.reset(secondary != primary ? secondary : nullptr);
  if (active != nullptr && active != primary && active != secondary) m_proceduralAnimator.reset(active);
  setActiveAnimator(active);
  for (NodeAnimator1* held : {static_cast<NodeAnimator1*>(m_keyframeAnimator.get()),
                              static_cast<NodeAnimator1*>(m_secondaryKeyframeAnimator.get()), m_proceduralAnimator.get()}) {
    if (held != nullptr) held->claim();
  }
}

void Node1::afterLoad() {
  if (m_placement.matrix == nullptr || m_placement.transform == nullptr) m_placement.clear();
  if (m_skeletonRoot == nullptr) m_skeletonRoot = this;
  // The attached geometry and its bindings go in pairs.
  if (m_geometryBindings.size() != m_geometries.size()) m_geometryBindings.resize(m_geometries.size(), kRigid);
  // A child or geometry the file left null (a null entry, a class it could not make, an object
  // named before it was read) is dropped, its binding with it.
  bool dropped = std::erase_if(m_children, [](const Pointer<Node1>& child) { return !child; }) != 0;
  size_t kept = 0;
  for (size_t i = 0; i < m_geometries.size(); ++i) {
    if (!m_geometries[i]) continue;
    if (kept != i) {
      m_geometries[kept] = std::move(m_geometries[i]);
      m_geometryBindings[kept] = m_geometryBindings[i];
    }
    ++kept;
  }
  if (kept != m_geometries.size()) {
    dropped = true;
    m_geometries.resize(kept);
    m_geometryBindings.resize(kept);
    m_hasSkinnedGeometry = std::any_of(m_geometryBindings.begin(), m_geometryBindings.end(),
                                       [](int32_t binding) { return binding >= 0; });
  }
  if (dropped) {
    crvLogOutput(u"Node1::serialize: null children or geometry entries were dropped");
    noteStructureChange();
    invalidateAllFlatOrders();
  }
  if (getName() != nullptr) {
    // A copy, so that naming runs in full: functions and wheel records come from the name again.
    const std::u16string name(getName());
    setName(name.c_str());
    m_functionNameTable = NodeFunctionNames::lookup(getName());
  }
  if (m_hasSecondaryTransforms) {
    m_secondaryModelTransform = std::make_unique<crvMat34>();
    m_secondarySpareTransform = std::make_unique<crvMat34>();
    m_secondarySkinTransform = std::make_unique<crvMat34>();
  }
  int32_t count = hasOwnFrameWork() ? 1 : 0;
  for (const Pointer<Node1>& child : m_children) {
    if (child) count += child->m_frameWorkNodes;
  }
  m_frameWorkNodes = count;
}

}  // namespace crv
