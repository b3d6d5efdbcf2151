// crv::Item's appearance: material colours (set, read, drawn at random), transparency, distance
// blending and fading, highlight with restore, the two named properties, and the process-wide
// set of items waiting to stamp their height-map geometry into the terrain.
#include <cstring>
#include <set>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/EngineServices.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

// Items whose "AdjustHmap" is set and not applied yet, by address (plain pointers: an item leaves
// the set when it is removed from the scene or destroyed). Main thread, no lock.
std::set<Item*>& AdjustHmapItems() {
  static std::set<Item*> items;
  return items;
}

constexpr uint32_t kSkipAlphaHeightCheck = 32768;
// The mode in which a stamp's heights replace the grid's.
constexpr int32_t kStampReplace = 2;

// One draw in 0..1 between the two colours, alpha 1. Written as first + h * (second - first), so
// that equal colours give that very colour.
Item::Colour RandomBetween(float r1, float g1, float b1, float r2, float g2, float b2) {
  const float h = static_cast<float>(CosmeticRandom()) / 32768.0f;
  return {r1 + h * (r2 - r1), g1 + h * (g2 - g1), b1 + h * (b2 - b1), 1.0f};
}

}  // namespace

void Item::setMaterialColors(const Colour* diffuse, const Colour* ambient) {
  for (const Pointer<Node1>& root : m_roots) root->setGeometryColours(diffuse, ambient);
}

bool Item::getMaterialColors(Colour* diffuse, Colour* ambient) const {
  for (const Pointer<Node1>& root : m_roots) {
    if (root->getGeometryColours(diffuse, ambient)) return true;
  }
  return false;
}

void Item::setRandomDiffuseMaterial(float r1, float g1, float b1, float r2, float g2, float b2) {
  const Colour colour = RandomBetween(r1, g1, b1, r2, g2, b2);
  setMaterialColors(&colour, nullptr);
}

void Item::setRandomAmbientMaterial(float r1, float g1, float b1, float r2, float g2, float b2) {
  const Colour colour = RandomBetween(r1, g1, b1, r2, g2, b2);
  setMaterialColors(nullptr, &colour);
}

void Item::restoreMaterials() {
  for (const Pointer<Node1>& root : m_roots) {
    for (const Pointer<GeometryNode>& geometry : root->geometryNodes()) geometry->restoreOverrides();
    for (const Pointer<Node1>& child : root->children()) {
      for (const Pointer<GeometryNode>& geometry : child->geometryNodes()) geometry->restoreOverrides();
    }
  }
}

void Item::restoreOpaqueAlphas() {
  Colour diffuse;
  Colour ambient;
  // Without geometry nothing is read and nothing written.
  if (!getMaterialColors(&diffuse, &ambient)) return;
  diffuse.a = 1.0f;
  ambient.a = 1.0f;
  setMaterialColors(&diffuse, &ambient);
}

void Item::setTransparency(float alpha, int32_t blendMode) {
  if (alpha < 1.0f) {
    m_translucent = true;
    for (const Pointer<Node1>& root : m_roots) {
      root->setDistanceAlphaBlend(0.0f, false);
      root->setTransparency(alpha, blendMode);
    }
    return;
  }
  restoreOpaqueAlphas();
  restoreMaterials();
  m_translucent = false;
}

void Item::changeDistanceAlphaBlend(float distance, bool enable) {
  if (enable) {
    m_translucent = true;
  } else if (m_translucent) {
    restoreOpaqueAlphas();
    m_translucent = false;
  }
  for (const Pointer<Node1>& root : m_roots) root->setDistanceAlphaBlend(distance, enable);
}

void Item::setFadeDistance(float distance, bool heightCheck) {
  if (!m_collector) return;
  const BoundVolume& world = m_collector->worldVolume();
  if (heightCheck) {
    // An item whose centre lies lower above the ground than the scene's distance-blend height
    // keeps the fade it has.
    SceneManager* manager = SceneManager::instance();
    if (manager != nullptr) {
      const float minimum = manager->geometryManager().getDistanceBlendParams().distance;
      const float above = world.centre.y - crv::EngineServices::callHeld<&crv::EngineServices::getPointMapHeight>(
                                               u"getPointMapHeight(x, z)", world.centre.x, world.centre.z);
      if (minimum > above) return;
    }
  }
  float blend = 0.0f;
  if (distance > 0.0f) {
    blend = 3.0f * distance * distance;
  } else if (distance < 0.0f) {
    blend = 3.0f * world.radius * world.radius;
  }
  for (uint32_t i = 0; i < m_collector->entryCount(); ++i) {
    GeometryNode* geometry = m_collector->entry(i);
    if (geometry == nullptr) continue;
    geometry->setFlags(kSkipAlphaHeightCheck);
    geometry->setBlendDistance(blend, true);
  }
}

void Item::setHighlight(const Colour* diffuse, const Colour* ambient, bool restore) {
  if (restore) {
    if (!m_highlighted) return;
    setMaterialColors(&m_savedDiffuse, &m_savedAmbient);
    restoreMaterials();
    m_highlighted = false;
    return;
  }
  if (m_highlighted) {
    for (const Pointer<Node1>& root : m_roots) root->setGeometryColours(diffuse, ambient);
    return;
  }
  getMaterialColors(&m_savedDiffuse, &m_savedAmbient);
  m_highlighted = true;
  for (const Pointer<Node1>& root : m_roots) root->setGeometryColoursAndModes(diffuse, ambient);
}

void Item::SetBoolProperty(const char* name, bool value) {
  if (name == nullptr) return;
  if (std::strcmp(name, "AdjustHmap") == 0) {
    if (value) {
      AdjustHmapItems().insert(this);
    } else if (m_adjustHmap) {
      leaveHeightMapAdjustments();
    }
    m_adjustHmap = value;
  } else if (std::strcmp(name, "WaitAnimation") == 0) {
    m_waitAnimation = value;
    applyWaitAnimation(value);
  }
}

void Item::applyWaitAnimation(bool value) {
  if (value) clearAnimation();
  for (const Pointer<Node1>& root : m_roots) root->setGeometryHidden(value);
}

void Item::applyHeightMapAdjustment(int32_t /*unused*/) {
  if (m_adjustHmap) {
    SceneManager* manager = SceneManager::instance();
    PhysicsManager* physics = manager != nullptr ? manager->getPhysicsManager() : nullptr;
    // The stamp reads the root's world transform under the map lock. A pending transform update
    // runs scene code that asks the terrain height (which takes that lock), so it runs here first.
    if (physics != nullptr && !m_roots.empty() && m_roots.front()) m_roots.front()->getWorldTransformation();
    if (physics != nullptr) physics->addItemToHeightMap(this, kStampReplace, true);
  }
  leaveHeightMapAdjustments();
}

void Item::leaveHeightMapAdjustments() { AdjustHmapItems().erase(this); }

void Item::flushHeightMapAdjustments() {
  std::set<Item*>& items = AdjustHmapItems();
  if (items.empty()) return;
  for (auto it = items.begin(); it != items.end();) {
    // The call takes the item out of the set: the next one is taken first.
    Item* item = *it++;
    item->applyHeightMapAdjustment(0);
  }
  if (Renderer* renderer = Renderer::instance()) renderer->buildTerrainHeightTexture();
  items.clear();
}

void Item::clearHeightMapAdjustments() { AdjustHmapItems().clear(); }

bool Item::isAwaitingHeightMapAdjustment(const Item* item) {
  return AdjustHmapItems().count(const_cast<Item*>(item)) != 0;
}

size_t Item::heightMapAdjustmentCount() { return AdjustHmapItems().size(); }

}  // namespace crv
