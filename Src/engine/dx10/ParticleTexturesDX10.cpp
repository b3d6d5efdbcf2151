/*
 * Loads particle textures and shares their views through a cache keyed by the exact file name.
 * Each request gets its own record, and failures return null without being cached, so the next
 * request tries the file again.
 */
#include "engine/dx10/ParticleTexturesDX10.h"

#include <map>
#include <span>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Particles/FileBlob.h"
#include "engine/Particles/PS_Log.h"
#include "platform/D3D10/D3DX10Texture.h"

namespace crv::ParticleSystemDX10 {
namespace {

std::map<std::u16string, std::shared_ptr<platform::d3d10::ShaderResourceView>>& Cache() {
  // Built on first use and shared by the functions below.
  static std::map<std::u16string, std::shared_ptr<platform::d3d10::ShaderResourceView>> cache;
  return cache;
}

}  // namespace

std::unique_ptr<PS_TextureRecordDX10> GetTexture(const char16_t* fileName, platform::d3d10::Device* device) {
  if (fileName == nullptr || *fileName == u'\0') return nullptr;
  const std::u16string name(fileName);
  auto record = std::make_unique<PS_TextureRecordDX10>();
  if (const auto found = Cache().find(name); found != Cache().end()) {
    // A hit needs neither file nor device, and leaves width and height at 0 because no picture is
    // read.
    record->view = found->second;
    return record;
  }
  FileBlob blob;
  blob.Load(fileName, FileBlob::kReadNow);
  if (!blob.IsLoaded()) {
    PS_LogErrorF("texture not found :<%s>", toNarrowTemp(fileName));
    return nullptr;
  }
  if (device == nullptr || blob.Size() <= 0) return nullptr;
  const std::span<const uint8_t> bytes(blob.Data(), static_cast<size_t>(blob.Size()));
  platform::d3d10::ImageInfo info;
  // The header is read first, as the size is wanted for the record and an unreadable picture ends
  // here.
  if (platform::d3d10::GetImageInfoFromMemory(bytes, info) != platform::d3d10::Result::Ok) return nullptr;
  std::shared_ptr<platform::d3d10::ShaderResourceView> view;
  if (platform::d3d10::CreateShaderResourceViewFromMemory(*device, bytes, nullptr, view) !=
          platform::d3d10::Result::Ok ||
      !view) {
    return nullptr;
  }
  Cache()[name] = view;
  record->view = view;
  record->width = info.width;
  record->height = info.height;
  return record;
}

// Drops only the cache's references; a view still held by a record lives on until that record
// goes.
void ReleaseTextures() { Cache().clear(); }

size_t CachedTextureCount() { return Cache().size(); }

}  // namespace crv::ParticleSystemDX10
