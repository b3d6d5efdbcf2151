// Items entering and leaving the simulation, the item-level operations of the facade and the
// bookkeeping of node bindings that force fields, fluid emitters and the scene release share.
#include <string>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Physics/ColladaLoader.h"
#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Physics/ScytheLoader.h"
#include "engine/Physics/UserNotify.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "platform/PhysX/NxuStream.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXJoints.h"

namespace crv {
namespace {

// Ground pins: at most this many "gnd" nodes, each held this far above its node, and the joint
// gives way beyond these limits.
constexpr size_t kMaxGroundPins = 30;
constexpr float kGroundPinLift = 10.0f;
constexpr float kGroundPinBreakForce = 50.0f;
constexpr float kGroundPinBreakTorque = 50.0f;

bool IsScytheFile(const std::string& file) { return file.find(".phs") != std::string::npos; }

// Depth first, pre-order, the node first.
template <typename F>
void ForEachInSubtree(Node1& node, const F& visit) {
  visit(node);
  for (const Pointer<Node1>& child : node.children()) ForEachInSubtree(*child, visit);
}

}  // namespace

PhysicsCollection& PhysicsManager::collectionFor(const std::string& file) {
  auto found = m_collectionCache.find(file);
  if (found != m_collectionCache.end()) return *found->second;
  auto collection = std::make_unique<PhysicsCollection>();
  // A file that cannot be read is cached empty: instantiating it makes nothing.
  if (IsScytheFile(file)) {
    collection->scythe = scytheLoader::load(file.c_str());
  } else {
    collection->collada = getColladaLoader().load(file.c_str());
  }
  return *m_collectionCache.emplace(file, std::move(collection)).first->second;
}

void PhysicsManager::insertToSimulation(Item* item, const char* file, uint32_t flags, uint16_t group) {
  if (m_sdk == nullptr || m_scene == nullptr || item == nullptr || item->physicsDriven()) return;
  item->setPhysicsOptions(static_cast<int32_t>(flags));
  if (m_scene->getNbActors() > kMaxSimulatedActors || m_scene->getNbJoints() > kMaxSimulatedJoints) return;
  const std::string name = file != nullptr ? file : "";
  getScytheLoader();
  setCurrentItem(item, (flags & kInsertKinematic) != 0);
  PhysicsCollection& collection = collectionFor(name);
  // The actors are made at the nodes' current poses.
  if (Node1* first = item->getNode(0)) first->getWorldTransformation();
  if (IsScytheFile(name)) {
    if (collection.scythe) getScytheLoader().instantiate(*collection.scythe, group);
  } else if (collection.collada != nullptr) {
    UserNotify& notify = getUserNotify();
    notify.clearActors();
    notify.setGroup(group);
    NXU::instantiateCollection(collection.collada, *m_sdk, m_scene, nullptr, &notify);
  }
  item->markPhysicsDriven();
  if ((flags & kInsertPinGround) != 0) pinGroundNodes(*item);
  item->setPhysicsSourceName(name.c_str());
  setCurrentItem(nullptr, false);
}

void PhysicsManager::pinGroundNodes(Item& item) {
  NxUtilLib* util = NxGetUtilLib();
  for (size_t i = 0; i < kMaxGroundPins; ++i) {
    Node1* node = item.findNodeByNameFragment(u"gnd", i);
    if (node == nullptr) return;
    auto* actor = static_cast<NxActor*>(node->getPhysicsBinding());
    if (actor == nullptr) continue;
    // Every motion locked against the world.
    NxFixedJointDesc desc;
    desc.actor[0] = actor;
    desc.actor[1] = nullptr;
    const crvVec3 at = node->getWorldTransformation().translation;
    util->NxJointDesc_SetGlobalAnchor(desc, {at.x, at.y + kGroundPinLift, at.z});
    util->NxJointDesc_SetGlobalAxis(desc, {0.0f, 1.0f, 0.0f});
    if (NxJoint* joint = m_scene->createJoint(desc)) joint->setBreakable(kGroundPinBreakForce, kGroundPinBreakTorque);
  }
}

void PhysicsManager::removeFromSimulation(Item* item) {
  if (m_sdk == nullptr || item == nullptr) return;
  // The item keeps the pose physics gave it; the bindings go through this manager.
  item->adoptPhysicsPose();
  for (const Pointer<Node1>& root : item->roots()) {
    ForEachInSubtree(*root, [this](Node1& node) {
      if (node.hasPhysicsBinding()) releaseNodeBinding(node);
    });
  }
}

void PhysicsManager::enableGravity(Item* item) {
  Node1* first = item != nullptr ? item->getNode(0) : nullptr;
  if (first == nullptr) return;
  ForEachInSubtree(*first, [](Node1& node) {
    if (auto* actor = static_cast<NxActor*>(node.getPhysicsBinding())) {
      actor->clearBodyFlag(NX_BF_KINEMATIC);
      // Kinematic shapes pass through the terrain (groups 0 and 4 do not collide): a freed actor
      // becomes a ragdoll's, so that it lands instead of falling through the ground for ever.
      for (uint32_t i = 0; i < actor->getNbShapes(); ++i) {
        NxShape* shape = actor->getShapes()[i];
        if (shape->getGroup() == PCG_Kinematic) shape->setGroup(PCG_Ragdoll);
      }
      actor->wakeUp();
    }
  });
}

void PhysicsManager::applyForce(Item* item, const crvVec3& velocity) {
  Node1* first = item != nullptr ? item->getNode(0) : nullptr;
  if (first == nullptr) return;
  ForEachInSubtree(*first, [&velocity](Node1& node) {
    if (auto* actor = static_cast<NxActor*>(node.getPhysicsBinding())) {
      const float factor = 1.0f + static_cast<float>(CosmeticRandom()) / 32767.0f;
      actor->setLinearVelocity({velocity.x * factor, velocity.y * factor, velocity.z * factor});
    }
  });
}

void PhysicsManager::releaseNodeBinding(Node1& node) {
  m_followedNodes.erase(&node);
  auto* actor = static_cast<NxActor*>(node.getPhysicsBinding());
  if (actor == nullptr) return;
  node.setPhysicsBinding(nullptr);
  if (m_scene == nullptr) return;
  releaseActorAttachments(*actor);
  actor->userData = nullptr;
  m_scene->releaseActor(*actor);
}

void PhysicsManager::releaseActorAttachments(NxActor& actor) {
  releaseFluidEmittersOf(actor);
  const auto [first, last] = m_forceFieldsByActor.equal_range(&actor);
  for (auto it = first; it != last; ++it) m_scene->releaseForceField(*it->second);
  m_forceFieldsByActor.erase(first, last);
}

void PhysicsManager::releaseActor(NxActor* actor) {
  if (actor == nullptr || m_scene == nullptr) return;
  auto* node = static_cast<Node1*>(actor->userData);
  releaseActorAttachments(*actor);
  actor->userData = nullptr;
  m_scene->releaseActor(*actor);
  if (node == nullptr) return;
  // The node's binding goes without releasing the same actor again.
  m_followedNodes.erase(node);
  if (node->getPhysicsBinding() == actor) node->setPhysicsBinding(nullptr);
}

void PhysicsManager::rebindActor(NxActor* actor, Node1* oldNode, Node1* newNode) {
  if (actor == nullptr) return;
  actor->userData = newNode;
  if (oldNode != nullptr && m_followedNodes.erase(oldNode) != 0 && newNode != nullptr) m_followedNodes.insert(newNode);
}

bool PhysicsManager::drivesBinding(const void* binding) const {
  if (binding == nullptr || m_scene == nullptr) return false;
  const auto* actor = static_cast<const NxActor*>(binding);
  return actor->isDynamic() && !actor->readBodyFlag(NX_BF_KINEMATIC);
}

}  // namespace crv
