// crv::GrassLayerDrawingDX9's frame: the instance buffer and one instanced draw per effect pass.
#include <algorithm>
#include <cstring>

#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/Texture.h"
#include "engine/dx9/CIdvEffect.h"
#include "engine/dx9/CIdvTexture.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/dx9/GrassLayerDrawingDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXEffect.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// Indices into m_handles, in the order loadEffect looked the names up.
enum Handle : size_t { kTextureColor, kTexDiffuse, kTexHMap, kTexNoise, kPlantingStep, kDistAlpha };

std::shared_ptr<d3d::BaseTexture> DeviceTextureOf(Texture* texture) {
  return texture != nullptr ? texture->deviceTexture() : nullptr;
}

}  // namespace

// Takes two floats per instance and keeps at most capacity instances; surplus points are dropped.
// The count it stores is what draw() repeats the tuft by.
bool GrassLayerDrawingDX9::fillInstances(std::span<const float> points, uint32_t capacity) {
  // Zero until the copy has succeeded, so after any failure draw() returns early instead of
  // drawing old instances.
  m_instanceCount = 0;
  const uint32_t bytes = capacity * GrassLayer::kInstanceBytes;
  // The buffer only grows: after a capacity of 100, a call with 50 reuses it and a call with 200
  // replaces it.
  if (m_instanceBuffer != nullptr && m_instanceBufferSize < bytes) {
    m_instanceBuffer.reset();
    m_instanceBufferSize = 0;
  }
  d3d::Device* device = GrassDevice();
  if (m_instanceBuffer == nullptr) {
    if (device == nullptr ||
        d3d::Failed(device->CreateVertexBuffer(bytes, d3d::Usage::Dynamic | d3d::Usage::WriteOnly, 0,
                                               d3d::Pool::Default, m_instanceBuffer)) ||
        m_instanceBuffer == nullptr) {
      m_instanceBuffer.reset();
      return false;
    }
    m_instanceBufferSize = bytes;
  }
  void* data = nullptr;
  // Discard hands back fresh memory, so the lock need not wait for a draw still reading the old
  // contents. Those contents are lost, which is why the whole set is written each time.
  if (d3d::Failed(m_instanceBuffer->Lock(0, 0, &data, d3d::LockFlags::Discard)) || data == nullptr) return false;
  // Seven floats make three instances, the odd one being ignored; with a capacity of 2, only two
  // are kept.
  const auto count = static_cast<uint32_t>(std::min<size_t>(points.size() / 2, capacity));
  if (count != 0) std::memcpy(data, points.data(), static_cast<size_t>(count) * GrassLayer::kInstanceBytes);
  m_instanceBuffer->Unlock();
  m_instanceCount = count;
  return true;
}

// Needs createGeometry, loadEffect and a fillInstances that stored at least one instance;
// otherwise it returns before touching device state.
void GrassLayerDrawingDX9::draw(const Frame& frame) {
  d3d::Device* device = GrassDevice();
  d3d::Effect* effect = m_effect->Get();
  if (device == nullptr || effect == nullptr || m_tuft == nullptr || m_indices == nullptr || m_instanceCount == 0) {
    return;
  }
  device->SetVertexDeclaration(m_declaration);
  device->SetStreamSource(0, m_tuft, 0, GrassLayer::kVertexBytes);
  device->SetStreamSource(1, m_instanceBuffer, 0, GrassLayer::kInstanceBytes);
  device->SetIndices(m_indices);
  // The indexed stream is repeated once per instance, and stream 1 advances by one element per
  // instance instead of per vertex.
  device->SetStreamSourceFreq(0, d3d::StreamFrequency::IndexedData | m_instanceCount);
  device->SetStreamSourceFreq(1, d3d::StreamFrequency::InstanceData | 1u);
  Renderer* renderer = Renderer::instance();
  effect->SetTexture(m_handles[kTexDiffuse], m_diffuse->Texture());
  effect->SetTexture(m_handles[kTexHMap],
                     renderer != nullptr ? DeviceTextureOf(renderer->rendererTexture(Renderer::TextureSlot::kTerrainHeightTexture))
                                         : nullptr);
  effect->SetTexture(m_handles[kTexNoise], m_noise->Texture());
  effect->SetTexture(m_handles[kTextureColor], DeviceTextureOf(frame.landscapeColour));
  effect->SetFloat(m_handles[kPlantingStep], frame.plantingStep);
  effect->SetVector(m_handles[kDistAlpha], {frame.distAlpha[0], frame.distAlpha[1], frame.distAlpha[2], frame.distAlpha[3]});
  effect->CommitChanges();
  uint32_t passes = 0;
  // No state saved: the node dropped the renderer's shader, whose state blocks are the defaults.
  if (!d3d::Failed(effect->Begin(&passes, d3d::EffectFlags::DontSaveState))) {
    for (uint32_t pass = 0; pass < passes; ++pass) {
      effect->BeginPass(pass);
      // Counts are for one tuft, as the stream frequency does the repeating: three planes give 12
      // vertices and 6 triangles.
      device->DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, 0, 0, m_planes * 4, 0, m_planes * 2);
      effect->EndPass();
    }
    effect->End();
  }
  // Stream frequencies are device state that outlasts this draw. Left as they are, they would make
  // later draws from these streams instanced too.
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSourceFreq(1, 1);
}

}  // namespace crv
