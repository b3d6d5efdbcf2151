/*
 * Fills a texture slot from a file or with a solid colour, and shares the result by name through
 * one map of weak pointers. Both ways empty the slot, look in the map, and create a texture only
 * on a miss; name, texture and map entry are set after creation has fully succeeded. The slots
 * hold the strong references, so the map itself keeps no texture alive.
 */
#include "engine/dx9/CIdvTexture.h"

#include <algorithm>
#include <map>
#include <span>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXTexture.h"

namespace {

namespace d3d = platform::d3d9;

// Textures by name; a weak entry expires with the last slot that holds the texture.
std::map<std::string, std::weak_ptr<d3d::BaseTexture>>& Cache() {
  static std::map<std::string, std::weak_ptr<d3d::BaseTexture>> cache;
  return cache;
}

std::shared_ptr<d3d::BaseTexture> Cached(const std::string& name) {
  auto& cache = Cache();
  const auto found = cache.find(name);
  if (found == cache.end()) return nullptr;
  std::shared_ptr<d3d::BaseTexture> texture = found->second.lock();
  // An expired entry is removed when its name is next looked up; until then it stays in the map.
  if (texture == nullptr) cache.erase(found);
  return texture;
}

}  // namespace

bool CIdvTexture::Load(d3d::Device* device, const std::string& name, const CIdvTexture* white) {
  Release();
  // The slot takes the white slot's name too, and the failed name is not cached, so a later Load
  // tries it again.
  const auto fallBack = [&] {
    if (white != nullptr) {
      m_name = white->m_name;
      m_texture = white->m_texture;
    }
    return false;
  };
  if (name.empty()) return fallBack();
  // A live texture is shared even when the device is null, since the device is needed only to
  // create one.
  if (std::shared_ptr<d3d::BaseTexture> shared = Cached(name)) {
    m_name = name;
    m_texture = std::move(shared);
    return true;
  }
  if (device == nullptr) return fallBack();
  const crv::FileContents file = crv::EngineServices::readHeldFile(std::u16string(toWideTemp(name.c_str())).c_str());
  if (!file) return fallBack();
  std::shared_ptr<d3d::Texture> texture;
  // Triangle filtering for resizing and mip levels; the layer's filters take no mirroring flags,
  // which only matter at the edges of a resized image.
  const uint32_t filter = d3d::Filter::Triangle;
  const d3d::Result result = d3d::CreateTextureFromFileInMemoryEx(
      *device, file.bytes(), d3d::kDefault, d3d::kDefault, 0, 0,
      d3d::kFormatFromFile, d3d::Pool::Managed, filter, filter, 0, nullptr, texture);
  if (d3d::Failed(result) || texture == nullptr) return fallBack();
  m_name = name;
  m_texture = texture;
  Cache()[name] = m_texture;
  return true;
}

bool CIdvTexture::MakeSolid(d3d::Device* device, const std::string& name, uint32_t rgba) {
  Release();
  // The name alone decides: a live texture found here is taken whatever colour rgba asks for.
  if (std::shared_ptr<d3d::BaseTexture> shared = Cached(name)) {
    m_name = name;
    m_texture = std::move(shared);
    return true;
  }
  if (device == nullptr) return false;
  std::shared_ptr<d3d::Texture> texture;
  if (d3d::Failed(device->CreateTexture(4, 4, 0, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, texture))) {
    return false;
  }
  // A8R8G8B8 texels from red (highest byte), green, blue, alpha (lowest byte).
  const uint32_t argb = (rgba & 0xFFu) << 24 | rgba >> 8;
  for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
    d3d::LockedRect locked;
    if (d3d::Failed(texture->LockRect(level, locked, nullptr, 0))) return false;
    // Edges run 4, 2, 1 for levels 0 to 2; the max keeps an edge from shifting down to 0.
    const uint32_t edge = std::max(1u, 4u >> level);
    for (uint32_t y = 0; y < edge; ++y) {
      // The pitch counts bytes and may exceed the width of the texels, so the row is stepped in
      // bytes before the cast.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch));
      for (uint32_t x = 0; x < edge; ++x) row[x] = argb;
    }
    texture->UnlockRect(level);
  }
  m_name = name;
  m_texture = texture;
  Cache()[name] = m_texture;
  return true;
}

void CIdvTexture::Release() {
  m_texture.reset();
  m_name.clear();
}

size_t CIdvTexture::CachedNames() {
  size_t n = 0;
  for (const auto& [name, texture] : Cache()) n += texture.expired() ? 0 : 1;
  return n;
}
