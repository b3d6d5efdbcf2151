#pragma once
// crv::VertexBuffersManager: the renderer's recycling store of default-pool vertex and index
// buffers, sorted by power-of-two size. A request of n bytes is served from size class
// k = ceil(log2 n) (1 byte: class 1), that is a buffer of exactly 2^k bytes, up to class 21
// (2 MiB). Buffers given back wait at the front of their class's list and are handed out again
// last-in, first-out, so meshes rebuilt every frame reuse buffers instead of making new ones.
// Every buffer it makes is write-only and dynamic (usage 0x208) in the default pool; index
// buffers hold 16-bit indices. A request above 2 MiB gets an exact-size buffer outside the lists,
// destroyed when it is given back; a request of 0 bytes gets none.
// The device is the current Direct3D 9 renderer's (DeviceOwnerDX9::current()).
// Rules: main thread only; no lock.
#include <cstdint>
#include <memory>

#include "engine/dx9/BufferPoolLists.h"

namespace platform::d3d9 {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace platform::d3d9

namespace crv {

class VertexBuffersManager {
 public:
  static constexpr int32_t kSizeClasses = BufferPoolLists<platform::d3d9::VertexBuffer>::kSizeClasses;
  // The largest request the lists serve: 2^21 bytes.
  static constexpr int32_t kLargestClassBytes = BufferPoolLists<platform::d3d9::VertexBuffer>::kLargestClassBytes;
  // The usage of every buffer made here: write-only | dynamic.
  static constexpr uint32_t kUsage = 0x208;

  VertexBuffersManager();
  ~VertexBuffersManager();
  VertexBuffersManager(const VertexBuffersManager&) = delete;
  VertexBuffersManager& operator=(const VertexBuffersManager&) = delete;

  // A buffer of at least `bytes` bytes; null for 0 bytes or less, or when none can be had even
  // after evicting managed resources and trimming the lists to 1000 and then 0 per class (two
  // assertions go to the engine log).
  std::shared_ptr<platform::d3d9::VertexBuffer> acquireVertexBuffer(int32_t bytes);
  std::shared_ptr<platform::d3d9::IndexBuffer> acquireIndexBuffer(int32_t bytes);
  // Takes a buffer back to the front of its size class. A buffer above 2 MiB, one whose size is
  // not a power of two (not made here), or one the device lost is released instead.
  void releaseVertexBuffer(std::shared_ptr<platform::d3d9::VertexBuffer> buffer);
  void releaseIndexBuffer(std::shared_ptr<platform::d3d9::IndexBuffer> buffer);
  // Destroys free buffers of every class until each holds at most `limit` (the latest given back go first).
  void trimVertexBuffers(int32_t limit);
  void trimIndexBuffers(int32_t limit);
  // Destroys every free buffer of both kinds (also on a device loss: none may survive a reset).
  void releaseAll();
  void onLostDevice() { releaseAll(); }
  // Free buffers over all classes (the renderer's slots 107 and 108).
  int32_t freeVertexBufferCount() const;
  int32_t freeIndexBufferCount() const;

  // The size class of a request of 1 to 2^21 bytes; -1 outside.
  static int32_t sizeClassOf(int64_t bytes) { return BufferPoolLists<platform::d3d9::VertexBuffer>::sizeClassOf(bytes); }

 private:
  template <class Buffer>
  using Lists = BufferPoolLists<Buffer>;

  // Tries to make a buffer of `length` bytes on the device, through the retry ladder.
  template <class Buffer, class Make>
  std::shared_ptr<Buffer> create(Make make, const char16_t* failure);
  template <class Buffer>
  std::shared_ptr<Buffer> acquire(Lists<Buffer>& lists, int32_t bytes, const char16_t* failure);
  template <class Buffer>
  static void giveBack(Lists<Buffer>& lists, std::shared_ptr<Buffer> buffer);

  Lists<platform::d3d9::VertexBuffer> m_freeVertexBuffers;
  Lists<platform::d3d9::IndexBuffer> m_freeIndexBuffers;
};

// The renderer's store, made by initialize.
std::unique_ptr<VertexBuffersManager> makeVertexBuffersManager();

}  // namespace crv
