/*
 * Works out which mip levels and what size a texture file loads with under a quality divisor, as
 * plain arithmetic with no device call or stored state.
 */
#include "engine/dx10/TextureReductionDX10.h"

#include <algorithm>

namespace crv {
namespace {

constexpr uint32_t kSmallestReducedSide = 128;

uint32_t LevelsToSkip(uint32_t divisor) {
  uint32_t skip = 0;
  while (divisor >= 2) {
    divisor /= 2;
    ++skip;
  }
  return skip;
}

}  // namespace

TextureReduction ReduceTextureLoad(uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t divisor) {
  TextureReduction load{0, mipLevels, width, height, false};
  const uint32_t skip = LevelsToSkip(divisor);
  if (skip == 0 || width <= kSmallestReducedSide || height <= kSmallestReducedSide) return load;
  if (mipLevels > skip) {
    // 1024x256 with 11 levels at divisor 4 may skip two but stops after one, at 512x128 with 10
    // levels, since the height no longer exceeds 128.
    while (load.firstMipLevel < skip && load.mipLevels > 1 && load.width > kSmallestReducedSide &&
           load.height > kSmallestReducedSide) {
      ++load.firstMipLevel;
      --load.mipLevels;
      load.width = std::max(1u, load.width / 2);
      load.height = std::max(1u, load.height / 2);
    }
    return load;
  }
  // Each side is clamped alone, so the aspect ratio can change: 1024x256 at divisor 4 becomes
  // 256x128, not 256x64.
  load.width = std::max(kSmallestReducedSide, width / divisor);
  load.height = std::max(kSmallestReducedSide, height / divisor);
  load.mipLevels = 0;
  load.resized = true;
  return load;
}

}  // namespace crv
