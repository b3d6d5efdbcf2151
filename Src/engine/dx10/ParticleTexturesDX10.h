#pragma once
// The particle textures of the Direct3D 10 build, one shader resource view per file name. A file
// is read whole through the engine file system once and its view made from the bytes; the cache
// keeps the view until the particle system releases its textures.
// Rules: main thread.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::d3d10 {
class Device;
class ShaderResourceView;
}  // namespace platform::d3d10

namespace crv {

// A colour texture's view and, when this request read its file, the top level's size.
struct PS_TextureRecordDX10 {
  uint32_t width = 0;
  uint32_t height = 0;
  std::shared_ptr<platform::d3d10::ShaderResourceView> view;
};

namespace ParticleSystemDX10 {

// A new record of the cached view of that file, made on the first request. A missing file logs
// "texture not found :<name>" and gives null; without a device, with an empty file or a picture
// that does not read, null.
std::unique_ptr<PS_TextureRecordDX10> GetTexture(const char16_t* fileName, platform::d3d10::Device* device);
void ReleaseTextures();
size_t CachedTextureCount();

}  // namespace ParticleSystemDX10
}  // namespace crv
