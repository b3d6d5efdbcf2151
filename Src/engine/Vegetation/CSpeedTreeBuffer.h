#pragma once
// CSpeedTreeBuffer: one of the forest renderer's four shared geometry buffers (branches, fronds,
// leaf cards, leaf meshes). Every tree of the group writes its levels into it one after the other;
// each level remembers where it starts and how long it is, and the drawing passes take those
// ranges. Vertices are the tree library's (position, normal, texture coordinates, 32 bytes).
// Finishing copies them (and the 32-bit indices) into managed device buffers when a device is given.
// Rules: main thread. Finish once all trees wrote; writing after that is refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/SpeedTree/SpeedTreeRT.h"

namespace platform::d3d9 {
class Device;
class VertexBuffer;
class IndexBuffer;
}  // namespace platform::d3d9

class CSpeedTreeBuffer {
 public:
  // Room reserved for this many trees' worth of levels.
  explicit CSpeedTreeBuffer(size_t capacity);

  // Appends a level; its first vertex and first index are returned. Indices are rebased onto
  // the buffer. False after Finish, or when the buffer would pass its 32-bit index range.
  bool Append(const CSpeedTreeRT::SGeometryLevel& level, uint32_t& firstVertex, uint32_t& firstIndex);
  // False when a device was given and its buffer could not be made or filled.
  bool FinishVertices(platform::d3d9::Device* device, bool nonInstanced);
  bool FinishIndices(platform::d3d9::Device* device);

  size_t VertexCount() const { return m_vertices.size(); }
  size_t IndexCount() const { return m_indices.size(); }
  bool VerticesFinished() const { return m_verticesFinished; }
  bool IndicesFinished() const { return m_indicesFinished; }
  // Whether the vertices were finished for drawing one instance at a time (instancing off).
  bool NonInstanced() const { return m_nonInstanced; }
  const std::vector<CSpeedTreeRT::SVertex>& Vertices() const { return m_vertices; }
  const std::vector<uint32_t>& Indices() const { return m_indices; }
  // The device's copies, null before finishing or without a device.
  const std::shared_ptr<platform::d3d9::VertexBuffer>& DeviceVertices() const { return m_deviceVertices; }
  const std::shared_ptr<platform::d3d9::IndexBuffer>& DeviceIndices() const { return m_deviceIndices; }

 private:
  std::vector<CSpeedTreeRT::SVertex> m_vertices;
  std::vector<uint32_t> m_indices;
  bool m_verticesFinished = false;
  bool m_indicesFinished = false;
  bool m_nonInstanced = false;
  std::shared_ptr<platform::d3d9::VertexBuffer> m_deviceVertices;
  std::shared_ptr<platform::d3d9::IndexBuffer> m_deviceIndices;
};
