// crv::GrassLayer's drawing: the frame's instances with one instanced draw per effect pass.
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/Texture.h"
#include "engine/Vegetation/CIdvEffect.h"
#include "engine/Vegetation/CIdvTexture.h"
#include "engine/Vegetation/GrassLayer.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXEffect.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// Positions in m_handles, through which draw() reaches each effect parameter; a changed order here
// pairs values with other parameters.
enum Handle : size_t { kTextureColor, kTexDiffuse, kTexHMap, kTexNoise, kPlantingStep, kDistAlpha };

std::shared_ptr<d3d::BaseTexture> DeviceTextureOf(Texture* texture) {
  return texture != nullptr ? texture->deviceTexture() : nullptr;
}

}  // namespace

void GrassLayer::draw(const crvVec3& camera) {
  d3d::Device* device = GrassDevice();
  d3d::Effect* effect = m_effect->Get();
  if (!m_initialized || device == nullptr || effect == nullptr || m_tuft == nullptr || m_indices == nullptr) return;
  // Has to come before any device state is set: it fills the instance buffer and sets
  // m_instanceCount and m_alpha, which are both used below. True with a count of 0 means there is
  // nothing to show this frame, for instance when the camera is too high.
  if (!fillInstances(camera) || m_instanceCount == 0) return;
  const EngineConsoleVariables& variables = GetEngineConsoleVariables();
  device->SetVertexDeclaration(m_declaration);
  device->SetStreamSource(0, m_tuft, 0, kVertexBytes);
  device->SetStreamSource(1, m_instanceBuffer, 0, kInstanceBytes);
  device->SetIndices(m_indices);
  // Stream 0 holds one tuft and is repeated m_instanceCount times; stream 1 moves on by one
  // element per tuft.
  device->SetStreamSourceFreq(0, d3d::StreamFrequency::IndexedData | m_instanceCount);
  device->SetStreamSourceFreq(1, d3d::StreamFrequency::InstanceData | 1u);
  Renderer* renderer = Renderer::instance();
  effect->SetTexture(m_handles[kTexDiffuse], m_diffuse->Texture());
  effect->SetTexture(m_handles[kTexHMap],
                     renderer != nullptr ? DeviceTextureOf(renderer->rendererTexture(Renderer::TextureSlot::kTerrainHeightTexture))
                                         : nullptr);
  effect->SetTexture(m_handles[kTexNoise], m_noise->Texture());
  effect->SetTexture(m_handles[kTextureColor], DeviceTextureOf(m_colourTexture.get()));
  effect->SetFloat(m_handles[kPlantingStep], m_step);
  effect->SetVector(m_handles[kDistAlpha],
                    {variables.GrassMinRadius.Get(), variables.GrassMaxRadius.Get(), m_alpha, 0.0f});
  effect->CommitChanges();
  uint32_t passes = 0;
  // No state saved: the node dropped the renderer's shader, whose state blocks are the defaults.
  if (!d3d::Failed(effect->Begin(&passes, d3d::EffectFlags::DontSaveState))) {
    const auto planes = static_cast<uint32_t>(m_planes);
    for (uint32_t pass = 0; pass < passes; ++pass) {
      effect->BeginPass(pass);
      // Each plane is a quad of 4 vertices and 2 triangles, so 3 planes draw 12 vertices and 6
      // triangles per instance.
      device->DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, 0, 0, planes * 4, 0, planes * 2);
      effect->EndPass();
    }
    effect->End();
  }
  // Stream frequencies stay set on the device, so both go back to 1 even when Begin fails;
  // otherwise later draws would still be instanced.
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSourceFreq(1, 1);
}

}  // namespace crv
