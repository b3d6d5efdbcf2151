/*
 * Keeps a vertex set's streams in Direct3D 10 buffers borrowed from the renderer's store. Binding
 * goes from bindSourcesDX10 to the current shader's declaration, which calls UpdateDirty before it
 * reads the buffers; UpdateDirty hands the sets that need it to uploadSet. Resizing, unloading and
 * destruction return buffers through giveBack. The renderer is looked up anew where it is needed,
 * so each such place copes with its absence.
 */
#include "engine/dx10/VerticesDX9.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/LogOutput.h"
#include "engine/dx10/ShaderDX9_Effect.h"
#include "engine/dx10/VertexBuffersManager.h"
#include "engine/dx9/StreamUpload.h"
#include "platform/D3D10/D3D10Device.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;
using Stream = VertexStreams::Stream;

constexpr const char16_t* kUpdateWithoutRenderer = u"pRendDX9&& \"UpdateDirty() with not DX9 Renderer\"";

RendererDX9* CurrentRendererDX10() { return dynamic_cast<RendererDX9*>(Renderer::instance()); }

// A stream's buffer back to the renderer's store (no renderer: released outright).
void GiveToStore(RendererDX9* renderer, Stream stream, std::shared_ptr<d3d10::Buffer> buffer) {
  if (renderer == nullptr) return;
  if (stream == Stream::Triangles) {
    renderer->vertexBuffers().releaseIndexBuffer(std::move(buffer));
  } else {
    renderer->vertexBuffers().releaseVertexBuffer(std::move(buffer));
  }
}

}  // namespace

VerticesDX9::VerticesDX9() {
  setType(CRV_VERTICESDX9);
  if (CurrentRendererDX10() != nullptr) Renderer::instance()->addVerticesToPool(this);
}

VerticesDX9::~VerticesDX9() {
  // Set before unload so that giveBack doesn't mark sets dirty or changed, and UpdateDirty does
  // nothing from here on.
  m_destroying = true;
  unload();
  // Not while the renderer itself is going (its own parts are gone then, and so is its pool).
  if (RendererDX9* renderer = CurrentRendererDX10()) renderer->removeVerticesFromPool(this);
}

void VerticesDX9::setName(const char16_t* name) {
  Vertices::setName(name);
  if (CurrentRendererDX10() != nullptr && getName() != nullptr) Renderer::instance()->addVerticesToContainer(this);
}

void VerticesDX9::giveBack(Stream stream) {
  RendererDX9* renderer = CurrentRendererDX10();
  Buffers& list = buffersOf(stream);
  for (size_t set = 0; set < list.size(); ++set) {
    if (list[set] == nullptr) continue;
    GiveToStore(renderer, stream, std::move(list[set]));
    list[set].reset();
    // With its buffer gone, the set has to be uploaded again, into a newly acquired buffer, by the
    // next UpdateDirty.
    if (!m_destroying) setSetDirty(stream, set, true);
  }
  if (!m_destroying) markChanged();
}

void VerticesDX9::setVerticesQuantity(int32_t n, bool keep) {
  // Buffers go back first, as they were sized for the old quantity; the dirty marks come after the
  // base's resize, to cover the sets as it leaves them.
  for (Stream stream : kVertexStreams) giveBack(stream);
  Vertices::setVerticesQuantity(n, keep);
  for (Stream stream : kVertexStreams) markEverySetDirty(stream);
}

void VerticesDX9::setTrianglesQuantity(int32_t n, bool keep) {
  giveBack(Stream::Triangles);
  Vertices::setTrianglesQuantity(n, keep);
  markEverySetDirty(Stream::Triangles);
}

void VerticesDX9::resetDeviceBuffers() {
  RendererDX9* renderer = CurrentRendererDX10();
  fitBufferLists([renderer](Stream stream, std::shared_ptr<d3d10::Buffer> buffer) {
    GiveToStore(renderer, stream, std::move(buffer));
  });
}

void VerticesDX9::UpdateDirty() {
  if (m_destroying) return;
  warnIfStatic();
  RendererDX9* renderer = CurrentRendererDX10();
  if (renderer == nullptr) {
    crvLogOutput(kUpdateWithoutRenderer);
    return;
  }
  // Sets copied or assigned whole by the base may outnumber the lists.
  resetDeviceBuffers();
  if (!buffersOf(Stream::Positions).empty()) setSetDirty(Stream::Positions, 0, true);
  for (Stream stream : kUploadOrder) {
    for (size_t set = 0; set < setsOf(stream); ++set) {
      // A set without its buffer yet (added since, or given back) is uploaded whole as well.
      if (isSetDirty(stream, set) || buffersOf(stream)[set] == nullptr) uploadSet(stream, set, renderer->vertexBuffers());
    }
  }
  // A set whose upload failed still has its own dirty flag, so the next call tries it again.
  clearChanged();
}

bool VerticesDX9::uploadSet(Stream stream, size_t set, VertexBuffersManager& manager) {
  const bool triangles = stream == Stream::Triangles;
  const int64_t each = elementBytes(stream);
  const int64_t quantity = triangles ? GetTrianglesQuantity() : GetVerticesQuantity();
  // With nothing to store, the set counts as up to date without a buffer; the store gives none for
  // 0 bytes.
  if (quantity <= 0) {
    setSetDirty(stream, set, false);
    return true;
  }
  std::shared_ptr<d3d10::Buffer>& buffer = buffersOf(stream)[set];
  if (buffer == nullptr) {
    // Multiplied in 64 bits and capped, so a huge quantity can't wrap to a small or negative
    // request. 1000 vertices of 12 bytes ask for 12000 and get a 16384-byte buffer.
    const auto bytes = static_cast<int32_t>(std::min<int64_t>(quantity * each, INT32_MAX));
    buffer = triangles ? manager.acquireIndexBuffer(bytes) : manager.acquireVertexBuffer(bytes);
  }
  void* memory = nullptr;
  // A discard map gives memory with undefined contents, so an upload copies the used part from the
  // start, not just what changed.
  if (buffer == nullptr || platform::d3d9::Failed(buffer->Map(d3d10::MapType::WriteDiscard, 0, &memory)) ||
      memory == nullptr) {
    crvLogOutput(u"data");
    return false;
  }
  size_t elements = 0;
  const uint8_t* source = setBytes(stream, set, elements);
  const int64_t used = triangles ? getUsedTriangles() : getUsedVertices();
  const int64_t bytes =
      streamUploadBytes(used, quantity, static_cast<int64_t>(elements), each, buffer->GetDesc().byteWidth);
  if (source != nullptr && bytes > 0) std::memcpy(memory, source, static_cast<size_t>(bytes));
  buffer->Unmap();
  setSetDirty(stream, set, false);
  return true;
}

void VerticesDX9::unload() {
  for (Stream stream : kUploadOrder) giveBack(stream);
}

int32_t VerticesDX9::getDeviceMemorySize() const {
  // Sums the buffers' real widths, so the rounding up to a power of two is included.
  return heldBufferBytes([](const d3d10::Buffer& buffer) { return buffer.GetDesc().byteWidth; });
}

void VerticesDX9::serialize(kv::Archive& ar) {
  const int32_t primitive = serializeWithPrimitive(ar, getPrimitiveType());
  // Saving or a failed load leaves the primitive type and topology as they were.
  if (ar.IsLoading() && !ar.Failed()) setPrimitiveType(primitive);
}

void VerticesDX9::setPrimitiveType(int32_t code) {
  // The base gets the code even when m_topology is then left alone, so after a fan the topology is
  // still the previous one.
  Vertices::setPrimitiveType(code);
  if (code == kTriangleList) {
    m_topology = d3d10::Topology::TriangleList;
  } else if (code == kTriangleStrip) {
    m_topology = d3d10::Topology::TriangleStrip;
  } else if (code == kTriangleFan) {
    crvLogOutput(u"DX10 doesn't support TriangleFans!");
  }
}

uint32_t VerticesDX9::vertexCountDX10() const {
  const int32_t used = getUsedVertices();
  // A negative count becomes 0, as a plain cast would turn -1 into 4294967295.
  return used > 0 ? static_cast<uint32_t>(used) : 0u;
}

void VerticesDX9::bindSourcesDX10(d3d10::Device& /*device*/, d3d10::Effect* /*effect*/) {
  RendererDX9* renderer = CurrentRendererDX10();
  // No renderer, no current shader or a shader of another type gives null, and then nothing is
  // bound. The parameters are unused because BindSources finds the device itself.
  auto* shader = renderer != nullptr ? dynamic_cast<ShaderDX9_Effect*>(renderer->currentShader()) : nullptr;
  if (shader != nullptr) shader->declaration().BindSources(*this);
}

}  // namespace crv
