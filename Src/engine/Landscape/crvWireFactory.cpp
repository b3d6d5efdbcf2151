/*
 * Joins items into pairs that share one wire node, keeps the nodes placed as the items move, and
 * swaps them for loose wires when an item is destroyed. Declarations gather in m_newWires until
 * update pairs them. A connection is stored under both items with the same node and midpoint, so
 * code that changes one entry must change the other. m_connections and m_physNodes use raw
 * pointers as keys; m_trackedItems keeps those items alive, so their entries must go before the
 * tracking does.
 */
#include "engine/Landscape/crvWireFactory.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <set>

#include "engine/Core/LogOutput.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

void RemoveFromScene(Node1* node) {
  SceneManager* scene = SceneManager::instance();
  if (node != nullptr && scene != nullptr) scene->removeNode(node);
}

// Bit-for-bit equality of two transforms: a stored copy against the item's current one.
bool SameBits(const crvMat34& a, const crvMat34& b) { return std::memcmp(&a, &b, sizeof(crvMat34)) == 0; }

crvMat34 AtPoint(const crvVec3& point) {
  crvMat34 placement;
  placement.translation = point;
  return placement;
}

}  // namespace

ItemWireData_t::~ItemWireData_t() { delete phys; }

crvWireFactory::~crvWireFactory() { clear(); }

// Matching on bytes is exact: 0.0 and -0.0 are equal as floats but give different keys.
crvWireFactory::LinkKey crvWireFactory::keyOf(const crvVec3& point, const WireParams_t& params) {
  LinkKey key;
  const float floats[6] = {point.x, point.y, point.z, params.width, params.sag, params.segmentLength};
  std::memcpy(key.bytes.data(), floats, sizeof(floats));
  key.params = params;
  return key;
}

void crvWireFactory::track(Item* item) {
  if (item != nullptr) m_trackedItems[Pointer<Item>(item)] = item->getTransform();
}

void crvWireFactory::addItemWires(Item* item, const ItemWireData_t& data) {
  if (item == nullptr) return;
  for (const WireData_t& wire : data.wires) m_newWires[keyOf(wire.point, wire.params)].emplace_back(item);
  if (data.phys == nullptr) return;
  // The record is checked before a node is made: a refused one leaves the item without loose wires.
  if (!crvPhysWireNode::check(*data.phys, "crvWireFactory::addItemWires")) return;
  Pointer<crvPhysWireNode> node(new crvPhysWireNode(item));
  if (!node->init()) return;
  node->setData(*data.phys);
  m_physNodes[item] = node;
  // The node's own placement, not the item's: the next update re-pins the wires to the item.
  m_trackedItems[Pointer<Item>(item)] = node->localTransform();
}

// Joining runs first, so newly connected items are already tracked when trackItems runs. Toppling
// runs last, so the transforms it sets reach the wires in the next update.
void crvWireFactory::update(float frameTime) {
  crvPhysWireNode::refreshConstants();
  joinNewWires();
  trackItems();
  topplePosts(frameTime);
}

void crvWireFactory::joinNewWires() {
  // The local map retains the items while they are joined. A moved-from map has an unspecified
  // state, hence the explicit clear.
  const std::map<LinkKey, std::vector<Pointer<Item>>> declared = std::move(m_newWires);
  m_newWires.clear();
  for (const auto& [key, items] : declared) {
    if (items.size() % 2 != 0) crvLogOutput(u"( it->second.size() % 2 ) == 0");
    // Items pair in the order they were declared: four give (0, 1) and (2, 3), while three give
    // (0, 1) and leave the last unjoined.
    for (size_t i = 0; i + 1 < items.size(); i += 2) connect(items[i].get(), items[i + 1].get(), key.params);
  }
}

bool crvWireFactory::connect(Item* a, Item* b, const WireParams_t& params) {
  if (a == nullptr || b == nullptr || hasWire(a, b)) return false;
  std::vector<crvVec3> ends;
  collectWireEndpoints(a, b, ends);
  if (ends.empty()) return false;
  const crvVec3 midpoint = (a->getTransform().translation + b->getTransform().translation) * 0.5f;
  Pointer<crvWireNode> node(new crvWireNode(params, a, b, ends));
  node->setLocalTransform(AtPoint(midpoint));
  if (node->init()) {
    if (SceneManager* scene = SceneManager::instance()) scene->insertNode(node.get());
  } else {
    // The null node is still recorded below, so hasWire reports the pair as connected and connect
    // does not try it again.
    node = nullptr;
  }
  m_connections[a][b] = {midpoint, node};
  m_connections[b][a] = {midpoint, node};
  track(a);
  track(b);
  return true;
}

void crvWireFactory::trackItems() {
  // Copied: removing an item's wires erases entries of the map being walked.
  const std::vector<Pointer<Item>> items = [this] {
    std::vector<Pointer<Item>> keys;
    for (const auto& entry : m_trackedItems) keys.push_back(entry.first);
    return keys;
  }();
  for (const Pointer<Item>& item : items) {
    auto tracked = m_trackedItems.find(item);
    if (tracked == m_trackedItems.end()) continue;
    Node1* root = item->getNode(0);
    if (root == nullptr || !root->inScene()) {
      // This comes before the tracking entry is erased, because the connections and the
      // physical-wire node name the item without retaining it.
      removeItemWires(item.get(), false);
      m_trackedItems.erase(tracked);
      continue;
    }
    const crvMat34 current = item->getTransform();
    // An item whose state index is not -1 is refitted every frame, even when its transform has not
    // changed.
    if (item->getStateIndex() == -1 && SameBits(current, tracked->second)) continue;
    auto connections = m_connections.find(item.get());
    if (connections != m_connections.end()) {
      for (auto& [other, info] : connections->second) {
        if (!info.node) continue;
        const crvVec3 midpoint = (other->getTransform().translation + current.translation) * 0.5f;
        info.node->setLocalTransform(AtPoint(midpoint));
        info.node->refit();
        info.midpoint = midpoint;
        // Both entries need bit-identical midpoints: getItemWireData reports them as link points,
        // and joinNewWires pairs two items only when their keys match exactly.
        m_connections[other][item.get()].midpoint = midpoint;
      }
    }
    auto phys = m_physNodes.find(item.get());
    if (phys != m_physNodes.end()) phys->second->repin();
    tracked->second = current;
  }
}

void crvWireFactory::topplePosts(float frameTime) {
  for (auto post = m_fallingPosts.begin(); post != m_fallingPosts.end();) {
    post->time += frameTime;
    const float a = 1.0f - post->time * post->time;
    // The post is dropped before another transform is set, so the item keeps the tilt of its
    // previous step.
    if (a <= 0.0f) {
      post = m_fallingPosts.erase(post);
      continue;
    }
    constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;
    // The angle grows from 0 towards a quarter turn. At time 0, a and the cosine are both 1 and
    // theta is 0; at 0.5, a is 0.75, the cosine about 0.878 and theta about 0.54 radians (31
    // degrees); near 1, a approaches 0 and theta 90 degrees.
    const float theta = std::fabs(kQuarter - a * std::cos(post->time) * kQuarter);
    const float c = std::cos(-theta);
    const float s = std::sin(-theta);
    const float k = 1.0f - c;
    const crvVec3& u = post->axis;
    const crvVec3 rows[3] = {{c + k * u.x * u.x, k * u.x * u.y + s * u.z, k * u.x * u.z - s * u.y},
                             {k * u.x * u.y - s * u.z, c + k * u.y * u.y, k * u.y * u.z + s * u.x},
                             {k * u.x * u.z + s * u.y, k * u.y * u.z - s * u.x, c + k * u.z * u.z}};
    const crvMat34& start = post->start;
    crvMat34 tilted = start;
    crvVec3* out[3] = {&tilted.x, &tilted.y, &tilted.z};
    // theta is the whole angle since the fall began, so it is applied to the saved start
    // transform; applying it to the current one would add the angles up frame after frame.
    for (int i = 0; i < 3; ++i) *out[i] = start.x * rows[i].x + start.y * rows[i].y + start.z * rows[i].z;
    post->item->setTransform(tilted);
    ++post;
  }
}

// A successful break erases the item's connections, so a repeated call returns at the first test
// and starts no second fall.
void crvWireFactory::onItemDestroyed(Item* item, const crvVec3& direction) {
  if (item == nullptr || m_connections.find(item) == m_connections.end()) return;
  breakItemWires(item);
  // The vertical part of the direction is ignored. A direction of (3, 0, 4) gives (4, 0, -3) with
  // length 5, scaled to (0.8, 0, -0.6).
  crvVec3 axis{direction.z, 0.0f, -direction.x};
  const float length = std::sqrt(axis.dot(axis));
  if (length != 0.0f) axis = axis * (1.0f / length);
  m_fallingPosts.push_back({Pointer<Item>(item), item->getTransform(), axis, 0.0f});
}

// Both physical-wire nodes are obtained before the wire is broken, so a failure leaves this wire
// whole. The wire node stays in the scene and in the maps for the caller to remove. A connection
// without a node succeeds but yields no halves.
bool crvWireFactory::breakConnection(Item* item, Item* other, const WireInfo_t& info) {
  crvPhysWireNode* mine = getOrCreatePhysNode(item);
  crvPhysWireNode* theirs = mine != nullptr ? getOrCreatePhysNode(other) : nullptr;
  if (theirs == nullptr) return false;
  if (info.node) {
    if (info.node->itemA() == item) {
      info.node->breakInto(*mine, *theirs);
    } else {
      info.node->breakInto(*theirs, *mine);
    }
  }
  return true;
}

bool crvWireFactory::breakItemWires(Item* item) {
  auto found = m_connections.find(item);
  if (found == m_connections.end()) return false;
  if (getOrCreatePhysNode(item) == nullptr) return false;
  for (const auto& [other, info] : found->second) {
    if (!breakConnection(item, other, info)) return false;
  }
  for (const auto& [other, info] : found->second) {
    RemoveFromScene(info.node.get());
    m_connections[other].erase(item);
    if (m_connections[other].empty()) m_connections.erase(other);
  }
  // The item's own entry goes last because the loop above walks it; erasing a partner's entry
  // leaves other std::map iterators valid.
  m_connections.erase(item);
  return true;
}

bool crvWireFactory::breakWire(Item* a, Item* b) {
  auto found = m_connections.find(a);
  if (found == m_connections.end()) return false;
  auto link = found->second.find(b);
  if (link == found->second.end()) return false;
  const WireInfo_t info = link->second;
  if (!breakConnection(a, b, info)) return false;
  return removeWire(a, b);
}

bool crvWireFactory::removeWire(Item* a, Item* b) {
  auto found = m_connections.find(a);
  if (found == m_connections.end() || found->second.find(b) == found->second.end()) return false;
  RemoveFromScene(found->second[b].node.get());
  for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    auto entry = m_connections.find(from);
    if (entry == m_connections.end()) continue;
    entry->second.erase(to);
    if (entry->second.empty()) m_connections.erase(entry);
  }
  return true;
}

// The map key does not retain the item, so callers rely on it being tracked already. A failed init
// is not remembered, and the next call tries again.
crvPhysWireNode* crvWireFactory::getOrCreatePhysNode(Item* item) {
  if (item == nullptr) return nullptr;
  auto found = m_physNodes.find(item);
  if (found != m_physNodes.end()) return found->second.get();
  Pointer<crvPhysWireNode> node(new crvPhysWireNode(item));
  // init also inserts the node into the scene, so no insertNode follows as it does in connect.
  if (!node->init()) return nullptr;
  m_physNodes[item] = node;
  return node.get();
}

// Partners lose their link to this item but keep their own loose wires. Tracking is left to the
// caller.
void crvWireFactory::removeItemWires(Item* item, bool keepConnections) {
  if (!keepConnections) {
    auto found = m_connections.find(item);
    if (found != m_connections.end()) {
      for (const auto& [other, info] : found->second) {
        RemoveFromScene(info.node.get());
        auto reverse = m_connections.find(other);
        if (reverse == m_connections.end()) continue;
        reverse->second.erase(item);
        if (reverse->second.empty()) m_connections.erase(reverse);
      }
      m_connections.erase(item);
    }
  }
  auto phys = m_physNodes.find(item);
  if (phys != m_physNodes.end()) {
    RemoveFromScene(phys->second.get());
    m_physNodes.erase(phys);
  }
}

void crvWireFactory::clear() {
  // A wire node is reachable from both of its items; the set holds it once and retains it while
  // the maps are emptied.
  std::set<Pointer<Node1>> nodes;
  for (const auto& [item, links] : m_connections) {
    for (const auto& [other, info] : links) {
      if (info.node) nodes.insert(Pointer<Node1>(info.node.get()));
    }
  }
  for (const auto& [item, node] : m_physNodes) nodes.insert(Pointer<Node1>(node.get()));
  m_connections.clear();
  m_physNodes.clear();
  for (const Pointer<Node1>& node : nodes) RemoveFromScene(node.get());
  m_trackedItems.clear();
  m_newWires.clear();
  m_fallingPosts.clear();
}

void crvWireFactory::getItemWireData(Item* item, ItemWireData_t& out) const {
  out.wires.clear();
  delete out.phys;
  out.phys = nullptr;
  auto found = m_connections.find(item);
  if (found != m_connections.end()) {
    for (const auto& [other, info] : found->second) {
      // The parameters are read from the node, so a connection without one is left out.
      if (info.node) out.wires.push_back({info.node->params(), info.midpoint});
    }
  }
  auto phys = m_physNodes.find(item);
  if (phys != m_physNodes.end()) out.phys = new crvPhysWireNode::PhysWireData_t(phys->second->getData());
}

bool crvWireFactory::hasWire(Item* a, Item* b) const {
  auto found = m_connections.find(a);
  return found != m_connections.end() && found->second.find(b) != found->second.end();
}

bool crvWireFactory::getWireParams(Item* a, Item* b, WireParams_t& out) const {
  auto found = m_connections.find(a);
  if (found == m_connections.end()) return false;
  auto link = found->second.find(b);
  // A connection without a node fails here although hasWire reports it.
  if (link == found->second.end() || !link->second.node) return false;
  out = link->second.node->params();
  return true;
}

}  // namespace crv
