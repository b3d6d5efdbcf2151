#pragma once
// crv::PhysicsManager: the display-side physics of the scene (debris, ragdolls), owned by the
// scene manager. It simulates nothing yet: it keeps the terrain extent the engine hands it, owns
// the scene's two height maps and answers the terrain queries over them (heights, normal, extents,
// the ray marches), and the engine's water level goes through it to those queries
// (engine/Landscape/WaterLevels.h). It never feeds the battle.
// Rules: main thread, except the height-map queries: the maps are replaced only under the map
// lock, which every query takes, so a query may run on another thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Landscape/HeightMap.h"

#include "engine/Landscape/WaterLevels.h"
#include "engine/Physics/TerrainHeightsCopy.h"
#include "engine/Math/crvVec.h"

namespace crv {

class Item;
class ItemController;
class Node1;

class PhysicsManager {
 public:
  // The fixed run-time type name of the description archives write with the scene's physics.
  static constexpr const char* kTypeName = "class crv::PhysicsManager";

  PhysicsManager();
  ~PhysicsManager();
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
  // Takes the node's physics binding from it and releases its actor. While physics is off no node
  // holds a binding, so nothing is found; a binding set by hand is only cleared.
  void releaseNodeBinding(Node1& node);
  // Whether the binding's actor moves its node itself (a body that is not kinematic), so the
  // node's animators leave it alone. The physics keeps no actors yet: no binding leads to one.
  bool drivesBinding(const void* /*binding*/) const { return false; }

  // Body kinds of a simulated item.
  static constexpr int32_t kRagdoll = 2;
  static constexpr int32_t kKinematic = 4;
  // An item put into the simulation: its controller, physics file, flag word and body kind.
  struct SimulatedItem {
    const ItemController* controller = nullptr;
    std::u16string file;
    uint32_t flags = 0;
    int32_t kind = 0;
  };
  // The simulation switch (off until the settings switch it on), the show switch and the mode
  // word the graphics settings choose.
  void setSimulationEnabled(bool enabled) { m_simulating = enabled; }
  bool simulationEnabled() const { return m_simulating; }
  void setShowPhysics(bool show) { m_show = show; }
  bool showPhysics() const { return m_show; }
  void setMode(int32_t mode) { m_mode = mode; }
  int32_t mode() const { return m_mode; }
  void insertItem(const ItemController* controller, const char16_t* file, uint32_t flags, int32_t kind) {
    m_items.push_back({controller, file != nullptr ? file : u"", flags, kind});
  }
  // Takes every entry of the controller out of the simulation.
  void removeItem(const ItemController* controller) {
    std::erase_if(m_items, [controller](const SimulatedItem& item) { return item.controller == controller; });
  }
  const std::vector<SimulatedItem>& simulatedItems() const { return m_items; }
  // The frame's simulation step (nothing simulates yet).
  void step() {}
  // The scene's clean-up: every simulated item leaves (the height maps stay until replaced).
  void clear() { m_items.clear(); }
  // An item's physics made again from its physics data, option word and body kind after the
  // scene was archived: the item keeps the option word (no actors yet).
  void rebuildItemPhysics(Item& item, const std::string& source, uint32_t options, int32_t kind);
  // How many rebuilds ran, and the kind of the last.
  int32_t rebuildCount() const { return m_rebuilds; }
  int32_t lastRebuildKind() const { return m_lastRebuildKind; }

  // ---- Height maps and terrain queries ----
  // The ray marches give up after this many steps with (-1, -1, -1).
  static constexpr int32_t kTraceSteps = 1500;
  static constexpr int32_t kTraceStepsExt = 4500;

  // Takes the main map (null removes it) and builds the terrain from it (no height field yet).
  void setTerrain(std::unique_ptr<HeightMap> map);
  // Takes the extended map (null removes it); the terrain is not rebuilt.
  void setHeightMap_Ext(std::unique_ptr<HeightMap> map);
  // The maps for main-thread readers (null without one); they stay valid until replaced.
  const HeightMap* getHeightMap() const;
  const HeightMap* getHeightMap_Ext() const;
  // The main map's height, never below the water floor; 0 without a map.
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
  // Rebuilds the main map's shore grid under the map lock (HeightMap::buildShoreGrid).
  void buildWaterDistances();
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
  // ---- end of height maps ----

 private:
  // The unlocked query bodies (the caller holds m_mapLock).
  float heightExt(float x, float z, bool waterOffset) const;
  crvVec3 traceMain(const crvVec3& origin, const crvVec3& step) const;

  mutable std::mutex m_mapLock;
  std::unique_ptr<HeightMap> m_heightMap;
  std::unique_ptr<HeightMap> m_heightMapExt;
  crvVec3 m_terrainSize;
  bool m_simulating = false;
  bool m_show = false;
  int32_t m_mode = 0;
  std::vector<SimulatedItem> m_items;
  int32_t m_rebuilds = 0;
  int32_t m_lastRebuildKind = 0;
};

}  // namespace crv
