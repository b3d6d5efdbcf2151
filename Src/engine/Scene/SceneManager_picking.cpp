// crv::SceneManager's picking: the world ray through a screen point, the terrain point it meets
// and the items it passes through. Items are tested in place (no spatial query): two dot products
// and a sphere test reject most of them before any transform is inverted; for the table these
// read the compact pick records, not the items.
#include <cmath>

#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/NodePrefetch.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

// The segment's half length along the ray, in ray directions: far beyond any item.
constexpr float kSegmentHalfLength = 1000.0f;
// How far ahead the update set's walk asks for an item, its collector and the collector's volume,
// and how much of an item it asks for (its base and the scene manager's fields lead it).
constexpr size_t kItemsAhead = 12;
constexpr size_t kCollectorsAhead = 8;
constexpr size_t kVolumesAhead = 4;
constexpr size_t kItemBytes = 192;

// The cheap rejects of a pick frame with the eye's terms worked out once: the ray's direction
// with the eye's and the terrain point's distances along it, and the right and up axes with the
// eye's distances along them.
struct Rejects {
  explicit Rejects(const SceneManager::PickFrame& f)
      : direction(f.direction),
        eyeAlong(f.origin.dot(f.direction)),
        groundAlong(f.terrain.dot(f.direction)),
        right(f.right),
        eyeRight(f.right.dot(f.origin)),
        up(f.up),
        eyeUp(f.up.dot(f.origin)) {}

  // In front of the eye, short of the terrain point, and the ray inside the placed bound sphere.
  // All three are computed and joined without branches: which items pass is not predictable, and
  // a mispredicted branch costs more than the arithmetic.
  bool pass(const crvVec3& position, const crvVec3& centre, float radius) const {
    const float along = position.dot(direction);
    const bool ahead = along > eyeAlong;
    const bool shortOfGround = groundAlong > along;
    const float a = right.dot(centre) - eyeRight;
    const float b = up.dot(centre) - eyeUp;
    const bool inSphere = radius * radius > a * a + b * b;
    return static_cast<bool>(static_cast<int>(ahead) & static_cast<int>(shortOfGround) & static_cast<int>(inSphere));
  }

  // pass for every record, one flag per record: the same sums in the same order, one component
  // array at a time, so the compiler runs several records per instruction.
  void passAll(const PickRecords& records, uint8_t* passes) const {
    const float* __restrict px = records.positionX();
    const float* __restrict py = records.positionY();
    const float* __restrict pz = records.positionZ();
    const float* __restrict cx = records.centreX();
    const float* __restrict cy = records.centreY();
    const float* __restrict cz = records.centreZ();
    const float* __restrict radii = records.radii();
    uint8_t* __restrict out = passes;
    const size_t count = records.size();
    for (size_t i = 0; i < count; ++i) {
      const float along = px[i] * direction.x + py[i] * direction.y + pz[i] * direction.z;
      const float a = (right.x * cx[i] + right.y * cy[i] + right.z * cz[i]) - eyeRight;
      const float b = (up.x * cx[i] + up.y * cy[i] + up.z * cz[i]) - eyeUp;
      const float r = radii[i];
      const bool ahead = along > eyeAlong;
      const bool shortOfGround = groundAlong > along;
      const bool inSphere = r * r > a * a + b * b;
      out[i] = static_cast<uint8_t>(static_cast<int>(ahead) & static_cast<int>(shortOfGround) &
                                    static_cast<int>(inSphere));
    }
  }

  crvVec3 direction;
  float eyeAlong;
  float groundAlong;
  crvVec3 right;
  float eyeRight;
  crvVec3 up;
  float eyeUp;
};

}  // namespace

bool SceneManager::getPickRay(int32_t x, int32_t y, crvVec3* origin, crvVec3* direction) const {
  Camera1* camera = m_renderer != nullptr ? m_renderer->getMainCamera() : nullptr;
  if (camera == nullptr || origin == nullptr || direction == nullptr) return false;
  return camera->getPickRay(static_cast<float>(x), static_cast<float>(y),
                            static_cast<int32_t>(m_renderer->getScreenWidth()),
                            static_cast<int32_t>(m_renderer->getScreenHeight()), *origin, *direction);
}

crvVec3 SceneManager::getHMapPickedLocation(int32_t x, int32_t y) const {
  crvVec3 origin;
  crvVec3 direction;
  if (!m_physicsManager || !getPickRay(x, y, &origin, &direction)) return {};
  return m_physicsManager->traceRayToTerrain(origin, direction);
}

crvVec3 SceneManager::getHMapPickedLocation_Ext(int32_t x, int32_t y) const {
  crvVec3 origin;
  crvVec3 direction;
  if (!m_physicsManager || !getPickRay(x, y, &origin, &direction)) return {};
  return m_physicsManager->traceRayToTerrain_Ext(origin, direction);
}

bool SceneManager::intersectGeometry(GeometryNode** hit, crvVec3* point, const crvVec3& origin,
                                     const crvVec3& direction) {
  return m_geometryManager.intersectRay(hit, point, origin, direction);
}

bool SceneManager::setPickFrame(int32_t x, int32_t y) {
  crvVec3 origin;
  crvVec3 direction;
  if (!getPickRay(x, y, &origin, &direction)) return false;
  PickFrame& frame = m_pickFrame;
  // A scene without a height map has no ground to hide an item: the trace's neutral answer, the
  // origin of the world, would reject every item beyond it along the ray (a field without a map
  // had no unit under the mouse). The ray then ends far beyond any item.
  frame.terrain = heightMap() != nullptr ? m_physicsManager->traceRayToTerrain_Ext(origin, direction)
                                         : origin + direction * kSegmentHalfLength;
  // Right = (0, 1, 0) x D.
  frame.right = {direction.z, 0.0f, -direction.x};
  const float length = std::sqrt(frame.right.dot(frame.right));
  if (length != 0.0f) frame.right = frame.right * (1.0f / length);
  frame.up = direction.cross(frame.right);
  frame.direction = direction;
  frame.origin = origin;
  frame.ahead = origin + direction;
  return true;
}

bool SceneManager::isPicked(const Item& item) const {
  crvVec3 centre;
  crvVec3 radius;
  item.getBoundingBox(&centre, &radius, false);
  return Rejects(m_pickFrame).pass(item.getTransform().translation, centre, radius.x) && hitsBox(item);
}

void SceneManager::refreshPickRecord(const Item& item) {
  // Unsigned: -1 (not in the table) never matches.
  const auto index = static_cast<uint32_t>(item.sceneIndex());
  if (index >= m_items.size() || m_items[index].get() != &item) return;
  crvVec3 centre;
  crvVec3 radius;
  item.getBoundingBox(&centre, &radius, false);
  m_pickRecords.set(index, item.getTransform().translation, centre, radius.x);
}

bool SceneManager::hitsBox(const Item& item) const {
  const PickFrame& f = m_pickFrame;
  const crvMat34& transform = item.getTransform();
  // The segment against the local box, in the item's frame.
  crvVec3 min;
  crvVec3 max;
  item.getBoundingBox(&min, &max, true);
  // inverse(R, t) carries q to R^-1 (q - t) (the identity rotation for a determinant of 0).
  const crvMat34 toItem = inverse(transform);
  const crvVec3 start = toItem.transform(f.origin);
  const crvVec3 end = toItem.transform(f.ahead);
  const crvVec3 w = end - start;
  const crvVec3 h = (max - min) * 0.5f;
  const crvVec3 t = (min + max) * 0.5f - start;
  const float l = kSegmentHalfLength;
  if (std::fabs(t.x) > l * std::fabs(w.x) + h.x) return false;
  if (std::fabs(t.y) > l * std::fabs(w.y) + h.y) return false;
  if (std::fabs(t.z) > l * std::fabs(w.z) + h.z) return false;
  if (std::fabs(t.y * w.z - t.z * w.y) > h.y * std::fabs(w.z) + h.z * std::fabs(w.y)) return false;
  if (std::fabs(t.z * w.x - t.x * w.z) > h.x * std::fabs(w.z) + h.z * std::fabs(w.x)) return false;
  if (std::fabs(t.x * w.y - t.y * w.x) > h.x * std::fabs(w.y) + h.y * std::fabs(w.x)) return false;
  return true;
}

void SceneManager::getPickedItems(int32_t x, int32_t y, std::vector<Item*>& result) {
  if (!setPickFrame(x, y)) return;
  // The update set is walked cold, each item's test following three pointers (the item, its
  // collector, the collector's volume): over its order kept in an array, asking for them a few
  // items ahead lets the misses overlap.
  if (m_updatedOrderStale) {
    m_updatedOrder.clear();
    for (const Pointer<Item>& item : m_updatedItems) m_updatedOrder.push_back(item.get());
    m_updatedOrderStale = false;
  }
  const size_t updated = m_updatedOrder.size();
  for (size_t i = 0; i < updated; ++i) {
    if (i + kItemsAhead < updated) {
      const char* ahead = reinterpret_cast<const char*>(m_updatedOrder[i + kItemsAhead]);
      for (size_t offset = 0; offset < kItemBytes; offset += kCacheLine) __builtin_prefetch(ahead + offset);
      // The transform and the collector pointer lie deeper in the item.
      __builtin_prefetch(&m_updatedOrder[i + kItemsAhead]->getTransform());
      __builtin_prefetch(&m_updatedOrder[i + kItemsAhead]->worldMatrix());
    }
    if (i + kCollectorsAhead < updated) {
      if (GeomNodeCollector* collector = m_updatedOrder[i + kCollectorsAhead]->collector()) {
        __builtin_prefetch(collector);
      }
    }
    if (i + kVolumesAhead < updated) {
      if (GeomNodeCollector* collector = m_updatedOrder[i + kVolumesAhead]->collector()) {
        __builtin_prefetch(collector->boundVolume());
      }
    }
    if (isPicked(*m_updatedOrder[i])) result.push_back(m_updatedOrder[i]);
  }
  // The table's rejects read its records alone (and the frame's terms, which the appends cannot
  // change), first over the whole array in a loop without calls or branches; the box test
  // then reaches only the few items that passed.
  const Rejects rejects(m_pickFrame);
  const size_t count = m_pickRecords.size();
  m_pickPasses.resize(count);
  uint8_t* passes = m_pickPasses.data();
  rejects.passAll(m_pickRecords, passes);
  for (size_t i = 0; i < count; ++i) {
    if (passes[i] != 0 && hitsBox(*m_items[i])) result.push_back(m_items[i].get());
  }
}

}  // namespace crv
