// The scene manager's saved form and the hooks around a scene archive: items driven by physics
// leave the simulation before the scene is archived and enter it again afterwards.
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/PointerSequence.h"
#include "engine/Landscape/crvWireFactory.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/crvShellHoleMap.h"
#include "engine/Vegetation/GrassHandler.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "engine/Vegetation/crvBillboardFactory.h"

namespace crv {
namespace {

// An owned service as an owned object: a load replaces (and deletes) the one held.
template <class T>
void ownedMember(kv::Archive& ar, std::unique_ptr<T>& member) {
  T* raw = member.release();
  archive::owned(ar, raw);
  member.reset(raw);
}

}  // namespace

void SceneManager::ItemRequest::serialize(kv::Archive& ar) {
  bool move = refile != 0;
  bool argument = removalArgument != 0;
  archive::value(ar, move);
  archive::value(ar, argument);
  archive::pointer(ar, item);
  if (!ar.IsLoading()) return;
  refile = move ? 1 : 0;
  removalArgument = argument ? 1 : 0;
}

void SceneManager::serializeItemTable(kv::Archive& ar) {
  if (ar.Failed()) return;
  kv::Detail::ValueNode(ar, &m_items, "struct crv::SceneManager::SlottedItemArray", [&] {
    uint32_t used = static_cast<uint32_t>(m_items.size());
    uint32_t capacity = static_cast<uint32_t>(m_itemsCapacity);
    archive::value(ar, used);
    archive::value(ar, capacity);
    if (ar.IsSaving()) {
      for (Pointer<Item>& item : m_items) archive::pointer(ar, item);
      return;
    }
    if (ar.Failed()) return;
    // The entries are read into an array of the stored capacity: more used than that is a
    // damaged file, never an array overrun.
    if (used > capacity || capacity > kMaxItemSlots) {
      ar.MarkFailed("SceneManager::serialize", used > capacity ? "more item slots used than the table holds"
                                                                : "more item slots than a scene holds");
      return;
    }
    if (!archive::countFits(ar, used, kv::Chunk::TypeValueClass, "SceneManager::serialize: item slots")) return;
    m_items.clear();
    m_items.reserve(capacity);
    m_items.resize(used);
    m_itemsCapacity = static_cast<int32_t>(capacity);
    // Read without waiting: every item of the table is written in full before or here.
    ar.BlockWaiting(true);
    for (Pointer<Item>& item : m_items) {
      if (ar.Failed()) break;
      archive::pointer(ar, item);
    }
    ar.BlockWaiting(false);
  });
  if (!ar.IsLoading()) return;
  // Slots that did not arrive go; every item takes its place in the table as its index.
  std::erase_if(m_items, [](const Pointer<Item>& item) { return item.get() == nullptr; });
  if (m_itemsCapacity < static_cast<int32_t>(m_items.size())) m_itemsCapacity = static_cast<int32_t>(m_items.size());
  m_pickRecords.clear();
  m_pickRecords.reserve(static_cast<size_t>(m_itemsCapacity));
  for (size_t i = 0; i < m_items.size(); ++i) {
    m_items[i]->setSceneIndex(static_cast<int32_t>(i));
    m_pickRecords.append();
    refreshPickRecord(*m_items[i]);
  }
}

void SceneManager::serializeUpdateSet(kv::Archive& ar) {
  // A set in its own order (by address) as a list; a load files every item again.
  std::vector<Pointer<Item>> items(m_updatedItems.begin(), m_updatedItems.end());
  if (ar.IsLoading()) ar.BlockWaiting(true);
  archive::pointerSequence(ar, items);
  if (!ar.IsLoading()) return;
  ar.BlockWaiting(false);
  m_updatedItems.clear();
  for (Pointer<Item>& item : items) {
    if (item) m_updatedItems.insert(item);
  }
  m_updatedOrderStale = true;
}

void SceneManager::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  ownedMember(ar, m_physicsManager);
  {
    // The renderer given at construction stays unless the file names one that exists.
    Renderer* stored = m_renderer;
    if (loading) ar.BlockWaiting(true);
    archive::reference(ar, stored);
    if (loading) {
      ar.BlockWaiting(false);
      if (stored != nullptr) m_renderer = stored;
    }
  }
  if (loading) {
    // The terrain textures are built from the loaded height maps.
    if (m_renderer != nullptr) {
      m_renderer->setTerrainTextureSourceA(m_physicsManager ? m_physicsManager->getHeightMap() : nullptr);
      m_renderer->setTerrainTextureSourceB(m_physicsManager ? m_physicsManager->getHeightMap_Ext() : nullptr);
    }
    m_geometryManager.destroyContainers();
  }
  archive::identified(ar, m_geometryManager);
  {
    SceneGraph* graph = m_sceneGraph.get();
    if (loading) {
      // The graph is owned here: the member's reference goes once the new graph is read.
      graph = nullptr;
      archive::owned(ar, graph);
      // Published once the archive has ended (publishLoadedSceneGraph): until then nothing may
      // grow its lists, which hold references still waiting for their objects.
      if (graph != nullptr) m_sceneGraph = graph;
    } else {
      archive::owned(ar, graph);
    }
  }
  ownedMember(ar, m_controllersManager);
  if (loading && m_controllersManager) m_controllersManager->setScriptVM(m_scriptVM);
  archive::pointerSequence(ar, m_pendingNodeRemovals);
  serializeItemTable(ar);
  serializeUpdateSet(ar);
  ownedMember(ar, m_billboardFactory);
  if (loading) {
    archive::pointerSequence(ar, m_frameUpdateNodes);
  } else {
    // A batched node's entry is made again when the loaded node registers (readScene); written,
    // it would load as no node at all and fail the file.
    std::vector<Pointer<Node1>> frameNodes;
    for (const Pointer<Node1>& node : m_frameUpdateNodes) {
      if (!MonoGeomNode::isSceneEntry(node.get())) frameNodes.push_back(node);
    }
    archive::pointerSequence(ar, frameNodes);
  }
  archive::embedded(ar, m_itemRequests);
  archive::pointerSequence(ar, m_parkedPhysicsItems);
  ownedMember(ar, m_shellHoleMap);
  ownedMember(ar, m_grassHandler);
  ownedMember(ar, m_wireFactory);
  if (!loading) return;
  // A service stored as null (or not read) is made afresh: the scene always has one.
  if (!m_billboardFactory) m_billboardFactory = std::make_unique<crvBillboardFactory>();
  if (!m_shellHoleMap) m_shellHoleMap = std::make_unique<crvShellHoleMap>();
  if (!m_grassHandler) m_grassHandler = std::make_unique<GrassHandler>();
  if (!m_wireFactory) m_wireFactory = std::make_unique<crvWireFactory>();
  m_grassHandler->setScene(this);
  std::erase_if(m_itemRequests, [](const ItemRequest& request) { return !request.item; });
}

void SceneManager::publishLoadedSceneGraph() {
  if (m_sceneGraph && SceneGraph::instance() == nullptr) m_sceneGraph->publish();
}

void SceneManager::parkPhysicsItems() {
  const auto park = [this](const Pointer<Item>& item) {
    if (!item->physicsDriven()) return;
    m_parkedPhysicsItems.push_back(item);
    // The bindings go through the scene's own manager; without an SDK the item is only unmarked.
    if (m_physicsManager) m_physicsManager->removeFromSimulation(item.get());
    item->adoptPhysicsPose();
  };
  for (const Pointer<Item>& item : m_items) park(item);
  for (const Pointer<Item>& item : m_updatedItems) park(item);
}

void SceneManager::restorePhysicsItems() {
  for (const Pointer<Item>& item : m_parkedPhysicsItems) {
    if (!m_physicsManager) break;
    if (!item) continue;
    const uint32_t options = static_cast<uint32_t>(item->physicsOptions());
    const char* source = item->physicsSourceName();
    const bool kinematic = (options & PhysicsManager::kInsertKinematic) != 0;
    m_physicsManager->insertToSimulation(item.get(), source != nullptr ? source : "", options,
                                         kinematic ? PhysicsManager::PCG_Kinematic : PhysicsManager::PCG_Ragdoll);
  }
  m_parkedPhysicsItems.clear();
}

}  // namespace crv
