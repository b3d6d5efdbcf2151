#pragma once
// The arithmetic of the sun's visibility measurement: the screen rectangle that is read back (the
// projected corners' bounds, clamped to the screen, widened to multiples of 4), the count of the
// pixels the sun drew in a read-back one-byte-a-pixel picture, and the visibility as that count
// over the sun's projected area (0 for an area of 0, never a division by it).
#include <cstdint>
#include <optional>
#include <span>

namespace crv {

struct SunRectangle {
  int32_t left, top, right, bottom;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};

struct ProjectedPoint {
  float x, y;
};

// Empty (nullopt) when the corners lie wholly off the screen of width x height.
std::optional<SunRectangle> SunMeasuredRectangle(std::span<const ProjectedPoint> corners, int32_t width,
                                                 int32_t height);
// Half the squared length of the projected diagonal from corner 0 to corner 1.
float SunProjectedArea(const ProjectedPoint& from, const ProjectedPoint& to);
// The non-zero bytes of `rows` rows of `width` bytes, `pitch` bytes apart.
uint32_t CountDrawnPixels(const uint8_t* bytes, uint32_t pitch, uint32_t width, uint32_t rows);
float SunVisibility(uint32_t drawnPixels, float area);

}  // namespace crv
