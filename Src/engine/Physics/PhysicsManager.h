#pragma once
// crv::PhysicsManager: the display-side physics of the scene (debris, ragdolls), owned by the
// scene manager. It simulates nothing yet: it keeps the terrain extent the engine hands it, and
// the engine's water level goes through it to the terrain queries (engine/Landscape/WaterLevels.h),
// until the physics arrives. It never feeds the battle.
// Rules: main thread.
#include "engine/Landscape/WaterLevels.h"
#include "engine/Math/crvVec.h"

namespace crv {

class Node1;

class PhysicsManager {
 public:
  // The fixed run-time type name of the description archives write with the scene's physics.
  static constexpr const char* kTypeName = "class crv::PhysicsManager";

  PhysicsManager() = default;
  PhysicsManager(const PhysicsManager&) = delete;
  PhysicsManager& operator=(const PhysicsManager&) = delete;

  // The engine's water level (the scripts' addition starts again at 0).
  void setWaterLevel(float level) { crv::setWaterLevel(level); }
  float waterLevel() const { return getWaterLevel(); }
  // The terrain's extent: x and z of the size vector.
  void setTerrainSize(const crvVec3& size) { m_terrainSize = size; }
  crvVec3 terrainSize() const { return m_terrainSize; }
  // Takes the node's physics binding from it and releases its actor. While physics is off no node
  // holds a binding, so nothing is found; a binding set by hand is only cleared.
  void releaseNodeBinding(Node1& node);

 private:
  crvVec3 m_terrainSize;
};

}  // namespace crv
