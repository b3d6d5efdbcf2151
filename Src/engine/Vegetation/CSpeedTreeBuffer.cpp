#include "engine/Vegetation/CSpeedTreeBuffer.h"

#include <cstring>
#include <limits>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"

CSpeedTreeBuffer::CSpeedTreeBuffer(size_t capacity) {
  // A tree's level holds some hundred vertices; the reservation only saves regrowth.
  m_vertices.reserve(capacity * 64);
}

bool CSpeedTreeBuffer::Append(const CSpeedTreeRT::SGeometryLevel& level, uint32_t& firstVertex,
                              uint32_t& firstIndex) {
  if (m_verticesFinished) return false;
  constexpr size_t kLimit = std::numeric_limits<uint32_t>::max();
  if (m_vertices.size() + level.vertices.size() > kLimit || m_indices.size() + level.indices.size() > kLimit) {
    return false;
  }
  firstVertex = static_cast<uint32_t>(m_vertices.size());
  firstIndex = static_cast<uint32_t>(m_indices.size());
  m_vertices.insert(m_vertices.end(), level.vertices.begin(), level.vertices.end());
  for (const uint16_t index : level.indices) m_indices.push_back(firstVertex + index);
  return true;
}

static_assert(sizeof(CSpeedTreeRT::SVertex) == 32, "the vertex declarations give 32-byte vertices");

namespace {

namespace d3d = platform::d3d9;

// Copies `bytes` into the whole of a buffer the device just made.
bool Fill(d3d::Buffer& buffer, const void* bytes, size_t size) {
  void* data = nullptr;
  if (d3d::Failed(buffer.Lock(0, 0, &data, 0)) || data == nullptr) return false;
  std::memcpy(data, bytes, size);
  return d3d::Succeeded(buffer.Unlock());
}

}  // namespace

bool CSpeedTreeBuffer::FinishVertices(d3d::Device* device, bool nonInstanced) {
  m_verticesFinished = true;
  m_nonInstanced = nonInstanced;
  if (device == nullptr || m_vertices.empty()) return true;
  const size_t bytes = m_vertices.size() * sizeof(CSpeedTreeRT::SVertex);
  if (bytes > std::numeric_limits<uint32_t>::max()) return false;
  return d3d::Succeeded(device->CreateVertexBuffer(static_cast<uint32_t>(bytes), d3d::Usage::WriteOnly, 0,
                                                   d3d::Pool::Managed, m_deviceVertices)) &&
         Fill(*m_deviceVertices, m_vertices.data(), bytes);
}

bool CSpeedTreeBuffer::FinishIndices(d3d::Device* device) {
  m_indicesFinished = true;
  if (device == nullptr || m_indices.empty()) return true;
  const size_t bytes = m_indices.size() * sizeof(uint32_t);
  if (bytes > std::numeric_limits<uint32_t>::max()) return false;
  return d3d::Succeeded(device->CreateIndexBuffer(static_cast<uint32_t>(bytes), d3d::Usage::WriteOnly,
                                                  d3d::Format::Index32, d3d::Pool::Managed, m_deviceIndices)) &&
         Fill(*m_deviceIndices, m_indices.data(), bytes);
}
