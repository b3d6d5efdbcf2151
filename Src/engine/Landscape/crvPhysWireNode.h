#pragma once
// crv::crvPhysWireNode: the loose wires hanging from one item after its wires were broken. Each
// wire is a chain of point masses whose first mass is pinned to an attachment node of the owner;
// the others fall under gravity, pull each other like a rope (never push) and lie on the terrain
// with friction. The node steps its own fixed-step integrator (0.01 s) in the scene's update and
// draws every wire through one vertex set with "data/shaders/wire_phys.fx"; mass m is vertices
// 2m and 2m+1. Once a step ends with every mass slower than sqrt(0.001) the node rests until it
// is re-pinned or given another wire.
//
// The simulation is display-only (never saved with a battle, never checksummed), yet it is
// deterministic for a fixed step: masses are visited in their stored order.
// Rules: main thread; reference counted. The owner is not retained: the wire factory removes the
// node before its owner goes.
#include <cstdint>
#include <vector>

#include "engine/Math/crvVec.h"
#include "engine/Scene/Nodes.h"

namespace kv {
class Archive;
}

namespace crv {

class Item;
class Vertices;

class crvPhysWireNode : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvPhysWireNode";
  static constexpr const char16_t* kShaderName = u"data/shaders/wire_phys.fx";
  // The fixed step, and the shortest remainder of a frame that still gets a step of its own.
  static constexpr float kStep = 0.01f;
  static constexpr float kShortestStep = 0.001f;
  // A mass whose squared speed stays above this after a step keeps the node awake.
  static constexpr float kRestSpeedSquared = 0.001f;
  // Two vertices a mass with 16-bit triangle corners.
  static constexpr int64_t kMaxMasses = 32768;

  // One simulated point.
  struct MassInfo_t {
    static constexpr const char* kTypeName = "struct crv::crvPhysWireNode::MassInfo_t";
    void serialize(kv::Archive& ar);
    crvVec3 position;
    crvVec3 velocity;
  };
  // One simulated wire: masses firstMass .. firstMass + massCount - 1, the first one pinned.
  struct WireInfo_t {
    static constexpr const char* kTypeName = "struct crv::crvPhysWireNode::WireInfo_t";
    void serialize(kv::Archive& ar);
    float width = 0.0f;
    int32_t firstMass = 0;
    int32_t massCount = 0;
    // Neighbours closer than this do not pull each other.
    float restLength = 0.0f;
    // The owner's node function the first mass is pinned to (FN_FIRE0 + k).
    int32_t code = 0;
  };
  // A node's whole state, as saves and map data carry it.
  struct PhysWireData_t {
    static constexpr const char* kTypeName = "struct crv::crvPhysWireNode::PhysWireData_t";
    void serialize(kv::Archive& ar);
    bool resting = false;
    std::vector<MassInfo_t> masses;
    std::vector<WireInfo_t> wires;
  };

  // The simulation's copies of the console variables WireGravity, WireTension, WireDamping,
  // WireFriction and WireRestFriction (their defaults until the first refresh).
  struct Constants {
    float gravity = -20.0f;
    float tension = 1000.0f;
    float damping = 0.95f;
    float friction = 0.5f;
    float restFriction = 2.0f;
  };
  // The copies every node reads, process-wide (the display's one simulation).
  static const Constants& constants();
  // Copies the console variables (the wire factory's update, once a frame).
  static void refreshConstants();
  // Sets the copies directly (tests).
  static void setConstants(const Constants& values);

  // No owner, no wires (creation by name; a load fills it).
  crvPhysWireNode();
  explicit crvPhysWireNode(Item* owner);

  // Shader, parameter set, geometry and the node's insertion into the scene. False, with one
  // engine-log record, without the shader or a scene manager.
  bool init();
  // A wire whose masses start at rest at the first vertex of each of `count` points of `source`
  // (two vertices a point, as a wire node's position set holds them), in order when forward,
  // else reversed so that the first mass is always the pinned end. Wakes the node.
  void appendWire(const crvVec3* source, int32_t count, bool forward, float restLength, float width, int32_t code);
  // The whole state from a record, then geometry and placement. A record that fails check is
  // refused (logged) and the node keeps what it had: false.
  bool setData(const PhysWireData_t& data);
  PhysWireData_t getData() const;
  // Sizes and writes the vertex set from the masses.
  void rebuildGeometry();
  // The bounding cube of the longest wire and the mean of the pinned masses as the node's place
  // (the origin without wires).
  void updatePlacement();
  // Moves every wire's pinned mass to the owner's node of its code (a wire whose node is missing
  // keeps its mass) and wakes the node.
  void repin();
  // Steps of kStep over `elapsed`, then one of the remainder when it is at least kShortestStep.
  // The base update is not called: the node has no animator.
  void update(float time, float elapsed, SceneManager* manager) override;
  // One step of length h: forces, ground and motion. Nothing while resting or empty.
  void step(float h, SceneManager* manager);
  void serialize(kv::Archive& ar) override;
  // After a load: the geometry built again when it did not come back with the node, the vertex
  // data and placement rewritten from the masses either way (the vertex set does not save them).
  bool restoreGeometry();

  // True when the record can be simulated and drawn: every wire's massCount at least 1, its
  // masses inside `masses`, the ranges following one another without overlap or gap, at most
  // kMaxMasses masses, finite numbers. `operation` names the caller in the log record.
  static bool check(const PhysWireData_t& data, const char* operation);

  Item* owner() const { return m_owner; }
  void setOwner(Item* owner) { m_owner = owner; }
  bool resting() const { return m_resting; }
  const std::vector<MassInfo_t>& masses() const { return m_masses; }
  const std::vector<WireInfo_t>& wires() const { return m_wires; }
  Vertices* vertices() const { return m_vertices.get(); }
  // Simulation steps run since construction, with the last step's length (tests).
  int32_t stepCount() const { return m_stepCount; }
  float lastStep() const { return m_lastStep; }

 private:
  // Builds the geometry node around the current vertex set (init and a load).
  bool makeGeometry();
  void forces(const WireInfo_t& wire, float h, SceneManager* manager);
  void motion(const WireInfo_t& wire, float h, crvVec3* positions, crvVec3* normals);

  Pointer<Vertices> m_vertices;
  bool m_resting = false;
  Item* m_owner = nullptr;
  std::vector<MassInfo_t> m_masses;
  std::vector<WireInfo_t> m_wires;
  int32_t m_stepCount = 0;   // display-only, not saved
  float m_lastStep = 0.0f;   // display-only, not saved
};

}  // namespace crv
