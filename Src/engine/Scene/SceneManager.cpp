// crv::SceneManager: its lifetime (construction, init, clean-up, destruction), the event it
// runs on, the terrain queries and the forwarders to the item controllers manager.
#include "engine/Scene/SceneManager.h"

#include <utility>

#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Landscape/crvFireRangeFactory.h"
#include "engine/Landscape/crvWireFactory.h"
#include "engine/Landscape/crvWireframeFactory.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SpatialContainers.h"
#include "engine/Scene/crvShellHoleMap.h"
#include "engine/Core/ScriptReader.h"
#include "engine/Vegetation/GrassManager.h"

namespace crv {
namespace {

SceneManager*& Instance() {
  static SceneManager* scene = nullptr;
  return scene;
}

}  // namespace

// Members are built in the order the class declares them, so GrassHandler receives this while the
// shell-hole map, the physics manager, the item table and the geometry manager are not constructed
// yet. Its constructor may keep the pointer but must not call back into the scene.
SceneManager::SceneManager(Renderer* renderer)
    : m_renderer(renderer),
      m_billboardFactory(std::make_unique<crvBillboardFactory>()),
      m_fireRangeFactory(std::make_unique<crvFireRangeFactory>()),
      m_wireFactory(std::make_unique<crvWireFactory>()),
      m_grassHandler(std::make_unique<GrassHandler>(this)),
      m_shellHoleMap(std::make_unique<crvShellHoleMap>()) {
  if (Instance() == nullptr) Instance() = this;
  GrassManager::create(this);
}

SceneManager::~SceneManager() {
  // Comes before the resets below, because it uses the factories, the grass handler and the
  // shell-hole map without testing them for null.
  cleanUpScene();
  if (m_controllersManager) m_controllersManager->disposeAll();
  if (m_sceneGraph) m_sceneGraph->dispose();
  // The global grass goes with the scene manager that made it.
  const bool live = Instance() == this;
  if (live) Instance() = nullptr;
  // In this order; the scene graph goes before the geometry manager, whose containers its
  // geometry leaves as it is destroyed.
  m_billboardFactory.reset();
  m_fireRangeFactory.reset();
  m_wireframeFactory.reset();
  m_wireFactory.reset();
  m_grassHandler.reset();
  m_shellHoleMap.reset();
  m_physicsManager.reset();
  // The geometry manager is a plain member, destroyed after this body, so it is still there for
  // nodes that go with the graph.
  m_sceneGraph = nullptr;
  m_controllersManager.reset();
  GrassManager::release(this);
}

SceneManager* SceneManager::instance() { return Instance(); }

void SceneManager::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  if (kind == EngineEvent::kFrameMove)
    update(crv::getEngineTimer()->getGameTime(), crv::getEngineTimer()->getFrameTime());
}

void SceneManager::init(ScriptReader* vm) {
  // The old scene is taken down while its physics, graph and controllers still exist, since
  // cleanUpScene shuts down and disposes them. On a first init they are null and its tests skip
  // them.
  resetScene();
  m_physicsManager.reset();
  // Let go before the new graph is made: a SceneGraph publishes itself only when none is live, so
  // one built while the old graph still stood would stay out of instance().
  m_sceneGraph = nullptr;
  m_controllersManager.reset();
  m_scriptVM = vm;

  m_sceneGraph = new SceneGraph(&m_geometryManager);
  m_controllersManager = std::make_unique<ItemControllersManager>(vm);
  // A scene started again replaces its "main_qt" (two would leave the first one answering).
  if (SpatialContainer* old = m_geometryManager.findContainer(GeometryManager::kMainContainerName)) {
    m_geometryManager.removeContainer(old);
  }
  auto tree = std::make_unique<QTreeContainer>();
  tree->setName(GeometryManager::kMainContainerName);
  // The box runs from -1536 to 3584 in x and z, 5120 units a side, and from -1536 to 2560 in y,
  // 4096 units high.
  tree->build({kMainQtMin, kMainQtMin, kMainQtMin}, {kMainQtMaxXZ, kMainQtMaxY, kMainQtMaxXZ}, kMainQtCellSize);
  m_geometryManager.addContainer(std::move(tree));
  m_physicsManager = std::make_unique<PhysicsManager>();
}

// cleanUpScene has disposed the controllers and the graph already, so disposeAll and dispose both
// run twice on this path, as they do in the destructor, and must accept a repeated call.
void SceneManager::resetScene() {
  cleanUpScene();
  if (m_controllersManager) m_controllersManager->disposeAll();
  if (m_sceneGraph) m_sceneGraph->dispose();
}

// Defined here rather than in the header because turning a ScriptReader pointer into a
// ScriptingEngine pointer needs the full ScriptReader class.
ScriptingEngine* SceneManager::scriptEngine() const { return m_scriptVM; }

// Takes the scene apart but keeps the service objects, so it can run before init, between scenes
// and from the destructor. Lists whose entries are removed or disposed are first copied or moved
// into a local, because those calls can reach back into this manager.
void SceneManager::cleanUpScene() {
  // 1-2. Geometry and the services.
  m_geometryManager.clear();
  m_billboardFactory->clear();
  m_fireRangeFactory->clear();
  if (m_wireframeFactory) m_wireframeFactory->clear();
  m_grassHandler->removeGrass();
  m_wireFactory->clear();
  m_shellHoleMap->clear();
  if (m_physicsManager) m_physicsManager->shutdown();
  // 3-5. The items leave the scene, the table first; the groups empty. The groups are copied: a
  // removal may queue a refresh or reach the manager again.
  const std::vector<Pointer<Item>> table = m_items;
  // The copy also holds a reference to each item, so none is destroyed in the middle of its own
  // removal.
  for (const Pointer<Item>& item : table) item->removeFromScene(this, false);
  const std::vector<Pointer<Item>> updated(m_updatedItems.begin(), m_updatedItems.end());
  for (const Pointer<Item>& item : updated) item->removeFromScene(this, false);
  // Whatever is still in the table loses its index, which would otherwise point into a table that
  // is about to be emptied.
  for (const Pointer<Item>& item : m_items) item->setSceneIndex(-1);
  m_items = {};
  m_pickRecords.clear();
  m_itemsCapacity = 0;
  m_updatedItems.clear();
  // The pick's ordered list may still hold plain pointers to the old items; the flag marks it to
  // be made again before its next walk.
  m_updatedOrderStale = true;
  // 6. Queued requests: each item leaves the scene and is disposed.
  std::vector<ItemRequest> requests = std::exchange(m_itemRequests, {});
  // A request to refresh is treated like a request to remove, since refile is not read here. The
  // removal argument is stored as a byte: 1 becomes true, 0 false.
  for (const ItemRequest& request : requests) {
    request.item->removeFromScene(this, request.removalArgument != 0);
    request.item->dispose();
  }
  // Releases the local references before the queue is emptied once more, so a request queued by an
  // item's destruction is dropped too.
  requests.clear();
  // Removals the item requests above queued go with the rest.
  std::exchange(m_itemRequests, {});
  // 7. Pending node removals, without their slot 18.
  processNodeRemovals(false);
  // 8. Controllers and the scene graph's trees.
  if (m_controllersManager) m_controllersManager->disposeAll();
  if (m_sceneGraph) m_sceneGraph->dispose();
  // 9. Frame-update nodes.
  const std::vector<Pointer<Node1>> frameNodes = std::exchange(m_frameUpdateNodes, {});
  // The member is already empty, so a node that takes itself off the list while being disposed
  // cannot disturb this walk.
  for (const Pointer<Node1>& node : frameNodes) node->dispose();
  // 10. The renderer's scene lists.
  resetRendererScene();
}

void SceneManager::resetRendererScene() {
  if (m_renderer == nullptr) return;
  m_renderer->setTerrainTextureSourceA(nullptr);
  m_renderer->setTerrainTextureSourceB(nullptr);
  // The main camera is the water camera when the scene has water: one list to clear either way.
  if (Camera1* camera = m_renderer->getMainCamera()) camera->clearRenderList();
  m_renderer->sunLightCamera().camera().clearRenderList();
  m_renderer->releaseAuxTexture();
  m_renderer->resetSceneEnvironment();
  m_renderer->clearRenderLists();
  m_renderer->holdNamedResources();
}

// cleanUpScene empties the factory without destroying it, so the returned pointer holds until this
// scene manager is destroyed.
crvWireframeFactory* SceneManager::getWireframeFactory() {
  if (!m_wireframeFactory) m_wireframeFactory = std::make_unique<crvWireframeFactory>();
  return m_wireframeFactory.get();
}

bool SceneManager::setupShellHoleMap(const char16_t* path) { return m_shellHoleMap->setupShellHoleMap(path); }

// ---- Terrain ----

void SceneManager::setHeightMap(std::unique_ptr<HeightMap> map) {
  // Without physics nothing keeps the map: it goes here.
  if (m_physicsManager) m_physicsManager->setTerrain(std::move(map));
}

void SceneManager::setHeightMap_Ext(std::unique_ptr<HeightMap> map) {
  if (m_physicsManager) m_physicsManager->setHeightMap_Ext(std::move(map));
}

const HeightMap* SceneManager::heightMap() const {
  return m_physicsManager ? m_physicsManager->getHeightMap() : nullptr;
}

const HeightMap* SceneManager::heightMap_Ext() const {
  return m_physicsManager ? m_physicsManager->getHeightMap_Ext() : nullptr;
}

bool SceneManager::setWater() {
  return m_physicsManager && m_physicsManager->getHeightMap() != nullptr && m_physicsManager->buildWaterDistances();
}

float SceneManager::getPointMapHeight_Ext(float x, float z) const {
  // The 0 given without physics looks the same as a real height of 0, so a caller that must tell
  // them apart asks getPhysicsManager() first.
  return m_physicsManager ? m_physicsManager->getPointMapHeight_Ext(x, z) : 0.0f;
}

float SceneManager::getPointMapHeight_Ext_NoWaterOffset(float x, float z) const {
  return m_physicsManager ? m_physicsManager->getPointMapHeight_Ext_NoWaterOffset(x, z) : 0.0f;
}

crvVec3 SceneManager::getPointMapNormal(float x, float z) const {
  // Without physics the ground counts as flat: a unit normal straight up, in keeping with the
  // height of 0.
  return m_physicsManager ? m_physicsManager->getPointMapNormal(x, z) : crvVec3{0.0f, 1.0f, 0.0f};
}

float SceneManager::getWaterDistance(float x, float z) const {
  return m_physicsManager ? m_physicsManager->getWaterDistance(x, z) : 0.0f;
}

// ---- Forwarders ----

Item* SceneManager::createItem(const char16_t* file) {
  return m_controllersManager ? m_controllersManager->createItem(file) : nullptr;
}

void SceneManager::modifyItem(Item* item, const char16_t* file) {
  if (item == nullptr || !m_controllersManager) return;
  const int32_t type = item->getType();
  // The type is compared by exact id, so another kind of item is left as it is, with no report.
  if (type == CRV_ITEM || type == CRV_ITEM_CLOTHED || type == CRV_ITEM_DAMAGED || type == CRV_ITEM_DAMAGED_LEVELED) {
    m_controllersManager->modifyItem(item, file);
  }
}

ItemController* SceneManager::createItemWithController(const char16_t* file) {
  return m_controllersManager ? m_controllersManager->createItemController(file) : nullptr;
}

Item* SceneManager::createCursorItem(crvCursorNode* node) {
  return m_controllersManager ? m_controllersManager->createCursorItem(node) : nullptr;
}

ItemController* SceneManager::createCubeItemController(float dX, float dY, float dZ, uint32_t colour) {
  return m_controllersManager ? m_controllersManager->createCubeItemController(dX, dY, dZ, colour) : nullptr;
}

ItemController* SceneManager::createDummyItemController(float dX, float dY, float dZ, uint32_t colour,
                                                        const char16_t* model) {
  return m_controllersManager ? m_controllersManager->createDummyItemController(dX, dY, dZ, colour, model) : nullptr;
}

ItemController* SceneManager::createArtCursorItemController(const char16_t* texture, float size) {
  return m_controllersManager ? m_controllersManager->createArtCursorItemController(texture, size) : nullptr;
}

ItemController* SceneManager::createPhantomController(float width, float depth) {
  return m_controllersManager ? m_controllersManager->createPhantomController(width, depth) : nullptr;
}

ItemController* SceneManager::createControlPointController(float radius) {
  return m_controllersManager ? m_controllersManager->createControlPointController(radius) : nullptr;
}

ItemController* SceneManager::createStrategicArrowController(const StrategicArrowParams* params) {
  return m_controllersManager ? m_controllersManager->createStrategicArrowController(params) : nullptr;
}

ItemController* SceneManager::createGameBorderController(const std::vector<crvCubicSegment>& splines,
                                                         const char16_t* texture, float width, float textureLength) {
  return m_controllersManager ? m_controllersManager->createGameBorderController(splines, texture, width, textureLength)
                              : nullptr;
}

// The request is stored before the controllers manager is tested, so mapBorder() answers with it
// even when nothing could be built. The texture pointer passed on belongs to the caller's record,
// so it must not be relied on after that record goes.
ItemController* SceneManager::constructMapBorder(const MapBorderRecord& border) {
  m_mapBorder = border;
  m_hasMapBorder = true;
  if (!m_controllersManager) return nullptr;
  return m_controllersManager->constructMapBorder(border.width, border.mapHeight, border.visibilityDistance,
                                                  border.minX, border.maxX, border.minZ, border.maxZ,
                                                  border.texture.c_str());
}

// False stands for a null controller and for a scene without a controllers manager, besides what
// that manager itself answers.
bool SceneManager::removeItemWithController(ItemController* controller, bool keepGeometry) {
  if (controller == nullptr || !m_controllersManager) return false;
  return m_controllersManager->removeItemWithController(controller, keepGeometry);
}

void SceneManager::removeItemControllerOnly(ItemController* controller) {
  if (controller != nullptr && m_controllersManager) m_controllersManager->removeItemControllerOnly(controller);
}

ItemController* SceneManager::getItemControllerByName(const char16_t* name) const {
  return m_controllersManager ? m_controllersManager->getControllerByName(name) : nullptr;
}

}  // namespace crv
