/*
 * Turns ten wireframe points about a fixed centre through an endless chain of random orientations.
 * The constructor draws the offsets and four key orientations. The first Process call creates the
 * wireframe; later calls add the frame time, shift the keys when a leg runs out, and turn the
 * offsets by what Squad returns. Squad needs a neighbour on both sides of the leg, so the keys
 * move on together.
 */
#include "dsp/Console/WireTestCommand.h"

#include <cmath>

#include "dsp/Commands/DisplayRandom.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/crvWireframe.h"
#include "engine/Scene/CameraRotation.h"

namespace dsp::console {
namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kPointSize = 2.0f;
constexpr uint32_t kPointColour = 0xFFFFFFFFu;

float Dot(const crvQuat& a, const crvQuat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
crvQuat Scaled(const crvQuat& q, float k) { return {q.x * k, q.y * k, q.z * k, q.w * k}; }
crvQuat Sum(const crvQuat& a, const crvQuat& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
// This is the inverse rotation only for a unit quaternion; Inner relies on that.
crvQuat Conjugate(const crvQuat& q) { return {-q.x, -q.y, -q.z, q.w}; }
crvQuat Normalised(const crvQuat& q) {
  const float length = std::sqrt(Dot(q, q));
  return length > 0.0f ? Scaled(q, 1.0f / length) : crvQuat{};
}

// The logarithm of a unit quaternion: (axis x half angle, 0).
crvQuat Log(const crvQuat& q) {
  // Rounding can leave w just outside [-1, 1], where acos gives NaN.
  const float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
  const float half = std::acos(w);
  const float s = std::sin(half);
  if (std::fabs(s) < 1e-6f) return {q.x, q.y, q.z, 0.0f};
  const float k = half / s;
  return {q.x * k, q.y * k, q.z * k, 0.0f};
}

// The exponential of a pure quaternion (v, 0).
crvQuat Exp(const crvQuat& v) {
  const float half = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Avoids 0 / 0 when there is no rotation; for tiny angles the normalised (v, 1) is close enough.
  if (half < 1e-6f) return Normalised({v.x, v.y, v.z, 1.0f});
  const float k = std::sin(half) / half;
  return {v.x * k, v.y * k, v.z * k, std::cos(half)};
}

// The spherical blend of a and b by t along the shorter arc.
crvQuat Slerp(const crvQuat& a, crvQuat b, float t) {
  float c = Dot(a, b);
  // b and -b are the same rotation; a negative dot product means the longer arc, so b is flipped.
  if (c < 0.0f) {
    b = Scaled(b, -1.0f);
    c = -c;
  }
  // Here the angle is below about 0.032 and its sine too small to divide by safely, so a
  // normalised linear blend stands in.
  if (c > 0.9995f) return Normalised(Sum(Scaled(a, 1.0f - t), Scaled(b, t)));
  const float angle = std::acos(c);
  const float s = std::sin(angle);
  return Sum(Scaled(a, std::sin((1.0f - t) * angle) / s), Scaled(b, std::sin(t * angle) / s));
}

// The inner control point of `q` between its neighbours.
crvQuat Inner(const crvQuat& before, const crvQuat& q, const crvQuat& after) {
  const crvQuat inverse = Conjugate(q);
  const crvQuat toAfter = Log(crv::Multiply(inverse, after));
  const crvQuat toBefore = Log(crv::Multiply(inverse, before));
  return Normalised(crv::Multiply(q, Exp(Scaled(Sum(toAfter, toBefore), -0.25f))));
}

// The neighbour's sign that keeps it on the near side of q.
crvQuat Near(const crvQuat& q, const crvQuat& neighbour) { return Dot(q, neighbour) < 0.0f ? Scaled(neighbour, -1.0f) : neighbour; }

float RandomAngle() { return static_cast<float>(DisplayRandom15()) * kTwoPi / 32767.0f; }

float RandomUnitShare() { return static_cast<float>(DisplayRandom15()) / 32767.0f; }

crvVec3 RandomDirection() {
  const float a = RandomAngle();
  const float b = RandomAngle();
  return {std::cos(a), std::sin(a) * std::cos(b), std::sin(a) * std::sin(b)};
}

crvQuat RandomOrientation() {
  const crvVec3 axis = RandomDirection();
  return crv::RotationAbout(axis, RandomAngle());
}

}  // namespace

// Signs are aligned in a chain, q3 against the already aligned q2. The weight 2t(1 - t) is 0 at
// both ends and 0.5 at t = 0.5, so the inner points bend the path without moving its ends. At t =
// 1 the result may be -q2, the same rotation.
crvQuat Squad(const crvQuat& q0, const crvQuat& q1, const crvQuat& q2, const crvQuat& q3, float t) {
  const crvQuat before = Near(q1, q0);
  const crvQuat to = Near(q1, q2);
  const crvQuat after = Near(to, q3);
  const crvQuat a = Inner(before, q1, to);
  const crvQuat b = Inner(q1, to, after);
  return Normalised(Slerp(Slerp(q1, to, t), Slerp(a, b, t), 2.0f * t * (1.0f - t)));
}

WireTestCommand::WireTestCommand() {
  for (crvVec3& offset : m_offsets) offset = RandomDirection() * (10.0f + 10.0f * RandomUnitShare());
  // It starts at rest, turning toward the first random orientation.
  m_keys = {crvQuat{}, crvQuat{}, RandomOrientation(), RandomOrientation()};
  // At least 1, so Process never divides by zero and its catch-up loop ends.
  m_legSeconds = 1.0f + RandomUnitShare();
}

WireTestCommand::~WireTestCommand() {
  if (m_wireframe != nullptr) m_wireframe->release();
}

bool WireTestCommand::Process(CmdDispatcherBase* /*dispatcher*/) {
  if (m_wireframe == nullptr) {
    m_wireframe = corvidEngCreateWireframe();
    if (m_wireframe == nullptr) return true;
    // Paired with the release in the destructor.
    m_wireframe->retain();
    for (const crvVec3& offset : m_offsets) m_wireframe->addPoint(kCentre + offset, kPointSize, kPointColour);
  } else {
    m_elapsed += corvidEngGetFrameTime();
    // A long frame may span several legs, and the remainder carries over: 2.5 s elapsed on a 1.2 s
    // leg leaves 1.3 s for the next.
    while (m_elapsed >= m_legSeconds) {
      m_elapsed -= m_legSeconds;
      m_keys = {m_keys[1], m_keys[2], m_keys[3], RandomOrientation()};
      m_legSeconds = 1.0f + RandomUnitShare();
    }
  }
  m_orientation = Squad(m_keys[0], m_keys[1], m_keys[2], m_keys[3], m_elapsed / m_legSeconds);
  // Turns the original offsets, not the last positions, so rounding errors don't build up.
  for (int32_t i = 0; i < kPoints; ++i)
    m_wireframe->setPoint(i, kCentre + crv::Rotate(m_orientation, m_offsets[static_cast<size_t>(i)]), kPointSize, kPointColour);
  return false;
}

}  // namespace dsp::console
