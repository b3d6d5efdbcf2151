/*
 * Uploads the instance records of one tree level and issues its single instanced draw. The buffer
 * is passed in and out by the caller, so it is reused from level to level and only replaced when
 * too small. The caller must already have bound the pass, the input layout, the vertices in slot 0
 * and, for indexed kinds, the indices.
 */
#include "engine/dx10/ForestDrawDX10.h"

#include <cstring>

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;

}  // namespace

std::shared_ptr<d3d10::Buffer> ForestInstanceBuffer(d3d10::Device& device, std::shared_ptr<d3d10::Buffer> buffer,
                                                    uint32_t bytes) {
  if (buffer && buffer->GetDesc().byteWidth >= bytes) return buffer;
  buffer.reset();
  // Mapping with WriteDiscard needs a dynamic buffer with CPU write access.
  const d3d10::BufferDesc desc{bytes, d3d10::Usage::Dynamic, d3d10::BindFlag::VertexBuffer, d3d10::CpuAccess::Write,
                               0};
  if (device.CreateBuffer(desc, nullptr, buffer) != d3d10::Result::Ok) return nullptr;
  return buffer;
}

bool DrawForestLevelDX10(d3d10::Device& device, ForestGeometryKind kind, const ForestLevelDX10& level,
                         std::span<const uint8_t> records, std::shared_ptr<d3d10::Buffer>& instances,
                         uint32_t& draws) {
  // A partial record at the end is dropped: 200 bytes give 3 records, and 192 bytes are copied.
  const uint32_t count = static_cast<uint32_t>(records.size() / kForestInstanceBytes);
  if (count == 0) return false;
  const uint32_t bytes = count * kForestInstanceBytes;
  instances = ForestInstanceBuffer(device, std::move(instances), bytes);
  if (!instances) return false;
  void* data = nullptr;
  // Discarding hands out fresh storage, so draws already queued from this buffer keep their
  // records.
  if (instances->Map(d3d10::MapType::WriteDiscard, 0, &data) != d3d10::Result::Ok || data == nullptr) return false;
  std::memcpy(data, records.data(), bytes);
  instances->Unmap();
  const uint32_t stride = kForestInstanceBytes;
  const uint32_t offset = 0;
  device.IASetVertexBuffers(1, 1, &instances, &stride, &offset);
  switch (kind) {
    case ForestGeometryKind::Branches:
    case ForestGeometryKind::Fronds:
      device.IASetPrimitiveTopology(d3d10::Topology::TriangleStrip);
      device.DrawIndexedInstanced(level.count, count, level.start, 0, 0);
      break;
    case ForestGeometryKind::LeafCards:
      device.IASetPrimitiveTopology(d3d10::Topology::TriangleList);
      device.DrawInstanced(level.count, count, level.start, 0);
      break;
    case ForestGeometryKind::LeafMeshes:
      // The leaf cards drawn before in the same pass have set the triangle list.
      device.DrawIndexedInstanced(level.count, count, level.start, 0, 0);
      break;
  }
  // Counts calls, not trees: a level with 50 instances adds one.
  ++draws;
  return true;
}

}  // namespace crv
