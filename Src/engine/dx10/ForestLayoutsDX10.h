#pragma once
// The forest's input layouts on Direct3D 10. A tree geometry kind's layout is the elements of its
// geometry buffer in slot 0 and, with instancing, five per-instance texture coordinates in slot 1
// that cover one 64-byte instance record (four three-float vectors, one four-float vector); the
// first of them is the kind's first free texture coordinate. The two billboard layouts are per
// vertex in slot 0 only.
// Rules: main thread.
#include <cstdint>
#include <vector>

#include "engine/Core/ForestDrawing.h"
#include "platform/D3D10/D3D10Device.h"

namespace crv {

// The forest's buffer kinds, as its drawing side names them.
using ForestGeometryKind = ForestDrawing::Kind;

// Bytes of one instance record.
inline constexpr uint32_t kForestInstanceBytes = 64;

// The texture coordinate the instance elements of that kind start at: 4, 3, 4, 5.
uint32_t ForestInstanceFirstTexCoord(ForestGeometryKind kind);
// `geometry` (slot 0) followed, with instancing, by the five instance elements of slot 1.
std::vector<platform::d3d10::InputElementDesc> ForestGeometryLayout(
    ForestGeometryKind kind, const std::vector<platform::d3d10::InputElementDesc>& geometry, bool instancing);
// The billboard layouts: `second` takes three floats for texture coordinate 1 (the third at 44).
std::vector<platform::d3d10::InputElementDesc> ForestBillboardLayout(bool second);
// The format of a texture coordinate of `floats` floats (1 to 4); Unknown otherwise.
platform::d3d10::DxgiFormat ForestFloatFormat(uint32_t floats);

}  // namespace crv
