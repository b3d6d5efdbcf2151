#include "engine/dx9/DividedDdsDX9.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/Renderer/FileBytes.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

constexpr uint32_t kDdsMagic = 0x20534444u;  // "DDS "
constexpr uint32_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsFourCCFlag = 4;
constexpr int64_t kDdsHeightOffset = 12;  // from the file's start: magic, size, flags, height
constexpr int64_t kDdsWidthOffset = 16;
constexpr int64_t kDdsMipCountOffset = 28;
constexpr int64_t kDdsPixelFlagsOffset = 80;
constexpr int64_t kDdsFourCCOffset = 84;
constexpr int64_t kDdsDataOffset = 128;

uint32_t BlockBytes(d3d::Format format) {
  switch (format) {
    case d3d::Format::DXT1: return 8;
    case d3d::Format::DXT2:
    case d3d::Format::DXT3:
    case d3d::Format::DXT4:
    case d3d::Format::DXT5: return 16;
    default: return 0;
  }
}

// Bytes of one level: the texels counted in 4x4 blocks, at least one block.
int64_t LevelBytes(uint32_t width, uint32_t height, uint32_t level, uint32_t blockBytes) {
  const int64_t w = std::max<int64_t>(1, width >> level);
  const int64_t h = std::max<int64_t>(1, height >> level);
  return std::max<int64_t>(16, w * h) / 16 * blockBytes;
}

}  // namespace

std::shared_ptr<d3d::Texture> loadDividedDds(d3d::Device& device, std::span<const uint8_t> file, uint32_t factor) {
  // Only a power of two divides every level of the chain into the next ones.
  if (factor < 2 || !std::has_single_bit(factor)) return nullptr;
  const FileBytes bytes(file.data(), static_cast<int64_t>(file.size()));
  if (!bytes.fits(0, kDdsDataOffset) || bytes.u32(0) != kDdsMagic || bytes.u32(4) != kDdsHeaderSize) return nullptr;
  if ((bytes.u32(kDdsPixelFlagsOffset) & kDdsFourCCFlag) == 0) return nullptr;
  const uint32_t width = bytes.u32(kDdsWidthOffset);
  const uint32_t height = bytes.u32(kDdsHeightOffset);
  if (!std::has_single_bit(width) || !std::has_single_bit(height) || width < kMinDividedSide ||
      height < kMinDividedSide) {
    return nullptr;
  }
  const uint32_t scaledWidth = width / factor;
  const uint32_t scaledHeight = height / factor;
  if (scaledWidth < kMinDividedSide || scaledHeight < kMinDividedSide) return nullptr;
  const d3d::DeviceCaps caps = device.GetDeviceCaps();
  if (scaledWidth > caps.maxTextureWidth || scaledHeight > caps.maxTextureHeight) return nullptr;
  const auto format = static_cast<d3d::Format>(bytes.u32(kDdsFourCCOffset));
  const uint32_t blockBytes = BlockBytes(format);
  if (blockBytes == 0) return nullptr;
  const uint32_t skipped = static_cast<uint32_t>(std::bit_width(factor) - 1);
  // A count the size cannot hold is a damaged header: the general path judges the file.
  const uint32_t mipCount = bytes.u32(kDdsMipCountOffset);
  if (mipCount > static_cast<uint32_t>(std::bit_width(std::max(width, height)))) return nullptr;
  if (mipCount <= skipped) return nullptr;
  const uint32_t levels = mipCount - skipped;

  std::shared_ptr<d3d::Texture> texture;
  if (d3d::Failed(device.CreateTexture(scaledWidth, scaledHeight, levels, 0, format, d3d::Pool::Managed, texture)) ||
      texture == nullptr) {
    return nullptr;
  }
  int64_t offset = kDdsDataOffset;
  for (uint32_t i = 0; i < skipped; ++i) offset += LevelBytes(width, height, i, blockBytes);
  bool complete = true;
  for (uint32_t i = 0; i < levels; ++i) {
    const int64_t length = LevelBytes(scaledWidth, scaledHeight, i, blockBytes);
    d3d::LockedRect locked;
    if (d3d::Failed(texture->LockRect(i, locked, nullptr, 0))) {
      complete = false;
      continue;
    }
    d3d::SurfaceDesc desc;
    texture->GetLevelDesc(i, desc);
    // The level holds its rows of blocks at its pitch; the file holds them packed.
    const int64_t rows = std::max<int64_t>(1, (desc.height + 3) / 4);
    const int64_t rowBytes = length / rows;
    if (bytes.fits(offset, length) && rowBytes <= locked.pitch) {
      auto* out = static_cast<uint8_t*>(locked.bits);
      for (int64_t row = 0; row < rows; ++row) {
        std::memcpy(out + row * locked.pitch, bytes.at(offset + row * rowBytes), static_cast<size_t>(rowBytes));
      }
    } else {
      complete = false;  // a short file: the other levels are still read
    }
    offset += length;
    texture->UnlockRect(i);
  }
  return complete ? texture : nullptr;
}

}  // namespace crv
