// crv::Item's node trees: installation, the function lists, the collector of geometry, bounds,
// transforms, the per-frame update, the physics hand-over, removal from the scene and dispose.
#include <algorithm>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

// The geometry one placement binding gathers, shared by all items: filled only while a tree or
// subtree is bound or unbound, and emptied right before and right after (main thread, no lock).
Node1::GeometrySet& PendingGeometry() {
  // The set holds Pointer references, so a geometry left in it would stay alive; hence it is also
  // emptied after use and not only before.
  static Node1::GeometrySet set;
  return set;
}

// Null while no scene manager exists; callers test the result or pass the null on.
GeometryManager* SceneGeometry() {
  SceneManager* manager = SceneManager::instance();
  return manager != nullptr ? &manager->geometryManager() : nullptr;
}

const Item::NodeList& EmptyList() {
  static const Item::NodeList empty;
  return empty;
}

}  // namespace

Item::Item() : m_animator(this) { setType(CRV_ITEM); }

Item::~Item() {
  // A destroyed item never waits for a height-map adjustment (the set holds plain pointers).
  leaveHeightMapAdjustments();
  dispose();
  m_physicsSourceName.reset();
  m_collector = nullptr;
}

void Item::dispose() {
  m_animator.dispose();
  m_invalid = true;
  m_collector = nullptr;
  for (size_t i = 0; i < m_roots.size();) {
    // The copied Pointer keeps the root alive even if the list drops it meanwhile. The scan goes
    // by index because m_roots may change under it, which would invalidate an iterator.
    const Pointer<Node1> root = m_roots[i];
    // A root that took itself out of the list restarts the scan; one that stayed is disposed.
    if (root->hasPendingChildren() && (i >= m_roots.size() || m_roots[i] != root)) {
      i = 0;
      continue;
    }
    root->dispose();
    ++i;
  }
  m_roots.clear();
  // The function lists hold references to nodes of the same trees, so the nodes could outlive the
  // roots if these lists were not emptied too.
  for (NodeList& list : m_functionNodes) list.clear();
}

// ---- Geometry ----

void Item::rebuildCollector(const std::vector<GeometryNode*>& entries) {
  // An item without geometry has no collector at all, never one with zero entries; the other
  // methods rely on this when they test m_collector alone.
  if (entries.empty()) {
    m_collector = nullptr;
    return;
  }
  Pointer<GeomNodeCollector> collector(new GeomNodeCollector(static_cast<uint32_t>(entries.size())));
  for (size_t i = 0; i < entries.size(); ++i) collector->setEntry(entries[i], static_cast<uint32_t>(i));
  m_collector = collector;
}

// Puts the same entries, in the same order, into a new collector, which then replaces the old one.
// They are copied out first because rebuildCollector takes a list and swaps m_collector only once
// the new collector is filled.
void Item::refreshCollectorVolume() {
  if (!m_collector) return;
  std::vector<GeometryNode*> entries;
  entries.reserve(m_collector->entryCount());
  for (uint32_t i = 0; i < m_collector->entryCount(); ++i) entries.push_back(m_collector->entry(i));
  rebuildCollector(entries);
  if (m_inScene) updateBounds();
}

// Appends the gathered geometry behind the existing entries, which keep their indices: with 3 old
// entries and 2 pending ones the new collector has 5, the old at 0 to 2 and the new at 3 and 4.
// The order among the new ones is that of the set.
void Item::collectPendingGeometry() {
  const Node1::GeometrySet& pending = PendingGeometry();
  if (pending.empty()) return;
  std::vector<GeometryNode*> entries;
  const uint32_t old = m_collector ? m_collector->entryCount() : 0;
  entries.reserve(old + pending.size());
  for (uint32_t i = 0; i < old; ++i) entries.push_back(m_collector->entry(i));
  for (const Pointer<GeometryNode>& geometry : pending) entries.push_back(geometry.get());
  rebuildCollector(entries);
  if (m_inScene) {
    updateBounds();
    setFadeDistance(-1.0f, true);
  }
}

// Counterpart of collectPendingGeometry: whatever the set names leaves both the geometry manager
// and the collector. Entries behind a removed one move up, so A, B, C without B becomes A at 0 and
// C at 1; indices must not be kept across this call.
void Item::dropPendingGeometry() {
  const Node1::GeometrySet& pending = PendingGeometry();
  if (pending.empty() || !m_collector) return;
  GeometryManager* manager = SceneGeometry();
  std::vector<GeometryNode*> remaining;
  size_t found = 0;
  for (uint32_t i = 0; i < m_collector->entryCount(); ++i) {
    GeometryNode* entry = m_collector->entry(i);
    // The set is keyed by Pointer, so the raw entry is wrapped for the lookup.
    if (pending.count(Pointer<GeometryNode>(entry)) != 0) {
      if (manager != nullptr) manager->remove(entry);
      ++found;
    } else {
      remaining.push_back(entry);
    }
  }
  if (found == 0) return;
  rebuildCollector(remaining);
  if (m_inScene) updateBounds();
}

// Touches the collector alone: the geometry manager keeps its record of the geometry, and the
// item's bounds are not placed anew here, unlike in dropPendingGeometry.
void Item::removeGeometryNode(GeometryNode* geometry) {
  if (!m_collector || geometry == nullptr) return;
  std::vector<GeometryNode*> others;
  for (uint32_t i = 0; i < m_collector->entryCount(); ++i) {
    if (m_collector->entry(i) != geometry) others.push_back(m_collector->entry(i));
  }
  if (others.size() == m_collector->entryCount()) return;
  rebuildCollector(others);
}

// ---- Trees and function lists ----

void Item::clearNodeLists() {
  m_roots.clear();
  for (NodeList& list : m_functionNodes) list.clear();
}

void Item::changeShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement) {
  for (const Pointer<Node1>& root : m_roots) root->changeShaderParametersSet(old, replacement);
}

void Item::changeShader(Shader* old, Shader* replacement) {
  for (const Pointer<Node1>& root : m_roots) root->changeShader(old, replacement);
}

void Item::setItemObjectFlag(uint32_t flags) {
  setFlagsIfClear(flags);
  for (const Pointer<Node1>& root : m_roots) root->setNodeObjectFlag(flags);
}

void Item::setItemGeometryFlag(uint32_t flags) {
  setFlagsIfClear(flags);
  for (const Pointer<Node1>& root : m_roots) root->setObjectFlagAll(flags);
}

// The single way geometry enters the collector from a tree: bindPlacement fills the shared set
// while binding the subtree to the item's placement, then collectPendingGeometry takes it over.
// The placement record is a local, valid only during this call.
void Item::bindAndCollect(Node1& subtree) {
  Node1::GeometrySet& pending = PendingGeometry();
  pending.clear();
  const rRootTransforms placement = placementRecord();
  subtree.bindPlacement(&placement, &pending);
  collectPendingGeometry();
  pending.clear();
}

// Takes a finished tree into the item. The root joins m_roots before binding, because
// updateBounds, reached through the collecting when the item is in the scene, walks that list. The
// manager's insertNode is not called here; insertIntoScene does that for the roots present at that
// time.
void Item::insertNodesTree(Node1* root) {
  if (root == nullptr) {
    crvLogOutput(u"treeRoot");
    return;
  }
  m_invalid = false;
  m_roots.emplace_back(root);
  root->setSkeletonRoot(root);
  root->notifyFunctionFlags(this);
  bindAndCollect(*root);
  root->bakeSkeleton();
  setupAnimationStates();
  if (m_waitAnimation) applyWaitAnimation(true);
}

// The light form of insertNodesTree: the root is listed and its function nodes are notified, but
// no geometry is collected, no skeleton baked and m_invalid stays as it was.
void Item::adoptRoot(Node1* root) {
  if (root == nullptr) return;
  m_roots.emplace_back(root);
  root->notifyFunctionFlags(this);
}

// The null set means that nothing is gathered, so the collector stays as it is.
void Item::bindToPlacement(Node1& subtree) {
  const rRootTransforms placement = placementRecord();
  subtree.bindPlacement(&placement, nullptr);
}

Node1* Item::getFunctionNode(uint32_t fn, size_t i) const {
  const NodeList& list = functionNodes(fn);
  return i < list.size() ? list[i].get() : nullptr;
}

// Returns a reference, so an fn out of range gets the shared empty list, which lives as long as
// the program; callers can loop over the result without a range check.
const Item::NodeList& Item::functionNodes(uint32_t fn) const {
  return fn < FN_TOTAL ? m_functionNodes[fn] : EmptyList();
}

Node1* Item::findFunctionNodeByName(uint32_t fn, const char16_t* name) const {
  if (name == nullptr) return nullptr;
  const std::u16string_view wanted(name);
  for (const Pointer<Node1>& node : functionNodes(fn)) {
    // Indexing the table with fn is within range here: for fn at or above FN_TOTAL the list is
    // empty and the loop body never runs.
    const NodeFunctionNames::Table* table = node->functionNameTable();
    if (table != nullptr && (*table)[fn] != nullptr && wanted == (*table)[fn]) return node.get();
  }
  return nullptr;
}

// Only the first root's tree is searched; nodes under later roots are not found.
Node1* Item::findNode(const char16_t* name, size_t n) const {
  return m_roots.empty() ? nullptr : m_roots.front()->findNthByName(name, n);
}

Node1* Item::findNodeByNameFragment(const char16_t* fragment, size_t n) const {
  return m_roots.empty() ? nullptr : m_roots.front()->findNthByNameFragment(fragment, n);
}

// The item is queued for a refresh on both switching on and switching off, and also when the value
// stays the same, so frequent callers test m_updateRequested first.
void Item::requestUpdate(bool wanted) {
  m_updateRequested = wanted;
  if (SceneManager* manager = SceneManager::instance()) manager->queueItemRefresh(this);
}

// List 0 is never filled, as fn 0 is refused. A node for a wheel list also switches the per-frame
// update on, since rollWheelsAndTracks runs from update.
void Item::addFunctionNode(Node1* node, uint32_t fn) {
  if (node == nullptr || fn == 0 || fn >= FN_TOTAL) return;
  m_functionNodes[fn].emplace_back(node);
  if (IsWheelList(fn) && !m_updateRequested) requestUpdate(true);
}

void Item::removeFunctionNode(Node1* node, uint32_t fn) {
  if (fn >= FN_TOTAL) return;
  NodeList& list = m_functionNodes[fn];
  const auto found = std::find(list.begin(), list.end(), Pointer<Node1>(node));
  if (found != list.end()) {
    *found = std::move(list.back());
    // The last node fills the gap, so the order of the list changes: A, B, C, D without B becomes
    // A, D, C. An index used with getFunctionNode may then name another node.
    list.pop_back();
  }
  const bool wheels = !m_functionNodes[FN_SIMPLEWHEEL].empty() || !m_functionNodes[FN_TURNWHEEL0].empty() ||
                      !m_functionNodes[FN_TURNWHEEL1].empty();
  // The per-frame update stays on as long as the animator has something to play or one of the
  // three wheel lists holds a node.
  if (m_updateRequested && m_animator.empty() && !wheels) requestUpdate(false);
}

// Swaps the entry in place, so the order of the roots is kept. The walks over m_roots call through
// each entry untested, so the replacement must not be null.
void Item::replaceRootNode(Node1* old, Node1* replacement) {
  if (old == replacement) return;
  const auto found = std::find(m_roots.begin(), m_roots.end(), Pointer<Node1>(old));
  if (found != m_roots.end()) *found = replacement;
}

void Item::replaceFunctionNode(Node1* old, Node1* replacement, uint32_t fn) {
  if (old == replacement || fn >= FN_TOTAL) return;
  NodeList& list = m_functionNodes[fn];
  const auto found = std::find(list.begin(), list.end(), Pointer<Node1>(old));
  if (found != list.end()) *found = replacement;
}

void Item::addChildNode(Node1* parent, Node1* child) {
  if (parent == nullptr || child == nullptr) return;
  if (m_multiState) child->enableSecondaryTransforms();
  child->notifyFunctionFlags(this);
  parent->attachChild(child);
  // Only the new subtree is bound, so geometry of the parent's tree is not gathered a second time.
  bindAndCollect(*child);
}

// Detaches a node and takes its geometry out of the item. The result tells whether the item has no
// roots left; a null node just brings m_invalid up to date. A node listed in m_roots stays listed.
bool Item::removeChildNode(Node1* node) {
  if (node != nullptr) {
    // Detaching may release the parent's reference, perhaps the last one, while the node is still
    // needed for the unbinding below.
    const Pointer<Node1> keep(node);
    if (Node1* parent = node->parent()) {
      node->notifyFunctionFlags(nullptr);
      parent->detachChild(node);
    }
    Node1::GeometrySet& pending = PendingGeometry();
    pending.clear();
    // A null placement unbinds the subtree; the set then names the geometry that
    // dropPendingGeometry has to remove.
    node->bindPlacement(nullptr, &pending);
    dropPendingGeometry();
    pending.clear();
  }
  m_invalid = m_roots.empty();
  return m_invalid;
}

void Item::insertIntoScene(SceneManager* manager) {
  if (m_inScene || manager == nullptr) return;
  // Runs over a temporary copy of the roots, so a change to m_roots during insertNode cannot upset
  // the loop.
  for (const Pointer<Node1>& root : NodeList(m_roots)) manager->insertNode(root.get());
  m_inScene = true;
}

void Item::insertBoxNode(float dX, float dY, float dZ, uint32_t colour) {
  insertNodesTree(crv::EngineServices::callHeld<&crv::EngineServices::createBoxNode>(
      u"createBoxNode( dX, dY, dZ, color)", dX, dY, dZ, colour));
}

// ---- Transforms and bounds ----

void Item::getBoundingBox(crvVec3* first, crvVec3* second, bool raw) const {
  // The two outputs change meaning with raw: the local minimum and maximum corners when it is set,
  // otherwise the placed sphere's centre in first and its radius in second->x, with y and z of
  // second left untouched. Either pointer may be null.
  if (raw) {
    const BoundVolume* local = m_collector ? m_collector->boundVolume() : nullptr;
    if (first != nullptr) *first = local != nullptr ? local->minimum : crvVec3{};
    if (second != nullptr) *second = local != nullptr ? local->maximum : crvVec3{};
    return;
  }
  BoundVolume placed;
  const BoundVolume* local = m_collector ? m_collector->boundVolume() : nullptr;
  placed.setTransformed(local != nullptr ? *local : BoundVolume(), m_transform);
  if (first != nullptr) *first = placed.centre;
  if (second != nullptr) second->x = placed.radius;
}

// Must follow every change of m_transform, as the world matrix, the pick record and the geometry's
// place in the scene are all derived from it. The matrix has the axes as rows and the translation
// in the last one: a translation of (5, 0, 2) gives 5, 0, 2, 1 as elements 12 to 15.
void Item::updateBounds() {
  const crvMat34& t = m_transform;
  m_worldMatrix = {{t.x.x, t.x.y, t.x.z, 0.0f, t.y.x, t.y.y, t.y.z, 0.0f, t.z.x, t.z.y, t.z.z, 0.0f,
                    t.translation.x, t.translation.y, t.translation.z, 1.0f}};
  // The scene's pick reads a copy of the translation and the placed sphere.
  if (m_sceneIndex >= 0) {
    if (SceneManager* scene = SceneManager::instance()) scene->refreshPickRecord(*this);
  }
  if (!m_collector) return;
  // Comes before locate, which needs the world volume for the new transform.
  m_collector->setWorldTransformation(m_transform);
  GeometryManager* manager = SceneGeometry();
  rQuadTreeNode* cell = manager != nullptr ? manager->locate(m_collector->worldVolume()) : nullptr;
  for (const Pointer<Node1>& root : m_roots) {
    root->collectRenderables(nullptr);
    root->placeGeometries(cell, manager);
  }
}

void Item::setPosition(const crvVec3& position) {
  m_transform.translation = position;
  updateBounds();
}

void Item::setTransform(const crvMat34& transform) {
  m_transform = transform;
  updateBounds();
}

void Item::setRotation(const crvMat33& rotation) {
  m_transform.x = rotation.x;
  m_transform.y = rotation.y;
  m_transform.z = rotation.z;
  updateBounds();
}

// The item first takes over the other's whole transform, then the roots are aligned to its
// function nodes. The bounds are updated again at the end because the alignment comes after the
// update made by setTransform.
void Item::placeAt(Item* other, int32_t mode) {
  if (other != nullptr) setTransform(other->getTransform());
  for (const Pointer<Node1>& root : m_roots) root->alignToFunctionNodes(other, mode != 0);
  updateBounds();
}

// ---- Per-frame update, physics, removal ----

void Item::update(float now) {
  if (!m_inScene) {
    requestUpdate(false);
    return;
  }
  // A running animator is advanced; with nothing to play and no wheels the request is withdrawn.
  // Testing m_updateRequested keeps an idle item from queueing a refresh on each call.
  if (!m_animator.empty()) {
    m_animator.update(now, crv::getEngineTimer()->getFrameTime());
  } else if (m_updateRequested && m_functionNodes[FN_SIMPLEWHEEL].empty() && m_functionNodes[FN_TURNWHEEL0].empty() &&
             m_functionNodes[FN_TURNWHEEL1].empty()) {
    requestUpdate(false);
  }
  rollWheelsAndTracks();
}

// Ends clip playing and node animators once, on the change to physics; repeated calls return at
// the flag. adoptPhysicsPose is the way back.
void Item::markPhysicsDriven() {
  if (m_physicsDriven) return;
  m_physicsDriven = true;
  clearAnimation();
  for (const Pointer<Node1>& root : m_roots) root->resetAnimators();
}

void Item::adoptPhysicsPose() {
  if (!m_physicsDriven) return;
  m_physicsDriven = false;
  for (const Pointer<Node1>& root : m_roots) root->freezePose();
}

void Item::setPhysicsSourceName(const char* name) {
  // The name is copied, so the caller's buffer may go afterwards; null clears the stored name.
  m_physicsSourceName = name != nullptr ? std::make_unique<std::string>(name) : nullptr;
}

void Item::removeFromScene(SceneManager* manager, bool keepGeometry) {
  // Comes first, while m_roots is still filled: the keeping branch empties that list, and
  // freezePose would then reach no node.
  adoptPhysicsPose();
  // The walks below take nodes out of the lists: they run over a copy of the roots.
  const NodeList roots = m_roots;
  if (m_inScene) {
    const bool collected = m_collector && m_collector->entryCount() > 0;
    // Three ways out follow: keep the geometry and let go of the nodes, queue the nodes for
    // removal, or, for an item not in the scene, remove them at once. Without geometry or kept
    // nodes, keepGeometry has no effect.
    if (keepGeometry && (collected || m_keepNodesCount > 0)) {
      GeometryManager* manager_geometry = manager != nullptr ? &manager->geometryManager() : nullptr;
      for (const Pointer<Node1>& root : roots) {
        Node1* skeleton = root->skeletonRoot() != nullptr ? root->skeletonRoot() : root.get();
        // A skeleton still queued for an update gets it now, before the root is cut from its
        // skeleton below.
        if (skeleton->updateQueued()) {
          skeleton->clearUpdateQueued();
          skeleton->collectRenderables(nullptr);
        }
        root->notifyFunctionFlags(nullptr);
        root->changeSkeletonRootRenderTransform(nullptr, nullptr, true);
        root->collectRenderables(nullptr);
        root->registerGeometries(manager_geometry);
      }
      // Only this branch empties the item's lists; after the other two the roots stay in m_roots.
      clearNodeLists();
    } else {
      for (const Pointer<Node1>& root : roots) {
        root->notifyFunctionFlags(nullptr);
        if (manager != nullptr) manager->queueNodeRemoval(root.get());
      }
    }
    m_inScene = false;
  } else {
    for (const Pointer<Node1>& root : roots) {
      root->notifyFunctionFlags(nullptr);
      if (manager != nullptr) manager->removeNode(root.get());
    }
  }
  leaveHeightMapAdjustments();
}

}  // namespace crv
