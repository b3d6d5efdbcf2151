// The physics manager's height maps and the terrain queries over them. They need only the maps:
// they answer whether or not physics runs.
#include <bit>
#include <cstdint>
#include <utility>

#include "engine/Core/LogOutput.h"
#include "engine/Physics/PhysicsManager.h"

namespace crv {
namespace {

// The normal's normalisation: one approximate reciprocal square root of the squared length and
// one refinement step, as the terrain has always been lit with (bit for bit).
float ApproximateInverseSqrt(float squared) {
  // Subtracting the bits from zero (the unsigned wrap is intended) negates the exponent and the
  // shift halves it, which gives a first guess at 1/sqrt. For 4.0 (0x40800000) the difference is
  // 0x7E000000, halved to 0x3F000000, which is 0.5.
  const uint32_t bits = (0u - std::bit_cast<uint32_t>(squared) - 0x41800000u) >> 1;
  const float y = std::bit_cast<float>(bits);
  // 1.47 and 0.47 differ by 1, so an exact guess passes through almost unchanged: 0.5 for 4.0
  // gives 0.5 * (1.47 - 0.47). Other weights would change the lit result.
  return y * (1.47f - 0.47f * squared * y * y);
}

// Takes height differences across two units in x and in z; the 2.0 in y is that same distance, so
// the vector stands square to the slope. Ground rising 1 per unit along x gives (-2, 2, 0), about
// (-0.71, 0.71, 0) once scaled. The squared length is at least 4 for finite heights, so the
// scaling never meets zero. It takes no lock: the caller holds it.
crvVec3 NormalOf(const HeightMap& map, float x, float z) {
  const float left = map.heightAt(x - 1.0f, z, nullptr);
  const float right = map.heightAt(x + 1.0f, z, nullptr);
  const float down = map.heightAt(x, z - 1.0f, nullptr);
  const float up = map.heightAt(x, z + 1.0f, nullptr);
  const crvVec3 n{-(right - left), 2.0f, -(up - down)};
  return n * ApproximateInverseSqrt(n.dot(n));
}

}  // namespace

PhysicsManager::MapWriteLock::MapWriteLock(const PhysicsManager& manager) : m_lock(manager.m_mapLock) {
  // The flag is only exchanged on a foreign thread, and only the first such change is logged. The
  // change itself goes ahead either way.
  if (ThreadMark() != manager.m_mapOwner && !manager.m_foreignChangeReported.exchange(true)) {
    crvLogOutput(u"PhysicsManager: the height maps and the water changed on another thread than the one that "
                 u"made the manager; its queries there do not wait for such a change");
  }
}

void PhysicsManager::setHeightMap_Ext(std::unique_ptr<HeightMap> map) {
  std::unique_ptr<HeightMap> old;
  {
    const MapWriteLock lock(*this);
    // The old map is destroyed after the inner block, so its memory is freed with the lock already
    // released. A null map removes the extended one.
    old = std::exchange(m_heightMapExt, std::move(map));
  }
}

const HeightMap* PhysicsManager::getHeightMap() const {
  const MapReadLock lock(*this);
  // The lock covers only the reading of the pointer. The manager keeps ownership, so the pointer
  // dangles once the map is replaced.
  return m_heightMap.get();
}

const HeightMap* PhysicsManager::getHeightMap_Ext() const {
  const MapReadLock lock(*this);
  return m_heightMapExt.get();
}

// Callers hold the map lock. Without a main map the answer is 0, even when an extended map is set.
float PhysicsManager::heightExt(float x, float z, bool waterOffset) const {
  if (!m_heightMap) return 0.0f;
  const HeightMap& map = ExtendedQueryMap(*m_heightMap, m_heightMapExt.get(), x, z);
  return waterOffset ? map.heightAt(x, z, nullptr) : map.heightAtNoOffset(x, z);
}

float PhysicsManager::lockedHeightMain(float x, float z) const {
  const MapReadLock lock(*this);
  return heightMain(x, z);
}

float PhysicsManager::getPointMapHeight_Ext(float x, float z) const {
  const MapReadLock lock(*this);
  return heightExt(x, z, true);
}

float PhysicsManager::getPointMapHeight_Ext_NoWaterOffset(float x, float z) const {
  const MapReadLock lock(*this);
  return heightExt(x, z, false);
}

crvVec3 PhysicsManager::getPointMapNormal(float x, float z) const {
  const MapReadLock lock(*this);
  if (!m_heightMap) return {0.0f, 1.0f, 0.0f};
  const HeightMap& map = ExtendedQueryMap(*m_heightMap, m_heightMapExt.get(), x, z);
  // All four neighbours are read from the map chosen for the centre, so the differences never mix
  // two maps.
  return NormalOf(map, x, z);
}

crvVec3 PhysicsManager::getMapDimensions() const {
  const MapReadLock lock(*this);
  return m_heightMap ? HeightMapExtent(*m_heightMap) : crvVec3{};
}

crvVec3 PhysicsManager::getMapDimensions_Ext() const {
  const MapReadLock lock(*this);
  return m_heightMapExt ? HeightMapExtent(*m_heightMapExt) : crvVec3{};
}

void PhysicsManager::setWaterLevel(float level) {
  const MapWriteLock lock(*this);
  // The qualifier picks the namespace's function; without it the method would call itself for
  // ever.
  crv::setWaterLevel(level);
}

void PhysicsManager::setWaterAdditionLevel(float addition) {
  const MapWriteLock lock(*this);
  crv::setWaterAdditionLevel(addition);
}

float PhysicsManager::getWaterDistance(float x, float z) const {
  const MapReadLock lock(*this);
  return m_heightMap ? m_heightMap->getWaterDistance(x, z) : 0.0f;
}

bool PhysicsManager::buildWaterDistances() {
  const MapWriteLock lock(*this);
  return m_heightMap && m_heightMap->buildShoreGrid();
}

std::shared_ptr<const TerrainHeightsCopy> PhysicsManager::copyHeightMaps() const {
  const MapReadLock lock(*this);
  // Both maps and the water floor are read under one lock, so the copy shows a single state.
  // Either pointer may be null.
  return std::make_shared<const TerrainHeightsCopy>(m_heightMap.get(), m_heightMapExt.get(), getWaterFloor());
}

// Marches in whole steps, testing the origin first, and does not refine the hit: from y = 5 with a
// step of -2 over ground at 0 it returns y = -1. Callers hold the lock.
crvVec3 PhysicsManager::traceMain(const crvVec3& origin, const crvVec3& step) const {
  if (!m_heightMap) return {};
  const crvVec3 size = HeightMapExtent(*m_heightMap);
  crvVec3 p = origin;
  for (int32_t steps = 0;; ++steps) {
    // A hit and a point that has left the map both come back as p; a caller tells them apart by
    // the map's dimensions.
    if (m_heightMap->heightAt(p.x, p.z, nullptr) >= p.y || p.x > size.x || p.z > size.z || p.x < 0.0f || p.z < 0.0f) {
      return p;
    }
    // Tested after the point, so the limit allows one more point than steps. It also ends a trace
    // whose step is zero.
    if (steps >= kTraceSteps) return {-1.0f, -1.0f, -1.0f};
    p = p + step;
  }
}

crvVec3 PhysicsManager::traceRayToTerrain(const crvVec3& origin, const crvVec3& step) const {
  const MapReadLock lock(*this);
  return traceMain(origin, step);
}

crvVec3 PhysicsManager::traceRayToTerrain_Ext(const crvVec3& origin, const crvVec3& step) const {
  const MapReadLock lock(*this);
  if (!m_heightMap) return {};
  // traceMain takes no lock of its own, so it can run under the one held here.
  if (!m_heightMapExt) return traceMain(origin, step);
  const crvVec3 size = HeightMapExtent(*m_heightMap);
  const crvVec3 sizeExt = HeightMapExtent(*m_heightMapExt);
  crvVec3 p = origin;
  for (int32_t steps = 0;; ++steps) {
    if (heightExt(p.x, p.z, true) >= p.y) return p;
    // The far borders come from the extended map, the near ones from the negated size of the main
    // map. The order counts: a point beyond both far borders leaves here with its z unclamped.
    if (p.x > sizeExt.x) return p;
    if (p.z > sizeExt.z) return {p.x, p.y, sizeExt.z};
    if (p.x < -size.x) return {0.0f, p.y, p.z};
    if (p.z < -size.z) return {p.x, p.y, 0.0f};
    if (steps >= kTraceStepsExt) return {-1.0f, -1.0f, -1.0f};
    p = p + step;
  }
}

bool PhysicsManager::addItemToHeightMap(const Item* item, int32_t mode, bool removeMesh) {
  const MapWriteLock lock(*this);
  return m_heightMap != nullptr && m_heightMap->addItem(item, mode, removeMesh);
}

}  // namespace crv
