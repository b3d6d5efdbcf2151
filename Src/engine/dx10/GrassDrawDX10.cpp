/*
 * Draws grass as one tuft mesh repeated by hardware instancing, with two floats of data for each
 * instance. An effect has to be set before createLayout(), which reads the signature of its first
 * pass; buildPatchGeometry() and fillInstances() supply the two vertex buffers. render() brings
 * these together and returns early when there are no instances or when the effect, layout or mesh
 * is missing.
 */
#include "engine/dx10/GrassDrawDX10.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/EffectDefineMacros.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/Vegetation/GrassTuft.h"
#include "engine/dx10/RendererDX9.h"
#include "platform/D3D10/D3D10Device.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;
using d3d10::DxgiFormat;
using d3d10::Result;

// A vertex takes 12 + 8 = 20 bytes in slot 0; slot 1 holds two floats that advance once per
// instance. The offsets must match the tuft's vertices and the strides given in render().
const d3d10::InputElementDesc kGrassVertex[] = {
    {"POSITION", 0, DxgiFormat::R32G32B32_Float, 0, 0, d3d10::InputClass::PerVertex, 0},
    {"TEXCOORD", 0, DxgiFormat::R32G32_Float, 0, 12, d3d10::InputClass::PerVertex, 0},
    {"TEXCOORD", 1, DxgiFormat::R32G32_Float, 1, 0, d3d10::InputClass::PerInstance, 1},
};

}  // namespace

std::vector<d3d10::EffectMacro> GrassEffectDefinesDX10() {
  std::vector<d3d10::EffectMacro> macros = ToEffectMacros(GrassEffectDefines());
  macros.push_back({"DIRECTX_V10", "1"});
  return macros;
}

// Counts the cells of a square grid that reaches n cells each way from its centre: radius 50 with
// factor 1.5 gives n = 75 and 151 * 151 = 22801.
uint32_t GrassInstanceCapacity(float maxRadius, float densityFactor) {
  const float reach = std::ceil(maxRadius * densityFactor);
  // A radius beyond the planting grid's bound would only size memory.
  const auto n = static_cast<uint32_t>(std::clamp(reach, 0.0f, 4096.0f));
  // At the upper bound, 8193 * 8193 = 67125249 still fits in 32 bits.
  return (2 * n + 1) * (2 * n + 1);
}

bool GrassDrawDX10::loadEffect(RendererDX9& renderer) {
  std::shared_ptr<d3d10::Effect> effect;
  const std::vector<d3d10::EffectMacro> macros = GrassEffectDefinesDX10();
  if (renderer.loadDXEffectFromFile(effect, GrassLayer::kEffectFile, &macros) != Result::Ok) {
    // Dropping the earlier effect makes render() return early after a failed load.
    m_effect.reset();
    return false;
  }
  return setEffect(std::move(effect));
}

// Takes the effect and looks up its variables once, so that render() need not search for most of
// them by name. The result is true only when every variable is found, including texHMap, which is
// checked here but fetched again at each draw. The layout is not touched, so createLayout() has to
// follow a change of effect.
bool GrassDrawDX10::setEffect(std::shared_ptr<d3d10::Effect> effect) {
  m_effect = std::move(effect);
  if (!m_effect) return false;
  const d3d10::Effect& fx = *m_effect;
  m_texDiffuse = fx.GetVariableByName("texDiffuse").AsShaderResource();
  m_texNoise = fx.GetVariableByName("texNoise").AsShaderResource();
  m_textureColour = fx.GetVariableByName("g_TextureColor").AsShaderResource();
  m_plantingStep = fx.GetVariableByName("fPlantingStep").AsScalar();
  m_distAlpha = fx.GetVariableByName("vDistAlpha").AsVector();
  return m_texDiffuse.IsValid() && m_texNoise.IsValid() && m_textureColour.IsValid() && m_plantingStep.IsValid() &&
         m_distAlpha.IsValid() && fx.GetVariableByName("texHMap").IsValid();
}

bool GrassDrawDX10::createLayout(d3d10::Device& device) {
  m_layout.reset();
  if (!m_effect) return false;
  d3d10::PassDesc pass;
  // The signature must come from the same technique and pass that render() applies, since the
  // layout is matched against that pass's vertex shader inputs.
  if (m_effect->GetTechniqueByIndex(0).GetPassByIndex(0).GetDesc(pass) != Result::Ok) return false;
  return device.CreateInputLayout(kGrassVertex, 3, pass.inputSignature, m_layout) == Result::Ok && m_layout;
}

// Replaces the mesh; the old one is gone even when the new one fails. Each plane takes 80 bytes of
// vertices, four at 20 bytes, and 12 bytes of indices, six at 16 bits: three planes need 240 and
// 36 bytes.
bool GrassDrawDX10::buildPatchGeometry(d3d10::Device& device, int32_t planes, float halfWidth, float height) {
  m_patchVertices.reset();
  m_patchIndices.reset();
  m_planes = 0;
  const std::optional<GrassTuft> tuft = MakeGrassTuft(planes, halfWidth, height);
  if (!tuft) return false;
  const auto q = static_cast<uint32_t>(planes);
  const d3d10::SubresourceData vertices{tuft->vertices.data(), 0};
  const d3d10::SubresourceData indices{tuft->indices.data(), 0};
  if (device.CreateBuffer({q * 80, d3d10::Usage::Immutable, d3d10::BindFlag::VertexBuffer, 0, 0}, &vertices,
                          m_patchVertices) != Result::Ok ||
      device.CreateBuffer({q * 12, d3d10::Usage::Immutable, d3d10::BindFlag::IndexBuffer, 0, 0}, &indices,
                          m_patchIndices) != Result::Ok) {
    m_patchVertices.reset();
    m_patchIndices.reset();
    return false;
  }
  // Set only once both buffers exist, so a failure leaves the plane count at zero.
  m_planes = q;
  return true;
}

bool GrassDrawDX10::fillInstances(d3d10::Device& device, std::span<const float> patches, uint32_t capacity) {
  m_instances = 0;
  // Two floats make one instance and a leftover float is ignored: 7 floats give 3 instances, or 2
  // when the capacity is 2.
  const uint32_t count = static_cast<uint32_t>(std::min<size_t>(patches.size() / 2, capacity));
  // Having nothing to plant is a success; the count stays zero and render() draws nothing.
  if (count == 0) return true;
  const uint32_t needed = capacity * GrassLayer::kInstanceBytes;
  // The size follows the capacity rather than the current count, so refills under the same
  // capacity reuse the buffer, and a smaller capacity never shrinks it.
  if (!m_instanceBuffer || m_instanceBytes < needed) {
    m_instanceBuffer.reset();
    m_instanceBytes = 0;
    const d3d10::BufferDesc desc{needed, d3d10::Usage::Dynamic, d3d10::BindFlag::VertexBuffer,
                                 d3d10::CpuAccess::Write, 0};
    if (device.CreateBuffer(desc, nullptr, m_instanceBuffer) != Result::Ok || !m_instanceBuffer) return false;
    m_instanceBytes = needed;
  }
  void* data = nullptr;
  // Discarding gives fresh memory while the GPU may still read the old contents, so everything to
  // be drawn has to be written again at each fill.
  if (m_instanceBuffer->Map(d3d10::MapType::WriteDiscard, 0, &data) != Result::Ok || data == nullptr) return false;
  std::memcpy(data, patches.data(), static_cast<size_t>(count) * GrassLayer::kInstanceBytes);
  m_instanceBuffer->Unmap();
  // Set last, so a non-zero count means that the instance buffer exists and is filled; render()
  // relies on this and does not test that buffer.
  m_instances = count;
  return true;
}

void GrassDrawDX10::render(d3d10::Device& device, const Frame& frame) {
  if (m_instances == 0 || !m_effect || !m_layout || !m_patchVertices || !m_patchIndices) return;
  device.IASetInputLayout(m_layout);
  const std::shared_ptr<d3d10::Buffer> buffers[2] = {m_patchVertices, m_instanceBuffer};
  const uint32_t strides[2] = {GrassLayer::kVertexBytes, GrassLayer::kInstanceBytes};
  const uint32_t offsets[2] = {0, 0};
  device.IASetVertexBuffers(0, 2, buffers, strides, offsets);
  device.IASetIndexBuffer(m_patchIndices, DxgiFormat::R16_Uint, 0);

  m_texDiffuse.SetResource(frame.diffuse);
  m_textureColour.SetResource(frame.landscapeColour);
  d3d10::EffectShaderResourceVariable heightMap = m_effect->GetVariableByName("texHMap").AsShaderResource();
  // A height map that cannot be set is logged and drawing goes on, whereas a noise texture that
  // cannot be set ends the draw.
  if (!heightMap.IsValid() || heightMap.SetResource(frame.heightMap) != Result::Ok) crvLogOutput(u"grass -> texHMap");
  if (m_texNoise.IsValid() && frame.noise && m_texNoise.SetResource(frame.noise) != Result::Ok) {
    crvLogOutput(u"grass -> m_pTexNoise");
    return;
  }
  m_plantingStep.SetFloat(frame.plantingStep);
  m_distAlpha.SetFloatVector(frame.distAlpha);

  d3d10::EffectPass pass = m_effect->GetTechniqueByIndex(0).GetPassByIndex(0);
  if (!pass.IsValid()) {
    crvLogOutput(u"grass -> !pPass->IsValid()");
    return;
  }
  device.IASetPrimitiveTopology(d3d10::Topology::TriangleList);
  // Apply sends the effect's values to the device, so every variable has to be set before it and
  // the draw has to come after.
  pass.Apply(0);
  // Six indices per plane, two triangles: three planes and 100 instances draw 18 indices 100
  // times.
  device.DrawIndexedInstanced(m_planes * 6, m_instances, 0, 0, 0);
}

// Assigning a fresh object drops the references and resets the counts together, so a field added
// later is covered as well.
void GrassDrawDX10::release() {
  *this = GrassDrawDX10();
}

}  // namespace crv
