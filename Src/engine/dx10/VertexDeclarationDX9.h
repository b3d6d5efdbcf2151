#pragma once
// VertexDeclarationDX9 of `fieldrun_DX10`: the input layout of an effect's first pass, built from
// its vertex shader's input signature, and the binding of a vertex set's streams to it. Each
// input becomes one element at offset 0 of its own input slot (the input's register), per vertex:
// POSITION, NORMAL and TANGENT as three floats (12 bytes), COLOR as four bytes, TEXCOORD as two
// floats (8 bytes), BLENDINDICES as one 32-bit integer; other semantics are logged and left out.
// A vertex set binds one buffer per element (a tangent is the third normal set).
// Rules: main thread only. The declaration owns its layout; clear releases it.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/D3D10/D3D10Device.h"

namespace platform::d3d10 {
class Effect;
}  // namespace platform::d3d10

namespace crv {

class VerticesDX9;

class VertexDeclarationDX9 {
 public:
  // The kinds of input counted, in counter order.
  enum Kind : int32_t { Positions, Colors, NormalsAndTangents, TextureCoordinates, BlendIndices, kKindCount };
  // One understood semantic: its format, its element size, the kind it counts under.
  struct SemanticFormat {
    std::string_view semantic;
    platform::d3d10::DxgiFormat format;
    uint32_t stride;
    Kind kind;
  };
  // The semantic's row (case ignored); null for one not understood.
  static const SemanticFormat* formatOf(std::string_view semantic);

  // Builds the elements and the layout from technique 0, pass 0 of the effect; what fails is logged
  // and leaves the declaration without a layout.
  void Initialize(platform::d3d10::Effect* effect);
  // Uploads the vertex set's dirty sets, then sets the layout, the buffers of the elements it has
  // (an input it lacks is logged and binds nothing), its first index buffer and a triangle list.
  void BindSources(VerticesDX9& vertices);
  void clear();

  const std::vector<platform::d3d10::InputElementDesc>& elements() const { return m_elements; }
  const std::shared_ptr<platform::d3d10::InputLayout>& layout() const { return m_layout; }
  int32_t streamCount(Kind kind) const { return m_counts[static_cast<size_t>(kind)]; }

 private:
  std::vector<platform::d3d10::InputElementDesc> m_elements;
  std::array<int32_t, kKindCount> m_counts{};
  std::shared_ptr<platform::d3d10::InputLayout> m_layout;
};

}  // namespace crv
