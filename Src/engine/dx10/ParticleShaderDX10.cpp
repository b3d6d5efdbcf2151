/*
 * Compiles a particle effect, streams particles into one dynamic vertex buffer and draws them as a
 * triangle list. load builds the device objects and enables the shader only when buffer and layout
 * both exist; reload adds the colour texture. A batch runs beginBatch, appendParticle for each
 * particle, endBatch, then draw, with m_write non-null exactly while the buffer is mapped. The
 * counts outlive endBatch because draw reads them.
 */
#include "engine/dx10/ParticleShaderDX10.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/Core/LogOutput.h"
#include "engine/Particles/FileBlob.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/PS_ShaderDefines.h"
#include "engine/Particles/PS_ShaderFile.h"
#include "engine/Particles/tPS_ShaderFx.h"
#include "engine/Renderer/EffectDefineMacros.h"
#include "platform/D3D10/D3D10Device.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;
using d3d10::DxgiFormat;
using d3d10::Result;

// The particle vertex: position and size, corner offset, u v, parameter and spare, colour.
const d3d10::InputElementDesc kParticleVertex[] = {
    {"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, 0, d3d10::InputClass::PerVertex, 0},
    {"NORMAL", 0, DxgiFormat::R32G32B32_Float, 0, 16, d3d10::InputClass::PerVertex, 0},
    {"TEXCOORD", 0, DxgiFormat::R32G32_Float, 0, 28, d3d10::InputClass::PerVertex, 0},
    {"TEXCOORD", 1, DxgiFormat::R32G32_Float, 0, 36, d3d10::InputClass::PerVertex, 0},
    {"COLOR", 0, DxgiFormat::R32G32B32A32_Float, 0, 44, d3d10::InputClass::PerVertex, 0},
};

// Compiler messages are passed on cut to this many characters.
constexpr size_t kMaxCompilerText = 260;

// Names longer than kMaxName are cut, not refused.
std::u16string Bounded(std::u16string name) {
  if (name.size() > tPS_ShaderFx::kMaxName) name.resize(tPS_ShaderFx::kMaxName);
  return name;
}

}  // namespace

PS_BatchParticleDX10 ToBatchParticleDX10(const PS_BatchQuad& quad) {
  PS_BatchParticleDX10 out{};
  for (size_t i = 0; i < quad.size(); ++i) {
    const PS_BatchVertex& v = quad[i];
    // The order must match kParticleVertex: nine floats precede v.p, putting it at byte 36, the
    // zero spare at 40 and the colour at 44.
    out[i] = {v.x, v.y, v.z, v.w, v.cx, v.cy, v.cz, v.u, v.v, v.p, 0.0f, v.r, v.g, v.b, v.a};
  }
  return out;
}

void ResetParticleDefinesDX10() {
  PS_ShaderDefines().Clear();
  PS_ShaderDefines().Add(PS_ShaderDefineList::kDirectX10);
}

ParticleShaderDX10::ParticleShaderDX10(std::u16string shaderFile, std::u16string textureFile)
    : m_shaderFile(Bounded(std::move(shaderFile))), m_textureFile(Bounded(std::move(textureFile))) {}

ParticleShaderDX10::~ParticleShaderDX10() { release(); }

void ParticleShaderDX10::release() {
  // Must run while m_buffer is still held, since a mapped buffer is unmapped through it.
  endBatch();
  m_disabled = true;
  m_fogAvailable = false;
  m_fogNear = {};
  m_fogFar = {};
  m_fogColor = {};
  m_technique = {};
  m_layout.reset();
  m_buffer.reset();
  m_effect.reset();
  m_texture.reset();
  m_vertices = 0;
  m_particles = 0;
}

void ParticleShaderDX10::load(d3d10::Device* device) {
  // Starting from the released state means that each early return below leaves the shader disabled
  // and without old device objects.
  release();
  FileBlob blob;
  std::u16string fileName;
  if (!PS_ReadShaderFile(m_shaderFile, blob, fileName)) return;
  if (blob.Size() <= 0 || device == nullptr) return;
  const std::string_view source(reinterpret_cast<const char*>(blob.Data()), static_cast<size_t>(blob.Size()));
  std::string errors;
  if (d3d10::CreateEffectFromMemory(*device, source, "None", ToEffectMacros(PS_ShaderDefines().Macros()), &PS_includesReader(),
                                    nullptr, m_effect, &errors) != Result::Ok ||
      !m_effect) {
    m_effect.reset();
    // The compiler's own text is preferred; the file name is logged only when there is none.
    if (!errors.empty()) {
      PS_LogError(errors.substr(0, kMaxCompilerText).c_str());
    } else {
      PS_LogErrorF("PS:: ERROR : D3DXCreateEffectEx (%s)", toNarrowTemp(fileName.c_str()));
    }
    return;
  }
  const d3d10::EffectVariable fogColor = m_effect->GetVariableBySemantic("FOGCOLOR");
  const d3d10::EffectVariable fogFar = m_effect->GetVariableBySemantic("FOG_FAR_DIST");
  const d3d10::EffectVariable fogNear = m_effect->GetVariableBySemantic("FOG_NEAR_DIST");
  // Fog is all or nothing: an effect with only two of the three semantics gets no fog values.
  m_fogAvailable = fogColor.IsValid() && fogFar.IsValid() && fogNear.IsValid();
  if (m_fogAvailable) {
    m_fogColor = fogColor.AsVector();
    m_fogFar = fogFar.AsScalar();
    m_fogNear = fogNear.AsScalar();
  }
  const d3d10::BufferDesc bufferDesc{kBufferBytes, d3d10::Usage::Dynamic, d3d10::BindFlag::VertexBuffer,
                                     d3d10::CpuAccess::Write, 0};
  device->CreateBuffer(bufferDesc, nullptr, m_buffer);
  m_technique = m_effect->GetTechniqueByName("RenderVS");
  if (m_technique.IsValid()) {
    d3d10::PassDesc pass;
    if (m_technique.GetPassByIndex(0).GetDesc(pass) == Result::Ok) {
      // The layout is checked against the vertex shader's input signature, so it can be made only
      // once the effect has compiled and its pass is known.
      device->CreateInputLayout(kParticleVertex, static_cast<uint32_t>(std::size(kParticleVertex)),
                                pass.inputSignature, m_layout);
    }
  }
  if (m_buffer && m_layout) {
    m_disabled = false;
  } else {
    // With only one of the two made, it is dropped as well, so a disabled shader holds neither.
    m_buffer.reset();
    m_layout.reset();
  }
}

void ParticleShaderDX10::reload(d3d10::Device* device) {
  load(device);
  m_texture.reset();
  m_texture = ParticleSystemDX10::GetTexture(m_textureFile.c_str(), device);
}

void ParticleShaderDX10::beginBatch() {
  // A second call during an open batch changes nothing, so particles already appended are kept.
  if (m_disabled || m_write != nullptr || !m_buffer) return;
  // Zeroed before mapping, so if Map fails draw finds no particles and does not repeat the last
  // batch.
  m_vertices = 0;
  m_particles = 0;
  void* data = nullptr;
  // WriteDiscard hands out fresh memory, so the CPU need not wait for the GPU to finish with the
  // last batch; the old contents are lost and each batch is written from the start.
  if (m_buffer->Map(d3d10::MapType::WriteDiscard, 0, &data) == Result::Ok) m_write = static_cast<uint8_t*>(data);
}

void ParticleShaderDX10::appendParticle(const PS_BatchParticleDX10& vertices) {
  // The limit keeps writes inside the buffer: 16384 particles of 360 bytes fill exactly its
  // 5898240 bytes.
  if (m_write == nullptr || m_disabled || m_particles >= kMaxParticles) return;
  std::memcpy(m_write, vertices.data(), kParticleBytes);
  m_write += kParticleBytes;
  ++m_particles;
  // Six vertices make two triangles; three particles give 18 vertices and 1080 bytes.
  m_vertices += 6;
}

void ParticleShaderDX10::endBatch() {
  // Makes the call harmless without an open batch, which release relies on.
  if (m_write == nullptr) return;
  m_write = nullptr;
  if (m_buffer) m_buffer->Unmap();
}

void ParticleShaderDX10::draw(d3d10::Device& device) {
  if (m_disabled || !m_effect || m_vertices < 6 || m_particles == 0 || !m_technique.IsValid()) return;
  const uint32_t passes = m_technique.PassCount();
  if (m_fogAvailable) {
    const PS_Fog& fog = PS_Globals().fog;
    m_fogNear.SetFloat(fog.nearDistance);
    m_fogFar.SetFloat(fog.farDistance);
    m_fogColor.SetFloatVector({fog.color[0], fog.color[1], fog.color[2], fog.color[3]});
  }
  d3d10::EffectMatrixVariable viewProjection = m_effect->GetVariableByName("mWorldViewProjection").AsMatrix();
  if (!viewProjection.IsValid()) return;
  std::array<float, 16> matrix{};
  // Copies the raw bytes, so the global matrix must be 16 contiguous floats.
  std::memcpy(matrix.data(), &PS_Globals().viewProjection, sizeof(matrix));
  viewProjection.SetMatrix(matrix);
  if (!HasColourTexture()) return;
  m_effect->GetVariableByName("ColorTexture").AsShaderResource().SetResource(m_texture->view);
  const uint32_t stride = kVertexBytes;
  const uint32_t offset = 0;
  device.IASetVertexBuffers(0, 1, &m_buffer, &stride, &offset);
  device.IASetInputLayout(m_layout);
  device.IASetPrimitiveTopology(d3d10::Topology::TriangleList);
  // Apply sends the variables' values to the device, so fog, matrix and texture are all set before
  // this loop. A pass that fails to apply is skipped and the others still draw.
  for (uint32_t pass = 0; pass < passes; ++pass) {
    if (m_technique.GetPassByIndex(pass).Apply(0) != Result::Ok) continue;
    device.Draw(m_vertices, 0);
  }
}

}  // namespace crv
