#pragma once
// crv::VertexBuffersManager of `fieldrun_DX10`: the renderer's recycling store of dynamic Direct3D
// 10 vertex and index buffers (CPU write access, written with discard maps), on the size classes,
// lists and retry ladder of the Direct3D 9 pool (engine/dx9/BufferPoolLists.h): a request of n
// bytes gets a buffer of exactly 2^ceil(log2 n) bytes (2 bytes at least) up to 2 MiB; a larger one
// gets an exact-size buffer outside the lists, destroyed when it is given back; 0 bytes gets none.
// A failed creation is tried again after trimming the lists to 1000 and then 0 per class.
// It counts the buffers alive (made, not destroyed) and lent (taken, not given back).
// Rules: main thread only; the device is the renderer's (setDevice), borrowed.
#include <cstdint>
#include <memory>

#include "engine/dx9/BufferPoolLists.h"

namespace platform::d3d10 {
class Buffer;
class Device;
}  // namespace platform::d3d10

namespace crv {

class VertexBuffersManager {
 public:
  using Lists = BufferPoolLists<platform::d3d10::Buffer>;

  VertexBuffersManager() = default;
  ~VertexBuffersManager();
  VertexBuffersManager(const VertexBuffersManager&) = delete;
  VertexBuffersManager& operator=(const VertexBuffersManager&) = delete;

  // The device buffers are made on; null: none can be made. A change of device drops every idle buffer.
  void setDevice(platform::d3d10::Device* device);

  // A buffer of at least `bytes` bytes; null for 0 bytes or less, or when none can be had after
  // both trims (two assertions go to the engine log).
  std::shared_ptr<platform::d3d10::Buffer> acquireVertexBuffer(int32_t bytes);
  std::shared_ptr<platform::d3d10::Buffer> acquireIndexBuffer(int32_t bytes);
  // A buffer back to the front of its size class; one of no class's exact size is destroyed.
  void releaseVertexBuffer(std::shared_ptr<platform::d3d10::Buffer> buffer);
  void releaseIndexBuffer(std::shared_ptr<platform::d3d10::Buffer> buffer);
  // Destroys idle buffers of every class until each holds at most `limit`.
  void trimVertexBuffers(int32_t limit);
  void trimIndexBuffers(int32_t limit);
  void trim(int32_t limit) {
    trimVertexBuffers(limit);
    trimIndexBuffers(limit);
  }
  // Destroys every idle buffer (device loss, shutdown).
  void releaseAll() { trim(0); }
  int32_t countIdleVertexBuffers() const { return m_vertexLists.count(); }
  int32_t countIdleIndexBuffers() const { return m_indexLists.count(); }
  int32_t vertexBuffersAlive() const { return m_vertexAlive; }
  int32_t indexBuffersAlive() const { return m_indexAlive; }
  int32_t vertexBuffersLent() const { return m_vertexLent; }
  int32_t indexBuffersLent() const { return m_indexLent; }

 private:
  // One kind of buffer: its lists, counters, binding and failure text.
  struct Kind {
    Lists& lists;
    int32_t& alive;
    int32_t& lent;
    uint32_t bind;
    const char16_t* failure;
  };
  Kind vertexKind();
  Kind indexKind();
  std::shared_ptr<platform::d3d10::Buffer> acquire(Kind kind, int32_t bytes);
  void giveBack(Kind kind, std::shared_ptr<platform::d3d10::Buffer> buffer);
  void trimKind(Kind kind, int32_t limit);

  platform::d3d10::Device* m_device = nullptr;
  Lists m_vertexLists;
  Lists m_indexLists;
  int32_t m_vertexAlive = 0;
  int32_t m_indexAlive = 0;
  int32_t m_vertexLent = 0;
  int32_t m_indexLent = 0;
};

}  // namespace crv
