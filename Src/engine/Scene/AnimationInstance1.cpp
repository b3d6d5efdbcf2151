/*
 * Holds what the procedural animations share: the time window and clock, ground placement and two
 * rotation helpers. A derived class checks a timed request with hasValidSpan, then hands it to
 * takeTimes. A spin uses the base InitializeAnimation instead, which leaves the clock alone.
 */
#include <cmath>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Scene/ItemOrientation.h"
#include "engine/Scene/AnimationInstances.h"

namespace crv {

// Dividing the half-angle sine by the length normalises the axis in the same step: axis (0, 0, 2)
// with angle pi gives s = 0.5 and the quaternion (0, 0, 1, 0).
crvMat33 AxisAngleRotation(const crvVec3& axis, float angle) {
  const float length = std::sqrt(axis.dot(axis));
  if (length == 0.0f) return {};
  const float s = std::sin(angle * 0.5f) / length;
  const crvMat34 m = fromQuaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f), {});
  return RotationOf(m);
}

// Carries the axes of b through a, so the product applies b first.
crvMat33 Multiply(const crvMat33& a, const crvMat33& b) { return {a.rotate(b.x), a.rotate(b.y), a.rotate(b.z)}; }

const crvMat34* AnimationInstance1::getWorldFrameValue() {
  crvLogOutput(u"getWorldFrameValue - not implemented!");
  return nullptr;
}

void AnimationInstance1::InitializeAnimation(Node1* /*node*/, const AnimationInstanceParams& params, float /*time*/) {
  m_beginTime = params.beginTime;
  m_endTime = params.endTime;
  m_orientType = params.orientType;
}

bool AnimationInstance1::hasValidSpan(const AnimationInstanceParams& params) {
  if (params.endTime - params.beginTime > 0.0f) return true;
  crvLogOutput(u"false&&\"InitializeAnimation endTime < beginTime\"");
  return false;
}

void AnimationInstance1::takeTimes(const AnimationInstanceParams& params, float time) {
  // Read before the new end time overwrites the old one.
  const bool running = m_endTime > m_currentTime;
  m_beginTime = params.beginTime;
  m_endTime = params.endTime;
  m_orientType = params.orientType;
  if (running) {
    // Running at 5 with a request for 6 to 10, the window becomes 5 to 10 and the clock is kept.
    m_beginTime = m_currentTime;
  } else {
    startClock(time);
  }
}

void AnimationInstance1::ApplyOrientType(crvMat34* m) const {
  if (m == nullptr) {
    crvLogOutput(u"false&&\"AnimationInstance1->ApplyOrientType Input ERROR\"");
    return;
  }
  switch (m_orientType) {
    case 0:
      OrthoBasisFromDirection(*m);
      m->translation.y = crv::EngineServices::callHeld<&crv::EngineServices::getPointMapHeight>(
          u"getPointMapHeight(x, z)", m->translation.x, m->translation.z);
      return;
    case 1:
      AlignRotationToGround(*m, m->translation);
      m->translation.y = crv::EngineServices::callHeld<&crv::EngineServices::getPointMapHeight>(
          u"getPointMapHeight(x, z)", m->translation.x, m->translation.z);
      return;
    case 2:
      return;
    default:
      crvLogOutput(u"false&&\"Unknown OrientType\"");
      return;
  }
}

}  // namespace crv
