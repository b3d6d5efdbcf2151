/*
 * Turns picture bytes into textures and views, describes pictures, and encodes textures back into
 * picture bytes. The file functions read or write the file and leave the work to their memory
 * counterparts, and the view functions make the texture first. A 2D load decodes the picture,
 * drops the leading levels, settles the format, has the Direct3D 9 layer build the levels and lets
 * the device adopt them; cube maps take a shorter path. The loaders clear their output pointer
 * before anything can fail.
 */
#include "platform/D3D10/D3DX10Texture.h"

#include <algorithm>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/System/Files.h"

namespace platform::d3d10 {
namespace {

using d3d9::Format;
using d3d9::LogError;

// The span borrows the string's memory, so the string must outlive it; the callers keep the file's
// bytes in a local across the call.
std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Only kDefault is replaced. Zero is a real value: Or(0, 3) is 0, while Or(0xFFFFFFFF, 3) is 3.
uint32_t Or(uint32_t value, uint32_t fallback) { return value == kDefault ? fallback : value; }

// The picture from level `first` on (a first level past the last takes the last).
d3d9::Image FromLevel(d3d9::Image image, uint32_t first) {
  // The picture must have at least one level, or the unsigned subtraction wraps. With 9 levels, a
  // first level of 20 becomes 8, the smallest one.
  first = std::min(first, image.levels - 1);
  if (first == 0) return image;
  d3d9::Image kept;
  kept.width = d3d9::MipSize(image.width, first);
  kept.height = d3d9::MipSize(image.height, first);
  kept.levels = image.levels - first;
  kept.format = image.format;
  // Only face 0 is taken, so cube maps must be sorted out before this call. For a 256x128 picture
  // of 9 levels and first 2, old level 2 becomes level 0 of a 64x32 picture with 7 levels.
  for (uint32_t level = first; level < image.levels; ++level) kept.images.push_back(std::move(image.At(0, level)));
  return kept;
}

}  // namespace

// DXT2 and DXT4 differ from DXT3 and DXT5 in premultiplied alpha, which the BC names do not
// express, so that distinction is lost here. L8 falls to the default and loads as R8G8B8A8_Unorm;
// a caller who wants R8_Unorm has to ask for it in the load information.
DxgiFormat DxgiFormatOfImage(Format format) {
  switch (format) {
    case Format::DXT1:
      return DxgiFormat::BC1_Unorm;
    case Format::DXT2:
    case Format::DXT3:
      return DxgiFormat::BC2_Unorm;
    case Format::DXT4:
    case Format::DXT5:
      return DxgiFormat::BC3_Unorm;
    case Format::R16F:
      return DxgiFormat::R16_Float;
    case Format::R32F:
      return DxgiFormat::R32_Float;
    case Format::G32R32F:
      return DxgiFormat::R32G32_Float;
    case Format::A16B16G16R16F:
      return DxgiFormat::R16G16B16A16_Float;
    case Format::A32B32G32R32F:
      return DxgiFormat::R32G32B32A32_Float;
    default:
      return DxgiFormat::R8G8B8A8_Unorm;
  }
}

Result GetImageInfoFromMemory(std::span<const uint8_t> bytes, ImageInfo& info) {
  const auto read = d3d9::ReadImageInfo(bytes);
  if (!read) {
    LogError("GetImageInfoFromMemory", "the picture could not be read");
    return Result::InvalidData;
  }
  // Cleared only after a successful read, so a failure leaves the caller's old values. The
  // defaults set here (arraySize 1, miscFlags 0) stand for everything but cube maps.
  info = {};
  info.width = read->width;
  info.height = read->height;
  info.depth = read->depth;
  info.mipLevels = read->mipLevels;
  info.format = DxgiFormatOfImage(read->format);
  info.imageFileFormat = read->imageFileFormat;
  // Direct3D 10 treats a cube map as a 2D texture array of six faces, so its dimension below stays
  // Texture2D.
  if (read->resourceType == d3d9::ResourceType::CubeTexture) {
    info.arraySize = 6;
    info.miscFlags = ResourceMisc::TextureCube;
  }
  info.resourceDimension =
      read->resourceType == d3d9::ResourceType::VolumeTexture ? ResourceDimension::Texture3D : ResourceDimension::Texture2D;
  return Result::Ok;
}

Result GetImageInfoFromFile(const std::string& path, ImageInfo& info) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    LogError("GetImageInfoFromFile", "cannot read " + path);
    return Result::NotAvailable;
  }
  return GetImageInfoFromMemory(BytesOf(*bytes), info);
}

Result CreateTextureFromMemory(Device& device, std::span<const uint8_t> bytes, const ImageLoadInfo* loadInfo,
                               std::shared_ptr<Texture2D>& texture) {
  const char* where = "CreateTextureFromMemory";
  texture.reset();
  const ImageLoadInfo load = loadInfo ? *loadInfo : ImageLoadInfo{};
  auto image = d3d9::ReadImage(bytes);
  if (!image) {
    LogError(where, "the picture could not be read");
    return Result::InvalidData;
  }
  if (image->faces == 6) {
    // A cube map keeps its file's faces and levels; it is only ever sampled.
    std::shared_ptr<d3d9::CubeTexture> cube;
    // The raw bytes are read a second time here; the decoded image only served to count the faces.
    // Size, format, usage and filters from the load information have no effect on this path.
    if (const Result r = d3d9::CreateCubeTextureFromFileInMemory(device.Core(), bytes, cube); d3d9::Failed(r)) return r;
    // Its faces keep their own format: 32-bit colours as blue first.
    const Format kept = cube->GetCubeMapSurface(d3d9::CubeFace::PositiveX, 0)->GetDesc().format;
    // DxgiFormatOfImage would call these R8G8B8A8_Unorm, which is right for the 2D path because it
    // converts to the requested format. Cube faces are not converted, so the name must follow
    // their actual byte order.
    const bool blueFirst = kept == Format::A8R8G8B8 || kept == Format::X8R8G8B8;
    texture = device.AdoptTextureCube(cube, blueFirst ? DxgiFormat::B8G8R8A8_Unorm : DxgiFormatOfImage(kept));
    return texture ? Result::Ok : Result::InvalidCall;
  }
  if (image->faces != 1) {
    LogError(where, "the picture has neither one face nor six");
    return Result::InvalidData;
  }
  // The leading levels go first, so the default size, format and level count below refer to what
  // is left: a 512 wide picture loaded from level 1 counts as 256 wide.
  const d3d9::Image picture = FromLevel(std::move(*image), Or(load.firstMipLevel, 0));
  Texture2DDesc desc;
  desc.format = load.format == DxgiFormat::Unknown ? DxgiFormatOfImage(picture.format) : load.format;
  const auto info = DescribeDxgiFormat(desc.format);
  // A known format may still not hold a picture: R32G32B32_Float has no core format, R16_Uint and
  // R32_Uint lower to index formats, and the D24S8 family is depth.
  if (!info || info->core == Format::Unknown || info->depth || info->core == Format::Index16 ||
      info->core == Format::Index32) {
    LogError(where, "pictures do not load as format " + std::to_string(static_cast<uint32_t>(desc.format)));
    return Result::InvalidCall;
  }
  desc.usage = load.usage;
  const bool staging = load.usage == Usage::Staging;
  // Direct3D 10 allows no bindings on a staging texture, so its default is 0. Flags the caller
  // sets are kept as given.
  desc.bindFlags = Or(load.bindFlags, staging ? 0 : BindFlag::ShaderResource);
  desc.cpuAccessFlags = Or(load.cpuAccessFlags, 0);
  desc.miscFlags = Or(load.miscFlags, 0);
  // kFromFile is translated to the Direct3D 9 layer's own constant before Or, which recognises
  // only kDefault. A default count becomes 0, the request for a full chain.
  const uint32_t levels = load.mipLevels == kFromFile ? d3d9::kFromFile : Or(load.mipLevels, 0);
  const d3d9::Pool pool = staging ? d3d9::Pool::SystemMemory : d3d9::Pool::Managed;
  const uint32_t filter = Or(load.filter, LoadFilter::Linear);
  const uint32_t mipFilter = Or(load.mipFilter, LoadFilter::Linear);
  std::shared_ptr<d3d9::Texture> levelsMade;
  if (const Result r = d3d9::CreateTextureFromImage(device.Core(), picture, Or(load.width, 0), Or(load.height, 0),
                                                     levels, 0, info->core, pool, filter, mipFilter, 0, levelsMade);
      d3d9::Failed(r)) {
    return r;
  }
  const d3d9::SurfaceDesc top = levelsMade->GetSurfaceLevel(0)->GetDesc();
  // desc.format is already fixed, so levels made in another core format would be described as
  // something they do not hold.
  if (top.format != info->core) {
    LogError(where, "the device keeps no textures of that format");
    return Result::InvalidCall;
  }
  // The size and level count come from the finished texture, since the request may have held
  // defaults. They must be read before levelsMade is moved into the adopt call.
  desc.width = top.width;
  desc.height = top.height;
  desc.mipLevels = levelsMade->GetLevelCount();
  texture = device.AdoptTexture2D(desc, std::move(levelsMade));
  return texture ? Result::Ok : Result::InvalidCall;
}

Result CreateTextureFromFile(Device& device, const std::string& path, const ImageLoadInfo* loadInfo,
                             std::shared_ptr<Texture2D>& texture) {
  texture.reset();
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    LogError("CreateTextureFromFile", "cannot read " + path);
    return Result::NotAvailable;
  }
  return CreateTextureFromMemory(device, BytesOf(*bytes), loadInfo, texture);
}

Result CreateShaderResourceViewFromMemory(Device& device, std::span<const uint8_t> bytes, const ImageLoadInfo* loadInfo,
                                          std::shared_ptr<ShaderResourceView>& view) {
  view.reset();
  std::shared_ptr<Texture2D> texture;
  if (const Result r = CreateTextureFromMemory(device, bytes, loadInfo, texture); d3d9::Failed(r)) return r;
  return device.CreateShaderResourceView(texture, nullptr, view);
}

Result CreateShaderResourceViewFromFile(Device& device, const std::string& path, const ImageLoadInfo* loadInfo,
                                        std::shared_ptr<ShaderResourceView>& view) {
  // Cleared here as well as in the memory version, because a failed file read returns before
  // reaching that one.
  view.reset();
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    LogError("CreateShaderResourceViewFromFile", "cannot read " + path);
    return Result::NotAvailable;
  }
  return CreateShaderResourceViewFromMemory(device, BytesOf(*bytes), loadInfo, view);
}

Result SaveTextureToMemory(Device& device, const Texture2D& texture, ImageFileFormat format, std::vector<uint8_t>& bytes) {
  const char* where = "SaveTextureToMemory";
  bytes.clear();
  if (texture.GetDesc().sampleDesc.count > 1) {
    LogError(where, "a multisample texture is resolved into a single-sample one before it is saved");
    return Result::InvalidCall;
  }
  const auto top = texture.CoreLevel(0);
  if (!top) {
    LogError(where, "cube maps are not saved");
    return Result::InvalidCall;
  }
  const d3d9::SurfaceDesc desc = top->GetDesc();
  if ((desc.usage & d3d9::Usage::RenderTarget) != 0) {
    // The picture may live where the executor drew it.
    std::shared_ptr<d3d9::Surface> copy;
    // GetRenderTargetData needs a system memory surface of the same size and format as the target,
    // hence the values from desc. Only level 0 is copied, so even a DDS of a render target has one
    // level.
    if (const Result r = device.Core().CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                                   d3d9::Pool::SystemMemory, copy);
        d3d9::Failed(r)) {
      return r;
    }
    if (const Result r = device.Core().GetRenderTargetData(*top, *copy); d3d9::Failed(r)) return r;
    return d3d9::SaveSurfaceToFileInMemory(format, *copy, nullptr, bytes);
  }
  // The whole texture is preferred over its top surface so that a DDS can carry all levels.
  if (texture.CoreTexture()) return d3d9::SaveTextureToFileInMemory(format, *texture.CoreTexture(), bytes);
  return d3d9::SaveSurfaceToFileInMemory(format, *top, nullptr, bytes);
}

Result SaveTextureToFile(Device& device, const Texture2D& texture, ImageFileFormat format, const std::string& path) {
  std::vector<uint8_t> bytes;
  // Encoding finishes in memory before the file is touched, so a failure here leaves an existing
  // file at `path` as it was.
  if (const Result r = SaveTextureToMemory(device, texture, format, bytes); d3d9::Failed(r)) return r;
  if (!WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    LogError("SaveTextureToFile", "cannot write " + path);
    return Result::Fail;
  }
  return Result::Ok;
}

}  // namespace platform::d3d10
