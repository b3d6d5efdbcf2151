#include "engine/Scene/SpatialContainer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/FrustumSubset.h"
#include "engine/Scene/PassPlanes.h"
#include "engine/Scene/SpatialContainers.h"

namespace crv {
namespace {

// Adds the body the node draws for the camera's pass (its level of detail) to the camera's render
// list, when it has one.
void AddBody(GeometryNode* node, Camera1* camera) {
  if (GeometryBody* body = node->selectLodBody(camera)) camera->addToRenderList(node, body);
}

// The four-sphere test reads the copies as records of four floats.
static_assert(sizeof(rQuadTreeNode::Sphere) == 4 * sizeof(float));

rQuadTreeNode::Sphere SphereOf(const BoundVolume& world) { return {world.centre, world.radius}; }

// Coordinates and radii beyond this leave a box unbounded: its corners would lose their margin
// (or overflow).
constexpr float kLargestMeasured = 1.0e30f;

bool Measured(float value) { return std::fabs(value) <= kLargestMeasured; }  // false for NaN

// Relative to the coordinates' size: well above a float's rounding of them.
constexpr float kRoundingMargin = 1.0e-6f;

// How far a box about the sphere reaches from its centre: a little beyond the radius, so that
// rounding never lets the box cut a sphere it holds.
float BoxReach(const rQuadTreeNode::Sphere& sphere) {
  const crvVec3& c = sphere.centre;
  const float r = sphere.radius;
  return r + (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + r) * kRoundingMargin;
}

crvVec3 Lower(const crvVec3& a, const crvVec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
crvVec3 Higher(const crvVec3& a, const crvVec3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

// --- the draw queue ---

// What a pass draws, drawn in the order the walk queues it, each node a few places after it was
// queued: a node's own lines are asked for when it is queued, its body's and level distances'
// lines kBodyLag places later (they are found through the node's), and it is drawn kDrawLag places
// after that, by which time its reads have arrived. A cell's nodes lie apart in memory (they were
// filed in any order), so the reads of many nodes overlap instead of following one another. The
// queue runs across cells: the walk reads only the cells and their copies of the spheres, which
// no draw changes, so drawing later draws the same.
class CellDrawQueue {
 public:
  explicit CellDrawQueue(Camera1* camera) : m_camera(camera) {}
  CellDrawQueue(const CellDrawQueue&) = delete;
  CellDrawQueue& operator=(const CellDrawQueue&) = delete;

  // Queues the node; a node queued with its cell is drawn only while that cell still holds it
  // (one filed elsewhere since, an inconsistent cell, is drawn by its own cell).
  void push(GeometryNode* node, const rQuadTreeNode* cell) {
    node->prefetchDrawState();
    m_entries[m_queued % kSize] = {node, cell};
    ++m_queued;
    // The node queued kBodyLag places before this one is readied, the one kDrawLag places before
    // that drawn: one count says which.
    if (m_queued > kBodyLag) {
      ready(m_queued - 1 - kBodyLag);
      if (m_queued > kBodyLag + kDrawLag) draw(m_queued - 1 - kBodyLag - kDrawLag);
    }
  }
  // Readies, then draws, everything still queued.
  void finish() {
    for (size_t at = m_queued > kBodyLag ? m_queued - kBodyLag : 0; at < m_queued; ++at) ready(at);
    for (size_t at = m_queued > kBodyLag + kDrawLag ? m_queued - kBodyLag - kDrawLag : 0; at < m_queued; ++at) {
      draw(at);
    }
  }

 private:
  struct Entry {
    GeometryNode* node = nullptr;
    const rQuadTreeNode* cell = nullptr;
  };
  static constexpr size_t kBodyLag = 8;
  static constexpr size_t kDrawLag = 6;
  static constexpr size_t kSize = 16;
  static_assert(kBodyLag + kDrawLag < kSize);

  void ready(size_t at) { m_entries[at % kSize].node->prefetchFirstBody(); }
  void draw(size_t at) {
    const Entry& entry = m_entries[at % kSize];
    if (entry.cell == nullptr || entry.node->containerCell() == entry.cell) AddBody(entry.node, m_camera);
  }

  Camera1* const m_camera;
  Entry m_entries[kSize];
  size_t m_queued = 0;
};

// --- cells ---

bool rQuadTreeNode::ContentBox::holds(const Sphere& sphere) const {
  if (unbounded) return true;
  if (!any) return false;
  const crvVec3& c = sphere.centre;
  const float r = sphere.radius;
  const float reach = BoxReach(sphere);
  // Written so that a sphere that cannot be measured is never held: it makes the box unbounded.
  return r >= 0.0f && c.x - reach >= lowest.x && c.y - reach >= lowest.y && c.z - reach >= lowest.z &&
         c.x + reach <= highest.x && c.y + reach <= highest.y && c.z + reach <= highest.z;
}

void rQuadTreeNode::ContentBox::take(const Sphere& sphere) {
  if (unbounded) return;
  const crvVec3& c = sphere.centre;
  const float r = sphere.radius;
  if (!Measured(c.x) || !Measured(c.y) || !Measured(c.z) || !Measured(r) || r < 0.0f) {
    unbounded = true;
    return;
  }
  const float reach = BoxReach(sphere);
  const crvVec3 low{c.x - reach, c.y - reach, c.z - reach};
  const crvVec3 high{c.x + reach, c.y + reach, c.z + reach};
  lowest = any ? Lower(lowest, low) : low;
  highest = any ? Higher(highest, high) : high;
  any = true;
}

void rQuadTreeNode::ContentBox::take(const ContentBox& other) {
  if (unbounded) return;
  if (other.unbounded) {
    unbounded = true;
    return;
  }
  if (!other.any) return;
  lowest = any ? Lower(lowest, other.lowest) : other.lowest;
  highest = any ? Higher(highest, other.highest) : other.highest;
  any = true;
}

void rQuadTreeNode::growContents(const Sphere& sphere) {
  m_ownContentsStale = true;
  // Every ancestor's box holds its children's, so the first one that holds the sphere already
  // ends the climb.
  for (rQuadTreeNode* cell = this; cell != nullptr && !cell->m_contents.holds(sphere); cell = cell->parent) {
    cell->m_contents.take(sphere);
  }
}

const rQuadTreeNode::ContentBox& rQuadTreeNode::ownContents() {
  if (m_ownContentsStale) {
    m_ownContentsStale = false;
    m_ownContents = ContentBox{};
    for (const Sphere& sphere : spheres) m_ownContents.take(sphere);
  }
  return m_ownContents;
}

const SphereGroupBounds& rQuadTreeNode::sphereBounds() {
  if (!m_boundsStale) return m_sphereBounds;
  m_boundsStale = false;
  m_sphereBounds = BoundsOf(spheres.data(), spheres.size());
  m_groups.rebuild(spheres, m_sphereBounds);
  m_drawnBits.resize(m_groups.words());
  return m_sphereBounds;
}

void rQuadTreeNode::gatherOwn(const FrustumSubset* planes, CellDrawQueue& queue) {
  const size_t total = objects.size();
  if (planes != nullptr && !m_groups.empty()) {
    // Group by group, then the nodes let through in the cell's order.
    m_groups.markDrawn(*planes, m_drawnBits.data());
    for (size_t word = 0; word < m_drawnBits.size(); ++word) {
      for (uint64_t bits = m_drawnBits[word]; bits != 0; bits &= bits - 1) {
        queue.push(objects[word * 64 + static_cast<size_t>(std::countr_zero(bits))], this);
      }
    }
    return;
  }
  size_t i = 0;
  if (planes != nullptr) {
    // Four spheres at a time, then the rest one by one.
    for (; i + 4 <= total; i += 4) {
      for (uint32_t bits = planes->drawsFour(&spheres[i]); bits != 0; bits &= bits - 1) {
        queue.push(objects[i + static_cast<size_t>(std::countr_zero(bits))], this);
      }
    }
  }
  for (; i < total; ++i) {
    if (planes != nullptr) {
      const Sphere& sphere = spheres[i];
      if (!planes->draws(sphere.centre, sphere.radius)) continue;
    }
    queue.push(objects[i], this);
  }
}

void rQuadTreeNode::addObject(GeometryNode* node) {
  node->setContainerCell(this, static_cast<int32_t>(objects.size()));
  node->setInserted(true);
  objects.push_back(node);
  spheres.push_back(SphereOf(node->worldVolume()));
  m_boundsStale = true;
  growContents(spheres.back());
}

void rQuadTreeNode::refreshSphere(int32_t index, const BoundVolume& world) {
  if (index < 0 || static_cast<size_t>(index) >= spheres.size()) return;
  spheres[static_cast<size_t>(index)] = SphereOf(world);
  m_boundsStale = true;
  growContents(spheres[static_cast<size_t>(index)]);
}

void rQuadTreeNode::removeObject(GeometryNode* node) {
  const int32_t index = node->containerIndex();
  // A node filed elsewhere keeps its place there: removing it here would break this vector.
  if (index < 0 || node->containerCell() != this || static_cast<size_t>(index) >= objects.size() ||
      objects[static_cast<size_t>(index)] != node) {
    return;
  }
  GeometryNode* last = objects.back();
  objects[static_cast<size_t>(index)] = last;
  spheres[static_cast<size_t>(index)] = spheres.back();
  last->setContainerCell(this, index);
  objects.pop_back();
  spheres.pop_back();
  m_boundsStale = true;
  m_ownContentsStale = true;
  node->setContainerCell(nullptr, -1);
  node->setInserted(false);
}

void rQuadTreeNode::detachAll() {
  const int32_t removed = static_cast<int32_t>(objects.size());
  for (rQuadTreeNode* cell = this; cell != nullptr; cell = cell->parent) cell->count -= removed;
  for (GeometryNode* node : objects) node->setContainerCell(nullptr, -1);
  objects.clear();
  spheres.clear();
  m_boundsStale = true;
  m_ownContentsStale = true;
}

void rQuadTreeNode::recount() {
  int32_t total = static_cast<int32_t>(objects.size());
  ContentBox contents = ownContents();
  for (rQuadTreeNode* child : children) {
    child->recount();
    total += child->count;
    contents.take(child->m_contents);
  }
  count = total;
  m_contents = contents;
}

void rQuadTreeNode::refreshContents() {
  ContentBox contents = ownContents();
  for (rQuadTreeNode* child : children) {
    child->refreshContents();
    contents.take(child->m_contents);
  }
  m_contents = contents;
}

void rQuadTreeNode::addChild(rQuadTreeNode* child) {
  const auto at = std::lower_bound(children.begin(), children.end(), child, std::less<rQuadTreeNode*>());
  if (at == children.end() || *at != child) children.insert(at, child);
}

void rQuadTreeNode::collectVisible(Camera1* camera) {
  CellDrawQueue queue(camera);
  const PassPlanes pass(*camera);
  gatherVisible(camera, pass, queue);
  queue.finish();
}

void rQuadTreeNode::collectAll(Camera1* camera) {
  CellDrawQueue queue(camera);
  gatherAll(queue);
  queue.finish();
}

void rQuadTreeNode::gatherVisible(Camera1* camera, const PassPlanes& pass, CellDrawQueue& queue) {
  if (count == 0) return;
  // The box of what the cell and its children hold, not the cell's loose box (a node's sphere
  // reaches beyond that) nor a sphere (a quad tree's cells span the whole z range). An unbounded
  // one decides nothing: the nodes are tested one by one.
  if (!m_contents.unbounded) {
    if (!m_contents.any) return;
    BoundVolume box;
    box.minimum = m_contents.lowest;
    box.maximum = m_contents.highest;
    bool partial = false;
    if (!camera->testBox(&box, partial)) {
      gatherAll(queue);
      return;
    }
    if (!partial) return;
  }
  if (!objects.empty()) {
    // Planes every own sphere lies wholly inside cannot decide for any of them: only the others
    // are tested, and a group wholly outside its first deciding plane is not tested at all.
    FrustumSubset planes;
    switch (planes.narrow(pass, sphereBounds())) {
      case FrustumSubset::Group::kCulled:
        break;
      case FrustumSubset::Group::kInside:
        gatherOwn(nullptr, queue);
        break;
      case FrustumSubset::Group::kCrossing:
        gatherOwn(&planes, queue);
        break;
    }
  }
  for (rQuadTreeNode* child : children) child->gatherVisible(camera, pass, queue);
}

void rQuadTreeNode::gatherAll(CellDrawQueue& queue) {
  if (count == 0) return;
  for (GeometryNode* node : objects) queue.push(node, nullptr);
  for (rQuadTreeNode* child : children) child->gatherAll(queue);
}

// --- the interface's base behaviour ---

bool SpatialContainer::insert(GeometryNode* node) {
  node->setInserted(true);
  return true;
}

bool SpatialContainer::remove(GeometryNode* node) {
  node->setInserted(false);
  return true;
}

void SpatialContainer::setName(const char16_t* name) {
  if (name == nullptr || name[0] == u'\0') return;
  size_t length = 0;
  while (name[length] != u'\0') ++length;
  m_name = std::make_unique<char16_t[]>(length + 1);
  std::copy(name, name + length + 1, m_name.get());
}

// --- the unpartitioned container ---

rQuadTreeNode* NoTreeContainer::locate(const BoundVolume& /*volume*/) { return &m_root; }

bool NoTreeContainer::insert(GeometryNode* node) {
  if (rQuadTreeNode* previous = node->containerCell()) previous->removeObject(node);
  node->setInserted(true);
  m_root.addObject(node);
  m_root.recount();
  return true;
}

bool NoTreeContainer::remove(GeometryNode* node) {
  node->setInserted(false);
  if (node->containerCell() == &m_root) m_root.removeObject(node);
  m_root.recount();
  return true;
}

void NoTreeContainer::moveContentsTo(SpatialContainer& other) {
  // Each node leaves the root before the other container files it, so the loop ends whatever
  // kind the other container is.
  while (!m_root.objects.empty()) {
    GeometryNode* node = m_root.objects.back();
    m_root.removeObject(node);
    other.insert(node);
  }
  clear();
}

void NoTreeContainer::collectVisible(Camera1* camera) {
  if (camera == nullptr || m_root.count == 0) return;
  const Camera1::LodPass pass(*camera);
  m_root.collectAll(camera);
}

void NoTreeContainer::clear() {
  m_root.detachAll();
  m_root.recount();
}

int32_t NoTreeContainer::countObjects() const { return static_cast<int32_t>(m_root.objects.size()); }

bool NoTreeContainer::intersectRay(GeometryNode** /*hit*/, crvVec3* /*point*/, const crvVec3& /*origin*/,
                                   const crvVec3& /*direction*/) {
  return false;
}

bool NoTreeContainer::hasParameters(const crvVec3& /*min*/, const crvVec3& /*max*/, float /*cellSize*/) const {
  return true;
}

}  // namespace crv
