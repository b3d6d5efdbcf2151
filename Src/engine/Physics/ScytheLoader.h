#pragma once
// crv::scytheLoader: the physics manager's road to Scythe scenes. It reads a ".phs" file into a
// ScytheScene, instantiates it in the manager's physics scene (ScytheInstantiator) and binds every
// actor made to a node of the item being inserted: the first node, depth first, whose name
// contains the actor's name (the item's root without one). The actor's user data becomes the
// node and the node's physics binding the actor; a simulated node follows its actor, a kinematic
// actor follows its node.
// Rules: main thread; one loader per physics manager, which registers the instantiator's
// callbacks (the last made wins: there is one manager at a time).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class NxActor;

namespace crv {

class PhysicsManager;
class ScytheScene;
struct ScytheActorRecord;

class scytheLoader {
 public:
  explicit scytheLoader(PhysicsManager& physics);
  virtual ~scytheLoader();
  scytheLoader(const scytheLoader&) = delete;
  scytheLoader& operator=(const scytheLoader&) = delete;

  // A new scene read from the file (an empty one when it cannot be read); the caller owns it.
  static std::unique_ptr<ScytheScene> load(const char* path);
  // Instantiates the scene at the origin for the manager's current item and binds its actors;
  // group is the insertion's collision group (PCG_Ragdoll or PCG_Kinematic).
  void instantiate(const ScytheScene& scene, uint16_t group);
  // The instantiator's actor callback; userData is the loader.
  static void onActorCreated(NxActor* actor, const ScytheActorRecord& record, void* userData, int32_t skeleton);
  // The pass after instantiation: groups and global poses of the bound actors.
  void bindActors(uint16_t group);

  // The actors of the last instantiation with their records, in creation order.
  const std::vector<std::pair<NxActor*, const ScytheActorRecord*>>& actors() const { return m_actors; }

 private:
  void bind(NxActor& actor, const ScytheActorRecord& record);

  PhysicsManager& m_physics;
  std::vector<std::pair<NxActor*, const ScytheActorRecord*>> m_actors;
};

}  // namespace crv
