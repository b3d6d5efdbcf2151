/*
 * Unpacks the bit fields of an FVF code into a list of vertex elements, all on stream 0.
 * ElementsOfFvf tests the fields in one fixed order, from position to texture coordinates, and Add
 * gives each element the running byte offset, so the order of the Add calls is the memory layout.
 * FvfStride sums the sizes of that same list, so stride and offsets cannot disagree.
 */
#include "platform/D3D9/FvfDeclaration.h"

#include <algorithm>

namespace platform::d3d9 {
namespace {

void Add(std::vector<VertexElement>& elements, uint16_t& offset, uint8_t type, uint8_t usage, uint8_t usageIndex) {
  elements.push_back(VertexElement{0, offset, type, 0, usage, usageIndex});
  offset = static_cast<uint16_t>(offset + DeclTypeSize(type));
}

}  // namespace

// For example 0x142 (Xyz, Diffuse, one texture set) gives Float3 at 0, Color at 12 and Float2 at
// 16, a stride of 24.
std::vector<VertexElement> ElementsOfFvf(uint32_t fvf) {
  std::vector<VertexElement> elements;
  uint16_t offset = 0;
  const uint32_t position = fvf & Fvf::PositionMask;
  // Without a position the other bits are ignored, and FvfStride then returns 0.
  if (position == 0) return elements;
  if (position == Fvf::XyzRhw) {
    Add(elements, offset, DeclType::Float4, kDeclUsagePositionT, 0);
  } else if (position == Fvf::XyzW) {
    Add(elements, offset, DeclType::Float4, DeclUsage::Position, 0);
  } else {
    Add(elements, offset, DeclType::Float3, DeclUsage::Position, 0);
    if (position >= Fvf::XyzB1 && position <= Fvf::XyzB5) {
      // Blend weights; with a "last beta" flag the last one holds the matrix indices instead.
      uint32_t betas = (position - Fvf::Xyz) / 2;
      const bool lastIsIndices = (fvf & (Fvf::LastBetaUByte4 | Fvf::LastBetaColor)) != 0;
      if (lastIsIndices) --betas;
      if (betas > 0) Add(elements, offset, static_cast<uint8_t>(DeclType::Float1 + betas - 1), DeclUsage::BlendWeight, 0);
      if (lastIsIndices) {
        Add(elements, offset, (fvf & Fvf::LastBetaColor) != 0 ? DeclType::Color : DeclType::UByte4,
            DeclUsage::BlendIndices, 0);
      }
    }
  }
  if ((fvf & Fvf::Normal) != 0) Add(elements, offset, DeclType::Float3, DeclUsage::Normal, 0);
  if ((fvf & Fvf::PSize) != 0) Add(elements, offset, DeclType::Float1, DeclUsage::PSize, 0);
  if ((fvf & Fvf::Diffuse) != 0) Add(elements, offset, DeclType::Color, DeclUsage::Color, 0);
  if ((fvf & Fvf::Specular) != 0) Add(elements, offset, DeclType::Color, DeclUsage::Color, 1);
  // The count field can say up to 15; the cap of 8 keeps the shift below within the code's 32
  // bits.
  const uint32_t textures = std::min<uint32_t>((fvf & Fvf::TexCountMask) >> Fvf::TexCountShift, 8);
  for (uint32_t i = 0; i < textures; ++i) {
    // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
    static constexpr uint8_t kTypes[4] = {DeclType::Float2, DeclType::Float3, DeclType::Float4, DeclType::Float1};
    // Set 1 reads bits 18 and 19: 0x40200 has two sets, the first Float2, the second Float3.
    Add(elements, offset, kTypes[(fvf >> (16 + 2 * i)) & 3], DeclUsage::TexCoord, static_cast<uint8_t>(i));
  }
  return elements;
}

uint32_t FvfStride(uint32_t fvf) {
  uint32_t stride = 0;
  for (const VertexElement& element : ElementsOfFvf(fvf)) stride += DeclTypeSize(element.type);
  return stride;
}

}  // namespace platform::d3d9
