#pragma once
// crv::PhysicsManager: the display-side physics of the scene (debris, ragdolls), owned by the
// scene manager. It simulates nothing yet: it keeps the water level and the terrain extent the
// engine hands it until the physics arrives. It never feeds the battle.
// Rules: main thread.
#include "engine/Math/crvVec.h"

namespace crv {

class PhysicsManager {
 public:
  // The fixed run-time type name of the description archives write with the scene's physics.
  static constexpr const char* kTypeName = "class crv::PhysicsManager";

  PhysicsManager() = default;
  PhysicsManager(const PhysicsManager&) = delete;
  PhysicsManager& operator=(const PhysicsManager&) = delete;

  void setWaterLevel(float level) { m_waterLevel = level; }
  float waterLevel() const { return m_waterLevel; }
  // The terrain's extent: x and z of the size vector.
  void setTerrainSize(const crvVec3& size) { m_terrainSize = size; }
  crvVec3 terrainSize() const { return m_terrainSize; }

 private:
  float m_waterLevel = -1000.0f;
  crvVec3 m_terrainSize;
};

}  // namespace crv
