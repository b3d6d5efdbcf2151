// The saved forms of the procedural animation instances: the instance part every class begins
// with, then each class's own fields. The tilt and shift instances add their rest pose and
// amplitude to the form of their base.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Scene/AnimationInstances.h"
#include "engine/Scene/Nodes.h"

namespace crv {

void AnimationInstance1::serialize(kv::Archive& ar) {
  archive::value(ar, m_reserved);
  uint32_t kind = static_cast<uint32_t>(m_kind);
  archive::value(ar, kind);
  archive::value(ar, m_tag);
  archive::enumMember(ar, m_orientType);
  r_TimingDesc timing;
  timing.values[0] = m_elapsed;
  timing.values[1] = m_currentTime;
  timing.values[2] = m_rate;
  archive::embedded(ar, timing);
  archive::value(ar, m_beginTime);
  archive::value(ar, m_endTime);
  if (!ar.IsLoading()) return;
  // Whatever was read before a fault stays, as for every other member.
  m_kind = static_cast<int32_t>(kind);
  m_elapsed = timing.values[0];
  m_currentTime = timing.values[1];
  m_rate = timing.values[2];
}

void RotateAnimationInstance::serialize(kv::Archive& ar) {
  archive::baseClass<AnimationInstance1>(ar, *this);
  archive::reference(ar, m_node);
  archive::value(ar, m_value);
  archive::embedded(ar, m_axis);
  archive::embedded(ar, m_result);
  archive::value(ar, m_turnMode);
  float currentRotation = 0.0f;
  archive::value(ar, currentRotation);
}

void TranslateAnimationInstance::serialize(kv::Archive& ar) {
  archive::baseClass<AnimationInstance1>(ar, *this);
  archive::embedded(ar, m_result);
  archive::reference(ar, m_node);
  archive::embedded(ar, m_target);
}

void TiltAnimationInstance::serialize(kv::Archive& ar) {
  archive::baseClass<RotateAnimationInstance>(ar, *this);
  archive::embedded(ar, m_rest);
  archive::value(ar, m_amplitude);
}

void ShiftAnimationInstance::serialize(kv::Archive& ar) {
  archive::baseClass<TranslateAnimationInstance>(ar, *this);
  archive::embedded(ar, m_rest);
  archive::value(ar, m_amplitude);
}

}  // namespace crv
