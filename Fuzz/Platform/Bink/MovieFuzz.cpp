// The video layer over a movie file from outside: opened from the bytes, its first frames decoded
// and copied into a buffer of their size with guard rows; a copy must never reach the guard.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/Bink/Bink.h"

namespace bink = platform::bink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  bink::SetFileReader([&bytes](std::string_view, std::vector<uint8_t>& out, std::string&) {
    out = bytes;
    return true;
  });
  if (bink::HBINK movie = bink::BinkOpen("movie", 0)) {
    const uint32_t width = bink::BinkGetWidth(movie);
    const uint32_t height = bink::BinkGetHeight(movie);
    if (width == 0 || height == 0 || width > bink::kMaxFrameSide || height > bink::kMaxFrameSide ||
        bink::BinkGetFrameCount(movie) == 0) {
      std::abort();
    }
    // A small buffer: copies are cut to it.
    const uint32_t columns = width < 64 ? width : 64;
    const uint32_t rows = height < 64 ? height : 64;
    constexpr uint32_t kGuard = 0xA5A5A5A5u;
    std::vector<uint32_t> buffer(size_t{columns} * (rows + 1), kGuard);
    for (int frame = 0; frame < 8; ++frame) {
      if (bink::BinkDoFrame(movie) < 0) break;
      bink::BinkCopyToBufferRect(movie, buffer.data(), columns * 4, rows, 0, 0, width / 4, height / 4, width, height,
                                 bink::BINKSURFACE32 | bink::BINKCOPYALL);
      for (size_t i = size_t{columns} * rows; i < buffer.size(); ++i) {
        if (buffer[i] != kGuard) std::abort();
      }
      bink::BinkNextFrame(movie);
    }
    bink::BinkGoto(movie, 0);
    bink::BinkClose(movie);
  }
  bink::SetFileReader({});
  return 0;
}
