// The Direct3D 9 renderer's texture making: device textures from creation records (initTexture)
// and from image files read through the engine's file access (loadTextureInto), the two routes by
// which a texture dropped with a lost device comes back.
#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/FileSystemManager.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvMain.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/TextureFormatsDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// The largest side a texture may ask for.
constexpr uint32_t kMaxTextureSide = 8192;
// A side the divide factor shrinks is not made smaller than this.
constexpr uint32_t kMinDividedSide = 128;

uint32_t DividedSide(uint32_t side, uint32_t factor) {
  if (factor < 2 || side <= kMinDividedSide) return side;
  return std::max(kMinDividedSide, side / factor);
}

}  // namespace

bool RendererDX9::initTexture(TextureDX9& texture, const rSpecCreated& spec) {
  if (spec.width == 0 || spec.height == 0 || spec.width > kMaxTextureSide || spec.height > kMaxTextureSide) return false;
  if (m_device == nullptr) return false;
  const d3d::Format format = convertToDX_FORMAT(spec.format);
  const d3d::Pool pool = convertToDX_POOL(spec.pool);
  std::shared_ptr<d3d::Texture> made;
  d3d::Result result = m_device->CreateTexture(spec.width, spec.height, spec.mipLevels, spec.usage, format, pool, made);
  if (result == d3d::Result::OutOfVideoMemory) {
    // Managed copies may be what fills the card: let them go and try once more.
    if (d3d::Failed(m_device->EvictManagedResources())) return false;
    result = m_device->CreateTexture(spec.width, spec.height, spec.mipLevels, spec.usage, format, pool, made);
  }
  if (d3d::Failed(result) || made == nullptr) return false;
  texture.setD3DTexture(std::move(made), &spec);
  return true;
}

bool RendererDX9::loadTextureInto(Texture* texture, const char16_t* name, int32_t type, int32_t format) {
  auto* target = dynamic_cast<TextureDX9*>(texture);
  if (target == nullptr || name == nullptr || m_device == nullptr) return false;
  std::shared_ptr<d3d::BaseTexture> made;
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  FileSystemManager* files = crvMain::current != nullptr ? crvMain::current->getFileSystem() : nullptr;
  if (files != nullptr && files->getFile(name, &bytes, &size) == 0 && bytes != nullptr && size > 0) {
    const std::span<const uint8_t> image(bytes, static_cast<size_t>(size));
    if (type == TT_2D) {
      uint32_t width = 0;  // the image's own size
      uint32_t height = 0;
      if (textureDivideFactor() >= 2) {
        d3d::ImageInfo info;
        if (d3d::Succeeded(d3d::GetImageInfoFromFileInMemory(image, info))) {
          width = DividedSide(info.width, textureDivideFactor());
          height = DividedSide(info.height, textureDivideFactor());
        }
      }
      const d3d::Format wanted = format != 0 ? convertToDX_FORMAT(format) : d3d::kFormatFromFile;
      std::shared_ptr<d3d::Texture> plain;
      if (d3d::Succeeded(d3d::CreateTextureFromFileInMemoryEx(*m_device, image, width, height, 0, 0, wanted,
                                                               d3d::Pool::Managed, d3d::kDefault, d3d::kDefault, 0,
                                                               nullptr, plain))) {
        made = std::move(plain);
      }
    } else if (type == TT_CUBE) {
      std::shared_ptr<d3d::CubeTexture> cube;
      if (d3d::Succeeded(d3d::CreateCubeTextureFromFileInMemory(*m_device, image, cube))) made = std::move(cube);
    } else {
      crvLogOutputF(u"Can't load texture %s (unknownType)", name);
    }
    delete[] bytes;
  } else {
    delete[] bytes;
    // Another texture already holding this file's image lends it.
    auto* known = dynamic_cast<TextureDX9*>(m_textures.findByName(name));
    if (known != nullptr && known != target && known->isLoaded()) made = known->getD3DTexture();
    crvLogOutputF(u"Can't find texture %s", name);
  }
  if (made == nullptr) return false;
  // The name may be the texture's own (its reload): keep a copy over the renaming.
  const std::u16string fileName(name);
  target->setD3DTexture(std::move(made));
  target->setTextureType(type);
  target->setName(fileName.c_str());
  return true;
}

}  // namespace crv
