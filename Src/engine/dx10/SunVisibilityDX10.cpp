/*
 * Turns projected corners into a pixel rectangle to read back, and a pixel count into a visibility
 * ratio. The functions keep no state.
 */
#include "engine/dx10/SunVisibilityDX10.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace crv {

std::optional<SunRectangle> SunMeasuredRectangle(std::span<const ProjectedPoint> corners, int32_t width,
                                                 int32_t height) {
  if (corners.empty() || width <= 0 || height <= 0) return std::nullopt;
  float minX = std::numeric_limits<float>::infinity();
  float minY = minX;
  float maxX = -minX;
  float maxY = -minX;
  for (const ProjectedPoint& p : corners) {
    // One corner that is infinite or NaN rejects the whole measurement.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  // Clamped as floats first: a corner far off screen is no integer overflow.
  const auto clampTo = [](float value, int32_t limit) {
    return static_cast<int32_t>(std::clamp(value, 0.0f, static_cast<float>(limit)));
  };
  SunRectangle r{clampTo(std::floor(minX), width), clampTo(std::floor(minY), height), clampTo(std::ceil(maxX), width),
                 clampTo(std::ceil(maxY), height)};
  // Tested before widening, which could turn an empty span into a real one: 5 to 5 would become 4
  // to 8.
  if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
  // Left and top round down, right and bottom up: 13 to 30 becomes 12 to 32. This follows the
  // clamp, so on a screen 1366 wide the right edge can reach 1368.
  r.left -= r.left % 4;
  r.top -= r.top % 4;
  if (r.right % 4 != 0) r.right += 4 - r.right % 4;
  if (r.bottom % 4 != 0) r.bottom += 4 - r.bottom % 4;
  return r;
}

float SunProjectedArea(const ProjectedPoint& from, const ProjectedPoint& to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  // For a square this is its area: a 10 by 10 square has a squared diagonal of 200, and half of
  // that is 100.
  return 0.5f * (dx * dx + dy * dy);
}

uint32_t CountDrawnPixels(const uint8_t* bytes, uint32_t pitch, uint32_t width, uint32_t rows) {
  if (bytes == nullptr) return 0;
  uint32_t count = 0;
  for (uint32_t row = 0; row < rows; ++row) {
    const uint8_t* line = bytes + static_cast<size_t>(row) * pitch;
    count += static_cast<uint32_t>(std::count_if(line, line + width, [](uint8_t b) { return b != 0; }));
  }
  return count;
}

float SunVisibility(uint32_t drawnPixels, float area) {
  // Written as a negation so that a NaN area gives 0 as well.
  if (!(area > 0.0f)) return 0.0f;
  return static_cast<float>(drawnPixels) / area;
}

}  // namespace crv
