/*
 * Loads particle textures from files and shares them through one cache for the whole process,
 * keyed by file name. Each caller gets its own small record with the size and a shared reference,
 * so cache and records keep a texture alive together. Failures are not cached, so the next request
 * tries the file again.
 */
#include "engine/dx9/ParticleTexturesDX9.h"

#include <map>
#include <span>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Particles/FileBlob.h"
#include "engine/Particles/PS_Log.h"
#include "platform/D3D9/D3DXTexture.h"

namespace crv::ParticleSystemDX9 {
namespace {

// Ordered by name; the display side never iterates it for anything but release.
std::map<std::u16string, std::shared_ptr<platform::d3d9::Texture>>& Cache() {
  static std::map<std::u16string, std::shared_ptr<platform::d3d9::Texture>> cache;
  return cache;
}

std::unique_ptr<PS_TextureRecordDX9> RecordOf(const std::shared_ptr<platform::d3d9::Texture>& texture) {
  auto record = std::make_unique<PS_TextureRecordDX9>();
  record->texture = texture;
  platform::d3d9::SurfaceDesc desc;
  if (texture && texture->GetLevelDesc(0, desc) == platform::d3d9::Result::Ok) {
    record->width = desc.width;
    record->height = desc.height;
  }
  return record;
}

}  // namespace

std::unique_ptr<PS_TextureRecordDX9> LoadTexture(const char16_t* fileName, platform::d3d9::Device* device,
                                              platform::d3d9::Format format) {
  if (fileName == nullptr || *fileName == u'\0') return nullptr;
  const std::u16string name(fileName);
  // Names are compared exactly, case included, and the format is no part of the key: a cached
  // texture keeps the format it was first made with. A hit needs neither the file nor a device.
  if (const auto found = Cache().find(name); found != Cache().end()) return RecordOf(found->second);

  FileBlob blob;
  blob.Load(fileName, FileBlob::kReadNow);
  if (!blob.IsLoaded()) {
    PS_LogErrorF("texture not found :<%s>", toNarrowTemp(fileName));
    return nullptr;
  }
  if (device == nullptr) return nullptr;
  std::shared_ptr<platform::d3d9::Texture> texture;
  const std::span<const uint8_t> bytes(blob.Data(), static_cast<size_t>(blob.Size()));
  // The managed pool lets textures survive a device reset, so the cache need not be emptied for
  // one.
  const platform::d3d9::Result result = platform::d3d9::CreateTextureFromFileInMemoryEx(
      *device, bytes, platform::d3d9::kDefault, platform::d3d9::kDefault, platform::d3d9::kDefault, 0, format,
      platform::d3d9::Pool::Managed, platform::d3d9::kDefault, platform::d3d9::kDefault, 0, nullptr, texture);
  if (result != platform::d3d9::Result::Ok || !texture) {
    PS_LogErrorF("texture not created :<%s>", toNarrowTemp(fileName));
    return nullptr;
  }
  Cache()[name] = texture;
  return RecordOf(texture);
}

// Records already handed out hold their own reference, so their textures live on; later requests
// load the files anew.
void ReleaseTextures() { Cache().clear(); }

size_t CachedTextureCount() { return Cache().size(); }

}  // namespace crv::ParticleSystemDX9
