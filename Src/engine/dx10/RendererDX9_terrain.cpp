// The Direct3D 10 renderer's terrain height texture: 2048 x 2048 texels of 16-bit floats (this
// build always takes them: vertex shaders of shader model 4 sample them), the heights of the
// extended height map's area, which the terrain overlays place their meshes by. The scene's
// release forgets both sources and gives the texture's device resource back.
#include "engine/Archive/EngineRecords.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx9/TerrainHeightTexels.h"

namespace crv {

void RendererDX9::setTerrainTextureSourceA(const HeightMap* map) {
  Renderer::setTerrainTextureSourceA(map);
  buildTerrainHeightTexture();
}

void RendererDX9::setTerrainTextureSourceB(const HeightMap* map) {
  Renderer::setTerrainTextureSourceB(map);
  buildTerrainHeightTexture();
}

void RendererDX9::buildTerrainHeightTexture() {
  const HeightMap* main = getTerrainTextureSourceA();
  const HeightMap* extended = getTerrainTextureSourceB();
  if (main == nullptr || extended == nullptr || m_device == nullptr) return;
  rSpecCreated record;
  record.width = kTerrainHeightSide;
  record.height = kTerrainHeightSide;
  record.mipLevels = 1;
  record.format = kTerrainHeightFormat;
  record.dynamic = true;
  record.usage = rSpecCreated::kUsageDynamic;
  Pointer<Texture>& holder = textureHolder(TextureSlot::kTerrainHeightTexture);
  auto* texture = dynamic_cast<TextureDX9*>(holder.get());
  if (texture != nullptr) {
    if (!recreateTextureByParams(*texture, record)) return;
  } else {
    holder = Pointer<Texture>(createTexture(&record));
    texture = dynamic_cast<TextureDX9*>(holder.get());
    if (texture == nullptr) return;
  }
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  auto* bits = static_cast<uint8_t*>(texture->GetLockData(&width, &height, &pitch, nullptr));
  if (bits == nullptr) return;
  FillTerrainHeightsFromEngine(bits, pitch, static_cast<uint32_t>(width), static_cast<uint32_t>(height), true, *main,
                               *extended);
  texture->unlockData();
}

void RendererDX9::releaseResources() {
  Renderer::releaseResources();
  // The base's setters: the sources go without a rebuild.
  Renderer::setTerrainTextureSourceA(nullptr);
  Renderer::setTerrainTextureSourceB(nullptr);
  if (auto* height = dynamic_cast<TextureDX9*>(rendererTexture(TextureSlot::kTerrainHeightTexture))) {
    height->releaseDeviceTexture();
  }
}

}  // namespace crv
