// The picture readers (DDS, TGA, BMP) over bytes from outside; what they accept must convert and
// write back without a fault.
#include "fuzz/Support/FuzzTarget.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/D3D9/PixelConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::d3d9;
  static const bool quiet = (SetLogSink([](std::string_view) {}), true);
  (void)quiet;
  const std::span<const uint8_t> bytes(data, size);
  for (const auto& image : {ReadDds(bytes), ReadTga(bytes), ReadBmp(bytes), ReadImage(bytes)}) {
    if (!image) continue;
    if (image->images.size() != static_cast<size_t>(image->levels) * image->faces) __builtin_trap();
    // Converting the top level is bounded by the caps the readers enforce; keep the fuzzer fast.
    if (static_cast<uint64_t>(image->width) * image->height <= 1u << 16) {
      const auto pixels = DecodePixels(image->At(0, 0), image->format, image->width, image->height);
      if (pixels) WriteTga(*image);
    }
    WriteDds(*image);
  }
  ReadImageInfo(bytes);
  return 0;
}
