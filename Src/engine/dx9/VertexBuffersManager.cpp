/*
 * Hands out vertex and index buffers from free lists and makes new ones when a list has none. Both
 * kinds share the same templates: acquire rounds the size and looks in the list, create asks the
 * device, and giveBack returns a buffer to its list. The store holds only free buffers; one that
 * is handed out belongs to its user until it is released here.
 */
#include "engine/dx9/VertexBuffersManager.h"

#include <type_traits>

#include "engine/Core/LogOutput.h"
#include "engine/dx9/DeviceOwnerDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"

namespace crv {
namespace {

namespace d3d9 = platform::d3d9;

constexpr const char16_t* kVertexBufferFailed = u"0&&\"Creation of default pool VB failed!!!\"";
constexpr const char16_t* kIndexBufferFailed = u"0&&\"Creation of default pool IB failed!!!\"";
constexpr const char16_t* kOutOfVideoMemory = u"0&&\"Out of video memory!!!\"";
// What a trim keeps per class at the second rung of the retry ladder.
constexpr int32_t kFirstTrimLimit = 1000;

d3d9::Device* CurrentDevice() {
  DeviceOwnerDX9* owner = DeviceOwnerDX9::current();
  return owner != nullptr ? owner->getDevice() : nullptr;
}

}  // namespace

VertexBuffersManager::VertexBuffersManager() = default;
VertexBuffersManager::~VertexBuffersManager() = default;

template <class Buffer, class Make>
std::shared_ptr<Buffer> VertexBuffersManager::create(Make make, const char16_t* failure) {
  // Without a device no attempt is made, but the failure is still logged and null returned.
  d3d9::Device* device = CurrentDevice();
  std::shared_ptr<Buffer> buffer;
  if (device != nullptr) {
    // Each rung frees more before the next try: managed resources, then most, then all free buffers.
    const auto tryMake = [&] { return make(*device, buffer) == d3d9::Result::Ok; };
    if (!climbRetryLadder(tryMake, [&] { device->EvictManagedResources(); },
                          [&] {
                            trimVertexBuffers(kFirstTrimLimit);
                            trimIndexBuffers(kFirstTrimLimit);
                          },
                          [&] {
                            trimVertexBuffers(0);
                            trimIndexBuffers(0);
                          })) {
      // Null is the single sign of failure below, so anything a failed try left behind is dropped.
      buffer.reset();
    }
  }
  if (buffer == nullptr) {
    crvLogOutput(failure);
    crvLogOutput(kOutOfVideoMemory);
  }
  return buffer;
}

template <class Buffer>
std::shared_ptr<Buffer> VertexBuffersManager::acquire(Lists<Buffer>& lists, int32_t bytes, const char16_t* failure) {
  if (bytes <= 0) return nullptr;
  // A request of 3000 bytes gives class 12 and so a buffer of 4096 bytes. Above 2 MiB the class is
  // -1: the lists are skipped and the exact length is kept.
  const int32_t k = sizeClassOf(bytes);
  uint32_t length = static_cast<uint32_t>(bytes);
  if (k >= 0) {
    if (std::shared_ptr<Buffer> buffer = lists.take(k)) return buffer;
    length = 1u << k;
  }
  // Decided at compile time, because each device call accepts only its own buffer type. The vertex
  // call passes 0 as vertex format, since the layout comes from a declaration.
  if constexpr (std::is_same_v<Buffer, d3d9::VertexBuffer>) {
    return create<Buffer>(
        [length](d3d9::Device& device, std::shared_ptr<Buffer>& out) {
          return device.CreateVertexBuffer(length, kUsage, 0, d3d9::Pool::Default, out);
        },
        failure);
  } else {
    return create<Buffer>(
        [length](d3d9::Device& device, std::shared_ptr<Buffer>& out) {
          return device.CreateIndexBuffer(length, kUsage, d3d9::Format::Index16, d3d9::Pool::Default, out);
        },
        failure);
  }
}

template <class Buffer>
void VertexBuffersManager::giveBack(Lists<Buffer>& lists, std::shared_ptr<Buffer> buffer) {
  // A lost buffer must not enter a list, or a later acquire would hand it out as usable.
  if (buffer == nullptr || buffer->IsLost()) return;
  // Read before the call: the order in which arguments are evaluated is not fixed, and the pointer
  // could already be moved from when its length is asked.
  const uint32_t length = buffer->GetLength();
  lists.giveBack(std::move(buffer), length);
}

std::shared_ptr<d3d9::VertexBuffer> VertexBuffersManager::acquireVertexBuffer(int32_t bytes) {
  return acquire(m_freeVertexBuffers, bytes, kVertexBufferFailed);
}
std::shared_ptr<d3d9::IndexBuffer> VertexBuffersManager::acquireIndexBuffer(int32_t bytes) {
  return acquire(m_freeIndexBuffers, bytes, kIndexBufferFailed);
}
void VertexBuffersManager::releaseVertexBuffer(std::shared_ptr<d3d9::VertexBuffer> buffer) {
  giveBack(m_freeVertexBuffers, std::move(buffer));
}
void VertexBuffersManager::releaseIndexBuffer(std::shared_ptr<d3d9::IndexBuffer> buffer) {
  giveBack(m_freeIndexBuffers, std::move(buffer));
}
void VertexBuffersManager::trimVertexBuffers(int32_t limit) { m_freeVertexBuffers.trim(limit); }
void VertexBuffersManager::trimIndexBuffers(int32_t limit) { m_freeIndexBuffers.trim(limit); }

// Reaches free buffers only. Those handed out stay alive through their users' pointers, and
// Direct3D 9 refuses a reset while any default-pool resource remains, so the users must let go of
// theirs too.
void VertexBuffersManager::releaseAll() {
  m_freeVertexBuffers.clear();
  m_freeIndexBuffers.clear();
}

int32_t VertexBuffersManager::freeVertexBufferCount() const { return m_freeVertexBuffers.count(); }
int32_t VertexBuffersManager::freeIndexBufferCount() const { return m_freeIndexBuffers.count(); }

std::unique_ptr<VertexBuffersManager> makeVertexBuffersManager() { return std::make_unique<VertexBuffersManager>(); }

}  // namespace crv
