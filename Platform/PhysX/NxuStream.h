#pragma once
// The asset-stream tools' notification interface: a collection being instantiated calls it before
// and after it makes each actor and joint, and once for the scene. A "pre" notification may change
// the descriptor and answers whether the object is made. The defaults do nothing and make all.
#include <cstdint>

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
