#pragma once
// One particle batch that both graphics interfaces' libraries draw on the OpenGL executor
// offscreen (engine_tests through the Direct3D 9 batch shader, engine_dx10_tests through the
// Direct3D 10 one): the sample's batch effect "ps_batch.fx", a grey texture, two particles with
// the view-projection the identity (a particle's place is its place on the screen), over a black
// clear. Both compare the picture with the same probes, so the two libraries agree with each other:
// every probe's channels within kTolerance of the colour the blend gives.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Particles/PS_BatchVertex.h"
#include "platform/D3D9/ImageCodec.h"

namespace test::batch_picture {

constexpr uint32_t kSize = 64;
constexpr int kTolerance = 10;  // per channel, of 255
constexpr char16_t kShaderFile[] = u"data/shaders/particles/ps_batch.fx";
constexpr char16_t kIncludeFile[] = u"data/shaders/particles/ps_common.fxh";
constexpr char16_t kTextureFile[] = u"data/SpecialEffects/textures/grey.bmp";
constexpr uint8_t kGrey = 200;

// A sample file's bytes (empty when it cannot be read).
inline std::vector<uint8_t> SampleFile(const std::string& name) {
  std::ifstream file(std::string(FIELDRUN_SAMPLE_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The batch texture: 4 x 4 opaque texels of kGrey, a BMP file.
inline std::vector<uint8_t> GreyTexture() {
  std::optional<platform::d3d9::Image> image = platform::d3d9::MakeImage(4, 4, 1, 1, platform::d3d9::Format::X8R8G8B8);
  if (!image) return {};
  std::vector<uint8_t>& bytes = image->At(0, 0);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    bytes[i] = bytes[i + 1] = bytes[i + 2] = kGrey;
    bytes[i + 3] = 0xFF;
  }
  return platform::d3d9::WriteBmp(*image);
}

struct Particle {
  float x, y;     // the centre on the screen, -1 .. 1 (y up)
  float size;     // half the side, in the same units
  std::array<float, 4> colour;
};

// An opaque orange one on the left, a half-transparent green one on the right.
inline const std::array<Particle, 2>& Particles() {
  static const std::array<Particle, 2> particles = {
      Particle{-0.5f, 0.25f, 0.25f, {1.0f, 0.5f, 0.25f, 1.0f}},
      Particle{0.5f, -0.25f, 0.25f, {0.0f, 1.0f, 0.0f, 0.5f}},
  };
  return particles;
}

// The particles' quads as the particle system writes them.
inline std::vector<crv::PS_BatchQuad> Quads() {
  std::vector<crv::PS_BatchQuad> quads;
  for (const Particle& p : Particles()) {
    const std::array<crv::PS_QuadCorner, 4> corners = {
        crv::PS_QuadCorner{p.size, {-1.0f, 1.0f, 0.0f}, 0.0f, 0.0f},
        crv::PS_QuadCorner{p.size, {1.0f, 1.0f, 0.0f}, 1.0f, 0.0f},
        crv::PS_QuadCorner{p.size, {-1.0f, -1.0f, 0.0f}, 0.0f, 1.0f},
        crv::PS_QuadCorner{p.size, {1.0f, -1.0f, 0.0f}, 1.0f, 1.0f},
    };
    crv::PS_BatchQuad quad{};
    crv::PS_FillQuad(quad.data(), {p.x, p.y, 0.5f}, corners, 1.0f, p.colour[0], p.colour[1], p.colour[2],
                     p.colour[3]);
    quads.push_back(quad);
  }
  return quads;
}

struct Probe {
  uint32_t x, y;  // pixel, rows top first
  std::array<int, 3> rgb;
  const char* what;
};

// The particles' centres in the texture's grey times their colour, blended by their alpha over
// black, and the black between them.
inline std::vector<Probe> Probes() {
  std::vector<Probe> probes;
  for (const Particle& p : Particles()) {
    const auto px = static_cast<uint32_t>((p.x + 1.0f) * 0.5f * kSize);
    const auto py = static_cast<uint32_t>((1.0f - p.y) * 0.5f * kSize);
    std::array<int, 3> rgb{};
    for (size_t c = 0; c < 3; ++c) rgb[c] = static_cast<int>(kGrey * p.colour[c] * p.colour[3] + 0.5f);
    probes.push_back({px, py, rgb, p.colour[3] < 1.0f ? "the half-transparent particle" : "the opaque particle"});
  }
  probes.push_back({kSize / 2, kSize / 2, {0, 0, 0}, "between the particles"});
  probes.push_back({2, kSize - 3, {0, 0, 0}, "a corner"});
  return probes;
}

// Checks a picture of kSize x kSize pixels, A8R8G8B8 rows top first, against the probes.
inline void ExpectProbes(const std::vector<uint32_t>& picture) {
  ASSERT_EQ(picture.size(), static_cast<size_t>(kSize) * kSize);
  for (const Probe& probe : Probes()) {
    const uint32_t pixel = picture[static_cast<size_t>(probe.y) * kSize + probe.x];
    const int got[3] = {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                        static_cast<int>(pixel & 0xFF)};
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_LE(std::abs(got[c] - probe.rgb[c]), kTolerance)
          << probe.what << " at (" << probe.x << ", " << probe.y << "), channel " << c << ": " << got[c]
          << " instead of " << probe.rgb[c];
    }
  }
}

}  // namespace test::batch_picture
