#pragma once
// crv::PhysicsManager: the display-side physics of one engine scene (debris, ragdolls, effects),
// owned by the scene manager, which steps it at every frame move. It owns the physics SDK and its
// one scene (platform/PhysX), prefers an accelerator and falls back to software, turns the main
// height map into 1024 static height-field patches, writes the actors that moved into their
// nodes and drives the kinematic actors of followed nodes. It also owns the scene's two height
// maps and answers the terrain queries over them (heights, normal, extents, the ray marches);
// the engine's water level goes through it to those queries (engine/Landscape/WaterLevels.h).
// It never feeds the battle: the battle reads its own copy of the heights.
// Rules: main thread, except the height-map queries: the maps and the water change only on the
// thread that made the manager, and only under the map lock, so a query may run on another
// thread; such a query takes the lock. The making thread's own queries skip it: none of its
// changes can run beside them, and an uncontended lock still costs as much as the query.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Core/crvEventHandler.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/WaterLevels.h"
#include "engine/Math/crvVec.h"
#include "engine/Physics/TerrainHeightsCopy.h"

class NxActor;
class NxFluid;
class NxFluidEmitter;
class NxForceField;
class NxPhysicsSDK;
class NxScene;

namespace kv {
class Archive;
}

namespace crv {

class Item;
class Node1;
class UserNotify;
class colladaLoader;
class scytheLoader;
// What the physics data loaders keep per file; filled by the loaders that read them.
struct PhysicsCollection;
struct PhysicsFluid;
struct PhysicsFluidFile;
struct PhysicsFluidBurst;
struct PhysicsFluidEmitter;
struct PhysicsForceField;
struct DebrisModel;

class PhysicsManager {
 public:
  // The fixed run-time type name of the description archives write with the scene's physics.
  static constexpr const char* kTypeName = "class crv::PhysicsManager";

  // The debris pieces' renderer: it keeps the pieces particle effects throw, by model (the model's
  // Lua file builds one engine item whose first geometry draws every piece of the model), draws the
  // visible ones on the particle render point (engine event 23) at their actors' poses and
  // releases the expired ones, at most 100 examined per step (PhysicsDebrisRenderer.cpp).
  class ItemRenderer : public crvEventHandler {
   public:
    static constexpr size_t kVisibleStart = 1024;
    static constexpr size_t kVisibleGrowth = 256;
    static constexpr size_t kExpiryBatch = 100;
    static constexpr int32_t kRenderEvent = 23;

    ItemRenderer();
    ~ItemRenderer() override;
    void setScene(NxScene* scene) { m_scene = scene; }
    NxScene* scene() const { return m_scene; }
    // The piece joins its model's entry, made on first use by running the model file; false when
    // the file leaves no item (the caller keeps the actor).
    bool addPiece(const std::string& model, NxActor* actor, float lifetime, float scale, const float* colour);
    // One step of the lazy expiry scan.
    void expire();
    // Every piece's actor goes, and every model with its item.
    void clear();
    void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;
    size_t modelCount() const { return m_models.size(); }
    size_t pieceCount() const;
    size_t visibleCapacity() const { return m_visible.size(); }
    // Pieces drawn on the last render event.
    size_t drawnCount() const { return m_drawn; }

   private:
    void draw();

    NxScene* m_scene = nullptr;
    std::map<std::string, std::unique_ptr<DebrisModel>> m_models;
    size_t m_cursor = 0;
    std::vector<NxActor*> m_visible;
    size_t m_drawn = 0;
  };

  PhysicsManager();
  virtual ~PhysicsManager();
  // Archived (PhysicsManager_archive.cpp): the reserved value, the accelerator flag (saved, not
  // taken back: this machine's SDK says), the item being inserted (a reference) and its kinematic
  // bit, the debug-drawing flag, enabled, then both height maps as owned maps. A load enables
  // as stored (unless physics is forced off) and installs the terrain again, also after a fault.
  virtual void serialize(kv::Archive& ar);
  PhysicsManager(const PhysicsManager&) = delete;
  PhysicsManager& operator=(const PhysicsManager&) = delete;

  // The engine's water level (the scripts' addition starts again at 0) and that addition, both set
  // under the map lock so that no query sees them change halfway.
  void setWaterLevel(float level);
  void setWaterAdditionLevel(float addition);
  float waterLevel() const { return getWaterLevel(); }
  // The terrain's extent: x and z of the size vector.
  void setTerrainSize(const crvVec3& size) { m_terrainSize = size; }
  crvVec3 terrainSize() const { return m_terrainSize; }

  // ---- SDK, scene and the frame step ----
  // The collision groups: 0 terrain, ground plane and ordinary actors, 1 debris and fluids, 2
  // ragdolls, 4 kinematic and carrier actors; 1-1, 2-2, 1-2 and 0-4 do not collide.
  static constexpr uint16_t PCG_Default = 0;
  static constexpr uint16_t PCG_Debris = 1;
  static constexpr uint16_t PCG_Ragdoll = 2;
  static constexpr uint16_t PCG_Kinematic = 4;
  static constexpr int32_t kDefaultIterationCount = 64;

  // Creates the SDK (with MyAllocator) and its scene when enabled and none exists. A missing
  // runtime logs the error "can't find PhysX runtime" and leaves physics off, enabled or not.
  void initSDK();
  // The scene of the SDK (gravity from PhysXGravity), hardware first when the SDK found an
  // accelerator, software after a failure; nothing without SDK or with a scene already.
  void createScene();
  // Enabled becomes the argument unless the forced-off flag is set (then false). Turning on
  // without SDK builds SDK, scene and terrain; ending off with an SDK releases it, and with it
  // every actor (bound nodes keep their last transforms; items stay marked as simulated).
  void setEnabled(bool enabled);
  bool isEnabled() const { return m_enabled; }
  // The frame step: simulates `elapsed` seconds in fixed sub-steps of 1/30 s (at most 8), writes
  // each moved actor that is not kinematic into its node (counting the move on the node's item),
  // drives the followed nodes' actors and expires old debris. Nothing without SDK, scene or while
  // disabled.
  void update(float elapsed);
  // The scene's release: both height maps go, every piece of debris, the SDK and the simulated
  // items' entries.
  void shutdown();
  // Debris, the scene (releaseScene), then the SDK; nothing without SDK.
  void releaseSDK();
  // Terrain, fluids, force fields and the bindings of actors that carry nodes, then the scene.
  void releaseScene();
  NxPhysicsSDK* sdk() const { return m_sdk; }
  NxScene* scene() const { return m_scene; }
  bool hardwareFound() const { return m_hardwareFound; }
  // Nodes whose kinematic actors follow them at every step.
  void followNode(Node1& node) { m_followedNodes.insert(&node); }
  void unfollowNode(Node1& node) { m_followedNodes.erase(&node); }
  const std::set<Node1*>& followedNodes() const { return m_followedNodes; }
  // The item whose physics data is being instantiated, and whether it is kinematic.
  // The loaders of physics files and the collections' notification object, made on first use and
  // kept with the manager.
  scytheLoader& getScytheLoader();
  colladaLoader& getColladaLoader();
  UserNotify& getUserNotify();
  // Set for the time of one item's instantiation; null afterwards.
  void setCurrentItem(Item* item, bool kinematic) {
    m_currentItem = item;
    m_currentItemKinematic = item != nullptr && kinematic;
  }
  Item* currentItem() const { return m_currentItem; }
  bool currentItemKinematic() const { return m_currentItemKinematic; }
  uint16_t forceFieldMaterial() const { return m_forceFieldMaterial; }
  ItemRenderer& debrisRenderer() { return m_debrisRenderer; }
  size_t collectionCacheSize() const { return m_collectionCache.size(); }
  size_t fluidCacheSize() const { return m_fluidCache.size(); }
  size_t burstCacheSize() const { return m_burstCache.size(); }
  size_t emitterCacheSize() const { return m_emitterCache.size(); }
  size_t forceFieldCacheSize() const { return m_forceFieldCache.size(); }
  size_t emitterBindingCount() const { return m_emittersByActor.size(); }
  size_t forceFieldBindingCount() const { return m_forceFieldsByActor.size(); }

  // ---- Debris (PhysicsManager_debris.cpp) ----
  // One debris piece thrown by a particle effect: the model's Lua file name, the start position
  // and velocity, the angular velocity, the lifetime in seconds, the scale and the colour (four
  // floats). Nothing without SDK or while disabled.
  virtual void spawnDebris(const std::string& model, const crvVec3& position, const crvVec3& velocity,
                           const crvVec3& angularVelocity, float lifetime, float scale, const float* colour);
  // The one actor a COLLADA physics file makes in the debris group, or null (".phs" files make no
  // debris; "can't create debris %s from %d actors" when there is not exactly one).
  NxActor* createDebrisActor(const std::string& file);

  // The show switch (saved, read by nothing) and the solver iteration count of new bodies, which
  // the console and the video options set.
  void setShowPhysics(bool show) { m_show = show; }
  bool showPhysics() const { return m_show; }
  void setIterationCount(int32_t count) { m_iterationCount = count; }
  int32_t iterationCount() const { return m_iterationCount; }

  // ---- Items in the simulation (PhysicsManager_items.cpp) ----
  // The most actors, or joints, a scene may hold before an item is refused.
  static constexpr uint32_t kMaxSimulatedActors = 3996;
  static constexpr uint32_t kMaxSimulatedJoints = 3996;
  // Insertion flag bits stored on the item: bit 0 is the item's own, 1 kinematic (the actors
  // follow their nodes), 2 pins the nodes named "gnd..." to the world.
  static constexpr uint32_t kInsertKinematic = 2;
  static constexpr uint32_t kInsertPinGround = 4;
  // Makes the item's nodes physical from its physics file (".phs" Scythe scenes, otherwise COLLADA
  // documents, each loaded once per name) in the collision group; stores the flags and the file
  // on the item. Nothing without SDK, for an item already simulated, or (item left unmarked)
  // while the scene holds more than 3996 actors or joints.
  void insertToSimulation(Item* item, const char* file, uint32_t flags, uint16_t group);
  // The item keeps the pose physics gave it and its nodes lose their actors; nothing without SDK.
  void removeFromSimulation(Item* item);
  // Every bound actor of the first node's subtree stops being kinematic and wakes.
  void enableGravity(Item* item);
  // Every bound actor of the first node's subtree takes the velocity times 1 + r / 32767 (r a
  // cosmetic draw per actor).
  void applyForce(Item* item, const crvVec3& velocity);
  // Takes the node's binding from it: the actor's fluid emitters and force fields go, then the
  // actor; in every case the node leaves the followed set.
  void releaseNodeBinding(Node1& node);
  // Releases the actor and then its node's binding (the actor only once).
  void releaseActor(NxActor* actor);
  // The actor carries the new node from now on; a followed old node is replaced by the new one.
  void rebindActor(NxActor* actor, Node1* oldNode, Node1* newNode);
  // Whether the binding's actor moves its node itself (a moving body that is not kinematic), so
  // the node's animators leave it alone.
  bool drivesBinding(const void* binding) const;
  // The cached collection of a physics file, loaded on first use (items and debris share it).
  PhysicsCollection& collectionFor(const std::string& file);

  // ---- Force fields (PhysicsManager_forceFields.cpp) ----
  // A linear-kernel force field from the data file (read once per name) on the node's actor, or
  // on a kinematic carrier actor made for a node without one. False without SDK, while disabled,
  // without a node or when the file or the SDK refuses it.
  bool attachForceField(const char* file, Node1* node);
  // Reads a force-field data file (global table "force_field") into the description.
  bool loadForceField(const char* file, PhysicsForceField& out);
  // The node's bound actor, or a new kinematic carrier bound to the node and followed by it (null
  // when the scene refuses one).
  NxActor* carrierActorFor(Node1& node);
  // The carrier itself: a small kinematic sphere in group 4 that the node's binding becomes.
  NxActor* makeCarrierActor(Node1& node);

  // ---- Fluids (PhysicsManager_fluids.cpp) ----
  // The maximum length of a fluid's texture and shader names.
  static constexpr size_t kMaxFluidTextName = 127;
  // A burst of particles from the data file (read once per name) at the point, into the fluid its
  // file names. Nothing without SDK or while disabled.
  void spawnFluidParticles(const char* file, const crvVec3& point);
  // A continuous emitter from the data file on the node's first shape, or on a carrier actor.
  // Nothing without SDK, while disabled or without a node.
  void attachFluidEmitter(const char* file, Node1* node);
  // The fluid of a fluid data file: the cached one, or a new one (cached; a failure is not).
  PhysicsFluid* getFluid(const std::string& file);
  bool loadFluid(const char* file, PhysicsFluidFile& out);
  bool loadFluidParticles(const char* file, PhysicsFluidBurst& out);
  bool loadFluidEmitter(const char* file, PhysicsFluidEmitter& out);
  // Every emitter and fluid goes; the particle blocks that drew the fluids end first.
  void releaseFluids();

  // ---- Height maps and terrain queries ----
  // The ray marches give up after this many steps with (-1, -1, -1).
  static constexpr int32_t kTraceSteps = 1500;
  static constexpr int32_t kTraceStepsExt = 4500;

  // Takes the main map (null removes it): makes sure the SDK exists, releases the terrain patches
  // and, with SDK, scene and map, builds 1024 patches of 32 x 32 units over (0, 0)-(1024, 1024).
  void setTerrain(std::unique_ptr<HeightMap> map);
  // Builds the terrain patches again from the current main map (after a landscape load).
  void rebuildTerrain();
  // The same when a main map is installed (the terrain has a source); nothing otherwise.
  void RefreshTerrain();
  // Releases every terrain patch.
  void releaseTerrain();
  size_t terrainPatchCount() const { return m_terrainActors.size(); }
  // The 16-bit sample of a terrain height (h * 32757 / 500 toward zero), clamped to the sample's
  // range: heights beyond about +-500.15 units would not fit.
  static int16_t terrainSample(float height);
  static constexpr float kTerrainHeightScale = 500.0f / 32757.0f;
  // Takes the extended map (null removes it); the terrain is not rebuilt.
  void setHeightMap_Ext(std::unique_ptr<HeightMap> map);
  // The maps for main-thread readers (null without one); they stay valid until replaced.
  const HeightMap* getHeightMap() const;
  const HeightMap* getHeightMap_Ext() const;
  // The main map's height, never below the water floor; 0 without a map. Inline (below): the
  // engine's hottest query.
  float getPointMapHeight(float x, float z) const;
  // The border rule over both maps, never below the water floor (the water level for
  // _NoWaterOffset); 0 without a main map.
  float getPointMapHeight_Ext(float x, float z) const;
  float getPointMapHeight_Ext_NoWaterOffset(float x, float z) const;
  // The terrain normal by the border rule; (0, 1, 0) without a main map.
  crvVec3 getPointMapNormal(float x, float z) const;
  // The extent of the main or extended map (0 height); (0, 0, 0) without that map.
  crvVec3 getMapDimensions() const;
  crvVec3 getMapDimensions_Ext() const;
  // The main map's distance to water (HeightMap::getWaterDistance); 0 without a main map.
  float getWaterDistance(float x, float z) const;
  // Rebuilds the main map's shore grid under the map lock (HeightMap::buildShoreGrid); false
  // without a main map or when the map refused the grid.
  bool buildWaterDistances();
  // Marches from the origin by the unscaled step until the ground or the map's edge is met.
  // Without a main map (0, 0, 0); after too many steps (-1, -1, -1).
  crvVec3 traceRayToTerrain(const crvVec3& origin, const crvVec3& step) const;
  // The same over both maps (the main map's march without an extended map).
  crvVec3 traceRayToTerrain_Ext(const crvVec3& origin, const crvVec3& step) const;
  // A copy of what getPointMapHeight_Ext reads (both maps, the water floor in force).
  std::shared_ptr<const TerrainHeightsCopy> copyHeightMaps() const;
  // Stamps an item's "h_map" geometry into the main map under the map lock (HeightMap::addItem);
  // false without a main map.
  bool addItemToHeightMap(const Item* item, int32_t mode, bool removeMesh);
  // The terrain's samples over a rectangle of the main map (empty without one), and their
  // writing back under the map lock, after which the terrain patches are built again; false
  // without a main map or when the block does not fit it (the console's terrain test).
  HeightMap::HeightPatch copyTerrainHeights(float x0, float z0, float x1, float z1) const;
  bool writeTerrainHeights(const HeightMap::HeightPatch& patch);
  // ---- end of height maps ----

 private:
  // Joints between the item's "gnd" nodes and the world.
  void pinGroundNodes(Item& item);
  // The fluid emitters and force fields that ride on the actor.
  void releaseActorAttachments(NxActor& actor);
  void releaseFluidEmittersOf(NxActor& actor);
  // The unlocked query bodies (the caller holds m_mapLock).
  float heightExt(float x, float z, bool waterOffset) const;
  float heightMain(float x, float z) const;
  // getPointMapHeight on another thread than the owner: heightMain under the lock. Out of line:
  // the owner's inlined query keeps no lock call (whose saved registers would cost as much).
  float lockedHeightMain(float x, float z) const;
  crvVec3 traceMain(const crvVec3& origin, const crvVec3& step) const;
  void createGroundPlane();
  void createTerrainPatch(float x, float z);
  // Replaces the main map under the lock; the old one dies outside it.
  void installHeightMap(std::unique_ptr<HeightMap> map);
  // The map lock as a query takes it: held on any thread but the one that made the manager.
  class MapReadLock {
   public:
    explicit MapReadLock(const PhysicsManager& manager)
        : m_lock(ThreadMark() == manager.m_mapOwner ? nullptr : &manager.m_mapLock) {
      if (m_lock != nullptr) m_lock->lock();
    }
    ~MapReadLock() {
      if (m_lock != nullptr) m_lock->unlock();
    }
    MapReadLock(const MapReadLock&) = delete;
    MapReadLock& operator=(const MapReadLock&) = delete;

   private:
    std::mutex* m_lock;
  };
  // The map lock as a change takes it. A change on another thread than the one that made the
  // manager would race with that thread's unlocked queries: it is reported in the log (once a
  // manager) and still made under the lock.
  class MapWriteLock {
   public:
    explicit MapWriteLock(const PhysicsManager& manager);
    MapWriteLock(const MapWriteLock&) = delete;
    MapWriteLock& operator=(const MapWriteLock&) = delete;

   private:
    std::lock_guard<std::mutex> m_lock;
  };

  mutable std::mutex m_mapLock;
  // The calling thread's mark, the address of a thread-local byte: told apart without a library
  // call (whose saved registers would cost as much as the query it guards).
  static const void* ThreadMark() {
    static thread_local const char mark = 0;
    return &mark;
  }
  // The one thread that changes the maps and the water (see the file comment).
  const void* const m_mapOwner = ThreadMark();
  mutable std::atomic<bool> m_foreignChangeReported{false};
  std::unique_ptr<HeightMap> m_heightMap;
  std::unique_ptr<HeightMap> m_heightMapExt;
  std::vector<NxActor*> m_terrainActors;
  float m_reserved = 0.0f;  // saved, read by nothing
  bool m_hardwareFound = false;
  Item* m_currentItem = nullptr;
  bool m_currentItemKinematic = false;
  bool m_show = false;
  bool m_enabled = true;
  std::map<std::string, std::unique_ptr<PhysicsCollection>> m_collectionCache;
  int32_t m_iterationCount = kDefaultIterationCount;
  std::map<std::string, std::unique_ptr<PhysicsFluid>> m_fluidCache;
  std::map<std::string, std::unique_ptr<PhysicsFluidBurst>> m_burstCache;
  std::map<std::string, std::unique_ptr<PhysicsFluidEmitter>> m_emitterCache;
  std::map<std::string, std::unique_ptr<PhysicsForceField>> m_forceFieldCache;
  std::set<Node1*> m_followedNodes;
  std::multimap<NxActor*, std::pair<NxFluid*, NxFluidEmitter*>> m_emittersByActor;
  std::multimap<NxActor*, NxForceField*> m_forceFieldsByActor;
  ItemRenderer m_debrisRenderer;
  NxPhysicsSDK* m_sdk = nullptr;
  NxScene* m_scene = nullptr;
  uint16_t m_forceFieldMaterial = 0;

  crvVec3 m_terrainSize;
  std::unique_ptr<scytheLoader> m_scytheLoader;
  std::unique_ptr<colladaLoader> m_colladaLoader;
  std::unique_ptr<UserNotify> m_userNotify;
};

inline float PhysicsManager::heightMain(float x, float z) const {
  return m_heightMap ? m_heightMap->heightAt(x, z, nullptr) : 0.0f;
}

inline float PhysicsManager::getPointMapHeight(float x, float z) const {
  if (ThreadMark() == m_mapOwner) [[likely]] return heightMain(x, z);
  return lockedHeightMain(x, z);
}

}  // namespace crv
