#pragma once
// crv::GeometryDamaged: a geometry node that shows damage: geometry per damage state, a
// vitality, a main node, rotations and a shift, and child damaged geometry that follows it. It
// keeps what scripts give it, as given, until the scene graph's damage fills it in place.
// Rules: main thread; reference counted. The zone count (above 0) is fixed at construction.
#include <cstdint>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class GeometryDamaged : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryDamaged";

  explicit GeometryDamaged(int32_t zones) : m_zoneCount(zones) { setType(CRV_GEOMETRY_DAMAGED); }
  int32_t zoneCount() const { return m_zoneCount; }

  struct State {
    float damage = 0.0f;
    Pointer<GeometryNode> geometry;
    float threshold = 0.0f;
  };
  void setGeometryNodeState(float damage, GeometryNode* geometry, float threshold) {
    m_states.push_back({damage, Pointer<GeometryNode>(geometry), threshold});
  }
  const std::vector<State>& states() const { return m_states; }
  void setZoneVitality(float vitality) { m_vitality = vitality; }
  float zoneVitality() const { return m_vitality; }
  void setZoneMainNode(Node1* node) { m_mainNode = node; }
  Node1* zoneMainNode() const { return m_mainNode.get(); }
  void setZoneRotations(float a, float b, float c, float d, float e) {
    m_rotations[0] = a;
    m_rotations[1] = b;
    m_rotations[2] = c;
    m_rotations[3] = d;
    m_rotations[4] = e;
  }
  const float* zoneRotations() const { return m_rotations; }
  void setZoneShift(float shift) { m_shift = shift; }
  float zoneShift() const { return m_shift; }
  void registerChildGeometry(GeometryDamaged* child) {
    if (child != nullptr && child != this) m_children.emplace_back(child);
  }
  const std::vector<Pointer<GeometryDamaged>>& children() const { return m_children; }

  // Damage at a world point within `radius` (0 resets). Until the damage states are built the
  // hits and state picks are only recorded, newest last.
  struct Hit {
    crvVec3 point;
    float radius = 0.0f;
    float amount = 0.0f;
  };
  virtual void applyDamage(const crvVec3& point, float radius, float amount) {
    m_hits.push_back({point, radius, amount});
  }
  // Picks the mesh state that matches the vitality (after hits).
  void updateState() { ++m_stateUpdates; }
  const std::vector<Hit>& hits() const { return m_hits; }
  int32_t stateUpdates() const { return m_stateUpdates; }

 private:
  int32_t m_zoneCount;
  std::vector<State> m_states;
  float m_vitality = 0.0f;
  Pointer<Node1> m_mainNode;
  float m_rotations[5] = {};
  float m_shift = 0.0f;
  std::vector<Pointer<GeometryDamaged>> m_children;
  std::vector<Hit> m_hits;
  int32_t m_stateUpdates = 0;
};

}  // namespace crv
