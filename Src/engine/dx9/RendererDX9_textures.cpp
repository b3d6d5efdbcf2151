// The Direct3D 9 renderer's texture making: device textures from creation records (createTexture,
// initTexture) and from image files (loadTextureFromFile, loadTextureInto, with the divide factor
// and its DDS fast path), the raw loader of constructed textures (loadD3DTexture), rectangles of
// image files (copyRect) and one-colour fills (fillTexture).
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/LogOutput.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/DividedDdsDX9.h"
#include "engine/dx9/LoaderFilesDX9.h"
#include "engine/dx9/MaskPictureDX9.h"
#include "engine/dx9/TextureObjectMaking.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/TextureFormatsDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/System/Files.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// The largest side a texture may ask for.
constexpr uint32_t kMaxTextureSide = 8192;

// Shrinks one side by the divide factor. A factor of 0 or 1 changes nothing, and a side already at
// or under kMinDividedSide is kept; a larger one never falls below that floor. The division drops
// the remainder: 1023 with factor 4 gives 255, if the floor is no higher.
uint32_t DividedSide(uint32_t side, uint32_t factor) {
  if (factor < 2 || side <= kMinDividedSide) return side;
  return std::max(kMinDividedSide, side / factor);
}

// Every loader asks about the name first. TGA files load like any other image; only a missing
// name is reported.
bool HasImageName(const char16_t* name) {
  // Only a null pointer counts as no name; an empty string passes on to the file readers.
  if (name != nullptr) return true;
  crvLogOutput(u"No name to CheckTgaExtention");
  return false;
}

// The callable receives the TextureDX9 to fill and returns whether it succeeded.
template <class Fill>
Texture* MadeTexture(Fill fill) {
  return makeTextureObject<TextureDX9>(fill);
}

}  // namespace

Texture* RendererDX9::createTexture(const rSpecCreated* spec) {
  if (spec == nullptr) return nullptr;
  return MadeTexture([this, spec](TextureDX9& texture) { return initTexture(texture, *spec); });
}

// Both sides must lie in 1 to 8192: 8192 passes, 8193 is refused. The texture is touched only
// after the device texture exists, so on false it keeps whatever it held before.
bool RendererDX9::initTexture(TextureDX9& texture, const rSpecCreated& spec) {
  if (spec.width == 0 || spec.height == 0 || spec.width > kMaxTextureSide || spec.height > kMaxTextureSide) return false;
  if (m_device == nullptr) return false;
  const d3d::Format format = convertToDX_FORMAT(spec.format);
  const d3d::Pool pool = convertToDX_POOL(spec.pool);
  std::shared_ptr<d3d::Texture> made;
  d3d::Result result = m_device->CreateTexture(spec.width, spec.height, spec.mipLevels, spec.usage, format, pool, made);
  // Only a lack of video memory earns the second attempt; any other error would come back the
  // same, and falls through to the failure test.
  if (result == d3d::Result::OutOfVideoMemory) {
    // Managed copies may be what fills the card: let them go and try once more.
    if (d3d::Failed(m_device->EvictManagedResources())) return false;
    result = m_device->CreateTexture(spec.width, spec.height, spec.mipLevels, spec.usage, format, pool, made);
  }
  if (d3d::Failed(result) || made == nullptr) return false;
  // The creation record goes along with the device texture. Textures from image files get none and
  // are known by name instead; reloadTexturesAtDivideFactor accepts either.
  texture.setD3DTexture(std::move(made), &spec);
  return true;
}

// New textures go through the same loader as existing ones, so both follow the same rules for
// divide factor, format and borrowing.
Texture* RendererDX9::loadTextureFromFile(const char16_t* name, int32_t type, int32_t format) {
  return MadeTexture([&](TextureDX9& texture) { return loadTextureInto(&texture, name, type, format); });
}

bool RendererDX9::readMaskTexels(std::span<const uint8_t> picture, int32_t width, int32_t height,
                                 std::vector<float>& texels, MaskPictureFailure* failure) {
  return ReadMaskTexelsDX9(m_device, picture, width, height, texels, failure);
}

// Tries up to three sources for the image: the divided DDS path, the general D3DX decoder, and,
// when the file can't be read, a loaded texture of the same name. The target is changed only at
// the end, so a failed load leaves its image, type and name as they were.
bool RendererDX9::loadTextureInto(Texture* texture, const char16_t* name, int32_t type, int32_t format) {
  if (!HasImageName(name)) return false;
  auto* target = dynamic_cast<TextureDX9*>(texture);
  if (target == nullptr || m_device == nullptr) return false;
  std::shared_ptr<d3d::BaseTexture> made;
  std::vector<uint8_t> bytes;
  const bool read = readEngineFile(name, bytes);
  const uint32_t factor = textureDivideFactor();
  // The fast path serves only 2D images that are to be divided and keep the file's own format
  // (format 0). A null result is no error: the general decoder below then takes the same bytes.
  if (read && type == TT_2D && factor >= 2 && format == 0) made = loadDividedDds(*m_device, bytes, factor);
  if (made != nullptr) {
  } else if (read) {
    const std::span<const uint8_t> image(bytes);
    if (type == TT_2D) {
      uint32_t width = 0;  // the image's own size
      uint32_t height = 0;
      // A 2048 by 512 image with factor 4 is asked for as 512 by 128, if kMinDividedSide is at
      // most 128. Each side is divided on its own, so the floor can change the proportions. When
      // the header can't be read, both sides stay 0 and the image is loaded undivided.
      if (factor >= 2) {
        d3d::ImageInfo info;
        if (d3d::Succeeded(d3d::GetImageInfoFromFileInMemory(image, info))) {
          width = DividedSide(info.width, factor);
          height = DividedSide(info.height, factor);
        }
      }
      const d3d::Format wanted = format != 0 ? convertToDX_FORMAT(format) : d3d::kFormatFromFile;
      std::shared_ptr<d3d::Texture> plain;
      // The two zeros after the sides are the mip count, which asks for a full chain, and the
      // usage. The managed pool lets the texture outlive a device reset.
      if (d3d::Succeeded(d3d::CreateTextureFromFileInMemoryEx(*m_device, image, width, height, 0, 0, wanted,
                                                               d3d::Pool::Managed, d3d::kDefault, d3d::kDefault, 0,
                                                               nullptr, plain))) {
        made = std::move(plain);
      }
    } else if (type == TT_CUBE) {
      // Cube maps are loaded as the file has them; neither the divide factor nor the requested
      // format applies.
      std::shared_ptr<d3d::CubeTexture> cube;
      if (d3d::Succeeded(d3d::CreateCubeTextureFromFileInMemory(*m_device, image, cube))) made = std::move(cube);
    } else {
      crvLogOutputF(u"Can't load texture %s (unknownType)", name);
    }
  } else {
    // Another texture already holding this file's image lends it.
    auto* known = dynamic_cast<TextureDX9*>(m_textures.findByName(name));
    // Borrowing shares one device texture between two objects, so a later fillTexture on either
    // shows in both. The target itself is ruled out as a lender, so a reload whose file is gone
    // fails rather than succeeding with its old image.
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

// Returns the bare device texture, with no TextureDX9 around it and no entry in the registry. The
// divide factor plays no part here.
std::shared_ptr<d3d::Texture> RendererDX9::loadD3DTexture(const char16_t* name, uint32_t mipLevels, int32_t pool) {
  if (!HasImageName(name) || m_device == nullptr) return nullptr;
  std::shared_ptr<d3d::Texture> made;
  std::vector<uint8_t> bytes;
  if (!readEngineFile(name, bytes)) {
    // Not in the engine's files: the game folder on disk, at the image's own size and format.
    const std::optional<std::string> path = gameFolderPath(name, u"RendererDX9::loadD3DTexture");
    const std::optional<std::string> disk = path ? platform::ReadWholeFile(*path) : std::nullopt;
    if (!disk) return nullptr;
    const auto* data = reinterpret_cast<const uint8_t*>(disk->data());
    // This route uses neither mipLevels nor pool from the caller: it makes a single level in the
    // default pool, and such a texture must be released before the device can be reset.
    d3d::CreateTextureFromFileInMemoryEx(*m_device, std::span<const uint8_t>(data, disk->size()), d3d::kDefaultNonPow2,
                                         d3d::kDefaultNonPow2, 1, 0, d3d::kFormatFromFile, d3d::Pool::Default,
                                         d3d::Filter::None, d3d::Filter::None, 0, nullptr, made);
    return made;
  }
  // A device that takes other sides only conditionally takes them in no compressed format: such an
  // image is decoded into a plain 32-bit texture of its exact size.
  uint32_t width = d3d::kDefaultNonPow2;
  uint32_t height = d3d::kDefaultNonPow2;
  d3d::Format format = d3d::kFormatFromFile;
  d3d::ImageInfo info;
  // The order of the tests matters: info is filled by the second and read by the third. The sides
  // are not looked at, so on such a device every block-compressed image is decoded, whatever its
  // size. A 300 by 200 one becomes 240,000 bytes of texels at 4 bytes each in its top level.
  if ((m_device->GetDeviceCaps().textureCaps & d3d::TextureCaps::NonPow2Conditional) != 0 &&
      d3d::Succeeded(d3d::GetImageInfoFromFileInMemory(bytes, info)) && d3d::IsBlockFormat(info.format)) {
    width = info.width;
    height = info.height;
    format = d3d::Format::A8R8G8B8;
  }
  d3d::CreateTextureFromFileInMemoryEx(*m_device, bytes, width, height, mipLevels, 0, format, convertToDX_POOL(pool),
                                       d3d::Filter::None, d3d::Filter::None, 0, nullptr, made);
  return made;
}

// Writes into the top level only; smaller mip levels keep their old content. A null rectangle
// stands for the whole surface or the whole image.
bool RendererDX9::copyRect(Texture* destination, const char16_t* sourceFile, const crvRect* destinationRect,
                           const crvRect* sourceRect) {
  if (!HasImageName(sourceFile) || m_device == nullptr) return false;
  auto* texture = dynamic_cast<TextureDX9*>(destination);
  const std::shared_ptr<d3d::BaseTexture> device = texture != nullptr ? texture->getD3DTexture() : nullptr;
  // The type test is what permits the static_cast below: a cube texture would not be a
  // d3d::Texture.
  if (device == nullptr || device->GetType() != d3d::ResourceType::Texture) return false;
  const std::shared_ptr<d3d::Surface> top = static_cast<d3d::Texture*>(device.get())->GetSurfaceLevel(0);
  if (top == nullptr) return false;
  // The file is read from the game folder on disk, as the interface's own images are.
  const std::optional<std::string> path = gameFolderPath(sourceFile, u"RendererDX9::copyRect");
  const std::optional<std::string> file = path ? platform::ReadWholeFile(*path) : std::nullopt;
  if (!file) return false;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file->data()), file->size());
  const d3d::Rect to = destinationRect != nullptr ? d3d::Rect{destinationRect->left, destinationRect->top,
                                                              destinationRect->right, destinationRect->bottom}
                                                  : d3d::Rect{};
  const d3d::Rect from = sourceRect != nullptr
                             ? d3d::Rect{sourceRect->left, sourceRect->top, sourceRect->right, sourceRect->bottom}
                             : d3d::Rect{};
  // The image is scaled when the rectangles differ in size: a source of 0, 0, 64, 64 going to 0,
  // 0, 32, 32 is halved with linear filtering. Right and bottom edges are exclusive. The 0 after
  // the filter turns colour keying off.
  return d3d::Succeeded(d3d::LoadSurfaceFromFileInMemory(*top, destinationRect != nullptr ? &to : nullptr, bytes,
                                                         sourceRect != nullptr ? &from : nullptr, d3d::Filter::Linear,
                                                         0, nullptr));
}

// Writes the colour unchanged into each texel, in the order alpha, red, green, blue from the top
// byte: 0xFFFF0000 is opaque red. A level that can't be described or locked, or has another
// format, is skipped and the loop goes on, so a partial fill is possible and the caller isn't
// told.
void RendererDX9::fillTexture(Texture* texture, uint32_t colour) {
  if (texture == nullptr) {
    crvLogOutput(u"fillTextureWithZero-> no texture");
    return;
  }
  if (texture->textureType() != TT_2D) {
    crvLogOutput(u"fillTextureWithZero->not TT_2D texture");
    return;
  }
  auto* own = dynamic_cast<TextureDX9*>(texture);
  if (own == nullptr || texture->getType() != CRV_TEXTUREDX9) {
    crvLogOutput(u"fillTextureWithZero-> not <CRV_TEXTUREDX9>");
    return;
  }
  const std::shared_ptr<d3d::BaseTexture> device = own->getD3DTexture();
  if (device == nullptr || device->GetType() != d3d::ResourceType::Texture) {
    crvLogOutput(u"fillTextureWithZero-> no <LPDIRECT3DTEXTURE9>");
    return;
  }
  auto* texels = static_cast<d3d::Texture*>(device.get());
  for (uint32_t level = 0; level < texels->GetLevelCount(); ++level) {
    d3d::SurfaceDesc desc;
    if (d3d::Failed(texels->GetLevelDesc(level, desc))) {
      crvLogOutput(u"fillTextureWithZero-> Failed 'GetLevelDesc(...)'");
      continue;
    }
    // The fill below writes 32-bit values, so it suits only these two formats of 4 bytes a texel.
    if (desc.format != d3d::Format::X8R8G8B8 && desc.format != d3d::Format::A8R8G8B8) {
      crvLogOutput(u"fillTextureWithZero-> not supported color format");
      continue;
    }
    d3d::LockedRect locked;
    if (d3d::Failed(texels->LockRect(level, locked, nullptr, d3d::LockFlags::Discard))) continue;
    for (uint32_t row = 0; row < desc.height; ++row) {
      // Rows are stepped by the pitch, which may be wider than the texels: at 100 texels a row
      // holds 400 bytes, yet with a pitch of 512 row 2 starts at byte 1024. Padding past the width
      // is not written.
      auto* texel = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + row * static_cast<size_t>(locked.pitch));
      std::fill(texel, texel + desc.width, colour);
    }
    texels->UnlockRect(level);
  }
}

// loadTextureInto reads the factor at load time, so a new factor reaches textures already in
// memory only when they are loaded again.
void RendererDX9::reloadTexturesAtDivideFactor() {
  // One adopted without record or name has no way back: it keeps its device texture rather than
  // being lost.
  for (Texture* texture : m_textures.pool().elements()) {
    // Pool entries of another texture class become null here and are passed over.
    auto* own = dynamic_cast<TextureDX9*>(texture);
    if (own != nullptr && (own->spec() != nullptr || own->getName() != nullptr)) own->reload();
  }
}

}  // namespace crv
