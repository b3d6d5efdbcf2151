// The saved forms of crv::crvWireFactory and the wire records of map data. The factory, in order:
//   connections: int32 item count; per item the item (a counted reference), an int32 entry count,
//     per entry the other item and a WireInfo_t value (midpoint, node with its dynamic class);
//   physical-wire nodes: int32 count; per entry the item and the node;
//   falling posts: the list as a value (count, then FallingPost_t values);
//   tracked items: int32 count; per entry the item and its crvMat34 value.
// Declarations not yet joined are not saved (reported). A load keeps every item it names retained
// and puts the nodes back into the scene; counts are checked against the bytes left.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Landscape/crvWireFactory.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

// Reads or writes a count; on loading false when the archive cannot hold that many entries of
// `references` counted references (value items) each.
bool Count(kv::Archive& ar, uint32_t& count, uint32_t references, const char* what) {
  return archive::loadCount(ar, count, kv::Chunk::TypeValueClass, what, references);
}

constexpr const char* kConnections = "crvWireFactory::serialize: wire connections";
constexpr const char* kEntries = "crvWireFactory::serialize: wire connection entries";
constexpr const char* kPhysNodes = "crvWireFactory::serialize: physical-wire nodes";
constexpr const char* kTracked = "crvWireFactory::serialize: tracked wire items";

}  // namespace

void WireData_t::serialize(kv::Archive& ar) {
  archive::embedded(ar, params);
  archive::embedded(ar, point);
}

void ItemWireData_t::serialize(kv::Archive& ar) {
  archive::embedded(ar, wires);
  archive::owned(ar, phys);
}

void crvWireFactory::WireInfo_t::serialize(kv::Archive& ar) {
  archive::embedded(ar, midpoint);
  archive::pointer(ar, node);
}

void crvWireFactory::FallingPost_t::serialize(kv::Archive& ar) {
  archive::pointer(ar, item);
  archive::embedded(ar, start);
  archive::embedded(ar, axis);
  archive::value(ar, time);
}

void crvWireFactory::serialize(kv::Archive& ar) {
  if (ar.IsSaving()) {
    if (!m_newWires.empty()) kv::kvLog::ErrorA("!m_newWires.empty()");
    uint32_t count = static_cast<uint32_t>(m_connections.size());
    Count(ar, count, 1, kConnections);
    for (auto& [item, links] : m_connections) {
      Pointer<Item> key(item);
      archive::pointer(ar, key);
      uint32_t entries = static_cast<uint32_t>(links.size());
      Count(ar, entries, 2, kEntries);
      for (auto& [other, info] : links) {
        Pointer<Item> otherKey(other);
        archive::pointer(ar, otherKey);
        archive::embedded(ar, info);
      }
    }
    count = static_cast<uint32_t>(m_physNodes.size());
    Count(ar, count, 2, kPhysNodes);
    for (auto& [item, node] : m_physNodes) {
      Pointer<Item> key(item);
      archive::pointer(ar, key);
      archive::pointer(ar, node);
    }
    archive::embedded(ar, m_fallingPosts);
    count = static_cast<uint32_t>(m_trackedItems.size());
    Count(ar, count, 2, kTracked);
    for (auto& [item, transform] : m_trackedItems) {
      Pointer<Item> key(item);
      archive::pointer(ar, key);
      crvMat34 value = transform;
      archive::embedded(ar, value);
    }
    return;
  }

  clear();
  // Every item read stays retained here until the tracked items hold it.
  std::vector<Pointer<Item>> held;
  uint32_t count = 0;
  if (!Count(ar, count, 1, kConnections)) return;
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
    Pointer<Item> item;
    archive::pointer(ar, item);
    uint32_t entries = 0;
    if (!Count(ar, entries, 2, kEntries)) return;
    for (uint32_t e = 0; e < entries && !ar.Failed(); ++e) {
      Pointer<Item> other;
      archive::pointer(ar, other);
      WireInfo_t info;
      archive::embedded(ar, info);
      if (item && other && item != other) m_connections[item.get()][other.get()] = info;
      held.push_back(other);
    }
    held.push_back(item);
  }
  if (!Count(ar, count, 2, kPhysNodes)) return;
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
    Pointer<Item> item;
    Pointer<crvPhysWireNode> node;
    archive::pointer(ar, item);
    archive::pointer(ar, node);
    if (!item || !node) continue;
    node->setOwner(item.get());
    m_physNodes[item.get()] = node;
    held.push_back(item);
  }
  archive::embedded(ar, m_fallingPosts);
  m_fallingPosts.remove_if([](const FallingPost_t& post) { return !post.item; });
  if (!Count(ar, count, 2, kTracked)) return;
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
    Pointer<Item> item;
    crvMat34 transform;
    archive::pointer(ar, item);
    archive::embedded(ar, transform);
    if (item) m_trackedItems[item] = transform;
  }
  adoptLoaded();
}

void crvWireFactory::adoptLoaded() {
  // Every item of a connection or with loose wires is tracked, which retains it.
  for (const auto& [item, links] : m_connections) {
    if (m_trackedItems.find(Pointer<Item>(item)) == m_trackedItems.end()) track(item);
    for (const auto& [other, info] : links) {
      if (m_trackedItems.find(Pointer<Item>(other)) == m_trackedItems.end()) track(other);
    }
  }
  for (const auto& [item, node] : m_physNodes) {
    if (m_trackedItems.find(Pointer<Item>(item)) == m_trackedItems.end()) track(item);
  }
  SceneManager* scene = SceneManager::instance();
  // The nodes back into the scene, their geometry rebuilt when it did not come back with them
  // and their vertex data rewritten, which no vertex set saves.
  for (auto& [item, links] : m_connections) {
    for (auto& [other, info] : links) {
      if (!info.node) continue;
      if (!info.node->restoreGeometry()) {
        info.node = nullptr;
      } else if (!info.node->inScene() && scene != nullptr) {
        scene->insertNode(info.node.get());
      }
    }
  }
  for (auto node = m_physNodes.begin(); node != m_physNodes.end();) {
    if (!node->second->restoreGeometry()) {
      node = m_physNodes.erase(node);
      continue;
    }
    if (!node->second->inScene() && scene != nullptr) scene->insertNode(node->second.get());
    ++node;
  }
}

}  // namespace crv
