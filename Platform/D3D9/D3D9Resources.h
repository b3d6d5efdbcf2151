#pragma once
// Device resources in CPU memory: surfaces, 2D and cube textures, vertex and index buffers, vertex
// declarations and queries. Every resource is made by a Device and shared by std::shared_ptr; the
// last owner releases it. Locks are real: a lock hands out the resource's own bytes, a second lock
// of the same piece is refused until the unlock.
// Loss: when the device is lost, its default-pool resources lose their contents and refuse locks
// (Result::DeviceLost) until they are released; managed, system-memory and scratch ones survive.
// Rules: main thread (or under the device's lock when it was made multithreaded).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {

class Resource {
 public:
  Resource(ResourceType type, Pool pool, uint32_t usage) : m_type(type), m_pool(pool), m_usage(usage) {}
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  virtual ~Resource() = default;

  ResourceType GetType() const { return m_type; }
  Pool GetPool() const { return m_pool; }
  uint32_t GetUsage() const { return m_usage; }
  // A default-pool resource whose device was lost: contents gone, locks refused.
  bool IsLost() const { return m_lost; }
  // Bytes the resource holds in memory.
  virtual uint64_t GetMemorySize() const = 0;
  // Executors that mirror resources elsewhere (an OpenGL copy) key their copies by the serial, which
  // no other resource of the process shares, and refresh them when the revision moves: it grows at
  // every unlock, every hand-out of the bytes for writing and every loss.
  uint64_t Serial() const { return m_serial; }
  uint64_t Revision() const { return m_revision; }

 protected:
  void Touch() { ++m_revision; }

  // The device marks its default-pool resources lost; a texture marks its levels with itself.
  friend class Device;
  friend class Texture;
  friend class CubeTexture;
  virtual void DropContents() = 0;
  void MarkLost() {
    m_lost = true;
    DropContents();
    Touch();
  }

 private:
  ResourceType m_type;
  Pool m_pool;
  uint32_t m_usage;
  bool m_lost = false;
  uint64_t m_serial = NextSerial();
  uint64_t m_revision = 0;
  static uint64_t NextSerial();
};

class BaseTexture;

// One image: a texture level, a cube face level, a render target, a depth buffer or a plain
// off-screen surface. Rows are `Pitch()` bytes apart (the row size rounded up to 4 bytes; block
// formats: one row of 4x4 blocks).
class Surface final : public Resource {
 public:
  Surface(const SurfaceDesc& desc, bool lockable);

  SurfaceDesc GetDesc() const { return m_desc; }
  uint32_t Pitch() const { return m_pitch; }
  // Locks the whole surface or `rect` (block formats: on 4x4 block edges). Refused when the
  // surface is not lockable, lost, already locked, or the rectangle leaves the surface.
  Result LockRect(LockedRect& locked, const Rect* rect, uint32_t flags);
  Result UnlockRect();
  bool IsLocked() const { return m_locked; }
  uint64_t GetMemorySize() const override { return m_bytes.size(); }

  // The surface's bytes for the layer's own copies (codecs, executors); empty while lost.
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  std::vector<uint8_t>& MutableBytes() {
    Touch();
    return m_bytes;
  }
  // The texture this surface is a level (or cube face level) of; null for a surface of its own.
  const BaseTexture* Container() const { return m_container; }

 private:
  friend class Texture;
  friend class CubeTexture;
  void DropContents() override;

  const BaseTexture* m_container = nullptr;
  SurfaceDesc m_desc;
  bool m_lockable;
  uint32_t m_pitch;
  bool m_locked = false;
  std::vector<uint8_t> m_bytes;
};

class BaseTexture : public Resource {
 public:
  BaseTexture(ResourceType type, Pool pool, uint32_t usage, Format format, uint32_t levels)
      : Resource(type, pool, usage), m_format(format), m_levels(levels) {}
  uint32_t GetLevelCount() const { return m_levels; }
  Format GetFormat() const { return m_format; }
  // The most detailed level the device samples (managed textures); returns the previous one.
  uint32_t SetLOD(uint32_t lod);
  uint32_t GetLOD() const { return m_lod; }
  // Whether sampling reads the colour channels the format lacks as 0, as Direct3D 10 does (the
  // Direct3D 10 layer's textures), rather than as this model's formats give them (1, or L8's one
  // channel repeated in green and blue).
  void SetAbsentChannelsZero(bool zero) { m_absentChannelsZero = zero; }
  bool AbsentChannelsZero() const { return m_absentChannelsZero; }

 private:
  Format m_format;
  uint32_t m_levels;
  uint32_t m_lod = 0;
  bool m_absentChannelsZero = false;
};

class Texture final : public BaseTexture {
 public:
  // levels: 1 or more (the device works out 0 = a full chain before).
  Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool);
  // Levels that outlive the texture no longer name it.
  ~Texture() override;

  Result GetLevelDesc(uint32_t level, SurfaceDesc& desc) const;
  // The level's surface (owned by the texture as well), or null past the last level.
  std::shared_ptr<Surface> GetSurfaceLevel(uint32_t level) const;
  Result LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags);
  Result UnlockRect(uint32_t level);
  uint64_t GetMemorySize() const override;

 private:
  void DropContents() override;
  std::vector<std::shared_ptr<Surface>> m_surfaces;
};

class CubeTexture final : public BaseTexture {
 public:
  CubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool);
  ~CubeTexture() override;

  Result GetLevelDesc(uint32_t level, SurfaceDesc& desc) const;
  std::shared_ptr<Surface> GetCubeMapSurface(CubeFace face, uint32_t level) const;
  Result LockRect(CubeFace face, uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags);
  Result UnlockRect(CubeFace face, uint32_t level);
  uint64_t GetMemorySize() const override;

 private:
  void DropContents() override;
  std::array<std::vector<std::shared_ptr<Surface>>, 6> m_faces;
};

// A byte range that vertex and index buffers lock: offset and size 0 lock the whole buffer.
class Buffer : public Resource {
 public:
  Buffer(ResourceType type, uint32_t length, uint32_t usage, Pool pool);
  uint32_t GetLength() const { return m_length; }
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  Result Unlock();
  bool IsLocked() const { return m_locked; }
  uint64_t GetMemorySize() const override { return m_bytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  void DropContents() override;
  uint32_t m_length;
  bool m_locked = false;
  std::vector<uint8_t> m_bytes;
};

class VertexBuffer final : public Buffer {
 public:
  VertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool)
      : Buffer(ResourceType::VertexBuffer, length, usage, pool), m_fvf(fvf) {}
  uint32_t GetFVF() const { return m_fvf; }

 private:
  uint32_t m_fvf;
};

class IndexBuffer final : public Buffer {
 public:
  IndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool)
      : Buffer(ResourceType::IndexBuffer, length, usage, pool), m_format(format) {}
  Format GetFormat() const { return m_format; }
  uint32_t IndexSize() const { return m_format == Format::Index32 ? 4 : 2; }
  uint32_t IndexCount() const { return GetLength() / IndexSize(); }

 private:
  Format m_format;
};

// One element of a vertex declaration (8 bytes in the engine's tables).
struct VertexElement {
  uint16_t stream = 0;
  uint16_t offset = 0;
  uint8_t type = 0;
  uint8_t method = 0;
  uint8_t usage = 0;
  uint8_t usageIndex = 0;
  friend bool operator==(const VertexElement&, const VertexElement&) = default;
};
// Element types and usages the layer knows by name.
namespace DeclType {
// UByte4N: four bytes in memory order, each read as 0-1 (Direct3D 10's R8G8B8A8_UNORM).
constexpr uint8_t Float1 = 0, Float2 = 1, Float3 = 2, Float4 = 3, Color = 4, UByte4 = 5, UByte4N = 8, Unused = 17;
}
namespace DeclUsage {
constexpr uint8_t Position = 0, BlendWeight = 1, BlendIndices = 2, Normal = 3, PSize = 4, TexCoord = 5,
                  Tangent = 6, Binormal = 7, Color = 10;
}
// The list's end marker: stream 255, type unused.
constexpr VertexElement kDeclarationEnd{0xFF, 0, DeclType::Unused, 0, 0, 0};
// Bytes an element of the type takes; 0 for an unknown type.
uint32_t DeclTypeSize(uint8_t type);

class VertexDeclaration {
 public:
  // `elements` without the end marker.
  explicit VertexDeclaration(std::vector<VertexElement> elements) : m_elements(std::move(elements)) {}
  const std::vector<VertexElement>& GetElements() const { return m_elements; }

 private:
  std::vector<VertexElement> m_elements;
};

// Occlusion and event queries. The pixel count of an occlusion query is what the executor
// answers when the query ends.
class Query {
 public:
  explicit Query(QueryType type) : m_type(type) {}
  QueryType GetType() const { return m_type; }
  // Ok with the data once the query has ended; False while it has begun and not ended;
  // InvalidCall before the first Issue.
  Result GetData(uint32_t& pixels) const;

 private:
  friend class Device;
  enum class Phase : uint8_t { New, Building, Signaled };
  QueryType m_type;
  Phase m_phase = Phase::New;
  uint32_t m_pixels = 0;
};

}  // namespace platform::d3d9
