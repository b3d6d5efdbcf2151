// The D3DX 10 texture loaders over picture bytes from outside: image information, then textures
// with load information the first bytes choose (first level, level count, size, format, usage),
// each loaded texture saved again as BMP and DDS.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/D3D10/D3DX10Texture.h"
#include "platform/D3D9/D3D9Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::d3d10;
  static const bool quiet = (platform::d3d9::SetLogSink([](std::string_view) {}), true);
  (void)quiet;
  static Device device;
  if (size < 4) return 0;
  const std::span<const uint8_t> bytes(data + 4, size - 4);
  ImageInfo info;
  GetImageInfoFromMemory(bytes, info);
  ImageLoadInfo load;
  load.firstMipLevel = data[0] % 20;
  load.mipLevels = data[1] % 4 == 0 ? kFromFile : data[1] % 16;
  if ((data[2] & 1) != 0) {
    // Small sizes keep each input quick; the resampling is what is exercised.
    load.width = 1 + data[2] % 64;
    load.height = 1 + data[3] % 64;
  }
  static constexpr DxgiFormat kFormats[] = {DxgiFormat::Unknown, DxgiFormat::R8G8B8A8_Unorm, DxgiFormat::R32_Float,
                                            DxgiFormat::R16_Float, DxgiFormat::BC1_Unorm, DxgiFormat::D24_Unorm_S8_Uint};
  load.format = kFormats[(data[3] >> 1) % 6];
  if ((data[3] & 0x80) != 0) {
    load.usage = Usage::Staging;
    load.cpuAccessFlags = CpuAccess::Read;
  }
  std::shared_ptr<Texture2D> texture;
  if (platform::d3d9::Failed(CreateTextureFromMemory(device, bytes, &load, texture))) return 0;
  const Texture2DDesc desc = texture->GetDesc();
  if (desc.width == 0 || desc.height == 0 || desc.mipLevels == 0) __builtin_trap();
  std::vector<uint8_t> saved;
  SaveTextureToMemory(device, *texture, ImageFileFormat::Bmp, saved);
  SaveTextureToMemory(device, *texture, ImageFileFormat::Dds, saved);
  return 0;
}
