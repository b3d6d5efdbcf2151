// The Direct3D 10 renderer's texture files: TGA names refused, the texture quality divisor
// dropping stored levels before it resizes (small files never reduced), a missing file lent by a
// loaded texture of its name, views straight from files, and the side limit of textures made
// from parameters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx10/TextureReductionDX10.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d = platform::d3d9;

// ReduceTextureLoad is plain arithmetic over size, level count and divisor, so these rows need no
// device or files. An expected value holds the first stored level to read, the number of levels
// kept, the resulting width and height, and whether a resize is still needed.
TEST(TextureReductionDX10, StoredLevelsAreDroppedBeforeAResizeAndSmallFilesStay) {
  struct Case {
    uint32_t width, height, levels, divisor;
    crv::TextureReduction expected;
  };
  // Divisor 4 asks for two halvings. With 11 stored levels the first two are skipped, which leaves
  // 11 - 2 = 9 levels and 1024 >> 2 = 256 texels a side. With one stored level there is nothing to
  // skip, so the level fields stay 0 and the resize flag is set instead.
  const Case cases[] = {
      {1024, 1024, 11, 4, {2, 9, 256, 256, false}},
      {1024, 1024, 1, 4, {0, 0, 256, 256, true}},
      {1024, 512, 11, 8, {2, 9, 256, 128, false}},  // stops once a side is down to 128
      {256, 256, 1, 16, {0, 0, 128, 128, true}},    // never below 128
      {128, 128, 8, 4, {0, 8, 128, 128, false}},
      {1024, 1024, 11, 1, {0, 11, 1024, 1024, false}},
      {1024, 1024, 11, 3, {1, 10, 512, 512, false}},  // floor(log2 3) = 1
  };
  for (const Case& c : cases) {
    const crv::TextureReduction got = crv::ReduceTextureLoad(c.width, c.height, c.levels, c.divisor);
    EXPECT_EQ(got.firstMipLevel, c.expected.firstMipLevel) << c.width << "x" << c.height << " /" << c.divisor;
    EXPECT_EQ(got.mipLevels, c.expected.mipLevels) << c.width << "x" << c.height << " /" << c.divisor;
    EXPECT_EQ(got.width, c.expected.width) << c.width << "x" << c.height << " /" << c.divisor;
    EXPECT_EQ(got.height, c.expected.height) << c.width << "x" << c.height << " /" << c.divisor;
    EXPECT_EQ(got.resized, c.expected.resized) << c.width << "x" << c.height << " /" << c.divisor;
  }
}

// Keeps the raw texture pointers a test obtains in m_made, so that TearDown can let go of them
// before the base class takes the renderer down.
class TextureFilesDX10 : public test::ResourcesDX10Test {
 protected:
  void TearDown() override {
    for (crv::Texture* texture : m_made) {
      // The pair takes one reference and gives it back, so the count ends where it began unless
      // that was the last holder's.
      texture->retain();
      texture->release();
    }
    // The engine or renderer may be absent when SetUp failed, hence the guard. The divisor is put
    // back only after the textures are let go, because changing it reads loaded file textures
    // again.
    if (engine && crvMain::pRenderer) Renderer().setTextureDivideFactor(1);
    ResourcesDX10Test::TearDown();
  }
  // A DDS of side x side texels with `levels` levels, level k of shade 10 * k.
  static std::vector<uint8_t> Dds(uint32_t side, uint32_t levels) {
    std::optional<d3d::Image> image = d3d::MakeImage(side, side, levels, 1, d3d::Format::A8R8G8B8);
    // EXPECT is used because ASSERT returns without a value, which a function returning a vector
    // cannot do. The empty result below covers the failed case.
    EXPECT_TRUE(image.has_value());
    if (!image) return {};
    for (uint32_t level = 0; level < levels; ++level) {
      // The shade fills all four bytes of a texel, alpha included. Level 10, the last of a 1024
      // file, gets 100, which still fits a byte.
      std::vector<uint8_t>& bytes = image->At(0, level);
      std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(10 * level));
    }
    return d3d::WriteDds(*image);
  }
  // The loaded texture's top size and level count, 0s when nothing loaded.
  std::tuple<uint32_t, uint32_t, uint32_t> Loaded(const char16_t* name) {
    crv::Texture* texture = Renderer().loadTextureFromFile(name, crv::TT_2D, 0);
    if (texture == nullptr) return {0, 0, 0};
    // Recorded before the checks below, so that the texture is let go even when it has no device
    // texture and 0s are returned.
    m_made.push_back(texture);
    auto* own = dynamic_cast<crv::TextureDX9*>(texture);
    if (own == nullptr || own->getD3DTexture() == nullptr) return {0, 0, 0};
    // The size comes from the device texture itself, so it shows what was really made after the
    // reduction, not what the file claims.
    const auto desc = own->getD3DTexture()->GetResource()->GetDesc();
    return {desc.width, desc.height, desc.mipLevels};
  }
  // Raw pointers, in the order they were obtained; TearDown retains and releases each entry.
  std::vector<crv::Texture*> m_made;
};

TEST_F(TextureFilesDX10, TgaNamesInAnyLetterCaseAreRefusedWithTheirName) {
  // The file is present under this very name, so the refusal cannot come from a missing file.
  Files()[u"textures/SKY.TGA"] = GreyPicture(8, 8, [](uint32_t, uint32_t) { return uint8_t{9}; });
  EXPECT_EQ(Renderer().loadTextureFromFile(u"textures/SKY.TGA", crv::TT_2D, 0), nullptr);
  EXPECT_TRUE(Logged(u"TGA File Not Loaded <textures/SKY.TGA>"));
  EXPECT_EQ(Renderer().createShaderResourceViewFromFile(u"textures/SKY.TGA", 1), nullptr);
}

TEST_F(TextureFilesDX10, TheQualityDivisorDropsStoredLevelsOrResizesLargeFilesOnly) {
  // A full chain from 1024 down to 1 has 11 levels and one from 128 has 8.
  Files()[u"big_mips.dds"] = Dds(1024, 11);
  Files()[u"big_flat.dds"] = Dds(1024, 1);
  Files()[u"small.dds"] = Dds(128, 8);
  Renderer().setTextureDivideFactor(4);
  EXPECT_EQ(Loaded(u"big_mips.dds"), std::make_tuple(256u, 256u, 9u));
  // Only the width is compared: the flat file reaches 256 by a resize, and its level count is left
  // open here.
  EXPECT_EQ(std::get<0>(Loaded(u"big_flat.dds")), 256u);
  EXPECT_EQ(Loaded(u"small.dds"), std::make_tuple(128u, 128u, 8u));
  Renderer().setTextureDivideFactor(1);
  // Loading the same name again at divisor 1 gives the full chain, so the earlier reduction does
  // not stick to the name.
  EXPECT_EQ(Loaded(u"big_mips.dds"), std::make_tuple(1024u, 1024u, 11u));
}

// The options' texture quality changes while textures are loaded: the file textures are read again
// at the new divisor, a texture made from parameters keeps its device texture (and pixels).
TEST_F(TextureFilesDX10, ANewDivisorReadsTheLoadedFileTexturesAgain) {
  Files()[u"big_mips.dds"] = Dds(1024, 11);
  // Loaded directly and not through Loaded(), because the test has to follow this same texture
  // through two changes of the divisor.
  crv::Texture* file = Renderer().loadTextureFromFile(u"big_mips.dds", crv::TT_2D, 0);
  ASSERT_NE(file, nullptr);
  m_made.push_back(file);
  crv::rSpecCreated spec;
  spec.width = spec.height = 256;
  spec.mipLevels = 1;
  spec.usage = crv::TextureDX9::kRecordUsage;
  spec.format = 21;
  crv::Texture* made = Renderer().createTexture(&spec);
  ASSERT_NE(made, nullptr);
  m_made.push_back(made);
  // Kept to compare by identity later: an equal size alone would not show that the device texture
  // was left in place.
  const auto view = dynamic_cast<crv::TextureDX9*>(made)->getD3DTexture();
  ASSERT_NE(view, nullptr);
  // Asks for the device texture anew at each call, since a change of the divisor replaces it and a
  // description taken earlier would be stale.
  const auto width = [file] { return dynamic_cast<crv::TextureDX9*>(file)->getD3DTexture()->GetResource()->GetDesc().width; };
  ASSERT_EQ(width(), 1024u);
  Renderer().setTextureDivideFactor(4);
  // No load is requested in between, so the new width comes from the setter's own work.
  EXPECT_EQ(width(), 256u);
  EXPECT_EQ(dynamic_cast<crv::TextureDX9*>(made)->getD3DTexture(), view);
  Renderer().setTextureDivideFactor(1);
  EXPECT_EQ(width(), 1024u);
}

TEST_F(TextureFilesDX10, AMissingFileIsLentByALoadedTextureOfItsNameAndLogged) {
  Files()[u"textures/grey.bmp"] = GreyPicture(8, 4, [](uint32_t, uint32_t) { return uint8_t{128}; });
  crv::Texture* first = Renderer().loadTextureFromFile(u"textures/grey.bmp", crv::TT_2D, 0);
  ASSERT_NE(first, nullptr);
  // Added by hand so that the search by name below has a loaded texture to find.
  Renderer().textureContainer().add(first);
  // With the file gone, the next load of the name can only succeed by borrowing.
  Files().erase(u"textures/grey.bmp");
  EXPECT_EQ(std::get<0>(Loaded(u"textures/grey.bmp")), 8u);
  EXPECT_TRUE(Logged(u"Can't find texture textures/grey.bmp"));
  // Neither a file nor a loaded texture has this name, so nothing can be lent and the size is 0.
  EXPECT_EQ(std::get<0>(Loaded(u"textures/none.bmp")), 0u);
  first->retain();
  first->release();
}

TEST_F(TextureFilesDX10, ViewsComeStraightFromFilesAndNoneFromMissingOnes) {
  Files()[u"textures/grey.bmp"] = GreyPicture(8, 4, [](uint32_t, uint32_t) { return uint8_t{128}; });
  const auto view = Renderer().createShaderResourceViewFromFile(u"textures/grey.bmp", 1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetResource()->GetDesc().width, 8u);
  EXPECT_EQ(Renderer().createShaderResourceViewFromFile(u"textures/none.bmp", 1), nullptr);
  // A name that climbs out of the folder with ".." yields no view either.
  EXPECT_EQ(Renderer().createShaderResourceViewFromFile(u"../outside.bmp", 1), nullptr);
}

// Every Direct3D 10 device takes sides of 8192; the renderer takes no more whatever the device would.
class TextureSidesDX10 : public test::RendererDX10Test {
 protected:
  // Tells whether the renderer accepts the size, and lets go of the texture at once so that large
  // ones do not pile up.
  bool MadeFromParameters(uint32_t width, uint32_t height) {
    crv::rSpecCreated spec;
    spec.width = width;
    spec.height = height;
    spec.format = 21;
    crv::Texture* texture = Renderer().createTexture(&spec);
    if (texture == nullptr) return false;
    texture->retain();
    texture->release();
    return true;
  }
};

TEST_F(TextureSidesDX10, TexturesFromParametersTakeSidesUpTo8192) {
  // Set before Start, with a limit above 8192, so that a refusal of 8193 is the renderer's own and
  // not the device's.
  adapter.maxTextureSize = 16384;
  ASSERT_TRUE(Start());
  // The other side is 1, which tests the limit of each side by itself and keeps the texture small.
  EXPECT_TRUE(MadeFromParameters(8192, 1));
  EXPECT_TRUE(MadeFromParameters(1, 8192));
  EXPECT_FALSE(MadeFromParameters(8193, 1));
  EXPECT_FALSE(MadeFromParameters(1, 8193));
  // A side of 0 is refused at the lower end.
  EXPECT_FALSE(MadeFromParameters(0, 4));
}

}  // namespace
