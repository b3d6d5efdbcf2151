#pragma once
// crv::ForestInstanceBuffersDX9: what instanced forest drawing needs on the Direct3D 9 device
// besides the geometry: dynamic vertex buffers that carry a pass's instance records, taken by
// capacity and given back after each technique so that later passes and frames reuse them; and
// the one 32-bit index buffer through which leaf cards are drawn.
// Rules: main thread. Failing device calls write the kit's error records and answer null.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace platform::d3d9 {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace platform::d3d9

namespace crv {

class ForestInstanceBuffersDX9 {
 public:
  // A buffer holding `records`: the free buffer of the smallest capacity that is large enough,
  // or a new one of exactly their size (dynamic, write-only, default pool); it stays in use until
  // releaseUsed. Null when the device refused a call or without records.
  std::shared_ptr<platform::d3d9::VertexBuffer> fill(platform::d3d9::Device& device, std::span<const uint8_t> records);
  // Every buffer in use goes back to the free buffers.
  void releaseUsed();

  // The leaf-card index buffer with room for `count` indices, made again (after unbinding the
  // old one) only when it is smaller: for every six vertices from v, v, v + 1, v + 2, v, v + 2,
  // v + 5. Null when the device refused it.
  std::shared_ptr<platform::d3d9::IndexBuffer> leafCardIndices(platform::d3d9::Device& device, uint32_t count);

  size_t usedCount() const { return m_used.size(); }
  size_t freeCount() const { return m_free.size(); }
  // Capacities of the free buffers, smallest first (tests).
  std::vector<uint32_t> freeCapacities() const;
  const std::shared_ptr<platform::d3d9::IndexBuffer>& currentLeafCardIndices() const { return m_leafCardIndices; }

 private:
  std::multimap<uint32_t, std::shared_ptr<platform::d3d9::VertexBuffer>> m_free;  // by capacity
  std::vector<std::shared_ptr<platform::d3d9::VertexBuffer>> m_used;
  std::shared_ptr<platform::d3d9::IndexBuffer> m_leafCardIndices;
};

}  // namespace crv
