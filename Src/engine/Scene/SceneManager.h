#pragma once
// crv::SceneManager: the one owner of what a battle scene holds. It keeps the static items in an
// indexed table and the items that want a per-frame update in an ordered set, hands item nodes to
// the scene graph and their geometry to the geometry manager (which files it in its spatial
// containers, "main_qt" among them), owns the scene's services (scene graph, item controllers
// manager, physics manager, billboard, fire-range, wireframe and wire factories, grass handler,
// shell-hole map) and runs the scene's frame on engine event 4. It answers the terrain queries
// over the physics manager's height maps and picks the items under a screen point.
//
// Removals of items and nodes asked for while the scene is walked (item updates, controller and
// scene-graph updates) are queued and carried out by the next update, so nothing disappears under
// a running walk.
// Rules: main thread only; no lock. One scene manager at a time, published through instance().
// The geometry manager's containers hold plain pointers: every geometry node they hold is also
// held by a node tree of the scene graph, and leaves them before that tree lets it go.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Math/crvCubicSegment.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/PickRecords.h"
#include "engine/Vegetation/GrassHandler.h"
#include "engine/Vegetation/crvBillboardFactory.h"

namespace kv {
class Archive;
}

namespace crv {

class Camera1;
class crvCursorNode;
class crvFireRangeFactory;
class crvShellHoleMap;
class crvWireFactory;
class crvWireframeFactory;
class ItemController;
class ItemControllersManager;
class ScriptReader;
class Renderer;
class SceneGraph;
class ScriptingEngine;
// The arrow's parameters record arrives with the strategic arrow.
struct StrategicArrowParams;

// The map border as the scene was last asked to build it: band width, map height, visibility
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

class SceneManager : public crvEventHandler {
 public:
  // The fixed run-time type name the class registry keys the scene manager by.
  static constexpr const char* kTypeName = "class crv::SceneManager";
  // The item table grows by this many entries when it is full.
  static constexpr int32_t kItemTableStep = 500;
  // "main_qt" as every scene starts with it.
  static constexpr float kMainQtMin = -1536.0f;
  static constexpr float kMainQtMaxXZ = 3584.0f;
  static constexpr float kMainQtMaxY = 2560.0f;
  static constexpr float kMainQtCellSize = 120.0f;
  // The single level of detail of the geometry nodes insertGeometry wraps around a body.
  static constexpr float kBodyLodDistance = 10000.0f;
  // The landscape's second body: its shader and the two bodies' draw priorities.
  static constexpr const char16_t* kLandscapeDepthShader = u"data\\shaders\\Land4_Z.fx";
  static constexpr int32_t kLandscapeDepthPriority = 2;
  static constexpr int32_t kLandscapePriority = 3;

  // A queued item request: re-file the item (1) or remove it (0), with the removal's argument.
  // Archived as a value: the two flags as bools, then the item.
  struct ItemRequest {
    static constexpr const char* kTypeName = "struct crv::SceneManager::r_RemItem";
    void serialize(kv::Archive& ar);
    uint8_t refile = 0;
    uint8_t removalArgument = 0;
    Pointer<Item> item;
  };
  // The most item slots a loaded table may ask for (a million items is far beyond any battle).
  static constexpr uint32_t kMaxItemSlots = 1u << 20;
  // The frame of the last pick: right, up and viewing direction, the eye, the point one unit
  // along the ray and the terrain point under the cursor.
  struct PickFrame {
    crvVec3 right;
    crvVec3 up;
    crvVec3 direction;
    crvVec3 origin;
    crvVec3 ahead;
    crvVec3 terrain;
  };
  // Publishes itself unless another scene manager is live (that one stays published) and makes
  // the factories, the grass handler and the shell-hole map. The class registry's record makes one
  // without a renderer. The scene graph, controllers and physics wait for init.
  explicit SceneManager(Renderer* renderer = nullptr);
  ~SceneManager() override;
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The live scene manager, or null.
  static SceneManager* instance();

  // Engine event 4 (frame move) runs update with the engine's game and frame time.
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;
  // A new scene: the old one reset, then the scene graph, the controllers manager (with the
  // script engine), "main_qt" and a new physics manager.
  void init(ScriptReader* vm);
  // cleanUpScene, then every controller and the scene graph are disposed.
  void resetScene();
  // Empties the scene between battles: geometry, factories, items, queues, controllers, the
  // scene graph's trees and the frame-update nodes, and the renderer's scene lists.
  void cleanUpScene();
  // The scene's frame (engine event 4).
  void update(float gameTime, float frameTime);

  Renderer* renderer() const { return m_renderer; }
  // The script engine init was given (borrowed), which item descriptions run in.
  ScriptingEngine* scriptEngine() const;
  SceneGraph* sceneGraph() const { return m_sceneGraph.get(); }
  ItemControllersManager* controllersManager() const { return m_controllersManager.get(); }
  PhysicsManager* getPhysicsManager() const { return m_physicsManager.get(); }
  // The scene's one geometry manager: its spatial containers and distance-blend parameters.
  GeometryManager& geometryManager() { return m_geometryManager; }

  // ---- Items ----
  // Hands the item's trees to the scene, then files it: in the update set when it asks for the
  // per-frame update, else in the table. A second insertion changes nothing. Null reports "item".
  void insertItem(Item* item);
  // Queues the item's removal for the next update (argument: keep its geometry as scenery).
  void removeItem(Item* item, bool keepGeometry);
  // Queues a re-filing of the item at the next update, unless a request for it waits already.
  void queueItemRefresh(Item* item);
  const std::vector<Pointer<Item>>& items() const { return m_items; }
  int32_t itemTableCapacity() const { return m_itemsCapacity; }
  const std::set<Pointer<Item>>& updatedItems() const { return m_updatedItems; }
  const std::vector<ItemRequest>& itemRequests() const { return m_itemRequests; }

  // ---- Nodes and geometry ----
  // A node without parent becomes a root of the scene graph; the subtree enters the scene, its
  // transforms are recomputed and its geometry filed. Null reports "node".
  void insertNode(Node1* node);
  // insertNode after the node takes the world transformation.
  void insertNodeAt(Node1* node, const crvMat34& transformation);
  // At once: the subtree's geometry leaves the geometry manager and the node the scene graph.
  void removeNode(Node1* node);
  // A node in the scene leaves it at the next update (its subtree is out of the scene at once).
  void queueNodeRemoval(Node1* node);
  const std::vector<Pointer<Node1>>& pendingNodeRemovals() const { return m_pendingNodeRemovals; }
  // Wraps the body in a geometry node under the scene graph's root (a landscape body also gets
  // its depth body). Null reports "body".
  void insertGeometry(GeometryBody* body);
  // Geometry hung on the scene graph's root and filed in the geometry manager; removing it takes
  // it out of the manager too, so no container keeps a node its root let go.
  void insertGlobalGeometryNode(GeometryNode* node);
  void removeGlobalGeometryNode(GeometryNode* node);
  // The same, null reporting "geometry".
  void insertGeometryNode(GeometryNode* node);
  void removeGeometryNode(GeometryNode* node);
  // Nodes that want a call every frame (mono-geometry nodes).
  void addFrameUpdateNode(Node1* node);
  // Every entry of the node goes.
  void removeFrameUpdateNode(Node1* node);
  // The first node of exactly that name, or null.
  Node1* findFrameUpdateNode(const char16_t* name) const;
  // The first entry of `old` becomes `replacement`, and so does old's place among the roots.
  void replaceFrameUpdateNode(Node1* old, Node1* replacement);
  const std::vector<Pointer<Node1>>& frameUpdateNodes() const { return m_frameUpdateNodes; }

  // ---- Spatial services ----
  // Every container collects what the camera sees.
  void collectVisible(Camera1* camera);
  // Rebuilds "main_qt" over the box, its objects moved into the new tree; nothing when the tree
  // is missing or already built so.
  void setMainQTParams(const crvVec3& min, const crvVec3& max, float cellSize);
  // Made on the first call.
  crvWireframeFactory* getWireframeFactory();
  crvBillboardFactory& billboardFactory() { return *m_billboardFactory; }
  crvFireRangeFactory& fireRangeFactory() { return *m_fireRangeFactory; }
  crvWireFactory& wireFactory() { return *m_wireFactory; }
  GrassHandler& grassHandler() { return *m_grassHandler; }
  crvShellHoleMap& shellHoleMap() { return *m_shellHoleMap; }
  // The shell-hole picture of the scene; whether it was applied.
  bool setupShellHoleMap(const char16_t* path);

  // ---- Terrain (neutral answers without a physics manager) ----
  // Takes the map; the physics manager builds its terrain from it (without one the map goes).
  void setHeightMap(std::unique_ptr<HeightMap> map);
  void setHeightMap_Ext(std::unique_ptr<HeightMap> map);
  const HeightMap* heightMap() const;
  const HeightMap* heightMap_Ext() const;
  // The main map rebuilds its water distances; false (nothing done) without physics or a main
  // map, or when the map refused its shore grid.
  bool setWater();
  // Inline (below): the engine's hottest query.
  float getPointMapHeight(float x, float z) const;
  float getPointMapHeight_Ext(float x, float z) const;
  float getPointMapHeight_Ext_NoWaterOffset(float x, float z) const;
  crvVec3 getPointMapNormal(float x, float z) const;
  float getWaterDistance(float x, float z) const;

  // ---- Picking (the renderer's main camera and screen) ----
  // The world ray through the screen point; false outside the viewport or without a camera.
  bool getPickRay(int32_t x, int32_t y, crvVec3* origin, crvVec3* direction) const;
  // The terrain point the ray meets ((0, 0, 0) without physics, a map or a ray).
  crvVec3 getHMapPickedLocation(int32_t x, int32_t y) const;
  crvVec3 getHMapPickedLocation_Ext(int32_t x, int32_t y) const;
  // Appends the items under the point (update set first, then the table) without clearing.
  void getPickedItems(int32_t x, int32_t y, std::vector<Item*>& result);
  // The geometry manager's ray query (the containers report no hit yet).
  bool intersectGeometry(GeometryNode** hit, crvVec3* point, const crvVec3& origin, const crvVec3& direction);
  // The pick frame of the ray through the screen point and the terrain point it meets; false
  // (the frame unchanged) when nothing can be picked there.
  bool setPickFrame(int32_t x, int32_t y);
  const PickFrame& pickFrame() const { return m_pickFrame; }
  // The item test of getPickedItems against the current pick frame: the cheap rejects (behind
  // the eye, beyond the ground, outside the bound sphere), then hitsBox.
  bool isPicked(const Item& item) const;
  // The ray's segment against the item's local box, in the item's frame.
  bool hitsBox(const Item& item) const;
  // The item's pick record takes its current translation and placed sphere; nothing for an item
  // outside this manager's table.
  void refreshPickRecord(const Item& item);
  // The records of the table, in its order. The item's updateBounds refreshes its record, so the
  // rejects' walk reads these arrays instead of three objects per item.
  const PickRecords& pickRecords() const { return m_pickRecords; }

  // ---- Archive ----
  // The scene manager's persistent fields (SceneManager_archive.cpp): physics manager, renderer,
  // geometry manager, scene graph, controllers, queues, the item table and update set, the
  // services. A load replaces the owned services; one stored as null is made afresh. And the
  // hooks around them: items driven by physics hand their pose back before the scene is archived
  // and have their physics rebuilt after it.
  virtual void serialize(kv::Archive& ar);
  void parkPhysicsItems();
  void restorePhysicsItems();
  // After a scene file was read (whether or not it failed): a scene graph read from it becomes the
  // live one when none is.
  void publishLoadedSceneGraph();
  const std::vector<Pointer<Item>>& parkedPhysicsItems() const { return m_parkedPhysicsItems; }

  // ---- Forwarders to the item controllers manager (null, false, nothing before init) ----
  Item* createItem(const char16_t* file);
  // Only for plain, clothed and damaging items.
  void modifyItem(Item* item, const char16_t* file);
  ItemController* createItemWithController(const char16_t* file);
  Item* createCursorItem(crvCursorNode* node);
  ItemController* createCubeItemController(float dX, float dY, float dZ, uint32_t colour);
  ItemController* createDummyItemController(float dX, float dY, float dZ, uint32_t colour, const char16_t* model);
  ItemController* createArtCursorItemController(const char16_t* texture, float size);
  ItemController* createPhantomController(float width, float depth);
  ItemController* createControlPointController(float radius);
  ItemController* createStrategicArrowController(const StrategicArrowParams* params);
  ItemController* createGameBorderController(const std::vector<crvCubicSegment>& splines, const char16_t* texture,
                                             float width, float textureLength);
  // Remembers the request (mapBorder) and forwards it.
  ItemController* constructMapBorder(const MapBorderRecord& border);
  // The last map border asked for, or null.
  const MapBorderRecord* mapBorder() const { return m_hasMapBorder ? &m_mapBorder : nullptr; }
  // A null controller returns false without forwarding.
  bool removeItemWithController(ItemController* controller, bool keepGeometry);
  void removeItemControllerOnly(ItemController* controller);
  ItemController* getItemControllerByName(const char16_t* name) const;

 private:
  // The table: append (once) and swap removal keeping every sceneIndex.
  void addToTable(Item* item);
  void removeFromTable(Item* item);
  // The table as the item slots' saved form: used count, capacity, the used entries. A load
  // fails when more are used than there is room for.
  void serializeItemTable(kv::Archive& ar);
  void serializeUpdateSet(kv::Archive& ar);
  // Update steps 4 and 10, and step 11 (with or without the nodes' slot 18).
  void updateItemsInView(float gameTime);
  void processItemRequests(float gameTime);
  void processNodeRemovals(bool disposeChildren);
  // Clean-up step 10: the renderer's scene lists.
  void resetRendererScene();

  Pointer<SceneGraph> m_sceneGraph;
  Renderer* m_renderer;
  std::unique_ptr<crvBillboardFactory> m_billboardFactory;
  std::unique_ptr<crvFireRangeFactory> m_fireRangeFactory;
  std::unique_ptr<crvWireframeFactory> m_wireframeFactory;
  std::unique_ptr<crvWireFactory> m_wireFactory;
  std::unique_ptr<GrassHandler> m_grassHandler;
  std::unique_ptr<crvShellHoleMap> m_shellHoleMap;
  std::unique_ptr<PhysicsManager> m_physicsManager;
  std::unique_ptr<ItemControllersManager> m_controllersManager;
  std::vector<Pointer<Node1>> m_frameUpdateNodes;
  std::vector<Pointer<Node1>> m_pendingNodeRemovals;
  std::vector<ItemRequest> m_itemRequests;
  std::vector<Pointer<Item>> m_items;
  PickRecords m_pickRecords;              // one per m_items entry, same order
  std::vector<uint8_t> m_pickPasses;      // the pick's scratch: which records passed the rejects
  int32_t m_itemsCapacity = 0;
  // Ordered by address: the update order within a frame. Display-only: the battle never reads it.
  std::set<Pointer<Item>> m_updatedItems;
  // The update set in its order, for the pick's walk; made again when the set changed (every
  // change of m_updatedItems sets the flag).
  std::vector<Item*> m_updatedOrder;
  bool m_updatedOrderStale = true;
  std::vector<Pointer<Item>> m_parkedPhysicsItems;
  GeometryManager m_geometryManager;
  ScriptReader* m_scriptVM = nullptr;
  PickFrame m_pickFrame;
  MapBorderRecord m_mapBorder;
  bool m_hasMapBorder = false;
};

inline float SceneManager::getPointMapHeight(float x, float z) const {
  return m_physicsManager ? m_physicsManager->getPointMapHeight(x, z) : 0.0f;
}

}  // namespace crv
