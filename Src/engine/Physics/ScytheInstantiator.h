#pragma once
// crv::ScytheInstantiator: makes the actors, shapes and joints of a loaded ScytheScene in a
// physics scene under a caller's pose, converting the file's handedness (MirrorPoseX for poses;
// joint anchors x negated, axes and normals y and z negated), and reports what it made to its
// callbacks. One for the program; it keeps nothing between instantiations.
// Rules: main thread; cooked mesh files open through the engine file system.
#include <array>
#include <cstdint>

#include "engine/Math/crvVec.h"
#include "engine/Physics/ScytheScene.h"

class NxActor;
class NxJoint;
class NxPhysicsSDK;
class NxScene;
struct NxMat34;

namespace crv {

// The handedness conversion of the file's poses: the rotation as a quaternion (x, y, z, w)
// becomes (x, -y, -z, w); the translation's x is negated.
void MirrorPoseX(NxMat34& pose);

// The caller's pose: a rotation of nine floats m0..m8 taking (x, y, z) to
// (m0 x + m1 y + m2 z, m3 x + m4 y + m5 z, m6 x + m7 y + m8 z), then the position.
struct ScythePose {
  crvVec3 position;
  std::array<float, 9> rotation{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  crvVec3 rotate(const crvVec3& v) const {
    return {rotation[0] * v.x + rotation[1] * v.y + rotation[2] * v.z,
            rotation[3] * v.x + rotation[4] * v.y + rotation[5] * v.z,
            rotation[6] * v.x + rotation[7] * v.y + rotation[8] * v.z};
  }
};

class ScytheInstantiator {
 public:
  using AttachmentCallback = void (*)(const char* name, const ScytheAttachmentRecord& record, int32_t actorEntry,
                                      int32_t pointIndex, const char* boneName);
  using AuxCallback = void (*)(const ScytheAuxRecord& record, int32_t pointIndex);
  using JointCallback = void (*)(NxJoint* joint, const ScytheJointRecord& record, void* userData);
  using ActorCallback = void (*)(NxActor* actor, const ScytheActorRecord& record, void* userData,
                                 int32_t skeletonIndex);
  using SkeletonCallback = void (*)(const char* name, const ScytheSkeletonRecord& record, void* userData,
                                    int32_t skeletonIndex);

  static ScytheInstantiator& instance();

  void setAttachmentCallback(AttachmentCallback callback) { m_attachment = callback; }
  void setAuxCallback(AuxCallback callback) { m_aux = callback; }
  void setJointCallback(JointCallback callback) { m_joint = callback; }
  void setActorCallback(ActorCallback callback) { m_actor = callback; }
  void setSkeletonCallback(SkeletonCallback callback) { m_skeleton = callback; }
  // What the physics manager gives every instantiation: the SDK that makes cooked meshes (none:
  // mesh shapes are left out) and the solver iteration count of new bodies.
  void setPhysics(NxPhysicsSDK* sdk, uint32_t solverIterations) {
    m_sdk = sdk;
    m_solverIterations = solverIterations;
  }

  // Skeletons, actors, then joints; the two callback arguments stand in for their slots when
  // given. False (nothing made) without a physics scene or a Scythe scene.
  bool instantiateScene(NxScene* physxScene, const ScytheScene* scytheScene, const ScythePose& pose,
                        ActorCallback actorCallback, JointCallback jointCallback, void* actorUserData,
                        void* jointUserData, void* skeletonUserData);
  // One actor with its callbacks (attachments and auxiliary records too); the actor or null.
  NxActor* instantiateActor(const ScytheActorRecord& record, const ScythePose& pose, NxScene& physxScene,
                            ActorCallback actorCallback, void* actorUserData);
  // The actor alone; null after "can't create PhysX actor".
  NxActor* createActor(const ScytheActorRecord& record, const ScythePose& pose, NxScene& physxScene);
  // The joint between the two actors (null is the world); null for both the world, one actor
  // twice or a type outside 1 to 7.
  NxJoint* createJoint(const ScytheJointRecord& record, NxActor* first, NxActor* second, NxScene& physxScene,
                       const ScythePose& pose);

 private:
  AttachmentCallback m_attachment = nullptr;
  AuxCallback m_aux = nullptr;
  JointCallback m_joint = nullptr;
  ActorCallback m_actor = nullptr;
  SkeletonCallback m_skeleton = nullptr;
  NxPhysicsSDK* m_sdk = nullptr;
  uint32_t m_solverIterations = 4;
};

}  // namespace crv
