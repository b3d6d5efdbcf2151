#pragma once
// How a texture file loads under the texture quality divisor d (1: full size): files whose sides
// both exceed 128 lose floor(log2 d) sizes, by dropping stored mip levels from the top while
// both sides still exceed 128 and more than one level remains, or, when the file has no more
// levels than that, by a resize to (side / d, at least 128) with a full chain. Smaller files,
// and every file at divisor 1, load as they are.
#include <cstdint>

namespace crv {

struct TextureReduction {
  uint32_t firstMipLevel = 0;
  uint32_t mipLevels = 0;  // of the file from the first level on; 0 with a resize: a full chain
  uint32_t width = 0;
  uint32_t height = 0;
  bool resized = false;
};

TextureReduction ReduceTextureLoad(uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t divisor);

}  // namespace crv
