// The Direct3D 10 renderer's textures: texture objects from files (D3DX 10 shader resource views
// of the engine file system's bytes) and from creation parameters (empty textures of the record's
// size and format), the cursor images, and the float texels image masks are read from (through a
// staging texture).
#include <cstring>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/LogOutput.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/CursorTexture.h"
#include "engine/dx10/CursorTextureDX9.h"
#include "engine/dx10/DeviceHelpersDX10.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx10/TextureReductionDX10.h"
#include "engine/dx9/LoaderFilesDX9.h"
#include "engine/dx9/TextureObjectMaking.h"
#include "platform/D3D10/D3DX10Texture.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// A record with this format makes recreateTextureByParams build a depth-stencil texture, which has
// no shader resource view.
constexpr int32_t kDepthFormat = 75;

// The image every missing texture stands in for.
constexpr std::u16string_view kDefaultTextureName = u"data\\dummy\\default.dds";

// This build loads no TGA pictures: a name with ".tga" in any letter case is refused.
bool AcceptedImageName(const char16_t* name) {
  // Tested before the string below is built, since constructing a std::u16string from a null
  // pointer is undefined.
  if (name == nullptr || *name == u'\0') {
    crvLogOutput(u"No name to CheckTgaExtention");
    return false;
  }
  std::u16string lower(name);
  // Only A to Z are folded, which is enough because the pattern searched for is plain ASCII; other
  // characters pass through unchanged.
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  // The search covers the whole name, not just its end: "Rock.TGA" becomes "rock.tga" and is
  // refused, and so is "rock.tga.dds".
  if (lower.find(u".tga") == std::u16string::npos) return true;
  crvLogOutputF(u"TGA File Not Loaded <%s>", name);
  return false;
}

// BC1 to BC3 in every variant.
bool IsBlockCompressed(d3d10::DxgiFormat format) {
  const auto code = static_cast<uint32_t>(format);
  return code >= 71 && code <= 78;
}

// Codes 0 to 3 map straight onto the Direct3D 10 usages; anything else, such as -1 or 4, falls
// back to Default instead of being cast to a value outside the enumeration.
d3d10::Usage UsageOf(int32_t usage) {
  return usage >= 0 && usage <= 3 ? static_cast<d3d10::Usage>(usage) : d3d10::Usage::Default;
}

// The filling step is a callable that takes the new TextureDX9 and returns whether it was filled.
// Loading from a file and creating from a record differ only in the step they pass.
template <class Fill>
Texture* MadeTexture(Fill fill) {
  return makeTextureObject<TextureDX9>(fill);
}

}  // namespace

// The texture is changed only once a view is in hand, so a refused name, a missing device or a
// failed load leaves its image, type and name as they were. A name that can't be read still
// succeeds if another texture can lend its view.
bool RendererDX9::loadTextureFile(TextureDX9& texture, const char16_t* name, int32_t kind) {
  if (!AcceptedImageName(name)) return false;
  if (m_device == nullptr) return false;
  std::shared_ptr<d3d10::ShaderResourceView> view;
  std::vector<uint8_t> bytes;
  if (readEngineFile(name, bytes)) {
    view = viewOfTextureFile(std::span<const uint8_t>(bytes), name);
  } else {
    // Another texture already holding this name's image lends it (never the default texture to
    // itself).
    if (std::u16string_view(name) != kDefaultTextureName) {
      // The texture being loaded is ruled out, because on a reload the search by name may find
      // that very texture. A lent view is shared through its shared_ptr, not copied, so both
      // textures then show the same device image.
      auto* known = dynamic_cast<TextureDX9*>(textureContainer().findByName(name));
      if (known != nullptr && known != &texture && known->isLoaded()) view = known->getD3DTexture();
    }
    // This is logged even when a view was lent, so the message alone doesn't mean that the load
    // failed.
    crvLogOutputF(u"Can't find texture %s", name);
  }
  if (view == nullptr) return false;
  // The name may be the texture's own (its reload): keep a copy over the renaming.
  const std::u16string fileName(name);
  // No creation record is handed over with a file's image, whereas recreateTextureByParams passes
  // its own.
  texture.setDeviceTexture(std::move(view), nullptr);
  texture.setTextureType(kind);
  if (texture.getName() == nullptr || fileName != texture.getName()) texture.setName(fileName.c_str());
  return true;
}

std::shared_ptr<d3d10::ShaderResourceView> RendererDX9::viewOfTextureFile(std::span<const uint8_t> bytes,
                                                                          const char16_t* name) {
  d3d10::ImageInfo info;
  if (d3d::Failed(d3d10::GetImageInfoFromMemory(bytes, info))) {
    crvLogOutputF(u"Unsupported Texture Format for <%s>", name);
    return nullptr;
  }
  // The divide factor takes effect here: the reduced size, first level and level count go to the
  // loader in place of the file's own.
  const TextureReduction reduced = ReduceTextureLoad(info.width, info.height, info.mipLevels, textureDivideFactor());
  d3d10::ImageLoadInfo load;
  load.width = reduced.width;
  load.height = reduced.height;
  load.depth = info.depth;
  load.firstMipLevel = reduced.firstMipLevel;
  load.mipLevels = reduced.mipLevels;
  load.usage = d3d10::Usage::Default;
  load.bindFlags = d3d10::BindFlag::ShaderResource;
  load.cpuAccessFlags = 0;
  load.miscFlags = info.miscFlags;
  load.format = info.format;
  // The loader gets a pointer to the local info, which therefore has to stay alive until the
  // creation call returns.
  load.srcInfo = &info;
  std::shared_ptr<d3d10::Texture2D> made;
  if (d3d::Failed(d3d10::CreateTextureFromMemory(*m_device, bytes, &load, made)) || made == nullptr) {
    crvLogOutputF(u"Can't load texture %s (D3DX10CreateTextureFromMemory)", name);
    return nullptr;
  }
  // Every level the texture has, from its top.
  d3d10::ShaderResourceViewDesc whole;
  // Format and level count are read from the texture actually made, not from the file's info,
  // because the reduction may have left it fewer levels than the file has.
  whole.format = made->GetDesc().format;
  whole.mostDetailedMip = 0;
  whole.mipLevels = made->GetDesc().mipLevels;
  std::shared_ptr<d3d10::ShaderResourceView> view;
  if (d3d::Failed(m_device->CreateShaderResourceView(made, &whole, view)) || view == nullptr) {
    crvLogOutputF(u"Can't CreateShaderResourceView %s (UNKNOWN DX10 RESOURCE TYPE)", name);
    return nullptr;
  }
  return view;
}

// Returns a bare view with no texture object behind it, and null on failure. Unlike
// loadTextureFile it ignores the divide factor, and when the engine's file system lacks the name
// it tries a path in the game folder. The usage argument matters only for block-compressed images
// read from the engine's file system.
std::shared_ptr<d3d10::ShaderResourceView> RendererDX9::createShaderResourceViewFromFile(const char16_t* name,
                                                                                         int32_t usage) {
  if (!AcceptedImageName(name) || m_device == nullptr) return nullptr;
  std::shared_ptr<d3d10::ShaderResourceView> view;
  std::vector<uint8_t> bytes;
  if (!readEngineFile(name, bytes)) {
    if (const std::optional<std::string> path = gameFolderPath(name, u"RendererDX9::createShaderResourceViewFromFile")) {
      if (d3d::Failed(d3d10::CreateShaderResourceViewFromFile(*m_device, *path, nullptr, view))) view.reset();
    }
    return view;
  }
  const std::span<const uint8_t> image(bytes);
  d3d10::ImageInfo info;
  if (d3d::Failed(d3d10::GetImageInfoFromMemory(image, info))) return nullptr;
  d3d10::ImageLoadInfo load;
  load.format = info.format;
  load.usage = d3d10::Usage::Default;
  if (IsBlockCompressed(info.format)) {
    // Block-compressed pictures keep the file's size.
    load.width = info.width;
    load.height = info.height;
    load.usage = UsageOf(usage);
    load.srcInfo = &info;
  }
  if (d3d::Failed(d3d10::CreateShaderResourceViewFromMemory(*m_device, image, &load, view))) view.reset();
  return view;
}

// The new device objects are completed before the texture receives them, so each failure returns
// false with the texture's previous contents untouched. Sides must lie between 1 and
// kMaxTextureSide. One mip level is made, whatever the record's mipLevels says.
bool RendererDX9::recreateTextureByParams(TextureDX9& texture, const rSpecCreated& params) {
  if (params.width < 1 || params.height < 1 || params.width > kMaxTextureSide || params.height > kMaxTextureSide) {
    return false;
  }
  if (m_device == nullptr) return false;
  d3d10::Texture2DDesc desc;
  desc.width = params.width;
  desc.height = params.height;
  desc.mipLevels = 1;
  desc.format = convertToDX_FORMAT(params.format);
  // The depth format is tested first, so the dynamic flag has no effect on a depth record.
  if (params.format == kDepthFormat) {
    desc.bindFlags = d3d10::BindFlag::DepthStencil;
  } else if (params.dynamic) {
    // Direct3D 10 doesn't let a dynamic texture be a render target, so this branch binds it for
    // sampling only and gives the CPU write access.
    desc.usage = d3d10::Usage::Dynamic;
    desc.bindFlags = d3d10::BindFlag::ShaderResource;
    desc.cpuAccessFlags = d3d10::CpuAccess::Write;
  } else {
    // Both bindings are needed by textures that one pass draws into and a later one samples.
    desc.bindFlags = d3d10::BindFlag::ShaderResource | d3d10::BindFlag::RenderTarget;
  }
  std::shared_ptr<d3d10::Texture2D> made;
  if (d3d::Failed(m_device->CreateTexture2D(desc, nullptr, made)) || made == nullptr) return false;
  if (params.format == kDepthFormat) {
    // With only the depth-stencil binding no shader resource view can be made, so the texture
    // object takes the resource itself.
    texture.setDeviceTexture(nullptr, &params, std::move(made));
    return true;
  }
  std::shared_ptr<d3d10::ShaderResourceView> view;
  if (d3d::Failed(m_device->CreateShaderResourceView(made, nullptr, view)) || view == nullptr) return false;
  texture.setDeviceTexture(std::move(view), &params);
  return true;
}

Texture* RendererDX9::loadTextureFromFile(const char16_t* name, int32_t type, int32_t usage) {
  return MadeTexture([&](TextureDX9& texture) { return loadTextureInto(&texture, name, type, usage); });
}

// A null texture or one of another class fails the cast and gives false. The usage is ignored, so
// the value passed to loadTextureFromFile has no effect either.
bool RendererDX9::loadTextureInto(Texture* texture, const char16_t* name, int32_t type, int32_t /*usage*/) {
  auto* target = dynamic_cast<TextureDX9*>(texture);
  return target != nullptr && loadTextureFile(*target, name, type);
}

Texture* RendererDX9::createTexture(const rSpecCreated* spec) {
  if (spec == nullptr) return nullptr;
  return MadeTexture([this, spec](TextureDX9& texture) { return recreateTextureByParams(texture, *spec); });
}

void RendererDX9::reloadTexturesAtDivideFactor() {
  // A copy: a texture's load may add another texture to the pool.
  const std::vector<Texture*> textures = textureContainer().pool().elements();
  for (Texture* texture : textures) {
    auto* own = dynamic_cast<TextureDX9*>(texture);
    // Textures with a creation record are passed over: their size comes from the record, not from
    // the divide factor. A reload also needs a name to read from.
    if (own != nullptr && own->isLoaded() && own->params() == nullptr && own->getName() != nullptr) own->reload();
  }
}

// Calls the given member function on each pooled TextureDX9; null entries and other classes fail
// the cast and are skipped.
void RendererDX9::forEachPooledTexture(void (TextureDX9::*step)()) {
  // A copy: a texture's load may add another texture to the pool.
  const std::vector<Texture*> textures = textureContainer().pool().elements();
  for (Texture* texture : textures) {
    if (auto* own = dynamic_cast<TextureDX9*>(texture)) (own->*step)();
  }
}

CursorTexture* RendererDX9::createCursorTexture(const char16_t* image, int32_t frames, int32_t frameWidth,
                                                int32_t frameHeight, int32_t hotSpotX, int32_t hotSpotY) {
  return LoadedCursorTexture<CursorTextureDX9>(image, frames, frameWidth, frameHeight, hotSpotX, hotSpotY);
}

void RendererDX9::applyCursorFrame(const CursorEntry& entry, int32_t frame) {
  if (entry.texture) entry.texture->ApplyFrame(frame, entry.hotSpotX, entry.hotSpotY);
}

// Every path returns true, so a failure shows only as an empty texels vector. On success it holds
// width * height floats, row after row without padding.
bool RendererDX9::readMaskTexels(std::span<const uint8_t> image, int32_t width, int32_t height,
                                 std::vector<float>& texels, MaskPictureFailure* /*failure*/) {
  texels.clear();
  if (m_device == nullptr || width < 1 || height < 1) return true;
  d3d10::ImageLoadInfo load;
  load.width = static_cast<uint32_t>(width);
  load.height = static_cast<uint32_t>(height);
  load.depth = 0;
  load.firstMipLevel = 0;
  load.mipLevels = 1;
  // Staging is the usage the CPU can read back from, and Direct3D 10 allows it no bind flags,
  // hence the zero below.
  load.usage = d3d10::Usage::Staging;
  load.bindFlags = 0;
  load.cpuAccessFlags = d3d10::CpuAccess::Read | d3d10::CpuAccess::Write;
  load.miscFlags = 0;
  load.format = d3d10::DxgiFormat::R32_Float;
  load.filter = d3d10::LoadFilter::Linear;
  load.mipFilter = d3d10::LoadFilter::None;
  std::shared_ptr<d3d10::Texture2D> staging;
  if (d3d::Failed(d3d10::CreateTextureFromMemory(*m_device, image, &load, staging)) || staging == nullptr) return true;
  const d3d10::Texture2DDesc desc = staging->GetDesc();
  // The copy below relies on this exact size and on four bytes per texel, so a texture made any
  // other way is turned down before it is mapped.
  if (desc.width != load.width || desc.height != load.height || desc.format != d3d10::DxgiFormat::R32_Float) {
    return true;
  }
  d3d10::MappedSubresource mapped;
  if (d3d::Failed(staging->Map(0, d3d10::MapType::Read, 0, mapped)) || mapped.data == nullptr) return true;
  texels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  const auto* bytes = static_cast<const uint8_t*>(mapped.data);
  // Rows are copied one by one because the mapped pitch may exceed the row's own bytes. With a
  // width of 100 and a pitch of 512, row 2 is read from byte 1024 and written at texel 200, 400
  // bytes long.
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(texels.data() + static_cast<size_t>(row) * static_cast<size_t>(width),
                bytes + static_cast<size_t>(row) * mapped.rowPitch, static_cast<size_t>(width) * sizeof(float));
  }
  // The mapped pointer is invalid from here on, so all rows must have been copied by now.
  staging->Unmap(0);
  return true;
}

// Alpha lands in the top byte, then red, green and blue. For red 1.0, green 0.5, blue 0 and alpha
// 1.0 the channels are 255, 127 (from 127.5), 0 and 255, giving 0xFFFF7F00.
uint32_t packColorARGB(float red, float green, float blue, float alpha) {
  // Truncated; a value outside 0..1 (or not a number) is held to the channel's range.
  const auto channel = [](float value) {
    const float scaled = value * 255.0f;
    // Written as a negated comparison so that a NaN, for which every ordering test is false, also
    // gives 0 and never reaches the cast.
    if (!(scaled > 0.0f)) return 0u;
    // The cap keeps a channel within its eight bits: 2.0 scales to 510, which would otherwise
    // spill into the neighbouring channel.
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
  };
  return (channel(alpha) << 24) | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

}  // namespace crv
