#include "engine/Particles/tPS_ShaderFx.h"

#include <cstring>
#include <string_view>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/LogOutput.h"
#include "engine/Particles/FileBlob.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/PS_ShaderDefines.h"
#include "engine/Particles/PS_ShaderFile.h"
#include "engine/Renderer/EffectDefineMacros.h"
#include "engine/Renderer/IncludesReader.h"

namespace crv {
namespace {

namespace DeclType = platform::d3d9::DeclType;
namespace DeclUsage = platform::d3d9::DeclUsage;
using platform::d3d9::Result;
using platform::d3d9::VertexElement;

// The batch vertex: position and signed size, corner offset, u v and shader parameter, colour.
constexpr VertexElement kBatchVertex[] = {
    {0, 0, DeclType::Float4, 0, DeclUsage::Position, 0},
    {0, 16, DeclType::Float3, 0, DeclUsage::Normal, 0},
    {0, 28, DeclType::Float3, 0, DeclUsage::TexCoord, 0},
    {0, 40, DeclType::Float4, 0, DeclUsage::Color, 0},
    platform::d3d9::kDeclarationEnd,
};

constexpr uint32_t kIncludeSpareBytes = 32;

std::u16string Bounded(std::u16string name) {
  if (name.size() > tPS_ShaderFx::kMaxName) name.resize(tPS_ShaderFx::kMaxName);
  return name;
}

}  // namespace

platform::d3d9::EffectIncludeHandler& PS_includesReader() {
  static includesReader reader(&IncludeNameAsGiven, kIncludeSpareBytes);
  return reader;
}

tPS_ShaderFx::tPS_ShaderFx(std::u16string shaderFile, std::u16string textureFile)
    : m_shaderFile(Bounded(std::move(shaderFile))), m_textureFile(Bounded(std::move(textureFile))) {
  if (EngineBackEnd* backEnd = EngineBackEnd::installed()) {
    m_drawing = backEnd->makeParticleBatchDrawing(m_shaderFile, m_textureFile);
  }
}

tPS_ShaderFx::~tPS_ShaderFx() { ReleaseDeviceObjects(); }

void tPS_ShaderFx::ReleaseDeviceObjects() {
  if (m_drawing) m_drawing->release();
  if (m_open && m_buffer) m_buffer->Unlock();
  m_open = false;
  m_write = nullptr;
  m_effect.reset();
  m_declaration.reset();
  m_buffer.reset();
  m_texture.reset();
  m_fogColor = m_fogFar = m_fogNear = 0;
  m_fogValid = false;
  m_lost = true;
}

void tPS_ShaderFx::RestoreDeviceObjects(platform::d3d9::Device* device,
                                        const std::shared_ptr<platform::d3d9::EffectStateManager>& stateManager) {
  if (m_drawing) {
    ReleaseDeviceObjects();
    m_lost = !m_drawing->reload();
    return;
  }
  LoadEffect(device, stateManager);
  m_texture = ParticleSystem::LoadTexture(m_textureFile.c_str(), device);
}

void tPS_ShaderFx::LoadEffect(platform::d3d9::Device* device,
                              const std::shared_ptr<platform::d3d9::EffectStateManager>& stateManager) {
  ReleaseDeviceObjects();
  FileBlob blob;
  std::u16string fileName;
  if (!PS_ReadShaderFile(m_shaderFile, blob, fileName)) return;
  if (device == nullptr) return;
  const std::string_view source(reinterpret_cast<const char*>(blob.Data()), static_cast<size_t>(blob.Size()));
  const std::string narrowName = toNarrowTemp(fileName.c_str());
  std::string errors;
  if (platform::d3d9::CreateEffect(*device, source, narrowName, ToEffectMacros(PS_ShaderDefines().Macros()), &PS_includesReader(),
                                   nullptr, m_effect, &errors) != Result::Ok ||
      !m_effect) {
    m_effect.reset();
    PS_LogErrorF("PS:: ERROR : D3DXCreateEffectEx (%s)", narrowName.c_str());
    if (!errors.empty()) PS_LogError(errors.c_str());
    return;
  }
  if (stateManager) m_effect->SetStateManager(stateManager);
  m_fogColor = m_effect->GetParameterBySemantic(0, "FOGCOLOR");
  m_fogFar = m_effect->GetParameterBySemantic(0, "FOG_FAR_DIST");
  m_fogNear = m_effect->GetParameterBySemantic(0, "FOG_NEAR_DIST");
  m_fogValid = m_fogColor != 0 && m_fogFar != 0 && m_fogNear != 0;
  const bool made =
      device->CreateVertexDeclaration(kBatchVertex, m_declaration) == Result::Ok &&
      device->CreateVertexBuffer(kBufferBytes, platform::d3d9::Usage::Dynamic | platform::d3d9::Usage::WriteOnly, 0,
                                 platform::d3d9::Pool::Default, m_buffer) == Result::Ok;
  m_lost = !made;
}

void tPS_ShaderFx::Begin() {
  m_quads = 0;
  m_vertices = 0;
  m_write = nullptr;
  m_open = false;
  if (m_drawing) {
    m_drawing->begin();
    m_open = !m_lost;
    return;
  }
  if (m_lost || !m_buffer) return;
  void* data = nullptr;
  if (m_buffer->Lock(0, 0, &data, platform::d3d9::LockFlags::Discard) == Result::Ok && data != nullptr) {
    m_write = static_cast<uint8_t*>(data);
    m_open = true;
  }
}

void tPS_ShaderFx::AppendQuad(const void* quad) {
  if (m_drawing) {
    if (uint8_t* place = quad != nullptr ? ReserveQuad() : nullptr) std::memcpy(place, quad, kQuadBytes);
    return;
  }
  if (!m_open || m_lost || m_write == nullptr || quad == nullptr || m_quads >= kMaxQuads) return;
  std::memcpy(m_write + static_cast<size_t>(m_quads) * kQuadBytes, quad, kQuadBytes);
  ++m_quads;
  m_vertices += 6;
}

uint8_t* tPS_ShaderFx::ReserveQuad() {
  if (m_drawing) {
    uint8_t* place = m_open && !m_lost ? m_drawing->reserveQuad() : nullptr;
    if (place != nullptr) {
      ++m_quads;
      m_vertices += 6;
    }
    return place;
  }
  if (!m_open || m_lost || m_write == nullptr || m_quads >= kMaxQuads) return nullptr;
  uint8_t* place = m_write + static_cast<size_t>(m_quads) * kQuadBytes;
  ++m_quads;
  m_vertices += 6;
  return place;
}

void tPS_ShaderFx::End() {
  if (m_drawing && m_open) m_drawing->end();
  if (m_open && m_buffer) m_buffer->Unlock();
  m_open = false;
  m_write = nullptr;
}

void tPS_ShaderFx::Draw(platform::d3d9::Device* target, const D3DXMATRIX& viewProjection) {
  if (m_drawing) {
    if (!m_lost && m_quads != 0) m_drawing->draw();
    return;
  }
  if (target == nullptr || m_lost || !m_effect || m_vertices <= 3 || m_quads == 0) return;
  platform::d3d9::Device& device = *target;
  const platform::d3d9::EffectHandle technique = m_effect->GetTechniqueByName("RenderVS");
  if (technique == 0 || m_effect->SetTechnique(technique) != Result::Ok) return;
  if (m_fogValid) {
    const PS_Fog& fog = PS_Globals().fog;
    m_effect->SetFloat(m_fogNear, fog.nearDistance);
    m_effect->SetFloat(m_fogFar, fog.farDistance);
    m_effect->SetValue(m_fogColor, fog.color, 3);
  }
  m_effect->SetMatrix(m_effect->GetParameterByName(0, "mWorldViewProjection"), viewProjection);
  m_effect->SetTexture(m_effect->GetParameterByName(0, "ColorTexture"),
                       m_texture ? m_texture->texture : nullptr);
  m_effect->CommitChanges();
  device.SetStreamSource(0, m_buffer, 0, kVertexBytes);
  device.SetVertexDeclaration(m_declaration);
  uint32_t passes = 0;
  if (m_effect->Begin(&passes, 0) != Result::Ok) return;
  for (uint32_t pass = 0; pass < passes; ++pass) {
    if (m_effect->BeginPass(pass) != Result::Ok) continue;
    device.DrawPrimitive(platform::d3d9::PrimitiveType::TriangleList, 0, m_quads * 2);
    m_effect->EndPass();
  }
  m_effect->End();
}

}  // namespace crv
