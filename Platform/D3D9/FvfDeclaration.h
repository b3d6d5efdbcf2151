#pragma once
// The vertex declaration a flexible vertex format (FVF) code stands for: the elements, in the
// order and at the offsets Direct3D lays such a vertex out, and the vertex's size.
// Rules: any thread; no state.
#include <cstdint>
#include <vector>

#include "platform/D3D9/D3D9Resources.h"

namespace platform::d3d9 {

namespace Fvf {
constexpr uint32_t PositionMask = 0x400E, Xyz = 0x002, XyzRhw = 0x004, XyzB1 = 0x006, XyzB5 = 0x00E,
                   XyzW = 0x4002, Normal = 0x010, PSize = 0x020, Diffuse = 0x040, Specular = 0x080,
                   TexCountMask = 0xF00, TexCountShift = 8, LastBetaUByte4 = 0x1000, LastBetaColor = 0x8000;
}  // namespace Fvf

// The usage of a pre-transformed (screen-space) position.
constexpr uint8_t kDeclUsagePositionT = 9;

// The elements of `fvf` (without the end marker); empty for a code without a position.
std::vector<VertexElement> ElementsOfFvf(uint32_t fvf);
// Bytes one vertex of `fvf` takes.
uint32_t FvfStride(uint32_t fvf);

}  // namespace platform::d3d9
