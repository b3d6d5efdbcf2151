#pragma once
// crv::GeometryDamaged: a geometry node that shows damage. It has a vitality and a list of mesh
// states (other geometry nodes, from the intact look at index 0 to the most damaged, each valid
// down to a vitality threshold); hits lower the vitality, may tilt, turn and shift a main scene
// node, pass the damage on to registered child geometries, and the node then draws the bodies of
// the state that matches its vitality (none at vitality 0).
// Rules: main thread; reference counted. The state count (above 0) is fixed at construction. The
// bodies it draws belong to the state nodes. The main node is not retained: it is the node the
// geometry hangs under, which outlives it. The cosmetic draws (shift, tilt) come from the
// engine's cosmetic source (engine/Core/CosmeticRandom.h).
#include <cstdint>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class GeometryDamaged : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryDamaged";

  // `zones` mesh states, each without a node and with threshold 0.
  explicit GeometryDamaged(int32_t zones);
  // No mesh states: what a load creates before it reads them.
  GeometryDamaged() : GeometryDamaged(0) {}
  // Saved (GeometryDamaged_archive.cpp): the crv::GeometryNode part, the mesh states, the linked
  // zones, the current vitality, the damage value, the zone parameters and the impact-axis flag.
  void serialize(kv::Archive& ar) override;
  int32_t zoneCount() const { return static_cast<int32_t>(m_states.size()); }

  struct State {
    static constexpr const char* kTypeName = "struct crv::GeometryDamaged::r_MeshState";
    // Archived: the mesh, then the vitality at which it applies.
    void serialize(kv::Archive& ar);
    Pointer<GeometryNode> geometry;
    float threshold = 0.0f;
  };
  // State `index` shows the node from the vitality maxVitality × fraction down (a fraction of 0
  // means 1 - index / count); state 0's bodies become this node's at once. An index outside the
  // list changes nothing.
  void setGeometryNodeState(float index, GeometryNode* geometry, float fraction);
  const std::vector<State>& states() const { return m_states; }
  // Scales every threshold to the new full vitality (spread evenly while none was given) and
  // makes it the full and the current vitality.
  void setZoneVitality(float vitality);
  float zoneVitality() const { return m_vitality; }
  float maxVitality() const { return m_maxVitality; }
  // The node hits move; its current local rotation and position are kept for reset.
  void setZoneMainNode(Node1* node);
  Node1* zoneMainNode() const { return m_mainNode; }
  // The tilt axis (x, y, z; a zero axis tilts about the impact's horizontal normal) and the angle
  // range in degrees.
  void setZoneRotations(float x, float y, float z, float minAngle, float maxAngle);
  // axis x, y, z, minimum angle, maximum angle.
  const float* zoneRotations() const { return m_rotations; }
  void setZoneShift(float shift) { m_shift = shift; }
  float zoneShift() const { return m_shift; }
  // The child shares this geometry's damage; itself or a repeat is not added.
  void registerChildGeometry(GeometryDamaged* child);
  const std::vector<Pointer<GeometryDamaged>>& children() const { return m_children; }

  // Damage at a world point within `radius` (0 resets): the nearer the world sphere's centre,
  // the more of `amount` it takes; the main node shifts and tilts away from the point.
  virtual void applyDamage(const crvVec3& point, float radius, float amount);
  // Switches to the mesh state that matches the vitality (after hits); none at vitality 0.
  void updateState();
  // The bodies of state `index` become this node's (none for an index outside the list).
  void switchToState(int32_t index);
  // The main node's kept pose, the full vitality and state 0 again.
  void reset();
  // The vitality falls to at most maxVitality × fraction (0 for a fraction at or below 0), and
  // each child follows.
  void propagate(float fraction);

  // Releases the children and the bodies it shows (the state nodes keep theirs).
  void dispose() override;
  // The node's and every state node's flags.
  void setGeomNode_Flag(uint32_t flags) override;
  // The replacements reach the bodies through their state nodes.
  void replaceShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement) override;
  void replaceShader(Shader* old, Shader* replacement) override;

 private:
  // A draw from the cosmetic source, from a to b.
  static float RandomBetween(float a, float b);
  void showBodiesOf(const GeometryNode& node);

  std::vector<State> m_states;
  std::vector<Pointer<GeometryDamaged>> m_children;
  float m_vitality = 1.0f;
  Node1* m_mainNode = nullptr;
  float m_rotations[5] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  float m_shift = 0.0f;
  float m_maxVitality = 0.0f;
  crvMat34 m_savedPose;  // the main node's local rotation and position
  bool m_useImpactAxis = false;
  bool m_propagating = false;  // a child registered back does not recurse
};

}  // namespace crv
