// The rotating instances: spin, turn and tilt.
#include <algorithm>
#include <cmath>

#include "engine/Scene/AnimationInstances.h"
#include "engine/Scene/Nodes.h"

namespace crv {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kTwoPi = 6.2831855f;

// The rotation part of the inverse of the parent's world transform (identity when singular).
crvMat33 InverseParentRotation(Node1& node) {
  return RotationOf(inverse(node.parent()->getWorldTransformation()));
}

// One step of a turn of M's forward axis about its up axis toward heading h: false when there is
// nothing to turn or the step reached the heading (M is then aligned with it).
bool TurnStep(crvMat34& m, float heading, float elapsed, float remaining) {
  const crvVec3 up = m.y;
  const float h = heading * kDegreesToRadians;
  crvVec3 target{std::sin(h), 0.0f, std::cos(h)};
  // Along y onto the plane through the origin across the up axis.
  if (up.y != 0.0f) target.y = -(up.x * target.x + up.z * target.z) / up.y;
  const float length = std::sqrt(target.dot(target));
  if (length != 0.0f) target = target * (1.0f / length);
  float c = target.dot(m.z);
  if (c < -1.0f) c = -1.0f;
  if (c >= 1.0f || remaining <= 0.0f) return false;
  const float phi = c <= -1.0f ? 180.0f : std::acos(c) * kRadiansToDegrees;
  const crvVec3 axis = target.x * m.z.z - target.z * m.z.x < 0.0f ? up * -1.0f : up;
  const float step = phi / remaining * elapsed;
  if (step <= phi) {
    SetRotation(m, Multiply(AxisAngleRotation(axis, step * kDegreesToRadians), RotationOf(m)));
    return true;
  }
  m.z = target;
  m.x = up.cross(target);
  return false;
}

}  // namespace

RotateAnimationInstance::RotateAnimationInstance() {
  m_tag = 4;
  m_kind = kAnimationKindRotatingInstance;
}

void RotateAnimationInstance::InitializeAnimation(Node1* node, const AnimationInstanceParams& params, float time) {
  if (!acceptsBegin(params) || (params.turnMode && !hasValidSpan(params))) return;
  m_node = node;
  m_value = params.value;
  m_axis = {params.x, params.y, params.z};
  m_turnMode = params.turnMode;
  m_kind = kAnimationKindRotatingInstance;
  if (!params.turnMode) {
    // A spin runs on the clock its animator started.
    AnimationInstance1::InitializeAnimation(node, params, time);
    return;
  }
  takeTimes(params, time);
}

const crvMat34* RotateAnimationInstance::getRotatingTransformation(float time) {
  if (m_node == nullptr) return nullptr;
  return m_turnMode ? turn(time) : spin(time);
}

const crvMat34* RotateAnimationInstance::spin(float time) {
  // The node's own orientation is replaced, not combined.
  const float angle = (time - m_currentTime) * m_value * kDegreesToRadians;
  SetRotation(m_result, AxisAngleRotation(m_axis, angle));
  m_result.translation = m_node->localTransform().translation;
  ApplyOrientType(&m_result);
  return &m_result;
}

const crvMat34* RotateAnimationInstance::turn(float time) {
  const bool hasParent = m_node->parent() != nullptr;
  m_result = m_node->getWorldTransformation();
  if (time < m_beginTime) {
    m_currentTime = m_beginTime;
    if (hasParent) m_result = m_node->localTransform();
    return &m_result;
  }
  if (m_endTime > m_currentTime) {
    time = std::min(time, m_endTime);
    if (TurnStep(m_result, m_value, time - m_currentTime, m_endTime - m_currentTime)) {
      if (hasParent) SetRotation(m_result, Multiply(InverseParentRotation(*m_node), RotationOf(m_result)));
      m_currentTime = time;
      return &m_result;
    }
    m_currentTime = m_endTime;
  }
  // Finished: a child keeps its local pose; a root keeps the world pose the step left.
  if (hasParent) m_result = m_node->localTransform();
  return &m_result;
}

void TiltAnimationInstance::InitializeAnimation(Node1* node, const AnimationInstanceParams& params, float time) {
  if (m_node == nullptr && node != nullptr) m_rest = node->localTransform();
  RotateAnimationInstance::InitializeAnimation(node, params, time);
  m_amplitude = params.value;
  // An axis given in world space turns in the parent's space.
  if (m_node != nullptr && m_node->parent() != nullptr) m_axis = InverseParentRotation(*m_node).rotate(m_axis);
}

const crvMat34* TiltAnimationInstance::getRotatingTransformation(float time) {
  if (m_node == nullptr) return nullptr;
  if (time < m_beginTime) {
    // The rest pose follows the node until the tilt begins.
    m_currentTime = m_beginTime;
    m_result = m_node->localTransform();
    m_rest = m_result;
    return &m_result;
  }
  const float duration = m_endTime - m_beginTime;
  if (m_endTime <= m_currentTime || !(duration > 0.0f)) {
    m_result = m_rest;
    return &m_result;
  }
  time = std::min(time, m_endTime);
  const float p = (m_endTime - m_currentTime) / duration;
  m_currentTime = time;
  const float angle = m_amplitude * p * std::sin(kTwoPi * p);
  SetRotation(m_result, Multiply(RotationOf(m_rest), AxisAngleRotation(m_axis, angle)));
  m_result.translation = m_node->localTransform().translation;
  return &m_result;
}

}  // namespace crv
