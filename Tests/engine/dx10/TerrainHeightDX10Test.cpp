// The terrain height texture: our half floats (round to nearest even), the fill over the extended
// height map's area in both of its branches (fewer texels than samples: the highest sample of each
// texel; otherwise the height at each texel's place), and the Direct3D 10 renderer's texture of
// 16-bit floats made once both sources are set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx9/TerrainHeightTexels.h"
#include "platform/D3D10/D3D10Device.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

TEST(TerrainHeightTexels, HalvesRoundToTheNearestEvenAndKeepInfinityAndNaN) {
  struct Case {
    float value;
    uint16_t half;
  };
  const Case cases[] = {
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {65504.0f, 0x7BFF},                                   // the largest half
      {65520.0f, 0x7C00},                                   // halfway to the next: to infinity (even)
      {2049.0f, 0x6800},                                    // halfway between 2048 and 2050: 2048
      {2051.0f, 0x6802},                                    // halfway between 2050 and 2052: 2052
      {std::ldexp(1.0f, -24), 0x0001},                      // the smallest subnormal
      {std::ldexp(1.0f, -25), 0x0000},                      // halfway to it: 0 (even)
      {std::ldexp(3.0f, -25), 0x0002},                      // halfway between 1 and 2 units: 2
      {std::numeric_limits<float>::infinity(), 0x7C00},
      {-0.0f, 0x8000},
  };
  for (const Case& c : cases) EXPECT_EQ(crv::ToHalf(c.value), c.half) << c.value;
  EXPECT_TRUE(std::isnan(crv::HalfToFloat(crv::ToHalf(std::numeric_limits<float>::quiet_NaN()))));
  EXPECT_EQ(crv::HalfToFloat(0x3555), 0.333251953125f);
}

// A main map 200 x 100 and an extended one 100 x 50 centred in it (from x 50, z 25), heights x + z.
class TerrainHeightFill : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_main.setHeights(2, 2, {0, 0, 0, 0}));
    ASSERT_TRUE(m_extended.setHeights(2, 2, {0, 0, 0, 0}));
    m_main.setArea(0, 0, 200, 100);
    m_extended.setArea(0, 0, 100, 50);
  }
  std::vector<float> Fill(uint32_t side, bool halves) {
    const int32_t pitch = static_cast<int32_t>(side * (halves ? 2 : 4) + 8);  // rows padded, as a mapping's
    std::vector<uint8_t> bits(static_cast<size_t>(pitch) * side, 0xCD);
    crv::FillTerrainHeights(bits.data(), pitch, side, side, halves, m_main, m_extended,
                            [](float x, float z) { return x + z; });
    std::vector<float> out;
    for (uint32_t row = 0; row < side; ++row) {
      for (uint32_t column = 0; column < side; ++column) {
        const uint8_t* p = bits.data() + static_cast<size_t>(row) * static_cast<size_t>(pitch);
        if (halves) {
          uint16_t half = 0;
          std::memcpy(&half, p + column * 2, 2);
          out.push_back(crv::HalfToFloat(half));
        } else {
          float value = 0;
          std::memcpy(&value, p + column * 4, 4);
          out.push_back(value);
        }
      }
    }
    return out;
  }
  crv::HeightMap m_main;
  crv::HeightMap m_extended;
};

TEST_F(TerrainHeightFill, FewerTexelsThanSamplesKeepTheHighestSampleOfEachTexel) {
  // 4 samples across and down (2 + 2), 2 texels: samples at x 50, 75 | 100, 125 and z 25, 37.5 | 50, 62.5.
  EXPECT_EQ(Fill(2, false), (std::vector<float>{75.0f + 37.5f, 125.0f + 37.5f, 75.0f + 62.5f, 125.0f + 62.5f}));
}

TEST_F(TerrainHeightFill, MoreTexelsTakeTheHeightAtTheirPlaceInHalves) {
  // 4 texels across and down, 4 samples: each texel its own place, x 50 + 25 j, z 25 + 12.5 i.
  const std::vector<float> texels = Fill(4, true);
  ASSERT_EQ(texels.size(), 16u);
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(texels[i * 4 + j], 50.0f + 25.0f * j + 25.0f + 12.5f * i) << i << "," << j;
  }
}

// Two height maps, the second centred in the first.
class TerrainHeightDX10 : public test::ResourcesDX10Test {
 protected:
  void SetUp() override {
    ResourcesDX10Test::SetUp();
    ASSERT_TRUE(a.setHeights(2, 2, {0, 0, 0, 0}));
    ASSERT_TRUE(b.setHeights(2, 2, {0, 0, 0, 0}));
    a.setArea(0, 0, 200, 100);
    b.setArea(0, 0, 100, 50);
  }
  crv::HeightMap a;
  crv::HeightMap b;
};

TEST_F(TerrainHeightDX10, BothSourcesMakeATextureOf16BitFloats) {
  Renderer().setTerrainTextureSourceA(&a);
  EXPECT_EQ(Renderer().rendererTexture(crv::Renderer::TextureSlot::kTerrainHeightTexture), nullptr) << "one source";
  Renderer().setTerrainTextureSourceB(&b);
  auto* texture =
      dynamic_cast<crv::TextureDX9*>(Renderer().rendererTexture(crv::Renderer::TextureSlot::kTerrainHeightTexture));
  Renderer().setTerrainTextureSourceA(nullptr);
  Renderer().setTerrainTextureSourceB(nullptr);
  ASSERT_NE(texture, nullptr);
  const std::shared_ptr<platform::d3d10::Texture2D> resource = texture->getD3DResource();
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->GetDesc().width, 2048u);
  EXPECT_EQ(resource->GetDesc().height, 2048u);
  EXPECT_EQ(resource->GetDesc().format, platform::d3d10::DxgiFormat::R16_Float);
  EXPECT_FALSE(resource->IsMapped()) << "unlocked after the fill";
}

TEST_F(TerrainHeightDX10, TheScenesReleaseForgetsTheSourcesAndGivesTheDeviceTextureBack) {
  Renderer().setTerrainTextureSourceA(&a);
  Renderer().setTerrainTextureSourceB(&b);
  auto* texture =
      dynamic_cast<crv::TextureDX9*>(Renderer().rendererTexture(crv::Renderer::TextureSlot::kTerrainHeightTexture));
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(texture->isLoaded());
  const std::weak_ptr<platform::d3d10::Texture2D> resource = texture->getD3DResource();
  ASSERT_FALSE(resource.expired());
  Renderer().releaseResources();
  EXPECT_EQ(Renderer().getTerrainTextureSourceA(), nullptr);
  EXPECT_EQ(Renderer().getTerrainTextureSourceB(), nullptr);
  EXPECT_FALSE(texture->isLoaded());
  EXPECT_TRUE(resource.expired()) << "the device texture is still held";
}

}  // namespace
