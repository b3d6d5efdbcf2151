// The translating instances: slide to a point and recoil.
#include <algorithm>
#include <cmath>

#include "engine/Scene/AnimationInstances.h"
#include "engine/Scene/Nodes.h"

namespace crv {
namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

TranslateAnimationInstance::TranslateAnimationInstance() {
  m_tag = 4;
  m_kind = kAnimationKindTranslating;
}

void TranslateAnimationInstance::InitializeAnimation(Node1* node, const AnimationInstanceParams& params, float time) {
  if (!acceptsBegin(params) || !hasValidSpan(params)) return;
  m_node = node;
  m_target = {params.x, params.y, params.z};
  takeTimes(params, time);
}

const crvMat34* TranslateAnimationInstance::getTranslatingTransformation(float time) {
  if (m_node == nullptr) return nullptr;
  m_result = m_node->localTransform();
  if (time < m_beginTime) {
    m_currentTime = m_beginTime;
    return &m_result;
  }
  if (m_endTime <= m_currentTime) return &m_result;
  time = std::min(time, m_endTime);
  const float d = time - m_currentTime;
  if (d <= 0.0f) return &m_result;
  // From wherever the node stands now, so that it arrives exactly at endTime.
  const crvVec3 from = m_result.translation;
  m_result.translation = from + (m_target - from) * (d / (m_endTime - m_currentTime));
  ApplyOrientType(&m_result);
  m_currentTime = time;
  return &m_result;
}

void ShiftAnimationInstance::InitializeAnimation(Node1* node, const AnimationInstanceParams& params, float time) {
  if (m_node == nullptr && node != nullptr) m_rest = node->localTransform();
  TranslateAnimationInstance::InitializeAnimation(node, params, time);
  m_amplitude = params.value;
}

const crvMat34* ShiftAnimationInstance::getTranslatingTransformation(float time) {
  if (m_node == nullptr) return nullptr;
  m_result = m_node->localTransform();
  if (time < m_beginTime) {
    // The rest pose follows the node until the recoil begins.
    m_currentTime = m_beginTime;
    m_rest = m_result;
    return &m_result;
  }
  if (m_endTime <= m_currentTime) {
    m_result.translation = m_rest.translation;
    return &m_result;
  }
  time = std::min(time, m_endTime);
  // Progress at the previous update, kept within 0..1 (a clock started before beginTime would
  // otherwise take a root of a negative number).
  const float progress = std::clamp((m_currentTime - m_beginTime) / (m_endTime - m_beginTime), 0.0f, 1.0f);
  const float k = std::sin(kPi * std::sqrt(progress)) * m_amplitude;
  m_currentTime = time;
  m_result.translation = m_rest.translation - m_rest.z * k;
  return &m_result;
}

}  // namespace crv
