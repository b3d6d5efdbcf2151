#include "ui/Camera/FancyBuzzingAlgorithms.h"

#include <cmath>

#include "app/Camera/CameraTrajectory.h"
#include "app/Camera/FancyBuzzingFactory.h"
#include "engine/Facade/corvidEng.h"

namespace app {

namespace {

constexpr float kHalfPi = 1.5707964f;

crvVec3 Normalised(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return length > 0.0f ? v * (1.0f / length) : v;
}

}  // namespace

void FancyBuzzingCommon::ApplyCameraTransform(const crvMat34& m) {
  crvMat34 out = m;
  const crvVec3 right = Normalised(m.y.cross(m.z));
  out.y = Normalised(m.z.cross(right));
  out.x = right;
  out.z = Normalised(m.z);
  corvidEngSetCameraTransformation(out);
}

void FancyBuzzingCommon::Begin(const FancyManeuver& maneuver, const FancyEventOccurrence& target) {
  m_maneuver = maneuver;
  m_target = target;
  corvidEngGetCameraLocalTransformation(m_startTransform);
  m_fStartTime = GetTime();
  m_fLastUpdateTime = m_fStartTime;
}

void FancyBuzzingOff::Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) {
  Begin(maneuver, target);
}

void FancyBuzzingOff::Update() { ApplyCameraTransform(m_startTransform); }

void FancyBuzzingHorizontal::Start(const FancyManeuver& maneuver, const FancyEventOccurrence& target) {
  Begin(maneuver, target);
  const crvVec3& f = m_startTransform.z;
  m_levelled = m_startTransform;
  m_levelled.x = Normalised(crvVec3{f.z, 0.0f, -f.x});
  m_levelled.y = f.cross(m_levelled.x);
  const float turn = 1.0f - m_levelled.x.dot(m_startTransform.x);
  // A speed of 0 (or below) levels at once rather than never.
  m_fDuration = maneuver.mainSpeed > 0.0f ? std::max(0.0f, turn) / maneuver.mainSpeed * kHalfPi : 0.0f;
}

void FancyBuzzingHorizontal::Update() {
  const float now = GetTime();
  crvMat34 pose = m_levelled;
  if (m_fDuration > 0.0f) BlendTransforms((now - m_fStartTime) / m_fDuration, m_startTransform, pose);
  ApplyCameraTransform(pose);
  m_fLastUpdateTime = now;
}

std::unique_ptr<FancyBuzzing> MakeFancyBuzzing(int32_t algType) {
  if (algType == FancyManeuver::kHorizontal) return FancyBuzzingHorizontal::Make();
  return FancyBuzzingOff::Make();
}

void RegisterFancyBuzzingAlgorithms() {
  FancyBuzzingFactory::Register(FancyBuzzingOff::kType, &FancyBuzzingOff::Make);
  FancyBuzzingFactory::Register(FancyBuzzingHorizontal::kType, &FancyBuzzingHorizontal::Make);
}

}  // namespace app
