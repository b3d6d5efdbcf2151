#pragma once
// crv::crvWireFactory: the scene's wires. The display layer hands it each map item's wire
// declarations while it creates the map (addItemWires); once a frame (update) the items that
// declared the same link point with the same parameters, bit for bit, are joined in pairs by one
// wire node each (engine/Landscape/crvWireNode.h). The factory keeps every wire node fitted to its
// items when they move, drops the wires of items that left the scene, and when an item is
// destroyed with a direction (onItemDestroyed) breaks its wires into loose halves simulated by
// physical-wire nodes (engine/Landscape/crvPhysWireNode.h) on it and on its partners, and topples
// it over one second. It reports an item's wire state in the form map data carries it.
//
// Owned by the scene manager, which updates it after the scene graph, clears it with the scene
// and saves it with the scene. The scene graph draws and updates the nodes; the factory holds
// counted references to them too, so that an entry never points at a freed node. Every item the
// factory names is retained in trackedItems or fallingPosts. Display-only: the battle never reads
// it. Containers are ordered maps; their order by address matters only for the order of work
// within one frame.
// Rules: main thread, inside the scene manager's frame and scene operations.
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Landscape/crvPhysWireNode.h"
#include "engine/Landscape/crvWireNode.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace kv {
class Archive;
}

namespace crv {

class Item;

// One wire declaration of an item: the connection's parameters and the link point that names it
// (the factory's own reports use the midpoint of the two items).
struct WireData_t {
  static constexpr const char* kTypeName = "struct crv::WireData_t";
  void serialize(kv::Archive& ar);
  WireParams_t params;
  crvVec3 point;
};

// The wire data of one item, as map data carries it: its declarations and, for an item whose
// wires were broken, its loose wires (owned; null for none).
struct ItemWireData_t {
  static constexpr const char* kTypeName = "struct crv::ItemWireData_t";
  ItemWireData_t() = default;
  ~ItemWireData_t();
  ItemWireData_t(const ItemWireData_t&) = delete;
  ItemWireData_t& operator=(const ItemWireData_t&) = delete;
  void serialize(kv::Archive& ar);
  std::vector<WireData_t> wires;
  crvPhysWireNode::PhysWireData_t* phys = nullptr;
};

class crvWireFactory {
 public:
  static constexpr const char* kTypeName = "class crv::crvWireFactory";
  // A toppling item takes this long to fall.
  static constexpr float kFallTime = 1.0f;

  // One connection as one of its items sees it.
  struct WireInfo_t {
    static constexpr const char* kTypeName = "struct crv::crvWireFactory::WireInfo_t";
    void serialize(kv::Archive& ar);
    // The mean of the two items' positions when last fitted.
    crvVec3 midpoint;
    // Null when the node could not be made (its shader is missing).
    Pointer<crvWireNode> node;
  };
  // One item being toppled.
  struct FallingPost_t {
    static constexpr const char* kTypeName = "struct crv::crvWireFactory::FallingPost_t";
    void serialize(kv::Archive& ar);
    Pointer<Item> item;
    // The item's transform when it began to fall.
    crvMat34 start;
    // Unit length unless the direction was vertical or zero.
    crvVec3 axis;
    // Seconds since the fall began.
    float time = 0.0f;
  };
  // A link's key: the point and the parameters, compared as the bytes of the six floats.
  struct LinkKey {
    std::array<uint8_t, 6 * sizeof(float)> bytes{};
    WireParams_t params;
    bool operator<(const LinkKey& other) const { return bytes < other.bytes; }
  };
  using Connections = std::map<Item*, std::map<Item*, WireInfo_t>>;

  crvWireFactory() = default;
  ~crvWireFactory();
  crvWireFactory(const crvWireFactory&) = delete;
  crvWireFactory& operator=(const crvWireFactory&) = delete;

  // Records the item's declarations for this frame's update and restores its loose wires from
  // `data.phys` (a record that fails crvPhysWireNode's check gives the item none, logged).
  void addItemWires(Item* item, const ItemWireData_t& data);
  // The frame's work after the scene graph's update: the simulation constants, the new links,
  // the moved and vanished items, the falling posts (by `frameTime` seconds).
  void update(float frameTime);
  // A wire node between the two items; false when they are connected already or share no
  // attachment node. A node whose init fails leaves the connection recorded without a node.
  bool connect(Item* a, Item* b, const WireParams_t& params);
  // Breaks the item's wires into loose halves and topples it about the horizontal axis across
  // `direction`; nothing for an item without connections.
  void onItemDestroyed(Item* item, const crvVec3& direction);
  // False without connections or when a physical-wire node cannot be made.
  bool breakItemWires(Item* item);
  bool breakWire(Item* a, Item* b);
  // Removes the connection's node without loose halves; false without such a connection.
  bool removeWire(Item* a, Item* b);
  // The item's physical-wire node, made (and put in the scene) on the first call; null when it
  // cannot be made.
  crvPhysWireNode* getOrCreatePhysNode(Item* item);
  // The item's wire nodes (unless keepConnections) and its physical-wire node leave the scene.
  void removeItemWires(Item* item, bool keepConnections);
  // Every node leaves the scene, every container empties; toppling items stop where they are.
  void clear();
  // The item's declarations (one per connection with a node, at its midpoint) and a copy of its
  // loose wires.
  void getItemWireData(Item* item, ItemWireData_t& out) const;
  bool hasWire(Item* a, Item* b) const;
  bool getWireParams(Item* a, Item* b, WireParams_t& out) const;
  // The saved form: connections, physical-wire nodes, falling posts, tracked items. A load puts
  // the nodes back into the scene.
  void serialize(kv::Archive& ar);

  const Connections& connections() const { return m_connections; }
  const std::map<Item*, Pointer<crvPhysWireNode>>& physNodes() const { return m_physNodes; }
  const std::list<FallingPost_t>& fallingPosts() const { return m_fallingPosts; }
  const std::map<Pointer<Item>, crvMat34>& trackedItems() const { return m_trackedItems; }
  size_t pendingDeclarations() const { return m_newWires.size(); }

  // The key of a declaration.
  static LinkKey keyOf(const crvVec3& point, const WireParams_t& params);

 private:
  void joinNewWires();
  void trackItems();
  void topplePosts(float frameTime);
  // Breaks the one connection's node into the two items' physical-wire nodes.
  bool breakConnection(Item* item, Item* other, const WireInfo_t& info);
  void track(Item* item);
  // After a load: every item the factory names is retained, and the nodes are in the scene.
  void adoptLoaded();

  Connections m_connections;
  std::map<Item*, Pointer<crvPhysWireNode>> m_physNodes;
  std::list<FallingPost_t> m_fallingPosts;
  // Collected since the last update; not saved.
  std::map<LinkKey, std::vector<Pointer<Item>>> m_newWires;
  std::map<Pointer<Item>, crvMat34> m_trackedItems;
};

}  // namespace crv
