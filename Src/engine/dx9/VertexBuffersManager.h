#pragma once
// crv::VertexBuffersManager: the renderer's recycling store of default-pool vertex and index
// buffers, sorted by power-of-two size. (Its size classes arrive with the vertex classes of this
// back end; until then it keeps nothing and hands out nothing.)
// Rules: main thread only.
#include <cstdint>
#include <memory>

namespace platform::d3d9 {
class IndexBuffer;
class VertexBuffer;
}  // namespace platform::d3d9

namespace crv {

class VertexBuffersManager {
 public:
  VertexBuffersManager();
  ~VertexBuffersManager();
  VertexBuffersManager(const VertexBuffersManager&) = delete;
  VertexBuffersManager& operator=(const VertexBuffersManager&) = delete;

  // A buffer of at least `bytes` bytes; null when none can be had.
  std::shared_ptr<platform::d3d9::VertexBuffer> acquireVertexBuffer(int32_t bytes);
  std::shared_ptr<platform::d3d9::IndexBuffer> acquireIndexBuffer(int32_t bytes);
  // Takes a buffer back into its size class.
  void releaseVertexBuffer(std::shared_ptr<platform::d3d9::VertexBuffer> buffer);
  void releaseIndexBuffer(std::shared_ptr<platform::d3d9::IndexBuffer> buffer);
  // Destroys free buffers of every class until each holds at most `limit`.
  void trimVertexBuffers(int32_t limit);
  void trimIndexBuffers(int32_t limit);
  // Destroys every free buffer of both kinds (also on a device loss).
  void releaseAll();
  void onLostDevice() { releaseAll(); }
  // Free buffers over all classes (the renderer's slots 107 and 108).
  int32_t freeVertexBufferCount() const;
  int32_t freeIndexBufferCount() const;
};

// The renderer's store, made by initialize.
std::unique_ptr<VertexBuffersManager> makeVertexBuffersManager();

}  // namespace crv
