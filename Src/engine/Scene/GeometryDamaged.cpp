/*
 * Turns hits into lost vitality and picks the geometry to draw from what is left. setZoneVitality
 * and setGeometryNodeState lay out the thresholds, applyDamage lowers the vitality and moves the
 * main node, and updateState then finds the matching state and takes over its bodies. A hit
 * therefore changes the drawn mesh only once updateState runs, while a radius of 0 restores pose,
 * vitality and mesh at once through reset. While the full vitality is 0, hits neither move the
 * main node nor propagate, and updateState does nothing.
 */
#include "engine/Scene/GeometryDamaged.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/LogOutput.h"

namespace crv {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// The rotation of `degrees` about a unit axis.
crvMat34 AxisRotation(const crvVec3& axis, float degrees) {
  // A rotation quaternion holds half the angle: 90 degrees gives a sine and cosine of 45, both
  // about 0.707.
  const float half = 0.5f * degrees * kDegreesToRadians;
  const float s = std::sin(half);
  return fromQuaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half), crvVec3{});
}

float LengthSquared(const crvVec3& v) { return v.dot(v); }

}  // namespace

// A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
GeometryDamaged::GeometryDamaged(int32_t zones) : m_states(static_cast<size_t>(std::max(zones, 0))) {
  setType(CRV_GEOMETRY_DAMAGED);
}

float GeometryDamaged::RandomBetween(float a, float b) {
  return a + (b - a) * static_cast<float>(CosmeticRandom()) / static_cast<float>(CosmeticRandomSource::kMax);
}

void GeometryDamaged::setGeometryNodeState(float index, GeometryNode* geometry, float fraction) {
  if (m_states.empty()) {
    crvLogOutput(u"MeshStates.size()&& L\"No mesh States\"");
    return;
  }
  // Written as a negated range test so that a NaN index is refused too; a fractional index such as
  // 2.7 is cut to 2 below.
  if (!(index >= 0.0f && index < static_cast<float>(m_states.size()))) return;
  const size_t i = static_cast<size_t>(index);
  // With four states and a full vitality of 100, fractions of 0 give the thresholds 100, 75, 50
  // and 25.
  if (fraction == 0.0f) fraction = 1.0f - static_cast<float>(i) / static_cast<float>(m_states.size());
  m_states[i].geometry = geometry;
  m_states[i].threshold = m_maxVitality * fraction;
  if (i == 0 && geometry != nullptr) {
    showBodiesOf(*geometry);
    setNumberOfTransformations(static_cast<int32_t>(geometry->boneCount()));
  }
}

void GeometryDamaged::setZoneVitality(float vitality) {
  const float count = static_cast<float>(m_states.size());
  for (size_t i = 0; i < m_states.size(); ++i) {
    float& threshold = m_states[i].threshold;
    // Divides by the old full vitality, so m_maxVitality may change only after the loop: a
    // threshold of 75 out of 100 becomes 150 when the new value is 200.
    threshold = m_maxVitality != 0.0f ? vitality * (threshold / m_maxVitality)
                                      : vitality * (1.0f - static_cast<float>(i) / count);
  }
  m_maxVitality = vitality;
  m_vitality = vitality;
}

void GeometryDamaged::setZoneMainNode(Node1* node) {
  m_mainNode = node;
  if (node != nullptr) m_savedPose = node->localTransform();
}

void GeometryDamaged::setZoneRotations(float x, float y, float z, float minAngle, float maxAngle) {
  m_rotations[0] = x;
  m_rotations[1] = y;
  m_rotations[2] = z;
  m_rotations[3] = minAngle;
  m_rotations[4] = maxAngle;
  // An axis whose squared length is below the smallest normal float counts as zero.
  m_useImpactAxis = x * x + y * y + z * z < std::numeric_limits<float>::min();
}

void GeometryDamaged::registerChildGeometry(GeometryDamaged* child) {
  if (child == nullptr || child == this) return;
  const auto held = [child](const Pointer<GeometryDamaged>& entry) { return entry.get() == child; };
  if (std::any_of(m_children.begin(), m_children.end(), held)) return;
  m_children.emplace_back(child);
}

void GeometryDamaged::applyDamage(const crvVec3& point, float radius, float amount) {
  if (radius == 0.0f) {
    reset();
    return;
  }
  const crvVec3 away = worldVolume().centre - point;
  const float distanceSquared = LengthSquared(away);
  // The falloff uses squared distances: 5 away with a radius of 10 gives 1 - 25 / 100 = 0.75, so
  // an amount of 40 costs 30. At the radius or beyond, nothing happens.
  const float f = 1.0f - distanceSquared / (radius * radius);
  if (!(f > 0.0f)) return;
  const float impact = f * amount;
  const float distance = std::sqrt(distanceSquared);
  const crvVec3 push = distance > 0.0f ? away * (impact / distance) : crvVec3{};

  if (m_mainNode != nullptr && m_maxVitality != 0.0f) {
    crvMat34 rotation = m_mainNode->getWorldTransformation();
    rotation.translation = {};
    // The push is turned into the main node's own axes; the translation was cleared because a
    // direction must not be moved.
    const crvVec3 local = inverse(rotation).transform(push);
    crvMat34 pose = m_mainNode->localTransform();
    if (m_shift != 0.0f) {
      pose.translation.x += RandomBetween(0.0f, m_shift) / m_maxVitality * local.x;
      pose.translation.z += RandomBetween(0.0f, m_shift) / m_maxVitality * local.z;
    }
    const float minAngle = m_rotations[3];
    const float maxAngle = m_rotations[4];
    if (minAngle != maxAngle) {
      crvVec3 axis{m_rotations[0], m_rotations[1], m_rotations[2]};
      // This cross product is (-z, 0, x) of the local push: a horizontal axis at right angles to
      // it. A purely vertical push gives a zero axis, which the length test below skips.
      if (m_useImpactAxis) axis = local.cross(crvVec3{0.0f, 1.0f, 0.0f});
      const float axisLength = std::sqrt(LengthSquared(axis));
      const float angle = RandomBetween(minAngle, maxAngle);
      if (axisLength > 0.0f) {
        const crvMat34 tilt = AxisRotation(axis * (1.0f / axisLength), angle);
        const crvVec3 position = pose.translation;
        pose = compose(pose, tilt);
        // Only the orientation may change here, so the position from before the composition is put
        // back.
        pose.translation = position;
      }
    }
    m_mainNode->setLocalTransform(pose);
  }

  m_vitality -= impact;
  if (m_maxVitality != 0.0f) propagate(m_vitality / m_maxVitality);
}

void GeometryDamaged::propagate(float fraction) {
  if (m_maxVitality == 0.0f || m_vitality == 0.0f || m_propagating) return;
  m_vitality = fraction > 0.0f ? std::min(m_vitality, m_maxVitality * fraction) : 0.0f;
  // Two zones registered with each other would call back and forth without end; the flag makes the
  // second entry return.
  m_propagating = true;
  for (const Pointer<GeometryDamaged>& child : m_children) {
    if (child->m_maxVitality != 0.0f) child->propagate(child->m_vitality / child->m_maxVitality);
  }
  m_propagating = false;
}

void GeometryDamaged::updateState() {
  if (m_maxVitality == 0.0f) return;
  if (m_vitality <= 0.0f) {
    switchToState(-1);
    return;
  }
  // Searches from the most damaged state up, so the lowest threshold still at or above the
  // vitality wins. With 100, 75, 50 and 25, a vitality of 60 fails 25 and 50 and shows state 1.
  for (size_t i = m_states.size(); i-- > 0;) {
    if (m_states[i].threshold >= m_vitality) {
      switchToState(static_cast<int32_t>(i));
      return;
    }
  }
}

void GeometryDamaged::switchToState(int32_t index) {
  const bool inside = index >= 0 && static_cast<size_t>(index) < m_states.size();
  if (inside && m_states[index].geometry) {
    showBodiesOf(*m_states[index].geometry);
  } else {
    GeometryNode::removeAllBodies();
  }
}

void GeometryDamaged::showBodiesOf(const GeometryNode& node) {
  GeometryNode::removeAllBodies();
  for (size_t k = 0; k < node.bodies().size(); ++k) {
    addBody(node.bodies()[k].get(), std::sqrt(node.getLodDistance(k)));
  }
}

// Child zones are not touched; they keep their own vitality and pose.
void GeometryDamaged::reset() {
  if (m_mainNode != nullptr) m_mainNode->setLocalTransform(m_savedPose);
  m_vitality = m_maxVitality;
  switchToState(0);
}

void GeometryDamaged::dispose() {
  m_children.clear();
  GeometryNode::dispose();
}

void GeometryDamaged::setGeomNode_Flag(uint32_t flags) {
  GeometryNode::setGeomNode_Flag(flags);
  for (const State& state : m_states) {
    // A state may hold this very node, and calling it again would recurse without end.
    if (state.geometry && state.geometry.get() != this) state.geometry->setGeomNode_Flag(flags);
  }
}

void GeometryDamaged::replaceShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement) {
  for (const State& state : m_states) {
    if (state.geometry && state.geometry.get() != this) state.geometry->replaceShaderParametersSet(old, replacement);
  }
}

void GeometryDamaged::replaceShader(Shader* old, Shader* replacement) {
  for (const State& state : m_states) {
    if (state.geometry && state.geometry.get() != this) state.geometry->replaceShader(old, replacement);
  }
}

}  // namespace crv
