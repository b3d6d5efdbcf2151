#pragma once
// How a cursor image is cut into frames, the same for both graphics interfaces (only what a frame
// becomes differs: a device texture, or a window-system cursor): with a frame count of 1 or less
// the whole image is the one frame; otherwise the frames lie in a grid of (image width / frame
// width) columns and (image height / frame height) rows, taken left to right, row by row. A frame
// side of 0 or less with several frames, more than kMaxCursorFrames frames, or a grid too small
// for the count cuts nothing.
// Rules: none (plain computation).
#include <cstdint>
#include <optional>
#include <vector>

namespace crv {

// Frames one cursor may have.
constexpr int32_t kMaxCursorFrames = 4096;

struct CursorFrameRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const CursorFrameRect&, const CursorFrameRect&) = default;
};

// The frames' rectangles in frame order; nullopt when the image cannot be cut so.
std::optional<std::vector<CursorFrameRect>> cutCursorFrames(int32_t imageWidth, int32_t imageHeight,
                                                            int32_t frameWidth, int32_t frameHeight,
                                                            int32_t frameCount);

}  // namespace crv
