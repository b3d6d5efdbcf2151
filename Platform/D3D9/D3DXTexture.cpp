/*
 * Moves pixels between picture bytes, textures and surfaces. Loads decode the picture, settle a
 * size, level count and format the device accepts, create the texture and fill it level by level;
 * surface loads crop, colour-key, resample and encode a single rectangle instead. Saves run the
 * other way, from surface rows without padding to an encoded picture in memory, which the
 * path-taking functions then write to disk. Levels are copied as stored where shape and format
 * already agree, and pass through RGBA otherwise. Textures loaded from pictures reach the caller
 * only once they are completely filled.
 */
#include "platform/D3D9/D3DXTexture.h"

#include <algorithm>
#include <bit>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/PixelConversion.h"
#include "platform/System/Files.h"

namespace platform::d3d9 {
namespace {

// Only the low byte names the kind, so 0x10002 counts as Point and gives false. Whatever is
// neither None nor Point is treated as linear, including Box, Triangle and 0.
bool Linear(uint32_t filter) {
  const uint32_t kind = filter == kDefault ? Filter::Triangle : (filter & 0xFF);
  return kind != Filter::None && kind != Filter::Point;
}

// The match is exact and includes alpha: key 0xFF000000 clears opaque black but leaves 0x80000000
// alone. It has to run before resampling, because blended pixels would no longer equal the key and
// would leave a fringe of its colour.
void ApplyColorKey(RgbaImage& image, Color colorKey) {
  if (colorKey == 0) return;
  for (Rgba& p : image.pixels) {
    if (PackArgb(p) == colorKey) p = {0, 0, 0, 0};
  }
}

// Right and bottom are exclusive, and an empty rectangle is refused. Testing left >= 0 and left <
// right first guarantees that right is positive before it is cast to unsigned for the comparison
// with the width; the same holds for top and bottom. Crop and WriteSurface index without checks of
// their own and rely on this result.
bool FullRect(const Rect* rect, uint32_t width, uint32_t height, Rect& out) {
  out = rect ? *rect : Rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  return out.left >= 0 && out.top >= 0 && out.left < out.right && out.top < out.bottom &&
         static_cast<uint32_t>(out.right) <= width && static_cast<uint32_t>(out.bottom) <= height;
}

// Copies row by row because the surface's pitch may exceed the bytes a row needs, while the codecs
// and Image work on rows without gaps. Both row length and row count are taken from the format,
// not computed from the pixel size here. A surface without bytes gives an empty vector.
std::vector<uint8_t> TightBytes(const Surface& surface) {
  const SurfaceDesc desc = surface.GetDesc();
  const uint32_t row = RowPitch(desc.format, desc.width);
  std::vector<uint8_t> tight;
  if (surface.Bytes().empty()) return tight;
  tight.reserve(static_cast<size_t>(row) * RowCount(desc.format, desc.height));
  for (uint32_t y = 0; y < RowCount(desc.format, desc.height); ++y) {
    const auto* from = surface.Bytes().data() + static_cast<size_t>(y) * surface.Pitch();
    tight.insert(tight.end(), from, from + row);
  }
  return tight;
}

// The reverse of TightBytes: `tight` must hold RowPitch * RowCount bytes for the surface's own
// format and size. Padding at the end of each surface row is left untouched.
void StoreTight(Surface& surface, const std::vector<uint8_t>& tight) {
  const SurfaceDesc desc = surface.GetDesc();
  const uint32_t row = RowPitch(desc.format, desc.width);
  auto& bytes = surface.MutableBytes();
  for (uint32_t y = 0; y < RowCount(desc.format, desc.height); ++y) {
    std::copy_n(tight.begin() + static_cast<ptrdiff_t>(y) * row, row, bytes.begin() + static_cast<ptrdiff_t>(y) * surface.Pitch());
  }
}

std::optional<RgbaImage> SurfacePixels(const Surface& surface) {
  const SurfaceDesc desc = surface.GetDesc();
  return DecodePixels(TightBytes(surface), desc.format, desc.width, desc.height);
}

// The rectangle must have passed FullRect for this image. With an image 8 wide and a rectangle at
// left 2, top 1, the first output pixel comes from index 1 * 8 + 2 = 10.
RgbaImage Crop(const RgbaImage& image, const Rect& rect) {
  const auto width = static_cast<uint32_t>(rect.right - rect.left);
  const auto height = static_cast<uint32_t>(rect.bottom - rect.top);
  RgbaImage out{width, height, std::vector<Rgba>(static_cast<size_t>(width) * height)};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      out.pixels[static_cast<size_t>(y) * width + x] =
          image.pixels[static_cast<size_t>(y + static_cast<uint32_t>(rect.top)) * image.width + x + static_cast<uint32_t>(rect.left)];
    }
  }
  return out;
}

// Writes `pixels` (already of the rectangle's size) into the surface's rectangle.
bool WriteSurface(Surface& surface, const Rect& rect, const RgbaImage& pixels) {
  const SurfaceDesc desc = surface.GetDesc();
  // The whole surface is decoded, patched and encoded again, so pixels outside the rectangle also
  // make the round trip through the format. They must be decoded first or they would be lost when
  // the full surface is stored.
  auto whole = SurfacePixels(surface);
  if (!whole) return false;
  for (uint32_t y = 0; y < pixels.height; ++y) {
    for (uint32_t x = 0; x < pixels.width; ++x) {
      whole->pixels[static_cast<size_t>(y + static_cast<uint32_t>(rect.top)) * desc.width + x + static_cast<uint32_t>(rect.left)] =
          pixels.pixels[static_cast<size_t>(y) * pixels.width + x];
    }
  }
  const auto encoded = EncodePixels(*whole, desc.format);
  // Nothing has been stored up to here, so a failed conversion leaves the surface as it was.
  if (encoded.empty()) return false;
  StoreTight(surface, encoded);
  return true;
}

// A rectangle of the source pixels, colour-keyed and resampled, into a rectangle of the surface.
Result LoadRect(Surface& destination, const Rect& toRect, const RgbaImage& pixels, const Rect& fromRect, uint32_t filter,
                Color colorKey) {
  // Cropping comes before resampling so that pixels outside the source rectangle cannot blend into
  // its edges.
  RgbaImage piece = Crop(pixels, fromRect);
  ApplyColorKey(piece, colorKey);
  piece = Resample(piece, static_cast<uint32_t>(toRect.right - toRect.left), static_cast<uint32_t>(toRect.bottom - toRect.top),
                   Linear(filter));
  return WriteSurface(destination, toRect, piece) ? Result::Ok : Result::Fail;
}

// Checked before any decoding, so an unusable destination is refused early. The record is logged
// under the caller's name, passed as `where`.
bool Writable(const char* where, const Surface& surface) {
  if (surface.IsLocked() || surface.IsLost() || !CanConvert(surface.GetDesc().format)) {
    LogError(where, "the surface is locked, lost or of a format the layer does not convert");
    return false;
  }
  return true;
}

Format FallbackFormat(const DeviceCore& device, Format wanted, Format fileFormat) {
  // Both Unknown and the value of kDefault cast to a format mean the file's format. The result is
  // then looked up in the device's texture formats; an unlisted one is replaced according to its
  // alpha, so transparency survives the change.
  const Format format = wanted == kFormatFromFile || static_cast<uint32_t>(wanted) == kDefault ? fileFormat : wanted;
  const auto& supported = device.Configuration().textureFormats;
  if (std::find(supported.begin(), supported.end(), format) != supported.end()) return format;
  return HasAlpha(format) ? Format::A8R8G8B8 : Format::X8R8G8B8;
}

// For a file size of 300, kDefault gives 512, 0 or kDefaultNonPow2 gives 300, and an explicit 64
// stays 64. The maximum is applied last: with a limit of 256 the first two both become 256. Width
// and height are chosen separately, so the picture's proportions may change.
uint32_t ChooseSize(uint32_t wanted, uint32_t fileSize, uint32_t maxSize) {
  uint32_t size = wanted;
  if (wanted == 0 || wanted == kDefaultNonPow2) size = fileSize;
  if (wanted == kDefault) size = std::bit_ceil(fileSize);
  return std::min(size, maxSize);
}

// Fills every level of one face from the picture: a level the file holds in the same shape and
// format is copied as it is; the others are resampled from the top level and halved down.
bool FillLevels(const Image& image, uint32_t face, const std::vector<std::shared_ptr<Surface>>& levels, uint32_t filter,
                uint32_t mipFilter, Color colorKey) {
  // Holds the RGBA pixels of the level just above while levels are being generated; empty at the
  // start and after a copied level.
  std::optional<RgbaImage> current;
  for (uint32_t level = 0; level < levels.size(); ++level) {
    Surface& surface = *levels[level];
    const SurfaceDesc desc = surface.GetDesc();
    // A colour key rules out copying, since the key can only be applied to decoded pixels.
    // Otherwise the format and both dimensions must agree at this level, and the file must
    // actually hold it.
    if (colorKey == 0 && desc.format == image.format && level < image.levels &&
        MipSize(image.width, level) == desc.width && MipSize(image.height, level) == desc.height) {
      StoreTight(surface, image.At(face, level));
      // A picture kept from an earlier generated level would be more than one step above the next
      // level, and halving it once would give the wrong size.
      current.reset();
      continue;
    }
    if (!current) {
      // Start from the file's top level, or from the level above when the chain was copied so far.
      auto top = DecodePixels(image.At(face, 0), image.format, image.width, image.height);
      if (!top) return false;
      ApplyColorKey(*top, colorKey);
      current = Resample(*top, levels[0]->GetDesc().width, levels[0]->GetDesc().height, Linear(filter));
      // Generation restarts from the file's top level, fitted to the texture's level 0, even when
      // the levels above were copied. If levels 0 to 2 of a 256x256 texture were copied, level 3
      // is reached by three halvings: 128, 64, 32. Later levels then need one halving each.
      for (uint32_t l = 1; l <= level; ++l) current = HalveImage(*current);
    } else {
      // Point and None pick pixels straight to the level's size without averaging; the other
      // filters halve the level above.
      current = Linear(mipFilter) ? HalveImage(*current) : Resample(*current, desc.width, desc.height, false);
    }
    const auto encoded = EncodePixels(*current, desc.format);
    // Levels already stored stay changed when a later one fails, so callers must discard the
    // texture on false.
    if (encoded.empty()) return false;
    StoreTight(surface, encoded);
  }
  return true;
}

}  // namespace

// `info` is written only on success.
Result GetImageInfoFromFileInMemory(std::span<const uint8_t> bytes, ImageInfo& info) {
  const auto read = ReadImageInfo(bytes);
  if (!read) return Result::InvalidData;
  info = *read;
  return Result::Ok;
}

Result CreateTextureFromImage(DeviceCore& device, const Image& image, uint32_t width, uint32_t height, uint32_t mipLevels,
                              uint32_t usage, Format format, Pool pool, uint32_t filter, uint32_t mipFilter,
                              Color colorKey, std::shared_ptr<Texture>& texture) {
  // Cleared first, so a caller never keeps an old texture after a failed load.
  texture.reset();
  const uint32_t maxSize = device.Configuration().maxTextureSize;
  const uint32_t w = ChooseSize(width, image.width, maxSize);
  const uint32_t h = ChooseSize(height, image.height, maxSize);
  uint32_t levels = mipLevels == kFromFile ? image.levels : (mipLevels == kDefault ? 0 : mipLevels);
  // The limit depends on the chosen size, so width and height must be settled first. Asking for 12
  // levels of a 256x256 texture gives the full chain of 9, and a zero count also means the full
  // chain.
  if (levels == 0 || levels > FullMipCount(w, h)) levels = FullMipCount(w, h);
  const Format chosen = FallbackFormat(device, format, image.format);
  std::shared_ptr<Texture> made;
  if (const Result r = device.CreateTexture(w, h, levels, usage, chosen, pool, made); Failed(r)) return r;
  std::vector<std::shared_ptr<Surface>> surfaces;
  // The level count is read back from the created texture, so the filling follows what the device
  // really made.
  for (uint32_t level = 0; level < made->GetLevelCount(); ++level) surfaces.push_back(made->GetSurfaceLevel(level));
  if (!FillLevels(image, 0, surfaces, filter, mipFilter, colorKey)) {
    LogError("CreateTextureFromImage", "the picture's pixels could not be converted");
    return Result::InvalidData;
  }
  texture = std::move(made);
  return Result::Ok;
}

Result CreateTextureFromFileInMemoryEx(DeviceCore& device, std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                                       uint32_t mipLevels, uint32_t usage, Format format, Pool pool, uint32_t filter,
                                       uint32_t mipFilter, Color colorKey, ImageInfo* sourceInfo,
                                       std::shared_ptr<Texture>& texture) {
  texture.reset();
  const auto image = ReadImage(bytes);
  if (!image) {
    LogError("CreateTextureFromFileInMemoryEx", "the picture could not be read");
    return Result::InvalidData;
  }
  // Describes the picture as stored, not the size or format chosen for the texture, and is filled
  // in even if creating the texture then fails.
  if (sourceInfo) *sourceInfo = *ReadImageInfo(bytes);
  return CreateTextureFromImage(device, *image, width, height, mipLevels, usage, format, pool, filter, mipFilter,
                                colorKey, texture);
}

// With these defaults a 300x200 picture becomes a 512x256 texture, unless the device's maximum is
// smaller.
Result CreateTextureFromFileInMemory(DeviceCore& device, std::span<const uint8_t> bytes, std::shared_ptr<Texture>& texture) {
  return CreateTextureFromFileInMemoryEx(device, bytes, kDefault, kDefault, kDefault, 0, kFormatFromFile, Pool::Managed,
                                         kDefault, kDefault, 0, nullptr, texture);
}

Result CreateTextureFromFile(DeviceCore& device, const std::string& path, std::shared_ptr<Texture>& texture) {
  texture.reset();
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    LogError("CreateTextureFromFile", "cannot read " + path);
    // A file that cannot be read gives NotAvailable, while one that is read but is no usable
    // picture gives InvalidData from the call below.
    return Result::NotAvailable;
  }
  return CreateTextureFromFileInMemory(
      device, std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), texture);
}

Result CreateCubeTextureFromFileInMemory(DeviceCore& device, std::span<const uint8_t> bytes,
                                         std::shared_ptr<CubeTexture>& texture) {
  const char* where = "CreateCubeTextureFromFileInMemory";
  texture.reset();
  const auto image = ReadImage(bytes);
  if (!image || image->faces != 6) {
    LogError(where, "the picture is no cube map");
    return Result::InvalidData;
  }
  const Format chosen = FallbackFormat(device, kFormatFromFile, image->format);
  std::shared_ptr<CubeTexture> made;
  // The edge length and level count are taken straight from the file, without the rounding and
  // clamping of ChooseSize; a size the device refuses comes back as its own failed result.
  if (const Result r = device.CreateCubeTexture(image->width, image->levels, 0, chosen, Pool::Managed, made); Failed(r)) {
    return r;
  }
  for (uint32_t face = 0; face < 6; ++face) {
    std::vector<std::shared_ptr<Surface>> surfaces;
    for (uint32_t level = 0; level < made->GetLevelCount(); ++level) {
      // The picture's face index is used directly as the CubeFace value, so both must number the
      // faces in the same order.
      surfaces.push_back(made->GetCubeMapSurface(static_cast<CubeFace>(face), level));
    }
    if (!FillLevels(*image, face, surfaces, kDefault, kDefault, 0)) {
      LogError(where, "the picture's pixels could not be converted");
      return Result::InvalidData;
    }
  }
  texture = std::move(made);
  return Result::Ok;
}

Result CreateTexture(DeviceCore& device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage, Format format,
                     Pool pool, std::shared_ptr<Texture>& texture) {
  const uint32_t maxSize = device.Configuration().maxTextureSize;
  const uint32_t w = std::clamp(width == 0 || width == kDefault ? 256u : width, 1u, maxSize);
  const uint32_t h = std::clamp(height == 0 || height == kDefault ? 256u : height, 1u, maxSize);
  Format chosen = format;
  // Render targets and depth-stencil surfaces keep the requested format, since FallbackFormat
  // consults only the texture format list and could swap in a colour format. For ordinary textures
  // there is no file to follow, so an unknown format becomes A8R8G8B8 before the lookup.
  if ((usage & (Usage::RenderTarget | Usage::DepthStencil)) == 0) chosen = FallbackFormat(device, format, Format::A8R8G8B8);
  return device.CreateTexture(w, h, mipLevels == kDefault ? 0 : mipLevels, usage, chosen, pool, texture);
}

Result LoadSurfaceFromSurface(Surface& destination, const Rect* destinationRect, const Surface& source,
                              const Rect* sourceRect, uint32_t filter, Color colorKey) {
  const char* where = "LoadSurfaceFromSurface";
  if (!Writable(where, destination)) return Result::InvalidCall;
  const SurfaceDesc from = source.GetDesc();
  const SurfaceDesc to = destination.GetDesc();
  Rect fromRect, toRect;
  if (!FullRect(sourceRect, from.width, from.height, fromRect) || !FullRect(destinationRect, to.width, to.height, toRect)) {
    LogError(where, "a rectangle leaves its surface");
    return Result::InvalidCall;
  }
  // The source is decoded into a separate copy before the destination is written, so source and
  // destination may be the same surface, even with overlapping rectangles.
  auto pixels = source.IsLost() || source.IsLocked() ? std::nullopt : SurfacePixels(source);
  if (!pixels) {
    LogError(where, "the source is locked, lost or of a format the layer does not convert");
    return Result::InvalidCall;
  }
  return LoadRect(destination, toRect, *pixels, fromRect, filter, colorKey);
}

Result LoadSurfaceFromFileInMemory(Surface& destination, const Rect* destinationRect, std::span<const uint8_t> bytes,
                                   const Rect* sourceRect, uint32_t filter, Color colorKey, ImageInfo* sourceInfo) {
  const char* where = "LoadSurfaceFromFileInMemory";
  if (!Writable(where, destination)) return Result::InvalidCall;
  const auto image = ReadImage(bytes);
  if (!image) {
    LogError(where, "the picture could not be read");
    return Result::InvalidData;
  }
  // Set before the rectangles are checked, so the caller gets the picture's information even when
  // the load is then refused.
  if (sourceInfo) *sourceInfo = *ReadImageInfo(bytes);
  // Only the first face's top level is used; the source rectangle is measured against that level.
  const auto pixels = DecodePixels(image->At(0, 0), image->format, image->width, image->height);
  const SurfaceDesc to = destination.GetDesc();
  Rect fromRect, toRect;
  if (!pixels || !FullRect(sourceRect, image->width, image->height, fromRect) ||
      !FullRect(destinationRect, to.width, to.height, toRect)) {
    LogError(where, "a rectangle leaves its picture or surface");
    return Result::InvalidCall;
  }
  return LoadRect(destination, toRect, *pixels, fromRect, filter, colorKey);
}

Result SaveSurfaceToFileInMemory(ImageFileFormat fileFormat, const Surface& surface, const Rect* rect,
                                 std::vector<uint8_t>& bytes) {
  const char* where = "SaveSurfaceToFileInMemory";
  bytes.clear();
  const SurfaceDesc desc = surface.GetDesc();
  Rect area;
  if (surface.IsLost() || surface.IsLocked() || !FullRect(rect, desc.width, desc.height, area)) {
    LogError(where, "the surface is locked or lost, or the rectangle leaves it");
    return Result::InvalidCall;
  }
  auto image = MakeImage(static_cast<uint32_t>(area.right - area.left), static_cast<uint32_t>(area.bottom - area.top), 1, 1,
                         desc.format);
  if (!image) return Result::InvalidCall;
  const bool whole = area == Rect{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
  if (whole) {
    // Saving the full area keeps the stored bytes, with no loss from converting and no need for a
    // format that can be decoded. A rectangle that spells out the full size takes this path just
    // like a null one; a smaller one must be decoded, cropped and encoded again.
    image->At(0, 0) = TightBytes(surface);
  } else {
    const auto pixels = SurfacePixels(surface);
    if (!pixels) {
      LogError(where, "the surface's format is not converted");
      return Result::InvalidCall;
    }
    image->At(0, 0) = EncodePixels(Crop(*pixels, area), desc.format);
  }
  bytes = WriteImage(fileFormat, *image);
  return bytes.empty() ? Result::Fail : Result::Ok;
}

Result SaveSurfaceToFile(const std::string& path, ImageFileFormat fileFormat, const Surface& surface, const Rect* rect) {
  std::vector<uint8_t> bytes;
  // The picture is complete in memory before the path is touched, so a refused surface or failed
  // encoding leaves an existing file alone.
  if (const Result r = SaveSurfaceToFileInMemory(fileFormat, surface, rect, bytes); Failed(r)) return r;
  if (!WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    LogError("SaveSurfaceToFile", "cannot write " + path);
    return Result::Fail;
  }
  return Result::Ok;
}

Result SaveTextureToFileInMemory(ImageFileFormat fileFormat, const BaseTexture& texture, std::vector<uint8_t>& bytes) {
  const char* where = "SaveTextureToFileInMemory";
  bytes.clear();
  // Filled face by face with the levels inside each face: with 3 levels, face 2 level 1 is entry 2
  // * 3 + 1 = 7. The DDS branch copies by plain index, so this order must match that of the
  // image's own list.
  std::vector<std::shared_ptr<Surface>> surfaces;
  uint32_t faces = 1;
  if (texture.GetType() == ResourceType::Texture) {
    const auto& t = static_cast<const Texture&>(texture);
    for (uint32_t level = 0; level < t.GetLevelCount(); ++level) surfaces.push_back(t.GetSurfaceLevel(level));
  } else if (texture.GetType() == ResourceType::CubeTexture) {
    const auto& t = static_cast<const CubeTexture&>(texture);
    faces = 6;
    for (uint32_t face = 0; face < 6; ++face) {
      for (uint32_t level = 0; level < t.GetLevelCount(); ++level) {
        surfaces.push_back(t.GetCubeMapSurface(static_cast<CubeFace>(face), level));
      }
    }
  }
  // The list stays empty for resource types other than the two handled above, which is how those
  // are refused.
  if (surfaces.empty() || texture.IsLost()) {
    LogError(where, "the texture is lost or of a kind not saved");
    return Result::InvalidCall;
  }
  // Entry 0 is the top level of the first face, so for a cube map the other five faces are not
  // written in these formats.
  if (fileFormat != ImageFileFormat::Dds) return SaveSurfaceToFileInMemory(fileFormat, *surfaces[0], nullptr, bytes);
  const SurfaceDesc top = surfaces[0]->GetDesc();
  auto image = MakeImage(top.width, top.height, texture.GetLevelCount(), faces, top.format);
  if (!image) return Result::InvalidCall;
  for (size_t i = 0; i < surfaces.size(); ++i) image->images[i] = TightBytes(*surfaces[i]);
  bytes = WriteDds(*image);
  return bytes.empty() ? Result::Fail : Result::Ok;
}

Result SaveTextureToFile(const std::string& path, ImageFileFormat fileFormat, const BaseTexture& texture) {
  std::vector<uint8_t> bytes;
  if (const Result r = SaveTextureToFileInMemory(fileFormat, texture, bytes); Failed(r)) return r;
  if (!WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    LogError("SaveTextureToFile", "cannot write " + path);
    return Result::Fail;
  }
  return Result::Ok;
}

}  // namespace platform::d3d9
