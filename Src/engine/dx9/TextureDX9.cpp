/*
 * Keeps one device texture in step with the record, saved image or name it can be made from.
 * Whoever needs the texture goes through getD3DTexture or GetLockData, which clear a stale pointer
 * and call load() while m_loaded is false; load() picks one route and sets the flag from what came
 * out. The renderer's routes hand their result in from outside, through setD3DTexture, which also
 * replaces the record. SaveToMemory fills the record's image beforehand, so the next load()
 * restores drawn contents instead of an empty texture.
 */
#include "engine/dx9/TextureDX9.h"

#include <span>
#include <utility>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/dx9/DeviceOwnerDX9.h"
#include "engine/dx9/TextureFormatsDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"

namespace crv {
namespace {

namespace d3d9 = platform::d3d9;

constexpr const char16_t* kLoadWithoutRenderer = u"pRendDX9&&\"load with not DX9 Renderer\"";
constexpr const char16_t* kNotTexture2D = u"GetLockData(...)->not TT_2D texture";
constexpr const char16_t* kCannotLock = u"0&&\"Can't lock rect on the texture\"";

}  // namespace

TextureDX9::TextureDX9() {
  setType(CRV_TEXTUREDX9);
  if (DeviceOwnerDX9::current() != nullptr) Renderer::instance()->addTextureToPool(this);
}

TextureDX9::~TextureDX9() {
  // Taking out an entry that is not there changes nothing, whichever renderer is current.
  if (Renderer* renderer = Renderer::instance()) renderer->removeTextureFromPool(this);
  m_spec.reset();
  m_d3dTexture.reset();
  m_loaded = false;
}

// The archive works on a raw owning pointer and may put another one in its place while loading, so
// the record is released to it and taken back afterwards. Between the two m_spec is null.
void TextureDX9::serialize(kv::Archive& ar) {
  archive::baseClass<Texture>(ar, *this);
  archive::value(ar, m_loaded);
  rSpecCreated* spec = m_spec.release();
  archive::owned(ar, spec);
  m_spec.reset(spec);
  if (ar.IsLoading()) {
    // The archived flag is read to keep the stream in step but not believed: no device texture
    // came with it, and load() returns at once while the flag is true.
    m_loaded = false;
    reload();
  }
}

void TextureDX9::setName(const char16_t* name) {
  Texture::setName(name);
  // Runs after the base has taken the name, and asks for it again so that a texture left without a
  // name is not registered.
  if (DeviceOwnerDX9::current() != nullptr && getName() != nullptr) Renderer::instance()->addTextureToContainer(this);
}

d3d9::Texture* TextureDX9::texture2D() const {
  // The type is checked before the static_cast, because a cube texture is also held as a
  // BaseTexture and would be cast to the wrong class.
  if (m_d3dTexture == nullptr || m_d3dTexture->GetType() != d3d9::ResourceType::Texture) return nullptr;
  return static_cast<d3d9::Texture*>(m_d3dTexture.get());
}

void TextureDX9::load() {
  if (m_loaded) return;
  DeviceOwnerDX9* owner = DeviceOwnerDX9::current();
  if (owner == nullptr) {
    crvLogOutput(kLoadWithoutRenderer);
    return;
  }
  // A texture held while m_loaded is false ends the call with the flag still false, which is why
  // getD3DTexture and GetLockData reset the pointer first.
  if (m_d3dTexture != nullptr) return;
  // The route is chosen by what is present, not by what succeeds: when the saved image cannot be
  // turned into a texture, the record alone is not tried.
  if (m_spec != nullptr && !m_spec->savedImage.empty()) {
    // The saved image keeps what was drawn into the texture; the record gives its shape.
    d3d9::Device* device = owner->getDevice();
    std::shared_ptr<d3d9::Texture> made;
    if (device != nullptr &&
        d3d9::CreateTextureFromFileInMemoryEx(*device, std::span<const uint8_t>(m_spec->savedImage), m_spec->width,
                                              m_spec->height, m_spec->mipLevels, m_spec->usage,
                                              convertToDX_FORMAT(m_spec->format), convertToDX_POOL(m_spec->pool),
                                              d3d9::kDefault, d3d9::kDefault, 0, nullptr, made) == d3d9::Result::Ok) {
      // Stored directly, since setD3DTexture without a record would drop m_spec and the image just
      // used.
      m_d3dTexture = std::move(made);
    }
  } else if (m_spec != nullptr) {
    // The renderer adopts what it makes through setD3DTexture, which replaces the record: it gets a copy.
    const rSpecCreated spec(*m_spec);
    owner->initTexture(*this, spec);
  } else if (getName() != nullptr) {
    Renderer::instance()->loadTextureInto(this, getName(), textureType(), 0);
  }
  // Covers all three routes; after a failure the flag stays false, so the next request tries
  // again.
  m_loaded = m_d3dTexture != nullptr;
}

void TextureDX9::unload() {
  m_d3dTexture.reset();
  m_loaded = false;
}

std::shared_ptr<d3d9::BaseTexture> TextureDX9::getD3DTexture() {
  if (m_loaded) return m_d3dTexture;
  m_d3dTexture.reset();
  load();
  return m_loaded ? m_d3dTexture : nullptr;
}

void TextureDX9::setD3DTexture(std::shared_ptr<d3d9::BaseTexture> texture, const rSpecCreated* spec) {
  if (texture == nullptr) return;
  // The record may be this texture's own: copy it before the old one goes.
  std::unique_ptr<rSpecCreated> copy = spec != nullptr ? std::make_unique<rSpecCreated>(*spec) : nullptr;
  m_d3dTexture = std::move(texture);
  // Without a given record the old one is dropped too, so a later load() can only go by the name.
  m_spec = std::move(copy);
  m_loaded = true;
}

void* TextureDX9::GetLockData(int32_t* width, int32_t* height, int32_t* pitch, int32_t* format) {
  if (textureType() != TT_2D) {
    crvLogOutput(kNotTexture2D);
    return nullptr;
  }
  if (!m_loaded) {
    m_d3dTexture.reset();
    load();
  }
  d3d9::Texture* texture = texture2D();
  if (texture == nullptr) return nullptr;
  d3d9::SurfaceDesc desc;
  // The description is read before the lock, so a failure here leaves nothing locked. The out
  // values are written only after both calls succeed and stay untouched when null is returned.
  if (texture->GetLevelDesc(0, desc) != d3d9::Result::Ok) return nullptr;
  d3d9::LockedRect locked;
  if (texture->LockRect(0, locked, nullptr, d3d9::LockFlags::ReadOnly) != d3d9::Result::Ok) return nullptr;
  if (format != nullptr) *format = static_cast<int32_t>(desc.format);
  if (width != nullptr) *width = static_cast<int32_t>(desc.width);
  if (height != nullptr) *height = static_cast<int32_t>(desc.height);
  if (pitch != nullptr) *pitch = locked.pitch;
  return locked.bits;
}

void TextureDX9::UnlockData() {
  if (d3d9::Texture* texture = texture2D()) texture->UnlockRect(0);
}

void TextureDX9::SaveToMemory() {
  if (m_spec == nullptr || m_d3dTexture == nullptr) return;
  // Cleared before the attempt, so that after a failed save load() falls back to the record rather
  // than to an older picture.
  m_spec->savedImage.clear();
  std::vector<uint8_t> bytes;
  if (d3d9::SaveTextureToFileInMemory(d3d9::ImageFileFormat::Dds, *m_d3dTexture, bytes) == d3d9::Result::Ok) {
    m_spec->savedImage = std::move(bytes);
  }
}

int32_t TextureDX9::GetMemorySize() {
  d3d9::Texture* texture = texture2D();
  if (texture == nullptr) return 0;
  int64_t bytes = 0;
  for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
    d3d9::LockedRect locked;
    // The level is locked only to learn its pitch and is unlocked at once. With a pitch of 1024
    // and a height of 256 it adds 262144 bytes.
    if (texture->LockRect(level, locked, nullptr, d3d9::LockFlags::ReadOnly) != d3d9::Result::Ok) {
      crvLogOutput(kCannotLock);
      return 0;
    }
    texture->UnlockRect(level);
    d3d9::SurfaceDesc desc;
    if (texture->GetLevelDesc(level, desc) != d3d9::Result::Ok) continue;
    bytes += static_cast<int64_t>(locked.pitch) * desc.height;
  }
  // The sum is kept in 64 bits and capped at INT32_MAX, so a huge texture cannot turn negative.
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

}  // namespace crv
