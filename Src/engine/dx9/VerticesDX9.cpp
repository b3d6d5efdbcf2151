/*
 * Keeps Direct3D 9 vertex and index buffers in step with vertex data held in memory. Changes mark
 * stream sets dirty; UpdateDirty or a device reset then runs uploadDirty, which fits the buffer
 * lists to the sets and has uploadSet acquire a missing buffer and copy the data in. Resizing,
 * unloading and device loss go the other way through giveBack, which empties the slots and marks
 * them dirty for the next upload. A suspension flag stops UpdateDirty between a device loss and
 * the reset or creation that follows.
 */
#include "engine/dx9/VerticesDX9.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/dx9/DeviceOwnerDX9.h"
#include "engine/dx9/StreamUpload.h"
#include "engine/dx9/VertexBuffersManager.h"
#include "platform/D3D9/D3D9Resources.h"

namespace crv {
namespace {

namespace d3d9 = platform::d3d9;
using Stream = VertexStreams::Stream;

constexpr const char16_t* kCreatedWithoutRenderer = u"pRendDX9&&\"VerticesDX9() with not DX9 Renderer\"";
constexpr const char16_t* kDestroyedWithoutRenderer = u"pRendDX9&&\"~VerticesDX9() with not DX9 Renderer\"";
constexpr const char16_t* kUpdateWithoutRenderer = u"pRendDX9&&\"UpdateDirty() with not DX9 Renderer\"";
constexpr const char16_t* kUnloadWithoutRenderer = u"pRendDX9&&\"unload() with not DX9 Renderer\"";
constexpr const char16_t* kVerticesWithoutRenderer = u"pRendDX9&&\"SetVerticesQuantity with not DX9 Renderer\"";
constexpr const char16_t* kTrianglesWithoutRenderer = u"pRendDX9&&\"SetTrianglesQuantity with not DX9 Renderer\"";

VertexBuffersManager* ManagerOf(DeviceOwnerDX9* owner) {
  return owner != nullptr ? owner->getVertexBuffersManager() : nullptr;
}

// A stream's buffer back to the store (none: released outright).
void GiveToStore(VertexBuffersManager* manager, Stream stream, std::shared_ptr<d3d9::Buffer> buffer) {
  if (manager == nullptr) return;
  // The casts are unchecked: they hold because uploadSet puts index buffers in the Triangles list
  // alone and vertex buffers in the other lists.
  if (stream == Stream::Triangles) {
    manager->releaseIndexBuffer(std::static_pointer_cast<d3d9::IndexBuffer>(std::move(buffer)));
  } else {
    manager->releaseVertexBuffer(std::static_pointer_cast<d3d9::VertexBuffer>(std::move(buffer)));
  }
}

}  // namespace

VerticesDX9::VerticesDX9() {
  setType(CRV_VERTICESDX9);
  if (DeviceOwnerDX9::current() != nullptr) {
    Renderer::instance()->addVerticesToPool(this);
  } else {
    crvLogOutput(kCreatedWithoutRenderer);
  }
}

VerticesDX9::~VerticesDX9() {
  // Set first so that an UpdateDirty reached during the teardown returns at once instead of
  // acquiring buffers again.
  m_uploadsSuspended = true;
  if (DeviceOwnerDX9::current() != nullptr) {
    unload();
    Renderer::instance()->removeVerticesFromPool(this);
  } else {
    // Without the renderer the buffers are simply released with the lists.
    crvLogOutput(kDestroyedWithoutRenderer);
  }
}

void VerticesDX9::setName(const char16_t* name) {
  Vertices::setName(name);
  if (DeviceOwnerDX9::current() != nullptr && getName() != nullptr) Renderer::instance()->addVerticesToContainer(this);
}

d3d9::Buffer* VerticesDX9::deviceBuffer(Stream stream, size_t set) const {
  const Buffers& list = m_buffers[static_cast<size_t>(stream)];
  return set < list.size() ? list[set].get() : nullptr;
}

// A slot that had a buffer ends empty and dirty; a slot already empty keeps its dirty flag as it
// was. The list keeps its length, which resetDeviceBuffers adjusts.
void VerticesDX9::giveBack(Stream stream, VertexBuffersManager* manager) {
  Buffers& list = buffersOf(stream);
  for (size_t set = 0; set < list.size(); ++set) {
    if (list[set] == nullptr) continue;
    GiveToStore(manager, stream, std::move(list[set]));
    list[set].reset();
    setSetDirty(stream, set, true);
  }
  markChanged();
}

// Buffers go back before the resize because uploadSet acquires one only for an empty slot: a
// buffer kept from 100 vertices of 12 bytes has 1200 bytes and would stay in use when 200 vertices
// need 2400. Without a renderer the quantity itself stays unchanged.
void VerticesDX9::setVerticesQuantity(int32_t n, bool keep) {
  DeviceOwnerDX9* owner = DeviceOwnerDX9::current();
  if (owner == nullptr) {
    warnIfStatic();
    crvLogOutput(kVerticesWithoutRenderer);
    return;
  }
  for (Stream stream : kVertexStreams) giveBack(stream, ManagerOf(owner));
  Vertices::setVerticesQuantity(n, keep);
  // giveBack marked only the sets that held a buffer; this covers the rest, including sets never
  // uploaded.
  for (Stream stream : kVertexStreams) markEverySetDirty(stream);
}

void VerticesDX9::setTrianglesQuantity(int32_t n, bool keep) {
  DeviceOwnerDX9* owner = DeviceOwnerDX9::current();
  if (owner == nullptr) {
    warnIfStatic();
    crvLogOutput(kTrianglesWithoutRenderer);
    return;
  }
  giveBack(Stream::Triangles, ManagerOf(owner));
  Vertices::setTrianglesQuantity(n, keep);
  markEverySetDirty(Stream::Triangles);
}

void VerticesDX9::setUsedVertices(int32_t n) {
  warnIfStatic();
  Vertices::setUsedVertices(n);
}

void VerticesDX9::resetDeviceBuffers() {
  VertexBuffersManager* manager = ManagerOf(DeviceOwnerDX9::current());
  fitBufferLists([manager](Stream stream, std::shared_ptr<d3d9::Buffer> buffer) {
    GiveToStore(manager, stream, std::move(buffer));
  });
}

void VerticesDX9::UpdateDirty() {
  if (m_uploadsSuspended) return;
  warnIfStatic();
  VertexBuffersManager* manager = ManagerOf(DeviceOwnerDX9::current());
  if (manager == nullptr) {
    crvLogOutput(kUpdateWithoutRenderer);
    return;
  }
  uploadDirty(*manager);
}

void VerticesDX9::uploadDirty(VertexBuffersManager& manager) {
  // Sets copied or assigned whole by the base may outnumber the lists.
  resetDeviceBuffers();
  // Marked without any change, so position set 0 is copied again on each pass. The test follows
  // the fitting of the lists, because only then does an empty list mean that there are no sets.
  if (!buffersOf(Stream::Positions).empty()) setSetDirty(Stream::Positions, 0, true);
  for (Stream stream : kUploadOrder) {
    for (size_t set = 0; set < setsOf(stream); ++set) {
      // After a failure the device has just refused a buffer: the rest waits with it for the
      // next draw rather than running the store's retries once per set.
      if (isSetDirty(stream, set) && !uploadSet(stream, set, manager)) return;
    }
  }
  // Reached only when no set failed: after a failure the changed mark stays, and the
  // missing-buffer report is not repeated until a whole pass succeeds.
  clearChanged();
  m_reportedNoBuffer = false;
}

bool VerticesDX9::uploadSet(Stream stream, size_t set, VertexBuffersManager& manager) {
  const bool triangles = stream == Stream::Triangles;
  const int64_t each = elementBytes(stream);
  const int64_t quantity = triangles ? GetTrianglesQuantity() : GetVerticesQuantity();
  if (quantity <= 0) {
    // Nothing to hold: no buffer, nothing to upload.
    setSetDirty(stream, set, false);
    return true;
  }
  std::shared_ptr<d3d9::Buffer>& buffer = buffersOf(stream)[set];
  if (buffer == nullptr) {
    const auto bytes = static_cast<int32_t>(quantity * each);
    if (triangles) {
      buffer = manager.acquireIndexBuffer(bytes);
    } else {
      buffer = manager.acquireVertexBuffer(bytes);
    }
    if (buffer == nullptr) {
      if (!m_reportedNoBuffer) {
        crvLogOutputF(u"VerticesDX9::UpdateDirty: no device buffer for <%s>; its sets wait", getName() != nullptr ? getName() : u"");
        m_reportedNoBuffer = true;
      }
      return false;
    }
  }
  void* memory = nullptr;
  // A failed lock leaves the set dirty but keeps the buffer, so the next pass tries the lock again
  // without acquiring another.
  if (buffer->Lock(0, 0, &memory, 0) != d3d9::Result::Ok || memory == nullptr) {
    crvLogOutput(u"data");
    return false;
  }
  // The used part, never past the set, its quantity or the buffer.
  size_t elements = 0;
  const uint8_t* source = setBytes(stream, set, elements);
  // With a quantity of 100, 40 used and 12 bytes each, the buffer is acquired for 1200 bytes and
  // at most 480 are copied; the rest is not written.
  const int64_t used = triangles ? getUploadTriangles() : getUploadVertices();
  const int64_t bytes =
      streamUploadBytes(used, quantity, static_cast<int64_t>(elements), each, static_cast<int64_t>(buffer->GetLength()));
  if (source != nullptr && bytes > 0) std::memcpy(memory, source, static_cast<size_t>(bytes));
  buffer->Unlock();
  setSetDirty(stream, set, false);
  return true;
}

// Static buffers bypass the store through the null manager, and this path needs no renderer. The
// static flag is cleared here, so a caller that depends on it reads it beforehand, as
// onCreateDevice does.
void VerticesDX9::unload() {
  if (isStatic()) {
    for (Stream stream : kUploadOrder) giveBack(stream, nullptr);
    setStatic(false);
    return;
  }
  DeviceOwnerDX9* owner = DeviceOwnerDX9::current();
  if (owner == nullptr) {
    crvLogOutput(kUnloadWithoutRenderer);
    return;
  }
  for (Stream stream : kUploadOrder) giveBack(stream, ManagerOf(owner));
}

int32_t VerticesDX9::getDeviceMemorySize() const {
  return heldBufferBytes([](const d3d9::Buffer& buffer) { return buffer.GetLength(); });
}

void VerticesDX9::setPrimitiveType(int32_t code) {
  Vertices::setPrimitiveType(code);
  if (code == kTriangleList || code == kTriangleStrip || code == kTriangleFan) m_d3dPrimitiveType = code;
}

// Calls giveBack rather than unload, so a static resource stays marked static and onCreateDevice
// can still tell that it must read its file again.
void VerticesDX9::onLostDevice() {
  m_uploadsSuspended = true;
  // Static resources too: their default-pool buffers cannot survive the reset either.
  VertexBuffersManager* manager = ManagerOf(DeviceOwnerDX9::current());
  for (Stream stream : kUploadOrder) giveBack(stream, manager);
}

void VerticesDX9::onResetDevice() {
  m_uploadsSuspended = false;
  if (VertexBuffersManager* manager = ManagerOf(DeviceOwnerDX9::current())) uploadDirty(*manager);
}

void VerticesDX9::onCreateDevice() {
  m_uploadsSuspended = false;
  if (isStatic()) {
    unload();
    if (getName() != nullptr) {
      // A separate copy keeps the characters valid for the whole load, even if the resource's own
      // name is replaced meanwhile.
      const std::u16string name = getName();
      loadFromFile(name.c_str());
    }
    MakeStatic();
    return;
  }
  unload();
  UpdateDirty();
}

}  // namespace crv
