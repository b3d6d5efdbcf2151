#pragma once
// The archive forms of the engine's math values (engine/Math/crvMathArchive.h) and of the
// Direct3D 9 math records: each an embedded value of its type holding its components in memory
// order, one float value a component. Other archives that hold engine math (the display's saved
// state) store it in the same form: include this header and name the value as a member.
// Rules: archive work, one thread at a time.
#include "engine/Math/crvMathArchive.h"
#include "engine/Math/crvMatrix.h"
#include "platform/D3D9/D3DXMathRecords.h"
#include "zorez/Archive/Archive.h"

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
template <> struct FixedTypeName<D3DXVECTOR3> { static constexpr const char* value = "struct D3DXVECTOR3"; };
template <> struct FixedTypeName<D3DXVECTOR4> { static constexpr const char* value = "struct D3DXVECTOR4"; };
template <> struct FixedTypeName<D3DXCOLOR> { static constexpr const char* value = "struct D3DXCOLOR"; };
template <> struct FixedTypeName<D3DXMATRIX> { static constexpr const char* value = "struct D3DXMATRIX"; };
template <> struct FixedTypeName<crv::STRIDE_FLOAT16> {
  static constexpr const char* value = "struct crv::STRIDE_FLOAT16";
};
}  // namespace kv
