/*
 * Prepares the descriptors of a physics collection and ties the finished actors to the nodes of
 * the current item. The descriptor call leaves the name, the ragdoll mark and the tuned body in
 * members, and the call for the finished actor reads them back, so the two must alternate, one
 * actor at a time. Without a current item no node is looked up and the actor keeps its mirrored
 * pose.
 */
#include "engine/Physics/UserNotify.h"

#include <string>

#include "engine/Math/crvMatrix.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Physics/PhysicsPoses.h"
#include "engine/Physics/ScytheInstantiator.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "platform/PhysX/PhysXJoints.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

constexpr float kDynamicMass = 20.0f;
constexpr uint32_t kRagdollIterations = 32;
constexpr float kSkinWidth = 0.01f;
constexpr float kSleepEnergy = 4.0f;
// Names are matched on at most this many characters before and after the actor is made.
constexpr size_t kMatchedBefore = 199;
constexpr size_t kMatchedAfter = 190;

// The cut comes after widening, so length counts UTF-16 units, not bytes of the narrow name.
Node1* FindNode(const Item& item, const std::string& name, size_t length) {
  std::u16string wide = kv::NarrowToWide(name);
  if (wide.size() > length) wide.resize(length);
  return item.findNodeByNameFragment(wide.c_str(), 0);
}

}  // namespace

void UserNotify::NXU_notifyScene(uint32_t /*sceneNo*/, NxScene* scene, const char* /*userProperties*/) {
  if (scene != nullptr && scene->userData != nullptr) *static_cast<NxScene**>(scene->userData) = scene;
}

bool UserNotify::NXU_preNotifyActor(NxActorDesc& actor, const char* /*userProperties*/) {
  m_name = actor.name != nullptr ? actor.name : "";
  m_ragdoll = false;
  Item* item = m_physics.currentItem();
  Node1* node = nullptr;
  if (item != nullptr) {
    node = FindNode(*item, m_name, kMatchedBefore);
    if (node == nullptr) {
      kv::kvLog::ErrorA("PhysX: can't find bone for actor %s", m_name.c_str());
      return false;
    }
    if (node->hasPhysicsBinding()) {
      kv::kvLog::ErrorA("PhysX: more than one actor for node %s", m_name.c_str());
      return false;
    }
  }
  // The descriptor's body is the caller's: the actor takes a tuned copy.
  if (actor.body != nullptr) {
    // A member, not a local: the descriptor still points at it after this method returns.
    m_body = *actor.body;
    m_body.mass = kDynamicMass;
    actor.body = &m_body;
  }
  for (NxShapeDesc* shape : actor.shapes) shape->group = m_group;
  MirrorPoseX(actor.globalPose);
  // The lookup above used the whole name; the cut comes only now. "Bip01rag" is found at 5 and
  // leaves "Bip01" for NXU_notifyActor.
  const size_t rag = m_name.find("rag");
  if (rag != std::string::npos) {
    m_ragdoll = true;
    m_body.solverIterationCount = kRagdollIterations;
    m_name.resize(rag);
  }
  if (node == nullptr) return true;
  const bool kinematic = m_physics.currentItemKinematic();
  // Once per shape, as in the Scythe binding.
  for (NxShapeDesc* shape : actor.shapes) {
    shape->skinWidth = kSkinWidth;
    MirrorPoseX(shape->localPose);
    // Replaces the pose mirrored above, which stays only without an item or without shapes.
    actor.globalPose = ToPhysics(node->getWorldTransformation());
    // Saved before the dynamic branch replaces it: NXU_notifyActor composes the actor's pose from
    // the saved value.
    node->setSavedOffsetTransform(node->inverseOffsetTransform());
    if (kinematic) {
      shape->localPose = ToPhysics(compose(node->inverseOffsetTransform(), ToEngine(shape->localPose)));
    } else {
      node->setInverseOffsetTransform(inverse(ToEngine(actor.globalPose)));
      node->stopAnimation();
    }
  }
  return true;
}

void UserNotify::NXU_notifyActor(NxActor* actor, const char* /*userProperties*/) {
  if (actor == nullptr) return;
  actor->setSleepEnergyThreshold(kSleepEnergy);
  if (Item* item = m_physics.currentItem()) {
    // The name may have lost its "rag" tail, so this can be another node than the one checked
    // before; the binding test is therefore repeated, but here it only logs.
    Node1* node = FindNode(*item, m_name, kMatchedAfter);
    if (node == nullptr) {
      kv::kvLog::ErrorA("PhysX: can't find bone for actor %s", m_name.c_str());
      node = item->getNode(0);
    }
    if (node != nullptr) {
      actor->userData = node;
      if (node->hasPhysicsBinding()) kv::kvLog::ErrorA("PhysX: nonunique actor on bone %s", m_name.c_str());
      node->setPhysicsBinding(actor);
      const crvMat34 world = node->getWorldTransformation();
      if (m_ragdoll) {
        // Position only: the rotation stays as the actor was created with.
        actor->setGlobalPosition({world.translation.x, world.translation.y, world.translation.z});
      } else {
        actor->setGlobalPose(ToPhysics(compose(world, node->savedOffsetTransform())));
      }
      if (m_physics.currentItemKinematic()) {
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
        m_physics.followNode(*node);
      }
    }
  }
  // Actors without an item or a node are listed too.
  m_actors.push_back(actor);
}

bool UserNotify::NXU_preNotifyJoint(NxJointDesc& joint, const char* /*userProperties*/) {
  for (int i = 0; i < 2; ++i) {
    joint.localAnchor[i].x = -joint.localAnchor[i].x;
    // Anchors are mirrored as points, by x. Directions take the opposite of their mirror image:
    // (1, 0, 0) stays, (0, 1, 0) becomes (0, -1, 0).
    for (NxVec3* v : {&joint.localAxis[i], &joint.localNormal[i]}) {
      v->y = -v->y;
      v->z = -v->z;
    }
  }
  joint.jointFlags = 0;
  return true;
}

}  // namespace crv
