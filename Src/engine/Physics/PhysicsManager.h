#pragma once
// crv::PhysicsManager: the display-side physics of the scene (debris, ragdolls), owned by the
// scene manager. It simulates nothing yet: it keeps the terrain extent the engine hands it, and
// the engine's water level goes through it to the terrain queries (engine/Landscape/WaterLevels.h),
// until the physics arrives. It never feeds the battle.
// Rules: main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Landscape/WaterLevels.h"
#include "engine/Math/crvVec.h"

namespace crv {

class ItemController;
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
  // Whether the binding's actor moves its node itself (a body that is not kinematic), so the
  // node's animators leave it alone. The physics keeps no actors yet: no binding leads to one.
  bool drivesBinding(const void* /*binding*/) const { return false; }

  // Body kinds of a simulated item.
  static constexpr int32_t kRagdoll = 2;
  static constexpr int32_t kKinematic = 4;
  // An item put into the simulation: its controller, physics file, flag word and body kind.
  struct SimulatedItem {
    const ItemController* controller = nullptr;
    std::u16string file;
    uint32_t flags = 0;
    int32_t kind = 0;
  };
  // The simulation switch (off until the settings switch it on), the show switch and the mode
  // word the graphics settings choose.
  void setSimulationEnabled(bool enabled) { m_simulating = enabled; }
  bool simulationEnabled() const { return m_simulating; }
  void setShowPhysics(bool show) { m_show = show; }
  bool showPhysics() const { return m_show; }
  void setMode(int32_t mode) { m_mode = mode; }
  int32_t mode() const { return m_mode; }
  void insertItem(const ItemController* controller, const char16_t* file, uint32_t flags, int32_t kind) {
    m_items.push_back({controller, file != nullptr ? file : u"", flags, kind});
  }
  // Takes every entry of the controller out of the simulation.
  void removeItem(const ItemController* controller) {
    std::erase_if(m_items, [controller](const SimulatedItem& item) { return item.controller == controller; });
  }
  const std::vector<SimulatedItem>& simulatedItems() const { return m_items; }

 private:
  crvVec3 m_terrainSize;
  bool m_simulating = false;
  bool m_show = false;
  int32_t m_mode = 0;
  std::vector<SimulatedItem> m_items;
};

}  // namespace crv
