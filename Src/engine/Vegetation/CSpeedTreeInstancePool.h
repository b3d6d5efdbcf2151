#pragma once
// CSpeedTreeInstancePool: what instanced forest drawing needs besides the geometry. Per level of
// detail a list of instance records gathered for the tree being drawn; dynamic vertex buffers
// that carry a list to the device, taken by capacity and given back after each pass so that the
// next frames reuse them; and the one 32-bit index buffer through which leaf cards are drawn.
// Rules: main thread. Exists only while the renderer draws with instancing; the buffers are
// freed with the pool. Failing device calls write the kit's error records and answer null.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace platform::d3d9 {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace platform::d3d9

class CSpeedTreeInstancePool {
 public:
  using Record = std::array<float, 16>;

  // The record list `index`, made on first use; lists keep their records until emptied.
  std::vector<Record>& List(size_t index);
  // Empties the first `count` lists (the levels of one tree).
  void ClearLists(size_t count);

  // A buffer holding `records`: the free buffer of the smallest capacity that is large enough,
  // or a new one of exactly their size (dynamic, write-only, default pool); it stays in use until
  // ReleaseUsed. Null when the device refused a call.
  std::shared_ptr<platform::d3d9::VertexBuffer> Fill(platform::d3d9::Device& device,
                                                     const std::vector<Record>& records);
  // Every buffer in use goes back to the free buffers.
  void ReleaseUsed();

  // The leaf-card index buffer with room for `count` indices, made again (after unbinding the
  // old one) only when it is smaller: for every six vertices from v, v, v + 1, v + 2, v, v + 2,
  // v + 5. Null when the device refused it.
  std::shared_ptr<platform::d3d9::IndexBuffer> LeafCardIndices(platform::d3d9::Device& device, uint32_t count);

  size_t UsedCount() const { return m_used.size(); }
  size_t FreeCount() const { return m_free.size(); }
  // Capacities of the free buffers, smallest first (tests).
  std::vector<uint32_t> FreeCapacities() const;
  const std::shared_ptr<platform::d3d9::IndexBuffer>& CurrentLeafCardIndices() const { return m_leafCardIndices; }

 private:
  std::vector<std::vector<Record>> m_lists;
  std::multimap<uint32_t, std::shared_ptr<platform::d3d9::VertexBuffer>> m_free;  // by capacity
  std::vector<std::shared_ptr<platform::d3d9::VertexBuffer>> m_used;
  std::shared_ptr<platform::d3d9::IndexBuffer> m_leafCardIndices;
};
