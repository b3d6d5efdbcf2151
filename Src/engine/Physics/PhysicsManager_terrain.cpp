// The physics manager's terrain: the main height map as 1024 static height-field patches of
// 32 x 32 units, 17 x 17 samples each, over the square (0, 0)-(1024, 1024).
#include <cmath>
#include <utility>

#include "engine/Physics/PhysicsManager.h"
#include "engine/Physics/TerrainHeightsCopy.h"
#include "platform/PhysX/PhysX.h"

namespace crv {
namespace {

constexpr float kPatchSize = 32.0f;
constexpr int32_t kPatchesPerSide = 32;
constexpr uint32_t kPatchSamples = 17;
constexpr float kSampleSpacing = 2.0f;

}  // namespace

int16_t PhysicsManager::terrainSample(float height) {
  // 32757, not 32767: the sample's scale leaves a little room at both ends. Beyond the range
  // (and for a height that is not a number) the conversion would be undefined: clamp first.
  const float scaled = height * 32757.0f / 500.0f;
  if (!(scaled > -32768.0f)) return std::isnan(scaled) ? int16_t{0} : int16_t{-32768};
  if (scaled >= 32767.0f) return 32767;
  return static_cast<int16_t>(scaled);
}

void PhysicsManager::installHeightMap(std::unique_ptr<HeightMap> map) {
  // The old map dies outside the lock, so a reader never waits on a free.
  std::unique_ptr<HeightMap> old;
  {
    const MapWriteLock lock(*this);
    // The terrain's extent follows its map: the playable border, the grass and the shell holes
    // clip to it, and nothing else in a scene's load sets it.
    m_terrainSize = map ? HeightMapExtent(*map) : crvVec3{};
    old = std::exchange(m_heightMap, std::move(map));
  }
}

void PhysicsManager::setTerrain(std::unique_ptr<HeightMap> map) {
  initSDK();
  releaseTerrain();
  installHeightMap(std::move(map));
  if (m_sdk == nullptr || m_scene == nullptr || m_heightMap == nullptr) return;
  for (int32_t i = 0; i < kPatchesPerSide; ++i) {
    for (int32_t j = 0; j < kPatchesPerSide; ++j) {
      createTerrainPatch(static_cast<float>(i) * kPatchSize, static_cast<float>(j) * kPatchSize);
    }
  }
}

void PhysicsManager::rebuildTerrain() {
  std::unique_ptr<HeightMap> map;
  {
    const MapWriteLock lock(*this);
    map = std::move(m_heightMap);
  }
  setTerrain(std::move(map));
}

HeightMap::HeightPatch PhysicsManager::copyTerrainHeights(float x0, float z0, float x1, float z1) const {
  const MapReadLock lock(*this);
  return m_heightMap ? m_heightMap->copyPatch(x0, z0, x1, z1) : HeightMap::HeightPatch{};
}

bool PhysicsManager::writeTerrainHeights(const HeightMap::HeightPatch& patch) {
  {
    const MapWriteLock lock(*this);
    if (!m_heightMap || !m_heightMap->writePatch(patch)) return false;
  }
  rebuildTerrain();
  return true;
}

void PhysicsManager::RefreshTerrain() {
  bool hasSource = false;
  {
    const MapWriteLock lock(*this);
    hasSource = m_heightMap != nullptr;
  }
  if (hasSource) rebuildTerrain();
}

void PhysicsManager::releaseTerrain() {
  if (m_scene != nullptr) {
    for (NxActor* actor : m_terrainActors) m_scene->releaseActor(*actor);
  }
  m_terrainActors.clear();
}

void PhysicsManager::createTerrainPatch(float x, float z) {
  NxHeightFieldSample samples[kPatchSamples * kPatchSamples];
  {
    // Only the main thread replaces the map, but the queries' lock keeps the rule simple.
    const MapWriteLock lock(*this);
    for (uint32_t i = 0; i < kPatchSamples; ++i) {
      for (uint32_t j = 0; j < kPatchSamples; ++j) {
        const float h = m_heightMap->heightAt(x + kSampleSpacing * static_cast<float>(i),
                                              z + kSampleSpacing * static_cast<float>(j), nullptr);
        samples[i * kPatchSamples + j].height = terrainSample(h);
      }
    }
  }
  NxHeightFieldDesc field;
  field.nbRows = kPatchSamples;
  field.nbColumns = kPatchSamples;
  field.format = NX_HF_S16_TM;
  field.sampleStride = sizeof(NxHeightFieldSample);
  field.samples = samples;
  field.verticalExtent = -10000.0f;
  field.thickness = 0.0f;
  field.convexEdgeThreshold = 0.0f;
  field.flags = 0;
  NxHeightField* heightField = m_sdk->createHeightField(field);
  if (heightField == nullptr) return;

  NxHeightFieldShapeDesc shape;
  shape.heightField = heightField;
  shape.heightScale = kTerrainHeightScale;
  shape.rowScale = kSampleSpacing;
  shape.columnScale = kSampleSpacing;
  shape.materialIndexHighBits = 0;
  shape.holeMaterial = 1;
  shape.meshFlags = 0;
  shape.shapeFlags = 0;
  shape.group = PCG_Default;
  shape.materialIndex = 0;
  shape.density = 1.0f;
  NxActorDesc actor;
  actor.shapes.push_back(&shape);
  actor.globalPose.t = {x, 0.0f, z};
  actor.density = 1.0f;
  NxActor* made = m_scene->createActor(actor);
  // The patch's shape holds the height field from here on.
  m_sdk->releaseHeightField(*heightField);
  if (made != nullptr) m_terrainActors.push_back(made);
}

}  // namespace crv
