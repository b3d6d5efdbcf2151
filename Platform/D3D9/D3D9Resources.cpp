/*
 * Keeps the contents of surfaces and buffers in byte vectors and hands out pointers into them
 * through locks. A texture has no bytes of its own: it owns one surface per level, a cube texture
 * one per face and level, and both forward locks, sizes and loss to them. A lock sets a flag that
 * refuses a second one; the unlock clears it and calls Touch. Dropping contents empties the
 * vectors and ends any open lock.
 */
#include "platform/D3D9/D3D9Resources.h"

#include <atomic>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"

namespace platform::d3d9 {
namespace {

// Pads rows to a multiple of 4 bytes: 5 pixels of R8G8B8 are 15 bytes and become 16. Block rows
// are already multiples of 8. Anything stepping through a surface's rows must therefore use its
// pitch, not RowPitch.
uint32_t AlignedPitch(Format format, uint32_t width) {
  const uint32_t row = RowPitch(format, width);
  return IsBlockFormat(format) ? row : (row + 3u) & ~3u;
}

std::vector<std::shared_ptr<Surface>> MakeLevels(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                                 Format format, Pool pool) {
  std::vector<std::shared_ptr<Surface>> surfaces;
  surfaces.reserve(levels);
  for (uint32_t level = 0; level < levels; ++level) {
    SurfaceDesc desc;
    desc.format = format;
    desc.type = ResourceType::Surface;
    desc.usage = usage;
    desc.pool = pool;
    // Each level is sized from the base, never below 1: level 2 of an 8x2 texture is 2x1.
    desc.width = MipSize(width, level);
    desc.height = MipSize(height, level);
    // Default-pool textures lock only when dynamic; the others always.
    const bool lockable = pool != Pool::Default || (usage & Usage::Dynamic) != 0;
    surfaces.push_back(std::make_shared<Surface>(desc, lockable));
  }
  return surfaces;
}

}  // namespace

uint64_t Resource::NextSerial() {
  // Starts at 1, so 0 can mean no resource. Relaxed order is enough because only uniqueness
  // matters.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// m_bytes is sized from m_pitch, so m_pitch must be declared before it in the class. The contents
// start as zeros; a 5x5 DXT1 surface gets 2 block rows of 16 bytes, 32 in all.
Surface::Surface(const SurfaceDesc& desc, bool lockable)
    : Resource(ResourceType::Surface, desc.pool, desc.usage),
      m_desc(desc),
      m_lockable(lockable),
      m_pitch(AlignedPitch(desc.format, desc.width)),
      m_bytes(static_cast<size_t>(m_pitch) * RowCount(desc.format, desc.height)) {}

Result Surface::LockRect(LockedRect& locked, const Rect* rect, uint32_t /*flags*/) {
  locked = {};
  if (IsLost()) return Result::DeviceLost;
  if (!m_lockable || m_locked) {
    LogError("Surface::LockRect", m_locked ? "the surface is locked already" : "the surface is not lockable");
    return Result::InvalidCall;
  }
  size_t offset = 0;
  if (rect) {
    // Right and bottom are exclusive and may equal the surface's size; empty rectangles are
    // refused. The sign tests come first, so the casts to unsigned only see positive values.
    const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right && rect->top < rect->bottom &&
                        static_cast<uint32_t>(rect->right) <= m_desc.width &&
                        static_cast<uint32_t>(rect->bottom) <= m_desc.height;
    const bool blocks = IsBlockFormat(m_desc.format);
    // Block formats can only be entered at a block corner: the low two bits of left | top are zero
    // only when both are multiples of 4.
    if (!inside || (blocks && ((rect->left | rect->top) & 3) != 0)) {
      LogError("Surface::LockRect", "the rectangle leaves the surface");
      return Result::InvalidCall;
    }
    const uint32_t row = blocks ? static_cast<uint32_t>(rect->top) / 4 : static_cast<uint32_t>(rect->top);
    // RowPitch of left gives the bytes before the rectangle in its row. For DXT1 with a pitch of
    // 128, left 8 and top 4 give 1 * 128 + 2 * 8 = 144.
    offset = static_cast<size_t>(row) * m_pitch + RowPitch(m_desc.format, static_cast<uint32_t>(rect->left));
  }
  m_locked = true;
  locked.pitch = static_cast<int32_t>(m_pitch);
  locked.bits = m_bytes.data() + offset;
  return Result::Ok;
}

Result Surface::UnlockRect() {
  if (!m_locked) return Result::InvalidCall;
  m_locked = false;
  // Runs after every lock, also one that only read, since the lock flags are ignored.
  Touch();
  return Result::Ok;
}

// Pointers from an earlier lock are invalid afterwards. With the flag cleared, a late UnlockRect
// answers InvalidCall and does not reach Touch.
void Surface::DropContents() {
  m_bytes = {};
  m_locked = false;
}

uint32_t BaseTexture::SetLOD(uint32_t lod) {
  const uint32_t previous = m_lod;
  // Clamped to the last level: 9 on a texture of 4 levels becomes 3. Other pools ignore the
  // request but still get the current value back.
  if (GetPool() == Pool::Managed) m_lod = lod < m_levels ? lod : m_levels - 1;
  return previous;
}

Texture::Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool)
    : BaseTexture(ResourceType::Texture, pool, usage, format, levels),
      m_surfaces(MakeLevels(width, height, levels, usage, format, pool)) {
  for (const auto& surface : m_surfaces) surface->m_container = this;
}

Texture::~Texture() {
  // Surfaces are shared and can outlive the texture, so their raw back pointer is cleared here.
  for (const auto& surface : m_surfaces) surface->m_container = nullptr;
}

Result Texture::GetLevelDesc(uint32_t level, SurfaceDesc& desc) const {
  if (level >= m_surfaces.size()) return Result::InvalidCall;
  desc = m_surfaces[level]->GetDesc();
  return Result::Ok;
}

std::shared_ptr<Surface> Texture::GetSurfaceLevel(uint32_t level) const {
  return level < m_surfaces.size() ? m_surfaces[level] : nullptr;
}

Result Texture::LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) {
  if (IsLost()) return Result::DeviceLost;
  if (level >= m_surfaces.size()) return Result::InvalidCall;
  // The lock flag belongs to the level's surface, so different levels can be locked at the same
  // time.
  return m_surfaces[level]->LockRect(locked, rect, flags);
}

Result Texture::UnlockRect(uint32_t level) {
  if (level >= m_surfaces.size()) return Result::InvalidCall;
  return m_surfaces[level]->UnlockRect();
}

uint64_t Texture::GetMemorySize() const {
  uint64_t total = 0;
  for (const auto& surface : m_surfaces) total += surface->GetMemorySize();
  return total;
}

void Texture::DropContents() {
  // Each level has to be marked itself, because Surface::LockRect tests the surface's own loss and
  // a caller may hold the surface directly.
  for (const auto& surface : m_surfaces) surface->MarkLost();
}

CubeTexture::CubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool)
    : BaseTexture(ResourceType::CubeTexture, pool, usage, format, levels) {
  for (auto& face : m_faces) {
    face = MakeLevels(edge, edge, levels, usage, format, pool);
    for (const auto& surface : face) surface->m_container = this;
  }
}

CubeTexture::~CubeTexture() {
  for (const auto& face : m_faces) {
    for (const auto& surface : face) surface->m_container = nullptr;
  }
}

Result CubeTexture::GetLevelDesc(uint32_t level, SurfaceDesc& desc) const {
  if (level >= m_faces[0].size()) return Result::InvalidCall;
  // Face 0 answers for all six, which are made with the same sizes and format.
  desc = m_faces[0][level]->GetDesc();
  return Result::Ok;
}

std::shared_ptr<Surface> CubeTexture::GetCubeMapSurface(CubeFace face, uint32_t level) const {
  const auto f = static_cast<uint32_t>(face);
  // The face may be a cast number outside the enumeration, so it is checked before indexing.
  // LockRect and UnlockRect turn the null into InvalidCall.
  if (f >= 6 || level >= m_faces[f].size()) return nullptr;
  return m_faces[f][level];
}

Result CubeTexture::LockRect(CubeFace face, uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) {
  if (IsLost()) return Result::DeviceLost;
  const auto surface = GetCubeMapSurface(face, level);
  return surface ? surface->LockRect(locked, rect, flags) : Result::InvalidCall;
}

Result CubeTexture::UnlockRect(CubeFace face, uint32_t level) {
  const auto surface = GetCubeMapSurface(face, level);
  return surface ? surface->UnlockRect() : Result::InvalidCall;
}

uint64_t CubeTexture::GetMemorySize() const {
  uint64_t total = 0;
  for (const auto& face : m_faces) {
    for (const auto& surface : face) total += surface->GetMemorySize();
  }
  return total;
}

void CubeTexture::DropContents() {
  for (const auto& face : m_faces) {
    for (const auto& surface : face) surface->MarkLost();
  }
}

Buffer::Buffer(ResourceType type, uint32_t length, uint32_t usage, Pool pool)
    : Resource(type, pool, usage), m_length(length), m_bytes(length) {}

Result Buffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t /*flags*/) {
  if (data) *data = nullptr;
  if (IsLost()) return Result::DeviceLost;
  if (!data || m_locked) return Result::InvalidCall;
  // Zero for both means the whole buffer; a size of 0 at another offset is not extended.
  if (offset == 0 && size == 0) size = m_length;
  // Subtracting avoids overflow: with length 100, offset 60 and size 0xFFFFFFF0, the sum would
  // wrap to 44 and pass. Testing the offset first keeps the subtraction from wrapping.
  if (offset > m_length || size > m_length - offset) {
    LogError("Buffer::Lock", "the range leaves the buffer");
    return Result::InvalidCall;
  }
  m_locked = true;
  *data = m_bytes.data() + offset;
  return Result::Ok;
}

Result Buffer::Unlock() {
  if (!m_locked) return Result::InvalidCall;
  m_locked = false;
  Touch();
  return Result::Ok;
}

void Buffer::DropContents() {
  m_bytes = {};
  m_locked = false;
}

// Bytes one vertex element takes; 0 for a type not listed.
uint32_t DeclTypeSize(uint8_t type) {
  switch (type) {
    case DeclType::Float1: return 4;
    case DeclType::Float2: return 8;
    case DeclType::Float3: return 12;
    case DeclType::Float4: return 16;
    case DeclType::Color:
    case DeclType::UByte4:
    case DeclType::UByte4N: return 4;
    default: return 0;
  }
}

Result Query::GetData(uint32_t& pixels) const {
  switch (m_phase) {
    case Phase::New: return Result::InvalidCall;
    // Not ready yet: pixels is left unchanged and the caller can ask again until it gets Ok.
    case Phase::Building: return Result::False;
    case Phase::Signaled: pixels = m_pixels; return Result::Ok;
  }
  return Result::InvalidCall;
}

}  // namespace platform::d3d9
