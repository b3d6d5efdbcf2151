/*
 * Heights come from private copies of the maps, so a query touches no live map. The static query
 * takes its own reference to the current copy under the mutex, then computes with the mutex
 * released. Installing swaps the pointer under the same mutex, so a query under way finishes on
 * the copy it started with.
 */
#include "engine/Physics/TerrainHeightsCopy.h"

#include <algorithm>
#include <utility>

namespace crv {

crvVec3 HeightMapExtent(const HeightMap& map) {
  return {static_cast<float>(map.columns()) * map.cellSizeX(), 0.0f, static_cast<float>(map.rows()) * map.cellSizeZ()};
}

const HeightMap& ExtendedQueryMap(const HeightMap& main, const HeightMap* extended, float& x, float& z) {
  if (extended == nullptr) return main;
  const crvVec3 size = HeightMapExtent(main);
  // On a main map 1000 by 1000, (5, 500) becomes (1005, 1500) on the extended map, while x = 10
  // exactly stays on the main one.
  if (x < kExtBorder || z < kExtBorder || x > size.x - kExtBorder || z > size.z - kExtBorder) {
    x += size.x;
    z += size.z;
    return *extended;
  }
  return main;
}

TerrainHeightsCopy::TerrainHeightsCopy(const HeightMap* main, const HeightMap* extended, float waterFloor)
    : m_main(main != nullptr ? std::make_unique<const HeightMap>(*main) : nullptr),
      m_extended(extended != nullptr ? std::make_unique<const HeightMap>(*extended) : nullptr),
      m_waterFloor(waterFloor) {}

float TerrainHeightsCopy::heightExt(float x, float z) const {
  if (!m_main) return 0.0f;
  const HeightMap& map = ExtendedQueryMap(*m_main, m_extended.get(), x, z);
  return std::max(map.getHeight(x, z, nullptr), m_waterFloor);
}

std::mutex& BattleTerrainHeights::lock() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const TerrainHeightsCopy>& BattleTerrainHeights::current() {
  static std::shared_ptr<const TerrainHeightsCopy> copy;
  return copy;
}

void BattleTerrainHeights::install(std::shared_ptr<const TerrainHeightsCopy> copy) {
  // The old copy dies outside the lock, so a reader never waits on its free.
  std::shared_ptr<const TerrainHeightsCopy> old;
  // Locals die in reverse order: declared after old, the guard unlocks first.
  const std::lock_guard<std::mutex> guard(lock());
  old = std::exchange(current(), std::move(copy));
}

float BattleTerrainHeights::heightExt(float x, float z) {
  std::shared_ptr<const TerrainHeightsCopy> copy;
  {
    const std::lock_guard<std::mutex> guard(lock());
    copy = current();
  }
  return copy ? copy->heightExt(x, z) : 0.0f;
}

}  // namespace crv
