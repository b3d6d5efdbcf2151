// The physics manager's frame step: the scene simulates, moved actors write their nodes, followed
// nodes drive their kinematic actors.
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "platform/PhysX/PhysX.h"

namespace crv {
namespace {

crvMat34 ToEngine(const NxMat34& pose) {
  return {{pose.axisX.x, pose.axisX.y, pose.axisX.z},
          {pose.axisY.x, pose.axisY.y, pose.axisY.z},
          {pose.axisZ.x, pose.axisZ.y, pose.axisZ.z},
          {pose.t.x, pose.t.y, pose.t.z}};
}

NxMat34 ToPhysics(const crvMat34& m) {
  NxMat34 pose;
  pose.axisX = {m.x.x, m.x.y, m.x.z};
  pose.axisY = {m.y.x, m.y.y, m.y.z};
  pose.axisZ = {m.z.x, m.z.y, m.z.z};
  pose.t = {m.translation.x, m.translation.y, m.translation.z};
  return pose;
}

}  // namespace

void PhysicsManager::update(float elapsed) {
  if (m_sdk == nullptr || m_scene == nullptr || !m_enabled) return;
  m_scene->simulate(elapsed);
  m_scene->flushStream();
  // Blocks until the step is done, so the poses below are read and written while nothing
  // simulates.
  m_scene->fetchResults(NX_RIGID_BODY_FINISHED, true);

  uint32_t count = 0;
  const NxActiveTransform* moved = m_scene->getActiveTransforms(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto* node = static_cast<Node1*>(moved[i].userData);
    // Kinematic actors take their pose from their nodes, so writing it back would make a loop.
    // Actors without a node, such as the terrain, have null user data.
    if (node == nullptr || moved[i].actor->readBodyFlag(NX_BF_KINEMATIC)) continue;
    // A node of zero scale keeps its transform, but its item still counts the move.
    if (node->hasNonZeroScale()) node->setWorldTransformation(ToEngine(moved[i].actor2World));
    if (Item* item = node->ownerItem()) item->addPhysicsMove();
  }
  // Runs after the moved nodes are written, so a followed node passes on this frame's pose; PhysX
  // moves the actor there in the next simulate.
  for (Node1* node : m_followedNodes) {
    if (auto* actor = static_cast<NxActor*>(node->getPhysicsBinding())) {
      actor->moveGlobalPose(ToPhysics(node->getWorldTransformation()));
    }
  }
  m_debrisRenderer.expire();
}

}  // namespace crv
