// crv::DamagingItemLeveled::switchLevel: the shown level's trees go back to their level item and
// the new level's trees come in, with what other parts of the system hung on the old nodes: effect
// nodes and trails, the selection ring and fire-range nodes, and physics bindings.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/TrenchLevel.h"

namespace crv {
namespace {

// What the old level's nodes of one function list carried, waiting for the new level's nodes.
struct KeptForList {
  // Effect nodes with the world transformation they had.
  std::vector<std::pair<Pointer<Node1>, crvMat34>> effects;
  // The last physics binding met on the list's nodes, and the node that gave it up.
  void* binding = nullptr;
  Node1* from = nullptr;
};

// The first list that carries things over; 1 is FN_NONE, 0 is never filled.
constexpr uint32_t kFirstCarriedList = FN_FIRERANGE;

bool IsCarriedNode(const Node1& node) { return node.hasFunction(FN_SELECTION) || node.hasFunction(FN_FIRERANGE); }

}  // namespace

void DamagingItemLeveled::switchLevel(int32_t index) {
  const int32_t previous = m_currentLevel;
  if (index == previous) return;
  SceneManager* scene = SceneManager::instance();
  Item* next = levelItem(index);
  if (next != nullptr) {
    // The hand-over takes nodes out of this item, which would touch its invalid flag: that flag
    // says whether every level has an item, and stays as it is.
    const bool invalid = isInvalid();
    Item* old = levelItem(previous);
    m_currentLevel = index;
    if (TrenchLevel::from(next) != nullptr) next->setTransform(getTransform());
    next->SetBoolProperty("AdjustHmap", false);
    next->placeAt(this, 0);
    if (old != nullptr) next->setVariant(old->getVariant());

    // Bindings move only while physics runs; with physics off no node holds one.
    PhysicsManager* physics = scene != nullptr ? scene->getPhysicsManager() : nullptr;
    const bool movesBindings = physics != nullptr && physics->isEnabled();
    std::array<KeptForList, FN_TOTAL> kept;
    std::vector<Pointer<Node1>> carried;
    for (uint32_t k = kFirstCarriedList; k < FN_TOTAL; ++k) {
      const NodeList nodes = functionNodes(k);
      for (const Pointer<Node1>& node : nodes) {
        const std::vector<Pointer<Node1>> children = node->children();
        for (const Pointer<Node1>& child : children) {
          if (child->effectId() == -1) continue;
          kept[k].effects.emplace_back(child, child->getWorldTransformation());
          removeChildNode(child.get());
        }
        if (IsCarriedNode(*node) && std::find(carried.begin(), carried.end(), node) == carried.end()) {
          carried.push_back(node);
        }
        if (movesBindings && node->hasPhysicsBinding()) {
          // One binding is held per list: an earlier one that a later node replaces has no node
          // to go to, and goes with its actor.
          if (kept[k].binding != nullptr) physics->releaseActor(static_cast<NxActor*>(kept[k].binding));
          kept[k].binding = node->getPhysicsBinding();
          kept[k].from = node.get();
          node->setPhysicsBinding(nullptr);
        }
      }
    }
    for (const Pointer<Node1>& node : carried) removeChildNode(node.get());

    // The old trees go back to their level item (or lose their owner) and leave the scene.
    const NodeList oldRoots = roots();
    for (const Pointer<Node1>& root : oldRoots) {
      if (old != nullptr) {
        old->insertNodesTree(root.get());
      } else {
        root->notifyFunctionFlags(nullptr);
      }
      if (scene != nullptr) scene->queueNodeRemoval(root.get());
    }
    // This item's own lists only: the new level item's trees are adopted below.
    Item::clearNodeLists();
    if (old != nullptr) old->setCollector(collector());
    setCollector(next->collector());
    next->setCollector(nullptr);
    setMultiState(next->multiState());

    const NodeList newRoots = next->roots();
    for (const Pointer<Node1>& root : newRoots) {
      adoptRoot(root.get());
      if (scene != nullptr) scene->insertNode(root.get());
    }
    next->clearNodeLists();
    for (const Pointer<Node1>& node : carried) addChildNode(getNode(0), node.get());

    for (uint32_t k = kFirstCarriedList; k < FN_TOTAL; ++k) {
      KeptForList& list = kept[k];
      Node1* target = getFunctionNode(k, 0);
      if (target == nullptr) {
        // Trails stay where they were in the world, under the root node; other effects end.
        Node1* root = getFunctionNode(FN_ROOT, 0);
        for (const auto& [effect, world] : list.effects) {
          if (effect->getType() != CRV_TRAIL || root == nullptr) continue;
          addChildNode(root, effect.get());
          effect->update(0.0f, 0.0f, scene);
          effect->setWorldTransformation(world);
        }
        // A binding without a node to go to goes with its actor.
        if (list.binding != nullptr) physics->releaseActor(static_cast<NxActor*>(list.binding));
        continue;
      }
      for (const auto& [effect, world] : list.effects) addChildNode(target, effect.get());
      if (list.binding != nullptr) {
        // The node takes the binding; one it had already would leave a second actor moving it.
        if (target->hasPhysicsBinding() && target->getPhysicsBinding() != list.binding) {
          physics->releaseNodeBinding(*target);
        }
        physics->rebindActor(static_cast<NxActor*>(list.binding), list.from, target);
        target->setPhysicsBinding(list.binding);
      }
    }
    setInvalid(invalid);
  }
  for (const Pointer<Node1>& root : roots()) {
    bindToPlacement(*root);
    if (!root->hasFunction(FN_SELECTION)) root->collectRenderables(nullptr);
  }
  clearAnimation();
  if (Item* current = levelItem(m_currentLevel)) animator().setClipTable(current->animator().clipTable());
  // The scene's pick keeps a copy of the item's sphere, which the new level's collector changed.
  if (scene != nullptr) scene->refreshPickRecord(*this);
}

}  // namespace crv
