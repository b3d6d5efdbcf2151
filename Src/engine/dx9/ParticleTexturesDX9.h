#pragma once
// The particle textures of the Direct3D 9 build, one per file name, shared by sprite particles and
// batch shaders. A file is read whole through the engine file system once and the texture made
// from its bytes; the cache keeps it until the particle system releases its textures (the back
// end's releaseParticleTextures, when the particle root shuts down).
// Rules: main thread.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/Core/ParticleSpriteDrawing.h"
#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {
class Device;
class Texture;
}  // namespace platform::d3d9

namespace crv {

// A texture and the size of its top level.
struct PS_TextureRecordDX9 final : ParticleSpriteTexture {
  std::shared_ptr<platform::d3d9::Texture> texture;
};

namespace ParticleSystemDX9 {

// A new record of the cached texture of that file, made on the first request. A missing file
// logs "texture not found :<name>" and gives null; without a device nothing is made (null).
// `format` Unknown takes the file's format.
std::unique_ptr<PS_TextureRecordDX9> LoadTexture(const char16_t* fileName, platform::d3d9::Device* device,
                                                 platform::d3d9::Format format = platform::d3d9::Format::Unknown);
// Releases every cached texture.
void ReleaseTextures();
size_t CachedTextureCount();

}  // namespace ParticleSystemDX9
}  // namespace crv
