#pragma once
// The archive forms of the engine's math values: each an embedded value of its type holding its
// components in memory order, one float value a component (unsigned shorts for crvVec3US).
// crvMat33 holds its three rows as crvVec3 values, crvMat34 a crvMat33 (the axes) and then a
// crvVec3 (the translation), crvPlane3 a crvVec3 (the normal) and then a float. They sit beside
// the values so that the trajectories, below the engine, store them in the same form as the
// engine's own archives (engine/Archive/MathArchive.h adds the Direct3D 9 records).
// Rules: archive work, one thread at a time.
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvPlane3.h"
#include "engine/Math/crvQuat.h"
#include "engine/Math/crvVec.h"
#include "zorez/Archive/Archive.h"

inline void ArchiveSerialize(kv::Archive& ar, crvVec2& v) { ar.Unnamed(v.x).Unnamed(v.y); }
inline void ArchiveSerialize(kv::Archive& ar, crvVec3& v) { ar.Unnamed(v.x).Unnamed(v.y).Unnamed(v.z); }
inline void ArchiveSerialize(kv::Archive& ar, crvVec3US& v) { ar.Unnamed(v.x).Unnamed(v.y).Unnamed(v.z); }
inline void ArchiveSerialize(kv::Archive& ar, crvQuat& v) {
  ar.Unnamed(v.x).Unnamed(v.y).Unnamed(v.z).Unnamed(v.w);
}
inline void ArchiveSerialize(kv::Archive& ar, crvMat33& m) { ar.Unnamed(m.x).Unnamed(m.y).Unnamed(m.z); }
inline void ArchiveSerialize(kv::Archive& ar, crvMat34& m) {
  crvMat33 axes{m.x, m.y, m.z};
  ar.Unnamed(axes).Unnamed(m.translation);
  m.x = axes.x;
  m.y = axes.y;
  m.z = axes.z;
}
inline void ArchiveSerialize(kv::Archive& ar, crvPlane3& p) { ar.Unnamed(p.normal).Unnamed(p.d); }

// The names debug text records give the values (the engine namespace's spelling, as stored
// archives describe them).
namespace kv {
template <> struct FixedTypeName<crvVec2> { static constexpr const char* value = "class crv::crvVec2"; };
template <> struct FixedTypeName<crvVec3> { static constexpr const char* value = "class crv::crvVec3"; };
template <> struct FixedTypeName<crvVec3US> { static constexpr const char* value = "class crv::crvVec3US"; };
template <> struct FixedTypeName<crvQuat> { static constexpr const char* value = "class crv::crvQuat"; };
template <> struct FixedTypeName<crvMat33> { static constexpr const char* value = "class crv::crvMat33"; };
template <> struct FixedTypeName<crvMat34> { static constexpr const char* value = "class crv::crvMat34"; };
}  // namespace kv
