#pragma once
// The D3DX 10 texture helpers over the Direct3D 9 layer's picture readers and loaders: image
// information, 2D textures and shader resource views from picture bytes or files with load
// information (size with resampling, first level, level count, usage, bindings, CPU access,
// format, filters; also the single-float staging texture image masks are read through), and
// saving a texture as BMP, JPEG or DDS (a render target is read back from where the executor
// drew it). The picture bytes come from outside and go through the bounded readers of
// platform/D3D9/ImageCodec.h. Failures return a failed Result and write one log record.
// Rules: the device's thread.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/ImageCodec.h"

namespace platform::d3d10 {

using d3d9::ImageFileFormat;

enum class ResourceDimension : uint32_t { Unknown = 0, Buffer = 1, Texture1D = 2, Texture2D = 3, Texture3D = 4 };
namespace ResourceMisc {
constexpr uint32_t TextureCube = 0x4;
}

struct ImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 1;
  uint32_t arraySize = 1;
  uint32_t mipLevels = 1;
  uint32_t miscFlags = 0;
  DxgiFormat format = DxgiFormat::Unknown;
  ResourceDimension resourceDimension = ResourceDimension::Texture2D;
  ImageFileFormat imageFileFormat = ImageFileFormat::Bmp;
};

// A load-information value that takes the default (the file's size and format, level 0, a full
// chain, shader-resource binding, no CPU access, linear filters).
constexpr uint32_t kDefault = 0xFFFFFFFFu;
// A level count that takes the file's.
constexpr uint32_t kFromFile = 0xFFFFFFFDu;
namespace LoadFilter {
constexpr uint32_t None = 1, Point = 2, Linear = 3, Triangle = 4, Box = 5;
}

struct ImageLoadInfo {
  uint32_t width = kDefault;
  uint32_t height = kDefault;
  uint32_t depth = kDefault;
  uint32_t firstMipLevel = kDefault;
  uint32_t mipLevels = kDefault;
  Usage usage = Usage::Default;
  uint32_t bindFlags = kDefault;
  uint32_t cpuAccessFlags = kDefault;
  uint32_t miscFlags = kDefault;
  DxgiFormat format = DxgiFormat::Unknown;  // Unknown: the file's
  uint32_t filter = kDefault;
  uint32_t mipFilter = kDefault;
  const ImageInfo* srcInfo = nullptr;  // informative only: the bytes say what they are
};

// The DXGI format a picture of the model's format loads as: the block formats as BC1 to BC3, the
// float formats as their own, every other colour format as R8G8B8A8.
DxgiFormat DxgiFormatOfImage(d3d9::Format format);

Result GetImageInfoFromMemory(std::span<const uint8_t> bytes, ImageInfo& info);
Result GetImageInfoFromFile(const std::string& path, ImageInfo& info);

// `loadInfo` null: all defaults. A first level past the file's levels starts from the smallest one.
Result CreateTextureFromMemory(Device& device, std::span<const uint8_t> bytes, const ImageLoadInfo* loadInfo,
                               std::shared_ptr<Texture2D>& texture);
Result CreateTextureFromFile(Device& device, const std::string& path, const ImageLoadInfo* loadInfo,
                             std::shared_ptr<Texture2D>& texture);
// The texture and a view of all its levels; the load information must keep the shader-resource binding.
Result CreateShaderResourceViewFromMemory(Device& device, std::span<const uint8_t> bytes, const ImageLoadInfo* loadInfo,
                                          std::shared_ptr<ShaderResourceView>& view);
Result CreateShaderResourceViewFromFile(Device& device, const std::string& path, const ImageLoadInfo* loadInfo,
                                        std::shared_ptr<ShaderResourceView>& view);

// BMP and JPEG keep the top level, DDS every level (a render target's top level, read back).
// A multisample texture is refused: it is resolved into a single-sample one first.
Result SaveTextureToMemory(Device& device, const Texture2D& texture, ImageFileFormat format, std::vector<uint8_t>& bytes);
// Written to a temporary name and renamed; a failed write is reported.
Result SaveTextureToFile(Device& device, const Texture2D& texture, ImageFileFormat format, const std::string& path);

}  // namespace platform::d3d10
