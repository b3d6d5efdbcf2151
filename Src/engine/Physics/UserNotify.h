#pragma once
// crv::UserNotify: the physics manager's notification object for COLLADA physics collections. It
// converts each actor and joint to the simulation's handedness, tunes the actors and binds them to
// the nodes of the item being inserted, as the Scythe binding does: before an actor is made it
// must find a free node whose name holds the actor's name (an actor named "<node>rag" binds
// "<node>" afterwards and only takes that node's position).
// Rules: main thread; the manager sets the group and empties the actor list before each
// instantiation.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PhysX/NxuStream.h"
#include "platform/PhysX/PhysX.h"

namespace crv {

class PhysicsManager;

class UserNotify : public NXU_userNotify {
 public:
  explicit UserNotify(PhysicsManager& physics) : m_physics(physics) {}
  ~UserNotify() override = default;

  // The collision group of the next instantiation: PCG_Ragdoll or PCG_Kinematic for items, 1 for
  // debris.
  void setGroup(uint16_t group) { m_group = group; }
  uint16_t group() const { return m_group; }
  const std::vector<NxActor*>& actors() const { return m_actors; }
  void clearActors() { m_actors.clear(); }

  // Writes the scene's address where the scene's user data points, when it points anywhere.
  void NXU_notifyScene(uint32_t sceneNo, NxScene* scene, const char* userProperties) override;
  void NXU_notifyActor(NxActor* actor, const char* userProperties) override;
  bool NXU_preNotifyJoint(NxJointDesc& joint, const char* userProperties) override;
  bool NXU_preNotifyActor(NxActorDesc& actor, const char* userProperties) override;

 private:
  PhysicsManager& m_physics;
  uint16_t m_group = 0;
  std::vector<NxActor*> m_actors;
  // Shared by the two actor notifications.
  std::string m_name;
  bool m_ragdoll = false;
  NxBodyDesc m_body;  // the body the actor being made takes (its mass set)
};

}  // namespace crv
