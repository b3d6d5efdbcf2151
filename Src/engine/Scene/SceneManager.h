#pragma once
// crv::SceneManager: the scene: its nodes, height maps and physics. So far it keeps what the
// engine core hands it (nodes, the two height maps) and answers the terrain queries neutrally
// (height 0); it draws and simulates nothing until the scene graph fills it in place.
// Rules: main thread only; one scene manager at a time, published through instance().
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Math/crvCubicSegment.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Vegetation/GrassHandler.h"
#include "engine/Vegetation/crvBillboardFactory.h"

namespace kv {
class Archive;
}

namespace crv {

class ItemController;
class ScriptingEngine;
class Renderer;
class crvCursorNode;
// The arrow's parameters record arrives with the strategic arrow.
struct StrategicArrowParams;

// The map border as the scene was asked to build it: band width, map height, visibility
// distance, the map rectangle and the band's texture.
struct MapBorderRecord {
  float width = 0.0f;
  float mapHeight = 0.0f;
  float visibilityDistance = 0.0f;
  int32_t minX = 0;
  int32_t maxX = 0;
  int32_t minZ = 0;
  int32_t maxZ = 0;
  std::u16string texture;
};

class SceneManager {
 public:
  // The fixed run-time type name the class registry keys the scene manager by.
  static constexpr const char* kTypeName = "class crv::SceneManager";

  // Publishes itself unless another scene manager is live (that one stays published). The class
  // registry's record makes one without a renderer.
  explicit SceneManager(Renderer* renderer = nullptr);
  virtual ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The live scene manager, or null.
  static SceneManager* instance();

  Renderer* renderer() const { return m_renderer; }
  // The engine's script engine (borrowed), which item descriptions run in.
  void setScriptEngine(ScriptingEngine* engine) { m_scriptEngine = engine; }
  ScriptingEngine* scriptEngine() const { return m_scriptEngine; }
  // Takes the height map (the previous one goes).
  void setHeightMap(std::unique_ptr<HeightMap> map) { m_heightMap = std::move(map); }
  void setHeightMap_Ext(std::unique_ptr<HeightMap> map) { m_heightMapExt = std::move(map); }
  const HeightMap* heightMap() const { return m_heightMap.get(); }
  const HeightMap* heightMap_Ext() const { return m_heightMapExt.get(); }

  // Terrain heights and normal at a point from the height map (the extended one for _Ext), never
  // below the water floor (_NoWaterOffset: the water level); 0 and straight up without the map.
  // No water distances yet: they come with the landscape's shore grid (0).
  float getPointMapHeight(float x, float z) const { return m_heightMap ? m_heightMap->heightAt(x, z, nullptr) : 0.0f; }
  float getPointMapHeight_Ext(float x, float z) const {
    return m_heightMapExt ? m_heightMapExt->heightAt(x, z, nullptr) : 0.0f;
  }
  float getPointMapHeight_Ext_NoWaterOffset(float x, float z) const {
    return m_heightMapExt ? m_heightMapExt->heightAtNoOffset(x, z) : 0.0f;
  }
  crvVec3 getPointMapNormal(float x, float z) const {
    return m_heightMap ? m_heightMap->normalAt(x, z) : crvVec3{0.0f, 1.0f, 0.0f};
  }
  float getWaterDistance(float /*x*/, float /*z*/) const { return 0.0f; }

  // The main quad tree "main_qt" is rebuilt over the box (kept until the scene graph builds it).
  void setMainQTParams(const crvVec3& min, const crvVec3& max, float cellSize) {
    m_mainQtMin = min;
    m_mainQtMax = max;
    m_mainQtCellSize = cellSize;
  }
  float mainQtCellSize() const { return m_mainQtCellSize; }
  // Picking: nothing is hit until the landscape answers (the zero vector, false).
  crvVec3 getHMapPickedLocation(int32_t /*x*/, int32_t /*y*/) const { return {}; }
  crvVec3 getHMapPickedLocation_Ext(int32_t /*x*/, int32_t /*y*/) const { return {}; }
  bool getPickRay(int32_t /*x*/, int32_t /*y*/, crvVec3* /*start*/, crvVec3* /*direction*/) const { return false; }

  // Global geometry hangs under the scene root (the scene holds a reference).
  void insertGlobalGeometryNode(GeometryNode* node) {
    if (node != nullptr) m_globalGeometry.emplace_back(node);
  }
  void removeGlobalGeometryNode(GeometryNode* node) { std::erase(m_globalGeometry, Pointer<GeometryNode>(node)); }
  const std::vector<Pointer<GeometryNode>>& globalGeometryNodes() const { return m_globalGeometry; }

  // Adds an item or a geometry body to the scene (the scene holds a reference); nodes arrive
  // through insertNode below.
  const std::vector<Pointer<Node1>>& nodes() const { return m_nodes; }
  void insertItem(Item* item) {
    if (item != nullptr) m_items.emplace_back(item);
  }
  const std::vector<Pointer<Item>>& items() const { return m_items; }
  void insertGeometry(GeometryBody* body) {
    if (body != nullptr) m_geometry.emplace_back(body);
  }
  const std::vector<Pointer<GeometryBody>>& geometry() const { return m_geometry; }
  crvBillboardFactory& billboardFactory() { return m_billboards; }
  // The map of shell holes comes from this file (kept until the landscape's overlays read it).
  void setupShellHoleMap(const char16_t* path) { m_shellHoleMap = path != nullptr ? path : u""; }
  const std::u16string& shellHoleMap() const { return m_shellHoleMap; }
  GrassHandler& grassHandler() { return m_grass; }
  // Clears the scene: its nodes, items, geometry, billboards and grass.
  void cleanUpScene() {
    m_nodes.clear();
    m_items.clear();
    m_geometry.clear();
    m_billboards.clearBillboards();
    m_grass.removeGrass();
  }

  PhysicsManager* getPhysicsManager() { return &m_physics; }
  // The scene's one geometry manager: its spatial containers and distance-blend parameters.
  GeometryManager& geometryManager() { return m_geometryManager; }

  // The scene archive: the scene manager's persistent fields (so far the geometry manager, as an
  // identified value; the physics manager and the renderer reference come before it, the scene
  // graph and the items after it, with their saved forms), and the hooks around them: items
  // driven by physics are kept aside before the scene is archived and given back to physics
  // after it (no such items yet).
  void serialize(kv::Archive& ar);
  void parkPhysicsItems() {}
  void restorePhysicsItems() {}

  // Items and their controllers arrive with the scene graph's items: none is made yet.
  ItemController* createItemWithController(const char16_t* /*name*/) { return nullptr; }
  ItemController* createCubeItemWithController(float, float, float, uint32_t /*colour*/) { return nullptr; }
  ItemController* createDummyItemController(float, float, float, uint32_t /*colour*/, const char16_t* /*model*/) {
    return nullptr;
  }
  ItemController* createArtCursorItemController(const char16_t* /*texture*/, float /*size*/) { return nullptr; }
  ItemController* createControlPointController(float /*radius*/) { return nullptr; }
  ItemController* createPhantomController(float /*width*/, float /*depth*/) { return nullptr; }
  ItemController* createStrategicArrowController(const StrategicArrowParams* /*params*/) { return nullptr; }
  ItemController* createGameBorderController(const std::vector<crvCubicSegment>& /*splines*/,
                                             const char16_t* /*texture*/, float /*width*/, float /*textureLength*/) {
    return nullptr;
  }
  // The item that shows a cursor node: none yet, so the caller keeps (and frees) the node.
  Item* createCursorItem(crvCursorNode* /*node*/) { return nullptr; }
  // Keeps the map border's record; the band itself arrives with the items (no controller yet).
  ItemController* constructMapBorder(const MapBorderRecord& border) {
    m_mapBorder = border;
    m_hasMapBorder = true;
    return nullptr;
  }
  // The last map border asked for, or null.
  const MapBorderRecord* mapBorder() const { return m_hasMapBorder ? &m_mapBorder : nullptr; }
  Item* createItem(const char16_t* /*name*/) { return nullptr; }
  void modifyItem(Item* /*item*/, const char16_t* /*name*/) {}
  void removeItemControllerOnly(ItemController* /*controller*/) {}
  bool removeItemWithController(ItemController* /*controller*/, bool /*keepGeometry*/) { return false; }
  void removeItem(Item* /*item*/, bool /*keepGeometry*/) {}

  // ---- Queued scene changes: what items and skeleton roots ask of the scene (SceneManager_queues.cpp) ----
  // The node (held, logged "node" for null) becomes a root of the live scene graph unless it has
  // a parent or is in the scene already; then its subtree is marked in the scene, recomputed and
  // its geometry filed in the geometry manager.
  void insertNode(Node1* node);
  // Queues the item once for refiling at the next update: into the per-frame set while it
  // requests updates, out of it otherwise.
  void queueItemRefresh(Item* item);
  // Only for a node in the scene: its subtree leaves the scene now, the node at the next update.
  void queueNodeRemoval(Node1* node);
  // At once: the subtree's geometry leaves the geometry manager and the node the scene graph.
  void removeNode(Node1* node);
  // The first per-frame entry of `old` takes `replacement`, and so does the scene graph's root list.
  void replaceFrameUpdateNode(Node1* old, Node1* replacement);
  // The frame's share so far: the per-frame items updated, then the queued refilings and node
  // removals carried out (both queues empty afterwards).
  void update(float gameTime, float frameTime);
  struct ItemRequest {
    uint8_t refile = 1;
    uint8_t argument = 1;
    Pointer<Item> item;
  };
  const std::vector<ItemRequest>& itemRequests() const { return m_itemRequests; }
  const std::vector<Pointer<Node1>>& pendingNodeRemovals() const { return m_pendingNodeRemovals; }
  const std::set<Pointer<Item>>& updatedItems() const { return m_updatedItems; }
  const std::vector<Pointer<Node1>>& frameUpdateNodes() const { return m_frameUpdateNodes; }
  // The terrain height map, writable (stamps of items' "h_map" geometry).
  HeightMap* editHeightMap() { return m_heightMap.get(); }
  // ---- end of queued scene changes ----

 private:
  Renderer* m_renderer;
  ScriptingEngine* m_scriptEngine = nullptr;
  std::unique_ptr<HeightMap> m_heightMap;
  std::unique_ptr<HeightMap> m_heightMapExt;
  std::vector<Pointer<Node1>> m_nodes;
  std::vector<Pointer<Item>> m_items;
  std::vector<Pointer<GeometryBody>> m_geometry;
  crvBillboardFactory m_billboards;
  GrassHandler m_grass;
  std::u16string m_shellHoleMap;
  std::vector<Pointer<GeometryNode>> m_globalGeometry;
  crvVec3 m_mainQtMin;
  crvVec3 m_mainQtMax;
  float m_mainQtCellSize = 0.0f;
  MapBorderRecord m_mapBorder;
  bool m_hasMapBorder = false;
  PhysicsManager m_physics;
  GeometryManager m_geometryManager;
  // ---- Queued scene changes ----
  std::vector<Pointer<Node1>> m_frameUpdateNodes;
  std::vector<Pointer<Node1>> m_pendingNodeRemovals;
  std::vector<ItemRequest> m_itemRequests;
  std::set<Pointer<Item>> m_updatedItems;
  // ---- end of queued scene changes ----
};

}  // namespace crv
