#pragma once
// The pixel rectangle of a camera's viewport fractions (left, right, top, bottom, measured up from
// the bottom edge) on a target of width × height, rows counted down from the top, as both Direct3D
// back ends set it.
// Rules: no state.
#include <algorithm>
#include <array>
#include <cstdint>

namespace crv {

struct ViewportPixels {
  uint32_t x = 0, y = 0, width = 0, height = 0;
};

inline ViewportPixels viewportPixels(const std::array<float, 4>& f, int32_t width, int32_t height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  ViewportPixels out;
  out.x = static_cast<uint32_t>(std::max(0.0f, f[0] * w));
  out.y = static_cast<uint32_t>(std::max(0.0f, (1.0f - f[2]) * h));
  out.width = static_cast<uint32_t>(std::max(0.0f, (f[1] - f[0]) * w));
  out.height = static_cast<uint32_t>(std::max(0.0f, (f[2] - f[3]) * h));
  return out;
}

}  // namespace crv
