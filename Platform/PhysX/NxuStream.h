#pragma once
// The asset-stream tools: physics collections loaded from memory and instantiated into a scene,
// and the notification interface a collection calls before and after it makes each actor and
// joint, and once for the scene. A "pre" notification may change the descriptor and answers
// whether the object is made. The defaults do nothing and make all.
// Only COLLADA documents are read, the physics subset: rigid bodies with box, sphere, capsule and
// convex (their own vertices) shapes, physics-model instances placed by their visual-scene nodes,
// and rigid constraints between two bodies (fixed, revolute or spherical by their free turns).
#include <cstddef>
#include <cstdint>

struct NxMat34;
class NxPhysicsSDK;

class NxActor;
class NxJoint;
class NxScene;
struct NxActorDesc;
struct NxJointDesc;

// The collection formats: binary, XML and COLLADA documents.
enum NXU_FileType : int32_t { FT_BINARY = 0, FT_XML = 1, FT_COLLADA = 2 };

class NXU_userNotify {
 public:
  virtual ~NXU_userNotify() = default;
  // Scene number sceneNo of the collection was made (or is the caller's scene).
  virtual void NXU_notifyScene(uint32_t /*sceneNo*/, NxScene* /*scene*/, const char* /*userProperties*/) {}
  virtual void NXU_notifyJoint(NxJoint* /*joint*/, const char* /*userProperties*/) {}
  virtual void NXU_notifyActor(NxActor* /*actor*/, const char* /*userProperties*/) {}
  virtual bool NXU_preNotifyJoint(NxJointDesc& /*joint*/, const char* /*userProperties*/) { return true; }
  virtual bool NXU_preNotifyActor(NxActorDesc& /*actor*/, const char* /*userProperties*/) { return true; }
};

namespace NXU {

class NxuPhysicsCollection;

// Documents above this size are refused, and so are more bodies, shapes or constraints.
constexpr size_t kMaxDocumentBytes = 16u << 20;
constexpr size_t kMaxBodies = 4096;
constexpr size_t kMaxShapesPerBody = 64;
constexpr size_t kMaxConstraints = 4096;
constexpr size_t kMaxConvexVertices = 4096;

// A collection from a document in memory (copied as needed); null for another type than
// FT_COLLADA, or a document that is no loadable COLLADA physics document.
NxuPhysicsCollection* loadCollection(const char* name, NXU_FileType type, const void* memory, size_t size);
// Makes the collection's actors and joints in the scene, the whole collection under rootPose when
// given, calling the notifications in order: before and after each actor, before and after each
// joint, then the scene. False without a collection or scene.
bool instantiateCollection(NxuPhysicsCollection* collection, NxPhysicsSDK& sdk, NxScene* scene,
                           const NxMat34* rootPose, NXU_userNotify* notify);
void releaseCollection(NxuPhysicsCollection* collection);
// Counts of what a collection holds (0 without one).
size_t getBodyCount(const NxuPhysicsCollection* collection);
size_t getConstraintCount(const NxuPhysicsCollection* collection);

}  // namespace NXU
