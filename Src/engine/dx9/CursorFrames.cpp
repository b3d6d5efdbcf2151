/*
 * Lays cursor frames out over an image by walking a grid, after checks that rule out a zero
 * divisor and too many frames.
 */
#include "engine/dx9/CursorFrames.h"

namespace crv {

std::optional<std::vector<CursorFrameRect>> cutCursorFrames(int32_t imageWidth, int32_t imageHeight,
                                                            int32_t frameWidth, int32_t frameHeight,
                                                            int32_t frameCount) {
  if (imageWidth <= 0 || imageHeight <= 0) return std::nullopt;
  if (frameCount <= 1) return std::vector<CursorFrameRect>{{0, 0, imageWidth, imageHeight}};
  // A frame side of 0 would divide by zero below: several frames need a real frame size.
  if (frameWidth <= 0 || frameHeight <= 0 || frameCount > kMaxCursorFrames) return std::nullopt;
  // Integer division leaves out a partial column or row at the right and bottom edges.
  const int64_t columns = imageWidth / frameWidth;
  const int64_t rows = imageHeight / frameHeight;
  if (columns * rows < frameCount) return std::nullopt;
  std::vector<CursorFrameRect> frames;
  frames.reserve(static_cast<size_t>(frameCount));
  int32_t x = 0;
  int32_t y = 0;
  while (static_cast<int32_t>(frames.size()) < frameCount) {
    frames.push_back({x, y, frameWidth, frameHeight});
    // Wraps when one more frame after this one would not fit. With width 100 and frame width 32, x
    // goes 0, 32, 64; then 64 + 64 = 128 exceeds 100 and the next row starts. The sum is 64-bit so
    // that it cannot overflow.
    if (static_cast<int64_t>(x) + 2 * static_cast<int64_t>(frameWidth) > imageWidth) {
      x = 0;
      y += frameHeight;
    } else {
      x += frameWidth;
    }
  }
  return frames;
}

}  // namespace crv
