/*
 * Maps vertex elements to OpenGL attributes: which location an element or an HLSL semantic takes,
 * and how its data is read. Declarations and shader inputs both end in AttributeLocation, so a
 * vertex buffer's element and the shader input of the same meaning meet at one location without
 * asking the linked program.
 */
#include "platform/D3D9/GL/GlVertexLayout.h"

#include <cctype>

#include "platform/D3D9/FvfDeclaration.h"

namespace platform::d3d9::gl {

int AttributeLocation(uint8_t usage, uint8_t usageIndex) {
  switch (usage) {
    case DeclUsage::Position:
    // Transformed and untransformed positions share location 0, so one declaration can use only
    // one of them.
    case kDeclUsagePositionT: return usageIndex == 0 ? 0 : -1;
    case DeclUsage::BlendWeight: return usageIndex == 0 ? 1 : -1;
    case DeclUsage::BlendIndices: return usageIndex == 0 ? 2 : -1;
    case DeclUsage::Normal: return usageIndex == 0 ? 3 : -1;
    case DeclUsage::Color: return usageIndex < 2 ? 4 + usageIndex : -1;
    // The driver offers 16 locations: texture coordinates 8 and 9 (which the instance records of
    // a Direct3D 10 layout reach) share the tangent's and the binormal's; a shader that reads both
    // of a pair does not link, with the driver's message.
    case DeclUsage::TexCoord: return usageIndex < 10 ? 6 + usageIndex : -1;
    case DeclUsage::Tangent: return usageIndex == 0 ? 14 : -1;
    case DeclUsage::Binormal: return usageIndex == 0 ? 15 : -1;
    default: return -1;
  }
}

int AttributeLocationOfSemantic(std::string_view semantic) {
  // The trailing digits are the index and the rest is the name: "texcoord3" gives TEXCOORD and 3,
  // so location 6 + 3 = 9. Without digits the index is 0, as HLSL has it.
  size_t digits = semantic.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1])) != 0) --digits;
  std::string name;
  for (const char c : semantic.substr(0, digits)) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int index = 0;
  for (const char c : semantic.substr(digits)) {
    index = index * 10 + (c - '0');
    // Stopping here keeps a long run of digits from overflowing and the index within the uint8_t
    // it is cast to below, where 256 would wrap to 0 and pass for the first element.
    if (index > 255) return -1;
  }
  const auto usage = [&]() -> int {
    if (name == "POSITION" || name == "SV_POSITION") return DeclUsage::Position;
    if (name == "POSITIONT") return kDeclUsagePositionT;
    if (name == "BLENDWEIGHT") return DeclUsage::BlendWeight;
    if (name == "BLENDINDICES") return DeclUsage::BlendIndices;
    if (name == "NORMAL") return DeclUsage::Normal;
    if (name == "COLOR") return DeclUsage::Color;
    if (name == "TEXCOORD") return DeclUsage::TexCoord;
    if (name == "TANGENT") return DeclUsage::Tangent;
    if (name == "BINORMAL") return DeclUsage::Binormal;
    return -1;
  }();
  return usage < 0 ? -1 : AttributeLocation(static_cast<uint8_t>(usage), static_cast<uint8_t>(index));
}

AttributeFormat AttributeFormatOf(uint8_t declType) {
  switch (declType) {
    case DeclType::Float1: return {1, GL_FLOAT, GL_FALSE};
    case DeclType::Float2: return {2, GL_FLOAT, GL_FALSE};
    case DeclType::Float3: return {3, GL_FLOAT, GL_FALSE};
    case DeclType::Float4: return {4, GL_FLOAT, GL_FALSE};
    // GL_BGRA in place of a size makes OpenGL reorder D3DCOLOR's bytes B, G, R, A; it accepts that
    // for unsigned bytes only when they are normalized.
    case DeclType::Color: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    // Not normalized, so a byte of 255 arrives as 255.0, as bone indices need; UByte4N delivers it
    // as 1.0.
    case DeclType::UByte4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case DeclType::UByte4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    default: return {};
  }
}

}  // namespace platform::d3d9::gl
