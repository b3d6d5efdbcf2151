#pragma once
// Pixels between the layer's formats and one working form (four floats per pixel, 0-1 for the
// normalised formats), with linear resampling, box-filtered levels and DXT1-5 blocks both ways.
// The image loaders, surface copies and writers all convert through here.
// Rules: any thread; no state.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Rgba> pixels;  // rows top first
};

// Whether the converter reads and writes the format.
bool CanConvert(Format format);
// Tightly packed `bytes` of one image to the working form; nullopt for a format it cannot read
// or bytes shorter than the image.
std::optional<RgbaImage> DecodePixels(std::span<const uint8_t> bytes, Format format, uint32_t width, uint32_t height);
// The working form to tightly packed bytes; empty for a format it cannot write.
std::vector<uint8_t> EncodePixels(const RgbaImage& image, Format format);
// Linear (bilinear) or point resampling to a new size; the same size is a copy.
RgbaImage Resample(const RgbaImage& image, uint32_t width, uint32_t height, bool linear);
// The next level: each pixel the mean of (up to) 2x2 pixels.
RgbaImage HalveImage(const RgbaImage& image);

// A 32-bit A8R8G8B8 word from the working form.
uint32_t PackArgb(const Rgba& pixel);
Rgba UnpackArgb(uint32_t argb);
// Half floats.
uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);

}  // namespace platform::d3d9
