#pragma once
// The particle textures, one per file name, shared by sprite particles and batch shaders. A file
// is read whole through the engine file system once and the texture made from its bytes; the
// cache keeps it until the root shuts down.
// Rules: main thread.
#include <cstdint>
#include <memory>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {
class Device;
class Texture;
}  // namespace platform::d3d9

namespace crv {

// A texture and the size of its top level.
struct PS_TextureRecord {
  uint32_t width = 0;
  uint32_t height = 0;
  std::shared_ptr<platform::d3d9::Texture> texture;
};

namespace ParticleSystem {

// A new record of the cached texture of that file, made on the first request. A missing file
// logs "texture not found :<name>" and gives null; without a device nothing is made (null).
// `format` Unknown takes the file's format.
std::unique_ptr<PS_TextureRecord> LoadTexture(const char16_t* fileName, platform::d3d9::Device* device,
                                              platform::d3d9::Format format = platform::d3d9::Format::Unknown);
// Releases every cached texture.
void ReleaseTextures();
size_t CachedTextureCount();

}  // namespace ParticleSystem
}  // namespace crv
