/*
 * Turns the input signature of an effect's first pass into an input layout and later binds a
 * vertex set's buffers to match it. Initialize fills the element list that BindSources walks, so
 * it has to run first; the input slot of each element, taken from the shader register, links the
 * two. Both find the device through the current renderer, and log and return when there is none.
 * The result is kept for later draws until clear or another Initialize.
 */
#include "engine/dx10/VertexDeclarationDX9.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/VerticesDX9.h"
#include "platform/D3D10/D3D10Effect.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;
using Stream = VertexStreams::Stream;

constexpr const char16_t* kNoDevice = u"VertexDeclarationDX9::FinalizeDeclaration failed no Device";

// The strides must equal the element sizes in the vertex set's streams, because BindSources passes
// them to the device with those buffers. The names stay in capitals, since BindSources compares
// them exactly.
constexpr std::array<VertexDeclarationDX9::SemanticFormat, 6> kFormats{{
    {"POSITION", d3d10::DxgiFormat::R32G32B32_Float, 12, VertexDeclarationDX9::Positions},
    {"COLOR", d3d10::DxgiFormat::R8G8B8A8_Unorm, 4, VertexDeclarationDX9::Colors},
    {"NORMAL", d3d10::DxgiFormat::R32G32B32_Float, 12, VertexDeclarationDX9::NormalsAndTangents},
    {"TANGENT", d3d10::DxgiFormat::R32G32B32_Float, 12, VertexDeclarationDX9::NormalsAndTangents},
    {"TEXCOORD", d3d10::DxgiFormat::R32G32_Float, 8, VertexDeclarationDX9::TextureCoordinates},
    {"BLENDINDICES", d3d10::DxgiFormat::R32_Uint, 4, VertexDeclarationDX9::BlendIndices},
}};
// Where tangents are kept: the third normal set.
constexpr size_t kTangentSet = 2;

// Folds only ASCII a to z, so the result doesn't depend on the locale: "texcoord" matches
// "TEXCOORD".
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// Null when there is no renderer or it is of another type, as dynamic_cast answers null in both
// cases.
d3d10::Device* CurrentDevice() {
  auto* renderer = dynamic_cast<RendererDX9*>(Renderer::instance());
  return renderer != nullptr ? renderer->device() : nullptr;
}

}  // namespace

const VertexDeclarationDX9::SemanticFormat* VertexDeclarationDX9::formatOf(std::string_view semantic) {
  for (const SemanticFormat& row : kFormats) {
    if (SameLetters(row.semantic, semantic)) return &row;
  }
  return nullptr;
}

void VertexDeclarationDX9::clear() {
  m_elements.clear();
  m_counts.fill(0);
  m_layout.reset();
}

void VertexDeclarationDX9::Initialize(d3d10::Effect* effect) {
  // Cleared before the checks, so a call that returns early leaves no elements, counts or layout
  // from an earlier effect.
  clear();
  if (effect == nullptr) {
    crvLogOutput(u"Effect && \"VertexDeclarationDX9::Initialize(LP_EFFECT Effect ==NULL)\"");
    return;
  }
  d3d10::Device* device = CurrentDevice();
  if (device == nullptr) {
    crvLogOutput(kNoDevice);
    return;
  }
  d3d10::EffectTechnique technique = effect->GetTechniqueByIndex(0);
  if (!technique.IsValid()) {
    crvLogOutput(u"VertexDeclarationDX9::Initialize : Effect->GetTechniqueByIndex(0)");
    return;
  }
  d3d10::EffectPass pass = technique.GetPassByIndex(0);
  if (!pass.IsValid()) {
    crvLogOutput(u"VertexDeclarationDX9::Initialize : pTechnique->GetPassByIndex( 0 )");
    return;
  }
  d3d10::PassDesc desc;
  if (platform::d3d9::Failed(pass.GetDesc(desc))) {
    crvLogOutput(u"Failed to pass->GetDesc");
    return;
  }
  for (const d3d10::SignatureElement& input : desc.inputSignature) {
    const SemanticFormat* row = formatOf(input.semanticName);
    if (row == nullptr) {
      crvLogOutput(u"UnknownInput Signature");
      continue;
    }
    // The device has 16 input slots: a register past them would index outside its slot table.
    if (input.registerIndex >= d3d10::kInputSlotCount) {
      crvLogOutputF(u"VertexDeclarationDX9::Initialize : input register %i is past the input slots",
                    static_cast<int32_t>(input.registerIndex));
      continue;
    }
    // NORMAL and TANGENT share a counter: one of each gives NormalsAndTangents a count of 2.
    ++m_counts[static_cast<size_t>(row->kind)];
    d3d10::InputElementDesc element;
    element.semanticName = input.semanticName;
    element.semanticIndex = input.semanticIndex;
    element.format = row->format;
    // Each input reads from the slot of its own register, so TEXCOORD in register 2 reads slot 2
    // from offset 0, with a stride of 8 when bound.
    element.inputSlot = input.registerIndex;
    element.alignedByteOffset = 0;
    element.inputSlotClass = d3d10::InputClass::PerVertex;
    element.instanceDataStepRate = 0;
    m_elements.push_back(std::move(element));
  }
  if (platform::d3d9::Failed(device->CreateInputLayout(m_elements.data(), static_cast<uint32_t>(m_elements.size()),
                                                       desc.inputSignature, m_layout))) {
    crvLogOutput(u"Failed to Device->CreateInputLayout");
    // The elements and counts gathered above stay; only the layout is missing afterwards.
    m_layout.reset();
  }
}

void VertexDeclarationDX9::BindSources(VerticesDX9& vertices) {
  // Must come before the buffers are fetched below, because an upload can create buffers the set
  // doesn't have yet.
  vertices.UpdateDirty();
  d3d10::Device* device = CurrentDevice();
  if (device == nullptr) {
    crvLogOutput(u"VertexDeclarationDX9::BindSources failed no Device");
    return;
  }
  const std::u16string name = vertices.getName() != nullptr ? vertices.getName() : u"";
  // A slot without a buffer below the highest used one stays null with stride 0, so it is bound as
  // empty instead of keeping a buffer from an earlier draw.
  std::array<std::shared_ptr<d3d10::Buffer>, d3d10::kInputSlotCount> buffers;
  std::array<uint32_t, d3d10::kInputSlotCount> strides{};
  std::array<uint32_t, d3d10::kInputSlotCount> offsets{};
  uint32_t slots = 0;
  for (const d3d10::InputElementDesc& element : m_elements) {
    const SemanticFormat* row = formatOf(element.semanticName);
    const size_t set = element.semanticIndex;
    std::shared_ptr<d3d10::Buffer> buffer;
    const char16_t* missing = nullptr;
    if (row == nullptr) {
      missing = u"Shader input has more INPUTS components than current Vertices ";
    } else if (row->semantic == "POSITION") {
      buffer = vertices.sharedDeviceBuffer(Stream::Positions, set);
      missing = u"Shader input has more Positions components than current Vertices";
    } else if (row->semantic == "NORMAL") {
      buffer = vertices.sharedDeviceBuffer(Stream::Normals, set);
      missing = u"Shader input has more Normals components than current Vertices";
    } else if (row->semantic == "TANGENT") {
      // The semantic index is ignored for a tangent: it takes normal set 2, so at least three
      // normal sets are needed.
      if (vertices.normalSets() > kTangentSet) buffer = vertices.sharedDeviceBuffer(Stream::Normals, kTangentSet);
      if (buffer != nullptr) crvLogOutputF(u"TANGENT_USAGE <%s>", name.c_str());
      missing = u"Shader input has more Tangents components than current Vertices";
    } else if (row->semantic == "TEXCOORD") {
      buffer = vertices.sharedDeviceBuffer(Stream::UVs, set);
      missing = u"Shader input has more TexCoords components than current Vertices";
    } else if (row->semantic == "BLENDINDICES") {
      buffer = vertices.sharedDeviceBuffer(Stream::BoneNumbers, set);
      missing = u"Shader input has more Bones components than current Vertices";
    } else {
      buffer = vertices.sharedDeviceBuffer(Stream::Colors, set);
      missing = u"Shader input has more Colors components than current Vertices";
    }
    if (buffer == nullptr) {
      crvLogOutputF(u"%s<%s>", missing, name.c_str());
      continue;
    }
    buffers[element.inputSlot] = std::move(buffer);
    strides[element.inputSlot] = row->stride;
    // Highest used slot plus one, not the number of buffers: buffers in slots 0 and 2 give 3.
    slots = std::max(slots, element.inputSlot + 1);
  }
  device->IASetInputLayout(m_layout);
  if (slots > 0) device->IASetVertexBuffers(0, slots, buffers.data(), strides.data(), offsets.data());
  // Only triangle set 0 is bound; without triangles or without its buffer, the device's index
  // binding is left as it was.
  if (vertices.triangleSets() > 0) {
    if (std::shared_ptr<d3d10::Buffer> indices = vertices.sharedDeviceBuffer(Stream::Triangles, 0)) {
      device->IASetIndexBuffer(std::move(indices), d3d10::DxgiFormat::R16_Uint, 0);
    }
  }
  // Set to a list whatever the vertex set's own topology is; that one is reported separately by
  // topologyDX10.
  device->IASetPrimitiveTopology(d3d10::Topology::TriangleList);
}

}  // namespace crv
