#pragma once
// The archive forms of the engine's math values and the Direct3D 9 math records: each an
// embedded value of its type holding its components in memory order, one value a component
// (floats; unsigned shorts for crvVec3US). crvMat33 holds its three rows as crvVec3 values,
// crvMat34 a crvMat33 (the axes) and then a crvVec3 (the translation), crvPlane3 a crvVec3 (the
// normal) and then a float. Other archives that hold engine math (the display's saved state)
// store it in the same form: include this header and name the value as a member.
// Rules: archive work, one thread at a time.
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvPlane3.h"
#include "engine/Math/crvQuat.h"
#include "engine/Math/crvVec.h"
#include "platform/D3D9/D3DXMathRecords.h"
#include "zorez/Archive/Archive.h"

void ArchiveSerialize(kv::Archive& ar, crvVec2& v);
void ArchiveSerialize(kv::Archive& ar, crvVec3& v);
void ArchiveSerialize(kv::Archive& ar, crvVec3US& v);
void ArchiveSerialize(kv::Archive& ar, crvQuat& v);
void ArchiveSerialize(kv::Archive& ar, crvMat33& m);
void ArchiveSerialize(kv::Archive& ar, crvMat34& m);
void ArchiveSerialize(kv::Archive& ar, crvPlane3& p);
void ArchiveSerialize(kv::Archive& ar, D3DXVECTOR3& v);
void ArchiveSerialize(kv::Archive& ar, D3DXVECTOR4& v);
void ArchiveSerialize(kv::Archive& ar, D3DXCOLOR& c);
void ArchiveSerialize(kv::Archive& ar, D3DXMATRIX& m);

namespace crv {
void ArchiveSerialize(kv::Archive& ar, STRIDE_FLOAT16& m);
}  // namespace crv

// The names debug text records give the values (the engine namespace's spelling, as stored
// archives describe them).
namespace kv {
template <> struct FixedTypeName<crvVec2> { static constexpr const char* value = "class crv::crvVec2"; };
template <> struct FixedTypeName<crvVec3> { static constexpr const char* value = "class crv::crvVec3"; };
template <> struct FixedTypeName<crvVec3US> { static constexpr const char* value = "class crv::crvVec3US"; };
template <> struct FixedTypeName<crvQuat> { static constexpr const char* value = "class crv::crvQuat"; };
template <> struct FixedTypeName<crvMat33> { static constexpr const char* value = "class crv::crvMat33"; };
template <> struct FixedTypeName<crvMat34> { static constexpr const char* value = "class crv::crvMat34"; };
template <> struct FixedTypeName<D3DXVECTOR3> { static constexpr const char* value = "struct D3DXVECTOR3"; };
template <> struct FixedTypeName<D3DXVECTOR4> { static constexpr const char* value = "struct D3DXVECTOR4"; };
template <> struct FixedTypeName<D3DXCOLOR> { static constexpr const char* value = "struct D3DXCOLOR"; };
template <> struct FixedTypeName<D3DXMATRIX> { static constexpr const char* value = "struct D3DXMATRIX"; };
template <> struct FixedTypeName<crv::STRIDE_FLOAT16> {
  static constexpr const char* value = "struct crv::STRIDE_FLOAT16";
};
}  // namespace kv
