// crv::SceneManager's picking: the world ray through a screen point, the terrain point it meets
// and the items it passes through. Items are tested in place (no spatial query): two dot products
// and a sphere test reject most of them before any transform is inverted.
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
// How far ahead the table walk asks for an item, its collector and the collector's volume, and
// how much of an item it asks for (its base and the scene manager's fields lead it).
constexpr size_t kItemsAhead = 12;
constexpr size_t kCollectorsAhead = 8;
constexpr size_t kVolumesAhead = 4;
constexpr size_t kItemBytes = 192;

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
  frame.terrain = m_physicsManager ? m_physicsManager->traceRayToTerrain_Ext(origin, direction) : crvVec3{};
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
  const PickFrame& f = m_pickFrame;
  const crvMat34& transform = item.getTransform();
  const crvVec3 p = transform.translation;
  // In front of the eye and short of the terrain point.
  if ((p - f.origin).dot(f.direction) <= 0.0f || (f.terrain - p).dot(f.direction) <= 0.0f) return false;
  // The ray passes inside the placed bound sphere.
  crvVec3 centre;
  crvVec3 radius;
  item.getBoundingBox(&centre, &radius, false);
  const crvVec3 toCentre = centre - f.origin;
  const float a = f.right.dot(toCentre);
  const float b = f.up.dot(toCentre);
  if (!(radius.x * radius.x > a * a + b * b)) return false;
  return hitsBox(item);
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
  for (const Pointer<Item>& item : m_updatedItems) {
    if (isPicked(*item)) result.push_back(item.get());
  }
  // The table is walked cold, each item's test following two pointers (the item, its collector,
  // the collector's volume): asking for them a few items ahead lets the misses overlap.
  const size_t count = m_items.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kItemsAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(m_items[i + kItemsAhead].get());
      for (size_t offset = 0; offset < kItemBytes; offset += kCacheLine) __builtin_prefetch(ahead + offset);
    }
    if (i + kCollectorsAhead < count) {
      if (GeomNodeCollector* collector = m_items[i + kCollectorsAhead]->collector()) __builtin_prefetch(collector);
    }
    if (i + kVolumesAhead < count) {
      if (GeomNodeCollector* collector = m_items[i + kVolumesAhead]->collector()) {
        __builtin_prefetch(&collector->localVolume());
      }
    }
    if (isPicked(*m_items[i])) result.push_back(m_items[i].get());
  }
}

}  // namespace crv
