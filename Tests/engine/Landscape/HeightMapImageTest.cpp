// Height maps made from pictures: heights from the summed pixel bytes, one more column and row than
// the picture, and the pictures that give no map.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/Landscape/HeightMapImage.h"
#include "platform/D3D9/ImageCodec.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

// Raw pixels and encoded picture files are turned into height maps, and the samples are compared
// with the heights their bytes stand for. A pixel's byte sum, 0 to 765, scales linearly between
// the lowest and highest height passed in. Refused input gives a null pointer, so each map is
// checked before it is read.
TEST(HeightMapImage, A256By256PictureGivesA257By257GridRepeatingItsLastColumnAndRow) {
  constexpr uint32_t kSide = 256;
  std::vector<uint8_t> pixels(kSide * kSide * 3);
  for (uint32_t row = 0; row < kSide; ++row) {
    for (uint32_t column = 0; column < kSide; ++column) {
      uint8_t* p = &pixels[(row * kSide + column) * 3];
      // The bytes add up to column + row, so neighbouring samples differ and a repeated last
      // column or row can be told from a shifted one.
      p[0] = static_cast<uint8_t>(column);
      p[1] = static_cast<uint8_t>(row);
      p[2] = 0;
    }
  }
  const std::unique_ptr<crv::HeightMap> map = crv::makeHeightMapFromPixels(pixels, kSide, kSide, kSide * 3, 2.0f, 50.0f);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->columns(), 257);
  EXPECT_EQ(map->rows(), 257);
  EXPECT_FLOAT_EQ(map->sample(0, 0), 2.0f);
  // Bytes 10 + 20 + 0 = 30 of 765, over the range 50 - 2 = 48, give about 3.88.
  EXPECT_FLOAT_EQ(map->sample(10, 20), 2.0f + 48.0f * 30.0f / 765.0f);
  EXPECT_EQ(map->sample(256, 20), map->sample(255, 20));
  EXPECT_EQ(map->sample(40, 256), map->sample(40, 255));
  EXPECT_EQ(map->sample(256, 256), map->sample(255, 255));
  // The area stays (0, 0) to (1, 1) until it is set.
  EXPECT_EQ(map->originX(), 0.0f);
  EXPECT_EQ(map->extentX(), 1.0f);
  map->setArea(0.0f, 0.0f, 1024.0f, 1024.0f);
  // The extent is divided by the 257 samples, not by the 256 steps between them.
  EXPECT_FLOAT_EQ(map->cellSizeX(), 1024.0f / 257.0f);
}

TEST(HeightMapImage, EmptyOrShortPicturesAndMissingFilesGiveNoMap) {
  test::EngineLogCapture log;
  // 47 bytes, one less than four rows of 12.
  const std::vector<uint8_t> pixels(4 * 4 * 3 - 1);
  EXPECT_EQ(crv::makeHeightMapFromPixels(pixels, 4, 4, 12, 0.0f, 1.0f), nullptr);
  EXPECT_EQ(crv::makeHeightMapFromPixels(pixels, 0, 4, 12, 0.0f, 1.0f), nullptr);
  EXPECT_EQ(crv::makeHeightMapFromPixels(pixels, 4, 4, 8, 0.0f, 1.0f), nullptr);  // rows overlap
  EXPECT_EQ(crv::loadHeightMapFromImage(u"test_h_map.bmp", 2.0f, 50.0f), nullptr);  // no engine
  // One line for each of the four refusals.
  EXPECT_EQ(log.Lines().size(), 4u);
}

TEST(HeightMapImage, OnlyA24BitPictureFileMakesAMap) {
  test::EngineLogCapture log;
  using platform::d3d9::Format;
  std::optional<platform::d3d9::Image> rgb = platform::d3d9::MakeImage(4, 3, 1, 1, Format::R8G8B8);
  ASSERT_TRUE(rgb);
  // White pixels sum to 765, the top of the range, hence the 50 expected below.
  std::fill(rgb->At(0, 0).begin(), rgb->At(0, 0).end(), uint8_t{255});
  const std::unique_ptr<crv::HeightMap> map =
      crv::makeHeightMapFromImageFile(platform::d3d9::WriteBmp(*rgb), 2.0f, 50.0f, u"rgb.bmp");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->columns(), 5);
  EXPECT_EQ(map->rows(), 4);
  // Column 4 and row 3 lie one past the picture, so this reads the repeated corner.
  EXPECT_FLOAT_EQ(map->sample(4, 3), 50.0f);
  const std::optional<platform::d3d9::Image> argb = platform::d3d9::MakeImage(4, 3, 1, 1, Format::A8R8G8B8);
  ASSERT_TRUE(argb);
  EXPECT_EQ(crv::makeHeightMapFromImageFile(platform::d3d9::WriteBmp(*argb), 2.0f, 50.0f, u"argb.bmp"), nullptr);
  // It starts like a BMP but ends inside the file header.
  const std::vector<uint8_t> junk{'B', 'M', 1, 2, 3};
  EXPECT_EQ(crv::makeHeightMapFromImageFile(junk, 2.0f, 50.0f, u"junk.bmp"), nullptr);
  EXPECT_FALSE(log.Lines().empty());
}

}  // namespace
