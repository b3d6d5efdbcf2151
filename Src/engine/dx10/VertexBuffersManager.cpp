/*
 * Lends out dynamic vertex and index buffers and keeps returned ones for reuse. The public vertex
 * and index calls differ only in the Kind they build; shared private methods do the work on the
 * lists and counters it refers to. A buffer counts as lent from acquire to giveBack, and as alive
 * until a trim or a refused return drops it.
 */
#include "engine/dx10/VertexBuffersManager.h"

#include "engine/Core/LogOutput.h"
#include "platform/D3D10/D3D10Device.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;

constexpr const char16_t* kVertexBufferFailed = u"0&&\"Creation of VB failed!!!\"";
constexpr const char16_t* kIndexBufferFailed = u"0&&\"Creation of IB failed!!!\"";
constexpr const char16_t* kOutOfVideoMemory = u"0&&\"Out of video memory!!!\"";
// What a trim keeps per class at the first rung of the retry ladder.
constexpr int32_t kFirstTrimLimit = 1000;

}  // namespace

VertexBuffersManager::~VertexBuffersManager() { releaseAll(); }

// The Kind holds references to the members, so passing it by value still changes this object's
// lists and counters.
VertexBuffersManager::Kind VertexBuffersManager::vertexKind() {
  return {m_vertexLists, m_vertexAlive, m_vertexLent, d3d10::BindFlag::VertexBuffer, kVertexBufferFailed};
}
VertexBuffersManager::Kind VertexBuffersManager::indexKind() {
  return {m_indexLists, m_indexAlive, m_indexLent, d3d10::BindFlag::IndexBuffer, kIndexBufferFailed};
}

void VertexBuffersManager::setDevice(d3d10::Device* device) {
  if (device == m_device) return;
  // Idle buffers belong to the old device, so they go before the pointer changes and can't be lent
  // out under the new one.
  releaseAll();
  m_device = device;
}

std::shared_ptr<d3d10::Buffer> VertexBuffersManager::acquire(Kind kind, int32_t bytes) {
  if (bytes <= 0) return nullptr;
  ++kind.lent;
  const int32_t k = Lists::sizeClassOf(bytes);
  if (std::shared_ptr<d3d10::Buffer> buffer = kind.lists.take(k)) return buffer;
  d3d10::BufferDesc desc;
  // A request of 100 bytes is class 7 and makes 128 bytes; a negative class means too large for
  // the lists, so the exact size is made.
  desc.byteWidth = k >= 0 ? 1u << k : static_cast<uint32_t>(bytes);
  desc.usage = d3d10::Usage::Dynamic;
  desc.bindFlags = kind.bind;
  desc.cpuAccessFlags = d3d10::CpuAccess::Write;
  std::shared_ptr<d3d10::Buffer> buffer;
  const auto tryCreate = [&] {
    return m_device != nullptr && platform::d3d9::Succeeded(m_device->CreateBuffer(desc, nullptr, buffer)) && buffer;
  };
  // Both trims cover vertex and index lists alike, since idle buffers of one kind can free memory
  // for the other.
  if (!climbRetryLadder(tryCreate, [this] { trim(kFirstTrimLimit); }, [this] { trim(0); })) {
    crvLogOutput(kind.failure);
    crvLogOutput(kOutOfVideoMemory);
    --kind.lent;
    return nullptr;
  }
  ++kind.alive;
  return buffer;
}

void VertexBuffersManager::giveBack(Kind kind, std::shared_ptr<d3d10::Buffer> buffer) {
  if (buffer == nullptr) return;
  --kind.lent;
  const uint32_t width = buffer->GetDesc().byteWidth;
  // A buffer the lists refuse is not kept, so it stops counting as alive; an accepted one stays
  // alive but idle.
  if (!kind.lists.giveBack(std::move(buffer), width)) --kind.alive;
}

void VertexBuffersManager::trimKind(Kind kind, int32_t limit) {
  const int32_t before = kind.lists.count();
  kind.lists.trim(limit);
  kind.alive -= before - kind.lists.count();
}

std::shared_ptr<d3d10::Buffer> VertexBuffersManager::acquireVertexBuffer(int32_t bytes) {
  return acquire(vertexKind(), bytes);
}
std::shared_ptr<d3d10::Buffer> VertexBuffersManager::acquireIndexBuffer(int32_t bytes) {
  return acquire(indexKind(), bytes);
}
void VertexBuffersManager::releaseVertexBuffer(std::shared_ptr<d3d10::Buffer> buffer) {
  giveBack(vertexKind(), std::move(buffer));
}
void VertexBuffersManager::releaseIndexBuffer(std::shared_ptr<d3d10::Buffer> buffer) {
  giveBack(indexKind(), std::move(buffer));
}
void VertexBuffersManager::trimVertexBuffers(int32_t limit) {
  trimKind(vertexKind(), limit);
}
void VertexBuffersManager::trimIndexBuffers(int32_t limit) {
  trimKind(indexKind(), limit);
}

}  // namespace crv
