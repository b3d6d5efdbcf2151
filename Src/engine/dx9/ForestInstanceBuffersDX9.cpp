/*
 * Recycles the vertex buffers that carry instance records and keeps one index buffer for leaf
 * cards. A record buffer moves from the free map to the used list in fill and returns only through
 * releaseUsed, so two fills between releases never share a buffer. The leaf-card indices stand
 * apart from that cycle and are replaced only when a larger count is asked for.
 */
#include "engine/dx9/ForestInstanceBuffersDX9.h"

#include <cstring>

#include "engine/dx9/SpeedTreeDxCall.h"
#include "platform/D3D9/D3D9Device.h"

namespace crv {

namespace d3d = platform::d3d9;

std::shared_ptr<d3d::VertexBuffer> ForestInstanceBuffersDX9::fill(d3d::Device& device,
                                                                  std::span<const uint8_t> records) {
  const auto bytes = static_cast<uint32_t>(records.size());
  if (bytes == 0) return nullptr;
  std::shared_ptr<d3d::VertexBuffer> buffer;
  // The first capacity not below the request is the tightest fit: with 1024 and 4096 free, 2000
  // bytes take the 4096 buffer.
  if (const auto free = m_free.lower_bound(bytes); free != m_free.end()) {
    buffer = free->second;
    m_free.erase(free);
  } else if (!SPEEDTREE_DX_CALL(device.CreateVertexBuffer(bytes, d3d::Usage::Dynamic | d3d::Usage::WriteOnly, 0,
                                                        d3d::Pool::Default, buffer))) {
    return nullptr;
  }
  // In use from here, whether the copy works or not: it goes back with the others.
  m_used.push_back(buffer);
  void* data = nullptr;
  if (!SPEEDTREE_DX_CALL(buffer->Lock(0, bytes, &data, d3d::LockFlags::Discard)) || data == nullptr) return nullptr;
  std::memcpy(data, records.data(), bytes);
  if (!SPEEDTREE_DX_CALL(buffer->Unlock())) return nullptr;
  return buffer;
}

void ForestInstanceBuffersDX9::releaseUsed() {
  // std::move is only a cast here, so GetLength still reads a live buffer; the pointer moves when
  // the map node is built.
  for (auto& buffer : m_used) m_free.emplace(buffer->GetLength(), std::move(buffer));
  m_used.clear();
}

std::vector<uint32_t> ForestInstanceBuffersDX9::freeCapacities() const {
  std::vector<uint32_t> capacities;
  for (const auto& [capacity, buffer] : m_free) capacities.push_back(capacity);
  return capacities;
}

std::shared_ptr<d3d::IndexBuffer> ForestInstanceBuffersDX9::leafCardIndices(d3d::Device& device, uint32_t count) {
  if (m_leafCardIndices != nullptr && m_leafCardIndices->IndexCount() >= count) return m_leafCardIndices;
  if (m_leafCardIndices != nullptr) {
    // The device would otherwise keep the outgrown buffer bound.
    if (device.GetIndices() == m_leafCardIndices) SPEEDTREE_DX_CALL(device.SetIndices(nullptr));
    m_leafCardIndices.reset();
  }
  if (count == 0) return nullptr;
  std::shared_ptr<d3d::IndexBuffer> indices;
  if (!SPEEDTREE_DX_CALL(device.CreateIndexBuffer(count * 4u, d3d::Usage::WriteOnly, d3d::Format::Index32,
                                                d3d::Pool::Default, indices))) {
    return nullptr;
  }
  void* data = nullptr;
  if (!SPEEDTREE_DX_CALL(indices->Lock(0, 0, &data, 0)) || data == nullptr) return nullptr;
  auto* out = static_cast<uint32_t*>(data);
  // A card's six vertices are two triangles over four corners; the indices take the corners.
  constexpr uint32_t kPattern[6] = {0, 1, 2, 0, 2, 5};
  // Indices 6 to 11 come out as 6, 7, 8, 6, 8, 11: the second card's two triangles.
  for (uint32_t i = 0; i < count; ++i) out[i] = (i / 6u) * 6u + kPattern[i % 6u];
  if (!SPEEDTREE_DX_CALL(indices->Unlock())) return nullptr;
  // Stored only once filled, so after a failure the member stays null and the next call tries
  // again.
  m_leafCardIndices = indices;
  return m_leafCardIndices;
}

}  // namespace crv
