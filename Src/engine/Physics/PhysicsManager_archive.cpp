// The saved form of crv::PhysicsManager: a few switches, the item being inserted and the scene's
// two height maps. The maps are read aside and installed through the manager's own setters, so a
// query on another thread never sees a map half read.
#include <memory>

#include "engine/Archive/EngineArchive.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Item.h"

namespace crv {
namespace {

// An owned height map read aside; `taken` tells whether it replaces the one held (a stored null
// does, a map the archive did not reach or could not make does not).
std::unique_ptr<HeightMap> loadMap(kv::Archive& ar, bool& taken) {
  const bool failedBefore = ar.Failed();
  HeightMap* map = nullptr;
  archive::owned(ar, map);
  taken = !failedBefore && (map != nullptr || !ar.Failed());
  return std::unique_ptr<HeightMap>(map);
}

}  // namespace

void PhysicsManager::serialize(kv::Archive& ar) {
  archive::value(ar, m_reserved);
  bool hardwareFound = m_hardwareFound;
  archive::value(ar, hardwareFound);
  archive::reference(ar, m_currentItem);
  archive::value(ar, m_currentItemKinematic);
  archive::value(ar, m_show);
  bool enabled = m_enabled;
  archive::value(ar, enabled);
  if (!ar.IsLoading()) {
    HeightMap* main = m_heightMap.get();
    HeightMap* extended = m_heightMapExt.get();
    archive::owned(ar, main);
    archive::owned(ar, extended);
    return;
  }
  // A map is taken when it was read, in full or up to a fault; a map the archive never reached
  // (or could not make) leaves the one held.
  bool taken = false;
  std::unique_ptr<HeightMap> main = loadMap(ar, taken);
  bool extendedTaken = false;
  std::unique_ptr<HeightMap> extended = loadMap(ar, extendedTaken);
  if (enabled != m_enabled) setEnabled(enabled);
  if (extendedTaken) setHeightMap_Ext(std::move(extended));
  // The terrain goes in again, after a fault too: it builds the height field when the manager
  // has its physics scene.
  setTerrain(taken ? std::move(main) : std::move(m_heightMap));
}

}  // namespace crv
