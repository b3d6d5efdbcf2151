#pragma once
// The D3DX texture helpers: textures from picture files or memory (size with linear resampling,
// levels, format, pool, colour key), image information, surface loads and saves, and saves to
// memory. The picture bytes come from outside and go through the bounded readers of ImageCodec.h.
// Failures return a failed Result and write one log record naming the function.
// Rules: the device's thread.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/ImageCodec.h"

namespace platform::d3d9 {

// Size and level arguments: take the file's size rounded up to a power of two (kDefault), the
// file's own size (kDefaultNonPow2, or 0), the file's levels (kFromFile).
constexpr uint32_t kDefault = 0xFFFFFFFFu;
constexpr uint32_t kDefaultNonPow2 = 0xFFFFFFFEu;
constexpr uint32_t kFromFile = 0xFFFFFFFDu;
// A format argument that takes the file's format.
constexpr Format kFormatFromFile = Format::Unknown;

namespace Filter {
constexpr uint32_t None = 1, Point = 2, Linear = 3, Triangle = 4, Box = 5;
}

Result GetImageInfoFromFileInMemory(std::span<const uint8_t> bytes, ImageInfo& info);

// width, height: kDefault, kDefaultNonPow2, 0 or a size; mipLevels: kDefault or 0 (a full chain),
// kFromFile or a count; format: kFormatFromFile or a format (one the device lacks falls back to
// A8R8G8B8, or X8R8G8B8 without alpha); filter and mipFilter: Filter values or kDefault (linear);
// colorKey: an A8R8G8B8 colour that becomes transparent black, 0 for none.
Result CreateTextureFromFileInMemoryEx(DeviceCore& device, std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                                       uint32_t mipLevels, uint32_t usage, Format format, Pool pool, uint32_t filter,
                                       uint32_t mipFilter, Color colorKey, ImageInfo* sourceInfo,
                                       std::shared_ptr<Texture>& texture);
// The same from a decoded picture (the Direct3D 10 shape's loaders, which choose its levels first).
Result CreateTextureFromImage(DeviceCore& device, const Image& image, uint32_t width, uint32_t height, uint32_t mipLevels,
                              uint32_t usage, Format format, Pool pool, uint32_t filter, uint32_t mipFilter,
                              Color colorKey, std::shared_ptr<Texture>& texture);
// The defaults: the file's size rounded up to powers of two, a full chain, the file's format, managed.
Result CreateTextureFromFileInMemory(DeviceCore& device, std::span<const uint8_t> bytes, std::shared_ptr<Texture>& texture);
Result CreateTextureFromFile(DeviceCore& device, const std::string& path, std::shared_ptr<Texture>& texture);
// Cube maps from DDS files with six faces.
Result CreateCubeTextureFromFileInMemory(DeviceCore& device, std::span<const uint8_t> bytes,
                                         std::shared_ptr<CubeTexture>& texture);
// A texture the device can make: sizes clamped to its maximum, an unsupported format replaced as above.
Result CreateTexture(DeviceCore& device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage, Format format,
                     Pool pool, std::shared_ptr<Texture>& texture);

// Copies (and converts and resamples) a rectangle of one surface into a rectangle of another;
// null rectangles are whole surfaces. Refused for a locked or lost surface.
Result LoadSurfaceFromSurface(Surface& destination, const Rect* destinationRect, const Surface& source,
                              const Rect* sourceRect, uint32_t filter, Color colorKey);
Result LoadSurfaceFromFileInMemory(Surface& destination, const Rect* destinationRect, std::span<const uint8_t> bytes,
                                   const Rect* sourceRect, uint32_t filter, Color colorKey, ImageInfo* sourceInfo);

Result SaveSurfaceToFileInMemory(ImageFileFormat fileFormat, const Surface& surface, const Rect* rect,
                                 std::vector<uint8_t>& bytes);
// Written to a temporary name and renamed; a failed write is reported.
Result SaveSurfaceToFile(const std::string& path, ImageFileFormat fileFormat, const Surface& surface, const Rect* rect);
// DDS keeps every level (and face); the other formats the top level.
Result SaveTextureToFileInMemory(ImageFileFormat fileFormat, const BaseTexture& texture, std::vector<uint8_t>& bytes);
Result SaveTextureToFile(const std::string& path, ImageFileFormat fileFormat, const BaseTexture& texture);

}  // namespace platform::d3d9
