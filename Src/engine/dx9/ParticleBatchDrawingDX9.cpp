/*
 * Draws batches of particle quads on Direct3D 9 from a dynamic vertex buffer that the caller
 * fills. reloadOn makes the effect, declaration, buffer and texture; after that a batch goes
 * begin, reserveQuad for each quad, end, draw. m_write is set only while the buffer is locked, and
 * m_quads counts the places handed out. The count outlives end(), so a finished batch can be drawn
 * again until the next begin() or release().
 */
#include "engine/dx9/ParticleBatchDrawingDX9.h"

#include <string_view>

#include "engine/Core/LogOutput.h"
#include "engine/Particles/FileBlob.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/PS_ShaderDefines.h"
#include "engine/Particles/PS_ShaderFile.h"
#include "engine/Particles/tPS_ShaderFx.h"
#include "engine/Renderer/EffectDefineMacros.h"
#include "platform/D3D9/D3D9Device.h"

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

}  // namespace

ParticleBatchDrawingDX9::ParticleBatchDrawingDX9(std::u16string shaderFile, std::u16string textureFile)
    : m_shaderFile(std::move(shaderFile)), m_textureFile(std::move(textureFile)) {}

ParticleBatchDrawingDX9::~ParticleBatchDrawingDX9() { release(); }

void ParticleBatchDrawingDX9::release() {
  // A release between begin() and end() finds the buffer still locked, so it is unlocked before it
  // is let go.
  if (m_write != nullptr && m_buffer) m_buffer->Unlock();
  m_write = nullptr;
  m_quads = 0;
  m_effect.reset();
  m_declaration.reset();
  m_buffer.reset();
  m_texture.reset();
  m_fogColor = m_fogFar = m_fogNear = 0;
  m_fogValid = false;
}

bool ParticleBatchDrawingDX9::reload() { return reloadOn(m_device, m_stateManager); }

bool ParticleBatchDrawingDX9::reloadOn(platform::d3d9::Device* device,
                                       const std::shared_ptr<platform::d3d9::EffectStateManager>& stateManager) {
  m_device = device;
  m_stateManager = stateManager;
  // The effect comes first because LoadEffect starts with release(), which would drop a texture
  // loaded before it. The result covers the effect, declaration and buffer; a missing picture does
  // not make it false.
  const bool made = LoadEffect();
  m_texture = ParticleSystemDX9::LoadTexture(m_textureFile.c_str(), m_device);
  return made;
}

bool ParticleBatchDrawingDX9::LoadEffect() {
  // The old objects go first, so a shader file that cannot be read leaves no effect and drawing
  // does nothing.
  release();
  FileBlob blob;
  std::u16string fileName;
  if (!PS_ReadShaderFile(m_shaderFile, blob, fileName)) return false;
  if (m_device == nullptr) return false;
  platform::d3d9::Device& device = *m_device;
  const std::string_view source(reinterpret_cast<const char*>(blob.Data()), static_cast<size_t>(blob.Size()));
  const std::string narrowName = toNarrowTemp(fileName.c_str());
  std::string errors;
  if (platform::d3d9::CreateEffect(device, source, narrowName, ToEffectMacros(PS_ShaderDefines().Macros()),
                                   &PS_includesReader(), nullptr, m_effect, &errors) != Result::Ok ||
      !m_effect) {
    m_effect.reset();
    PS_LogErrorF("PS:: ERROR : D3DXCreateEffectEx (%s)", narrowName.c_str());
    if (!errors.empty()) PS_LogError(errors.c_str());
    return false;
  }
  if (m_stateManager) m_effect->SetStateManager(m_stateManager);
  m_fogColor = m_effect->GetParameterBySemantic(0, "FOGCOLOR");
  m_fogFar = m_effect->GetParameterBySemantic(0, "FOG_FAR_DIST");
  m_fogNear = m_effect->GetParameterBySemantic(0, "FOG_NEAR_DIST");
  // Fog is all or nothing: with one of the three parameters missing, drawOn writes none of them.
  m_fogValid = m_fogColor != 0 && m_fogFar != 0 && m_fogNear != 0;
  // The buffer is made only after the declaration succeeds, so having a buffer implies having a
  // declaration. It lives in the default pool, which Direct3D 9 requires to be released before a
  // device reset.
  return device.CreateVertexDeclaration(kBatchVertex, m_declaration) == Result::Ok &&
         device.CreateVertexBuffer(tPS_ShaderFx::kBufferBytes,
                                   platform::d3d9::Usage::Dynamic | platform::d3d9::Usage::WriteOnly, 0,
                                   platform::d3d9::Pool::Default, m_buffer) == Result::Ok;
}

void ParticleBatchDrawingDX9::begin() {
  m_quads = 0;
  m_write = nullptr;
  if (!m_buffer) return;
  void* data = nullptr;
  // Discard gives up the old contents so that the lock need not wait for the GPU to finish with
  // them; each batch is therefore written whole.
  if (m_buffer->Lock(0, 0, &data, platform::d3d9::LockFlags::Discard) == Result::Ok && data != nullptr) {
    m_write = static_cast<uint8_t*>(data);
  }
}

uint8_t* ParticleBatchDrawingDX9::reserveQuad() {
  if (m_write == nullptr || m_quads >= tPS_ShaderFx::kMaxQuads) return nullptr;
  // The first quad starts at byte 0, the third at 2 * kQuadBytes. The caller must fill the place
  // before end(), since the count already includes it.
  uint8_t* place = m_write + static_cast<size_t>(m_quads) * tPS_ShaderFx::kQuadBytes;
  ++m_quads;
  return place;
}

void ParticleBatchDrawingDX9::end() {
  if (m_write != nullptr && m_buffer) m_buffer->Unlock();
  m_write = nullptr;
}

void ParticleBatchDrawingDX9::draw() { drawOn(m_device, PS_Globals().viewProjection); }

void ParticleBatchDrawingDX9::drawOn(platform::d3d9::Device* target, const D3DXMATRIX& viewProjection) {
  // A nonzero m_quads also proves that the buffer and declaration exist, as places come only from
  // a locked buffer. The target has to be the device given to reloadOn, on which these objects
  // were made.
  if (target == nullptr || !m_effect || m_quads == 0) return;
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
  m_effect->SetTexture(m_effect->GetParameterByName(0, "ColorTexture"), m_texture ? m_texture->texture : nullptr);
  m_effect->CommitChanges();
  // The stride has to agree with kBatchVertex, whose last element is four floats at offset 40 and
  // so ends at byte 56.
  device.SetStreamSource(0, m_buffer, 0, tPS_ShaderFx::kVertexBytes);
  device.SetVertexDeclaration(m_declaration);
  uint32_t passes = 0;
  if (m_effect->Begin(&passes, 0) != Result::Ok) return;
  for (uint32_t pass = 0; pass < passes; ++pass) {
    // A pass that fails to begin is skipped without EndPass(); End() below still closes the
    // Begin().
    if (m_effect->BeginPass(pass) != Result::Ok) continue;
    // Without an index buffer a quad is two triangles of three vertices each: 10 quads draw 20
    // triangles from 60 vertices.
    device.DrawPrimitive(platform::d3d9::PrimitiveType::TriangleList, 0, m_quads * 2);
    m_effect->EndPass();
  }
  m_effect->End();
}

}  // namespace crv
