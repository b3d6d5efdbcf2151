#pragma once
// The vector and transform values of trajectories and their trackers: three floats (x, y, z; y up,
// the ground spanned by x and z) and a 3x4 transform (a 3x3 rotation in rows, then a translation).
// A point p maps through a transform as R·p + T. Archived as their floats.
// Rules: plain values, no thread affinity.
#include "zorez/Archive/Archive.h"

namespace dsp {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // "x", "y", "z".
  void Serialize(kv::Archive& ar);
};

struct Mat34 {
  Vec3 rows[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};  // rotation, in rows
  Vec3 translation;

  // The rotation of v (no translation).
  Vec3 Rotate(const Vec3& v) const;
  // R·p + T.
  Vec3 Apply(const Vec3& p) const { return Add(Rotate(p), translation); }
  static Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

  // "m_rows" (three vectors), "m_translation".
  void Serialize(kv::Archive& ar);
};

}  // namespace dsp
