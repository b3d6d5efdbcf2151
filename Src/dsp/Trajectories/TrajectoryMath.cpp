/*
 * Computes a transform's rotation and names the fields archived, one Serialize serving both saving
 * and loading.
 */
#include "dsp/Trajectories/TrajectoryMath.h"

#include "zorez/Archive/ArchiveItems.h"

namespace dsp {

void Vec3::Serialize(kv::Archive& ar) { ar.Member("x", x).Member("y", y).Member("z", z); }

Vec3 Mat34::Rotate(const Vec3& v) const {
  // Each component is one row dotted with v: rows (0,0,1), (0,1,0), (-1,0,0) turn (1,0,0) into
  // (0,0,-1).
  return {rows[0].x * v.x + rows[0].y * v.y + rows[0].z * v.z, rows[1].x * v.x + rows[1].y * v.y + rows[1].z * v.z,
          rows[2].x * v.x + rows[2].y * v.y + rows[2].z * v.z};
}

void Mat34::Serialize(kv::Archive& ar) {
  ar.Member("m_rows", kv::Array(rows, 3)).Member("m_translation", translation);
}

}  // namespace dsp
