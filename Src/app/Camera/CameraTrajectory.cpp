/*
 * Turns a list of camera poses into a smooth flight, and blends one camera pose into another. Keys
 * are split into three parallel lists, for position, forward and up; the first query after a key
 * is added builds curve segments through each list. A query turns time into distance along the
 * position curve, finds the segment and the fraction within it, and reads all three lists there.
 * The rotation functions at the end need no trajectory: they convert poses to quaternions and back
 * around a shortest-arc blend.
 */
#include "app/Camera/CameraTrajectory.h"

#include <algorithm>
#include <cmath>

#include "engine/Facade/corvidEng.h"

namespace app {

namespace {

float Length(const crvVec3& v) { return std::sqrt(v.dot(v)); }

// The vector scaled to the length; unchanged when its own length is within kTiny.
crvVec3 ScaledTo(const crvVec3& v, float length) {
  const float own = Length(v);
  return own > CameraTrajectory::kTiny ? v * (length / own) : v;
}

// Normalised when longer than kTiny, else as it is.
crvVec3 NormalisedIfLong(const crvVec3& v) { return ScaledTo(v, 1.0f); }

// Normalised unless zero.
crvVec3 NormalisedUnlessZero(const crvVec3& v) {
  const float own = Length(v);
  return own != 0.0f ? v * (1.0f / own) : v;
}

// v turned about the unit axis by the angle (radians).
crvVec3 Turned(const crvVec3& v, const crvVec3& axis, float c, float s) {
  return v * c + axis.cross(v) * s + axis * (axis.dot(v) * (1.0f - c));
}

}  // namespace

CameraTrajectory::CameraTrajectory(float duration, bool closed, float roll, int32_t mode)
    : AbstractTrajectory(duration), m_fRoll(roll), m_nMode(mode), m_bClosed(closed) {}

CameraTrajectory::CameraTrajectory(float duration, bool closed, float roll, const crvVec3& lookAt)
    : AbstractTrajectory(duration), m_lookAt(lookAt), m_fRoll(roll), m_nMode(kLookAtPoint), m_bClosed(closed) {}

// The key's right row is not stored, since GetTransform rebuilds it from forward and up. One index
// names the same key in all three lists.
void CameraTrajectory::AddKey(const crvMat34& key, bool atFront) {
  if (atFront) {
    m_positions.push_front(Key{key.translation, {}, 0.0f});
    m_forwards.push_front(Key{key.z, {}, 0.0f});
    m_ups.push_front(Key{key.y, {}, 0.0f});
  } else {
    m_positions.push_back(Key{key.translation, {}, 0.0f});
    m_forwards.push_back(Key{key.z, {}, 0.0f});
    m_ups.push_back(Key{key.y, {}, 0.0f});
  }
  m_bBuilt = false;
}

void CameraTrajectory::RemoveKey(bool atFront) {
  for (std::deque<Key>* keys : {&m_positions, &m_forwards, &m_ups}) {
    if (keys->empty()) continue;
    if (atFront) {
      keys->pop_front();
    } else {
      keys->pop_back();
    }
  }
}

void CameraTrajectory::Clear() {
  m_positions.clear();
  m_forwards.clear();
  m_ups.clear();
  m_fPositionTotal = m_fForwardTotal = m_fUpTotal = 0.0f;
  m_bBuilt = false;
}

// Returns false and leaves the transform untouched when the target is within kTiny of the eye;
// otherwise only the three rows change.
bool CameraTrajectory::LookAt(crvMat34& transform, const crvVec3& target, float roll) {
  const crvVec3 d = target - transform.translation;
  const float distance = Length(d);
  if (distance < kTiny) return false;
  const crvVec3 f = d * (1.0f / distance);
  // World up (0, 1, 0) crossed with f, so right stays level: f = (0, 0, 1) gives right (1, 0, 0)
  // and up (0, 1, 0) before the roll.
  crvVec3 right{f.z, 0.0f, -f.x};
  // Looking straight up or down: the ground's x axis is as good a right as any.
  if (std::fabs(f.x) < kTiny && std::fabs(f.z) < kTiny) right = crvVec3{1.0f, 0.0f, 0.0f};
  right = NormalisedUnlessZero(right);
  crvVec3 up = f.cross(right);
  const float c = std::cos(roll);
  const float s = std::sin(roll);
  transform.x = Turned(right, f, c, s);
  transform.y = Turned(up, f, c, s);
  transform.z = f;
  return true;
}

// A key sitting on its target keeps the forward and up it already has.
void CameraTrajectory::TurnKey(size_t i, const crvVec3& target) {
  crvMat34 pose;
  pose.translation = m_positions[i].value;
  if (!LookAt(pose, target, m_fRoll)) return;
  m_forwards[i].value = pose.z;
  m_ups[i].value = pose.y;
}

float CameraTrajectory::BuildSegments(std::deque<Key>& keys) {
  float total = 0.0f;
  const size_t n = keys.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    const crvVec3& v0 = keys[i].value;
    const crvVec3& v1 = keys[i + 1].value;
    // The ends continue the line of their last two keys.
    const crvVec3 previous = i == 0 ? v0 * 2.0f - v1 : keys[i - 1].value;
    const crvVec3 next = i + 2 == n ? v1 * 2.0f - v0 : keys[i + 2].value;
    const float chord = Length(v1 - v0);
    // A tangent takes its direction from the points on either side but its length from this chord.
    // At the first key, v0 = (0, 0, 0) and v1 = (10, 0, 0) put previous at (-10, 0, 0); the
    // difference of 20 is scaled to 10.
    const crvVec3 t0 = ScaledTo(v1 - previous, chord);
    const crvVec3 t1 = ScaledTo(next - v0, chord);
    keys[i].segment.Build(v0, t0, v1, t1);
    keys[i].length = keys[i].segment.Length(10);
    total += keys[i].length;
  }
  return total;
}

// Fails with fewer than two keys, as there is no segment to fly. Modes other than the two tested
// here keep the keys' own orientation.
bool CameraTrajectory::Build() {
  if (m_bBuilt) return true;
  const size_t n = m_positions.size();
  if (n < 2 || m_forwards.size() != n || m_ups.size() != n) return false;
  if (m_nMode == kLookAtPoint) {
    for (size_t i = 0; i < n; ++i) TurnKey(i, m_lookAt);
  } else if (m_nMode == kAlongPath) {
    // Each key looks along the chord of its neighbours, an end key along its one neighbour's.
    for (size_t i = 0; i < n; ++i) {
      const crvVec3 here = m_positions[i].value;
      const crvVec3 before = i == 0 ? here : m_positions[i - 1].value;
      const crvVec3 after = i + 1 == n ? here : m_positions[i + 1].value;
      TurnKey(i, here + (after - before));
    }
  }
  // Repeating the first key adds the leg home, so 4 keys give 4 segments instead of 3. It follows
  // the turning so that the copy carries the final forward and up.
  if (m_bClosed) {
    for (std::deque<Key>* keys : {&m_positions, &m_forwards, &m_ups}) keys->push_back(keys->front());
  }
  m_fPositionTotal = BuildSegments(m_positions);
  m_fForwardTotal = BuildSegments(m_forwards);
  m_fUpTotal = BuildSegments(m_ups);
  m_bBuilt = true;
  return true;
}

float CameraTrajectory::GetTotalLength() {
  Build();
  return m_fPositionTotal;
}

void CameraTrajectory::SetSpeed(float speed) {
  Build();
  if (speed > 0.0f) SetDuration(m_fPositionTotal / speed);
}

void CameraTrajectory::SetFixedTransform(const crvMat34& transform) {
  m_fixed = transform;
  m_bFixed = true;
}

void CameraTrajectory::GetFixedOrCameraTransform(crvMat34& out) const {
  if (m_bFixed) {
    out = m_fixed;
  } else {
    corvidEngGetCameraLocalTransformation(out);
  }
}

// A fixed transform wins over the keys; without a path to fly, the engine camera's present pose is
// returned.
void CameraTrajectory::GetTransform(float time, crvMat34& out) {
  if (m_bFixed) {
    out = m_fixed;
    return;
  }
  if (!Build()) {
    GetFixedOrCameraTransform(out);
    return;
  }
  // The distance flown; a path of no duration is over at once, and no time (or a time before the
  // start) is its start.
  const float duration = GetDuration();
  float s = duration > 0.0f ? m_fPositionTotal / duration * time : m_fPositionTotal;
  if (!(s > 0.0f)) s = 0.0f;
  s = std::min(s, m_fPositionTotal);
  const size_t n = m_positions.size();
  size_t i = 0;
  // The last key starts no segment, so the walk stops one before it. With lengths 12 and 18 and a
  // duration of 6, time 4 gives s = 20; passing the first leaves 8 of 18, so u is about 0.44.
  while (s - m_positions[i].length > kTiny && i + 2 < n) {
    s -= m_positions[i].length;
    ++i;
  }
  // Two equal keys make a segment of no length: its start is all there is.
  const float length = m_positions[i].length;
  const float u = length > 0.0f ? std::min(s, length) / length : 0.0f;
  const crvVec3 position = m_positions[i].segment.Evaluate(u);
  // Forward and up use the position's segment and fraction, not their own lengths, so the view
  // reaches a key's orientation as the camera reaches that key.
  const crvVec3 forward = NormalisedIfLong(m_forwards[i].segment.Evaluate(u));
  const crvVec3 up = NormalisedIfLong(m_ups[i].segment.Evaluate(u));
  // Forward and up are interpolated separately and need not be perpendicular; forward is kept and
  // the other two rows are rebuilt around it.
  const crvVec3 right = up.cross(forward);
  out.x = NormalisedUnlessZero(right);
  out.y = NormalisedUnlessZero(forward.cross(right));
  out.z = NormalisedUnlessZero(forward);
  out.translation = position;
}

// ---- Rotations ----------------------------------------------------------------------------------

crvQuat RotationQuaternion(const crvMat34& m) {
  const float r00 = m.x.x, r01 = m.x.y, r02 = m.x.z;
  const float r10 = m.y.x, r11 = m.y.y, r12 = m.y.z;
  const float r20 = m.z.x, r21 = m.z.y, r22 = m.z.z;
  crvQuat q;
  const float trace = r00 + r11 + r22;
  // The branches avoid dividing by a component near zero. Identity has trace 3, so s = 4 and w =
  // 1; a half turn about x has trace -1 and r00 largest, so s = 4 and x = 1.
  if (trace > 0.0f) {
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    q = {(r21 - r12) / s, (r02 - r20) / s, (r10 - r01) / s, 0.25f * s};
  } else if (r00 > r11 && r00 > r22) {
    const float s = 2.0f * std::sqrt(std::max(0.0f, 1.0f + r00 - r11 - r22));
    q = {0.25f * s, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s};
  } else if (r11 > r22) {
    const float s = 2.0f * std::sqrt(std::max(0.0f, 1.0f + r11 - r00 - r22));
    q = {(r01 + r10) / s, 0.25f * s, (r12 + r21) / s, (r02 - r20) / s};
  } else {
    const float s = 2.0f * std::sqrt(std::max(0.0f, 1.0f + r22 - r00 - r11));
    q = {(r02 + r20) / s, (r12 + r21) / s, 0.25f * s, (r10 - r01) / s};
  }
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A collapsed matrix (zero rows) has no rotation to give: it reads as none.
  if (!(length > 0.0f) || !std::isfinite(length)) return crvQuat{};
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Undoes RotationQuaternion with the same sign convention; q must have unit length, and the
// translation is not touched.
void SetRotation(crvMat34& m, const crvQuat& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  m.x = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w)};
  m.y = {2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w)};
  m.z = {2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y)};
}

bool BlendRotations(const crvQuat& from, const crvQuat& to, float h, crvQuat& out) {
  crvQuat b = to;
  float c = from.x * b.x + from.y * b.y + from.z * b.z + from.w * b.w;
  if (c < 0.0f) {
    // The shorter of the two arcs.
    b = {-b.x, -b.y, -b.z, -b.w};
    c = -c;
  }
  const float sine2 = 1.0f - c * c;
  // Nearly equal rotations would divide by a sine near 0 below. The test also catches c rounded
  // above 1, where sine2 turns negative.
  if (sine2 < 1e-16f) return false;
  const float angle = std::atan2(std::sqrt(sine2), c);
  const float sine = std::sin(angle);
  const float wa = std::sin((1.0f - h) * angle) / sine;
  const float wb = std::sin(h * angle) / sine;
  out = {wa * from.x + wb * b.x, wa * from.y + wb * b.y, wa * from.z + wb * b.z, wa * from.w + wb * b.w};
  return true;
}

void BlendTransforms(float t, const crvMat34& from, crvMat34& to) {
  // The ends are the poses themselves, not their round trip through quaternions.
  if (t >= 1.0f) return;
  if (!(t > 0.0f)) {
    to = from;
    return;
  }
  crvQuat blended;
  if (BlendRotations(RotationQuaternion(from), RotationQuaternion(to), t, blended)) {
    SetRotation(to, blended);
  } else {
    to.x = from.x;
    to.y = from.y;
    to.z = from.z;
  }
  // SetRotation left this translation alone, so it still holds the target: x from 0 to 8 at t =
  // 0.25 gives 2.
  to.translation = from.translation + (to.translation - from.translation) * t;
}

}  // namespace app
