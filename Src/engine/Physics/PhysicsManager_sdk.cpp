// The physics manager's SDK and scene: their creation with the accelerator-to-software fallback,
// the on-off switch and their release.
#include <cstdint>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Physics/MyAllocator.h"
#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/PhysicsForcedDisable.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Nodes.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXForceFields.h"
#include "zorez/Log/kvLog.h"

namespace crv {

void PhysicsManager::initSDK() {
  // Does nothing when an SDK exists, so setTerrain can call it each time. After a failed creation
  // m_sdk stays null and a later call tries again.
  if (!m_enabled || m_sdk != nullptr) return;
  m_hardwareFound = false;
  m_scene = nullptr;
  NxPhysicsSDKDesc desc;
  desc.hwPageSize = 65536;
  desc.hwMaxPages = 256;
  desc.hwConvexMax = 2048;
  desc.cookerThreadMask = 0;
  desc.flags = 0x80000000u;
  desc.gpuHeapSize = 128;
  desc.meshCacheSize = 0xFFFFFFFFu;
  m_sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &MyAllocator::instance(), nullptr, desc);
  if (m_sdk == nullptr) {
    kv::kvLog::Error(u"can't find PhysX runtime");
    return;
  }
  if (m_sdk->getHWVersion() != NX_HW_VERSION_NONE) {
    kv::kvLog::Message(u"PhysX: found HW accelerator");
    // Must be set before createScene, which picks the simulation type from it.
    m_hardwareFound = true;
  }
  m_sdk->setParameter(NX_COLL_VETO_JOINTED, 1.0f);
  m_sdk->setParameter(NX_SKIN_WIDTH, 0.05f);
  createScene();
  m_sdk->setParameter(NX_VISUALIZATION_SCALE, 1.0f);
  m_sdk->setParameter(NX_VISUALIZE_COLLISION_SHAPES, 1.0f);
  // createScene can fail and leave the scene null while the SDK lives on.
  if (m_scene != nullptr) m_scene->setForceFieldScale(0, m_forceFieldMaterial, 0.05f);
}

void PhysicsManager::createScene() {
  if (m_sdk == nullptr || m_scene != nullptr) return;
  NxSceneDesc desc;
  // The setting is a magnitude: a value of 10 gives (0, -10, 0), a pull down the y axis.
  desc.gravity = {0.0f, -static_cast<float>(GetEngineConsoleVariables().PhysXGravity), 0.0f};
  desc.maxTimestep = 1.0f / 60.0f;
  desc.maxIter = 8;
  desc.timeStepMethod = NX_TIMESTEP_FIXED;
  desc.simType = m_hardwareFound ? NX_SIMULATION_HW : NX_SIMULATION_SW;
  // update reads the moved actors through the active transforms, so that flag must stay. The
  // scene's mutex is off, so PhysX does not guard the scene against calls from several threads.
  desc.flags = NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_ENABLE_ACTIVETRANSFORMS | NX_SF_DISABLE_SCENE_MUTEX;
  desc.upAxis = 0;
  desc.subdivisionLevel = 5;
  desc.staticStructure = NX_PRUNING_STATIC_AABB_TREE;
  desc.dynamicStructure = NX_PRUNING_NONE;
  desc.dynamicTreeRebuildRateHint = 100;
  desc.bpType = 0;
  desc.nbGridCellsX = 0;
  desc.nbGridCellsY = 0;
  desc.solverBatchSize = 32;

  m_scene = m_sdk->createScene(desc);
  if (m_scene == nullptr) {
    kv::kvLog::Error(u"PhysX: can't create scene");
    // Only a refused hardware scene is tried again. m_hardwareFound keeps its value, which is why
    // the message below asks the scene itself for its type.
    if (desc.simType == NX_SIMULATION_HW) {
      kv::kvLog::Message(u"PhysX: falling back to SW");
      desc.simType = NX_SIMULATION_SW;
      m_scene = m_sdk->createScene(desc);
      if (m_scene == nullptr) {
        kv::kvLog::Error(u"PhysX: still failed");
        return;
      }
    } else {
      return;
    }
  }
  kv::kvLog::Message(u"PhysX: %s simulation", m_scene->getSimType() == NX_SIMULATION_HW ? u"HW" : u"SW");
  m_scene->setGroupCollisionFlag(PCG_Debris, PCG_Debris, false);
  m_scene->setGroupCollisionFlag(PCG_Ragdoll, PCG_Ragdoll, false);
  m_scene->setGroupCollisionFlag(PCG_Debris, PCG_Ragdoll, false);
  // Terrain patches and the ground plane are in PCG_Default, so kinematic shapes pass through
  // both.
  m_scene->setGroupCollisionFlag(PCG_Default, PCG_Kinematic, false);
  // Replaces the descriptor's 1/60 s timing. With at most 8 fixed steps of 1/30 s, one simulate
  // call advances about 0.27 s at the most.
  m_scene->setTiming(1.0f / 30.0f, 8, NX_TIMESTEP_FIXED);
  // Index 0 is the material that the ground plane and the terrain patches name, so these values
  // apply to both.
  NxMaterial* material = m_scene->getMaterialFromIndex(0);
  material->setRestitution(0.0f);
  material->setStaticFriction(0.5f);
  material->setDynamicFriction(0.5f);
  createGroundPlane();
  m_debrisRenderer.setScene(m_scene);
}

// A plane through y = 0 facing up. The actor has no body, which makes it static in PhysX, and the
// drain flag removes fluid particles that reach it.
void PhysicsManager::createGroundPlane() {
  NxPlaneShapeDesc plane;
  plane.normal = {0.0f, 1.0f, 0.0f};
  plane.d = 0.0f;
  plane.shapeFlags = NX_SF_VISUALIZATION | NX_SF_CLOTH_TWOWAY | NX_SF_SOFTBODY_TWOWAY | NX_SF_FLUID_DRAIN;
  plane.group = PCG_Default;
  plane.materialIndex = 0;
  NxActorDesc actor;
  actor.shapes.push_back(&plane);
  actor.density = 1.0f;
  // The plane lives as long as the scene.
  m_scene->createActor(actor);
}

void PhysicsManager::setEnabled(bool enabled) {
  // Set before rebuildTerrain, because initSDK, reached through setTerrain, refuses to run while
  // this is false. A forced disable wins over the argument.
  m_enabled = enabled && !isForcedDisable();
  if (m_enabled && m_sdk == nullptr) {
    // The terrain is built again from the current map; the map itself stays.
    rebuildTerrain();
  }
  if (!m_enabled && m_sdk != nullptr) releaseSDK();
}

// Takes things down from user to owner: the debris renderer lets go of the scene, the cached
// collections go, then the scene and last the SDK that made it.
void PhysicsManager::releaseSDK() {
  if (m_sdk == nullptr) return;
  m_debrisRenderer.clear();
  m_debrisRenderer.setScene(nullptr);
  m_collectionCache.clear();
  if (m_scene != nullptr) releaseScene();
  m_sdk->release();
  m_sdk = nullptr;
}

void PhysicsManager::releaseScene() {
  if (m_sdk == nullptr) return;
  releaseTerrain();
  releaseFluids();
  if (m_scene != nullptr) {
    // All force fields go here and the table is emptied, so releaseNodeBinding below finds none
    // left to release a second time.
    for (const auto& [actor, field] : m_forceFieldsByActor) m_scene->releaseForceField(*field);
  }
  m_forceFieldsByActor.clear();
  m_forceFieldCache.clear();
  if (m_scene != nullptr) {
    // Bound nodes lose their actors and keep their last transforms.
    const uint32_t count = m_scene->getNbActors();
    // A copy, because releasing an actor changes the scene's own array during the loop.
    std::vector<NxActor*> actors(m_scene->getActors(), m_scene->getActors() + count);
    for (NxActor* actor : actors) {
      // Only a node that still points back at this actor is unbound; the remaining actors go with
      // the scene.
      if (auto* node = static_cast<Node1*>(actor->userData); node != nullptr && node->getPhysicsBinding() == actor) {
        releaseNodeBinding(*node);
      }
    }
  }
  m_followedNodes.clear();
  if (m_scene != nullptr) {
    // Waits for a step that is still running before the scene is released.
    m_scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    m_sdk->releaseScene(*m_scene);
    m_scene = nullptr;
  }
}

}  // namespace crv
