#pragma once
// The golden rule of the drawn field frames: a frame agrees with its golden image when every colour
// channel of every pixel lies within kGoldenTolerance, except at most kGoldenOutlierShare of the
// pixels (the drivers' freedom in filtering and interpolation). Pixels are A8R8G8B8, rows top first.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace test {

constexpr int kGoldenTolerance = 10;          // per channel, of 255
constexpr double kGoldenOutlierShare = 0.01;  // of the pixels, that may differ by more

struct GoldenComparison {
  size_t outliers = 0;  // pixels with a channel off by more than the tolerance
  size_t allowed = 0;   // how many may be
  int largest = 0;      // the largest channel difference
  bool Agrees() const { return outliers <= allowed; }
};

// `golden` holds the golden image's A8R8G8B8 bytes, as many pixels as `pixels`.
inline GoldenComparison CompareByGoldenRule(const std::vector<uint32_t>& pixels, const uint8_t* golden) {
  GoldenComparison result;
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t expected = 0;
    std::memcpy(&expected, golden + i * 4, 4);
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      most = std::max(most, std::abs(static_cast<int>((pixels[i] >> shift) & 0xFF) -
                                     static_cast<int>((expected >> shift) & 0xFF)));
    }
    result.largest = std::max(result.largest, most);
    if (most > kGoldenTolerance) ++result.outliers;
  }
  result.allowed = static_cast<size_t>(kGoldenOutlierShare * static_cast<double>(pixels.size()));
  return result;
}

}  // namespace test
