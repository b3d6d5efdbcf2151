// Picture files: golden headers of the three writers, round trips through every reader, and
// damaged files (cut short, lying about their sizes) refused without a crash.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/D3D9/PixelConversion.h"

namespace {

using namespace platform::d3d9;

// Collects the layer's log records for the length of one test, so that a test can check why a file
// was refused.
class ImageCodecTest : public testing::Test {
 protected:
  void SetUp() override { m_previous = SetLogSink([this](std::string_view r) { log.emplace_back(r); }); }
  // The sink set in SetUp holds this fixture's address, so the former one must return before the
  // fixture is destroyed.
  void TearDown() override { SetLogSink(m_previous); }

  // An image whose bytes count up, so that every byte's place shows.
  static Image Counting(uint32_t width, uint32_t height, uint32_t levels, uint32_t faces, Format format) {
    auto image = MakeImage(width, height, levels, faces, format);
    EXPECT_TRUE(image);
    // The count runs on through all levels and faces, so swapped pieces show too. It wraps from
    // 255 to 0, which an 8 x 8 image of 4-byte pixels reaches at its last byte.
    uint8_t next = 1;
    for (auto& piece : image->images) {
      for (auto& b : piece) b = next++;
    }
    return *image;
  }

  std::vector<std::string> log;

 private:
  LogSink m_previous;
};

// Copies the bytes instead of casting the pointer, since fields may lie unaligned, such as the BMP
// size at offset 2. The value comes out in the machine's byte order, so the comparisons expect a
// little-endian one.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST_F(ImageCodecTest, DdsHeaderOfADxt1ChainIsTheFormatsOwn) {
  const std::vector<uint8_t> file = WriteDds(Counting(8, 4, 3, 1, Format::DXT1));
  // The 4-byte magic and the 124-byte header make 128. DXT1 takes 8 bytes per 4 x 4 block: 8 x 4
  // is two blocks, while 4 x 2 and 2 x 1 still take a whole one each.
  ASSERT_EQ(file.size(), 128u + 16 + 8 + 8);
  EXPECT_EQ(std::memcmp(file.data(), "DDS ", 4), 0);
  EXPECT_EQ(U32At(file, 4), 124u);
  EXPECT_EQ(U32At(file, 8), 0x1u | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);
  EXPECT_EQ(U32At(file, 12), 4u);   // height
  EXPECT_EQ(U32At(file, 16), 8u);   // width
  EXPECT_EQ(U32At(file, 20), 16u);  // linear size of the top level
  EXPECT_EQ(U32At(file, 28), 3u);   // levels
  EXPECT_EQ(U32At(file, 76), 32u);  // pixel format size
  EXPECT_EQ(U32At(file, 80), 0x4u);
  EXPECT_EQ(std::memcmp(file.data() + 84, "DXT1", 4), 0);
  EXPECT_EQ(U32At(file, 108), 0x1000u | 0x8 | 0x400000);
  // Counting starts at 1, so this shows that the pixel data follows the header without a gap.
  EXPECT_EQ(file[128], 1);
}

TEST_F(ImageCodecTest, TgaHeaderAndBottomFirstRowsOfA32BitImage) {
  Image image = *MakeImage(2, 2, 1, 1, Format::A8R8G8B8);
  const uint32_t pixels[4] = {0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u};
  std::memcpy(image.At(0, 0).data(), pixels, 16);
  const std::vector<uint8_t> file = WriteTga(image);
  const std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
  ASSERT_EQ(file.size(), 18u + 16);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 18), header);
  EXPECT_EQ(U32At(file, 18), 0x99AABBCCu);  // the bottom row comes first
  // Offset 30 is 18 + 3 * 4, the last pixel in the file, which is the right one of the top row.
  EXPECT_EQ(U32At(file, 30), 0x55667788u);
}

TEST_F(ImageCodecTest, BmpHeaderAndPaddedRowsOfA24BitImage) {
  const std::vector<uint8_t> file = WriteBmp(Counting(3, 2, 1, 1, Format::R8G8B8));
  // Three pixels of 3 bytes make 9, padded to 12 because BMP rows end on a multiple of four. Two
  // rows give 24 bytes, and 54 + 24 is the file size of 78 checked below.
  ASSERT_EQ(file.size(), 54u + 2 * 12);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(U32At(file, 2), 78u);
  EXPECT_EQ(U32At(file, 10), 54u);
  EXPECT_EQ(U32At(file, 14), 40u);
  EXPECT_EQ(U32At(file, 18), 3u);
  EXPECT_EQ(U32At(file, 22), 2u);
  EXPECT_EQ(file[28], 24);
  EXPECT_EQ(U32At(file, 30), 0u);
  EXPECT_EQ(U32At(file, 34), 24u);
  // The top row holds 1 to 9, so the bottom one starts with 10; its 9 bytes end at 62 and the
  // padding begins at 63.
  EXPECT_EQ(file[54], 10);  // the bottom row's first byte
  EXPECT_EQ(file[63], 0);   // padding
}

struct RoundTrip {
  ImageFileFormat file;
  Format written;
  Format read;
  uint32_t levels;
  uint32_t faces;
};

TEST_F(ImageCodecTest, EveryWriterRoundTripsThroughItsReader) {
  const RoundTrip cases[] = {
      {ImageFileFormat::Dds, Format::DXT1, Format::DXT1, 3, 1},
      {ImageFileFormat::Dds, Format::DXT3, Format::DXT3, 1, 1},
      {ImageFileFormat::Dds, Format::DXT5, Format::DXT5, 2, 6},
      {ImageFileFormat::Dds, Format::A8R8G8B8, Format::A8R8G8B8, 4, 1},
      {ImageFileFormat::Dds, Format::X8R8G8B8, Format::X8R8G8B8, 1, 1},
      {ImageFileFormat::Dds, Format::R8G8B8, Format::R8G8B8, 1, 1},
      {ImageFileFormat::Dds, Format::R5G6B5, Format::R5G6B5, 1, 1},
      {ImageFileFormat::Dds, Format::A8L8, Format::A8L8, 1, 1},
      {ImageFileFormat::Dds, Format::L8, Format::L8, 1, 1},
      {ImageFileFormat::Dds, Format::A8, Format::A8, 1, 1},
      {ImageFileFormat::Dds, Format::R32F, Format::R32F, 2, 1},
      {ImageFileFormat::Dds, Format::A16B16G16R16F, Format::A16B16G16R16F, 1, 1},
      {ImageFileFormat::Tga, Format::A8R8G8B8, Format::A8R8G8B8, 1, 1},
      {ImageFileFormat::Tga, Format::R8G8B8, Format::R8G8B8, 1, 1},
      {ImageFileFormat::Bmp, Format::R8G8B8, Format::R8G8B8, 1, 1},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::string(FormatName(c.written)) + " as " + std::to_string(static_cast<int>(c.file)));
    const Image image = Counting(8, 8, c.levels, c.faces, c.written);
    // ReadImage is given the bytes alone, so it has to recognise the file's kind from them.
    const auto read = ReadImage(WriteImage(c.file, image));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->format, c.read);
    EXPECT_EQ(read->width, 8u);
    EXPECT_EQ(read->levels, c.levels);
    EXPECT_EQ(read->faces, c.faces);
    // Compares the stored bytes, so block-compressed data must pass through unchanged, and the
    // readers must undo the bottom-first rows of TGA and BMP.
    EXPECT_EQ(read->images, image.images);
  }
}

TEST_F(ImageCodecTest, A32BitBmpKeepsItsColoursAndLoadsWithoutAlpha) {
  Image image = *MakeImage(2, 1, 1, 1, Format::A8R8G8B8);
  const uint32_t pixels[2] = {0x80102030u, 0x00405060u};
  std::memcpy(image.At(0, 0).data(), pixels, 8);
  const std::vector<uint8_t> file = WriteBmp(image);
  EXPECT_EQ(file[28], 32);
  const auto read = ReadBmp(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->format, Format::X8R8G8B8);
  // The top byte is masked out because it carries no meaning in X8R8G8B8; the alphas written were
  // 0x80 and 0.
  EXPECT_EQ(U32At(read->At(0, 0), 0) & 0xFFFFFFu, 0x102030u);
  EXPECT_EQ(U32At(read->At(0, 0), 4) & 0xFFFFFFu, 0x405060u);
}

TEST_F(ImageCodecTest, RunLengthTgaWithTopFirstRowsIsRead) {
  // 3x2 grey: a run of four 7s, then two literal pixels 1 and 2, top row first.
  const std::vector<uint8_t> file = {0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 8, 0x20, 0x83, 7, 0x01, 1, 2};
  const auto read = ReadTga(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->format, Format::L8);
  EXPECT_EQ(read->At(0, 0), (std::vector<uint8_t>{7, 7, 7, 7, 1, 2}));
}

TEST_F(ImageCodecTest, FilesCutShortAreRefusedAtEveryLength) {
  const std::vector<std::vector<uint8_t>> files = {
      WriteDds(Counting(8, 8, 4, 1, Format::DXT5)), WriteDds(Counting(4, 4, 1, 6, Format::A8R8G8B8)),
      WriteTga(Counting(4, 3, 1, 1, Format::A8R8G8B8)), WriteBmp(Counting(5, 3, 1, 1, Format::R8G8B8))};
  for (const auto& file : files) {
    // The whole file must load first, or the refusals below would prove nothing about the cut.
    ASSERT_TRUE(ReadImage(file));
    // Runs from the empty file to one missing its last byte. For the BMP that byte is mere padding
    // (15 bytes of pixels in a row of 16), and it is still required.
    for (size_t length = 0; length < file.size(); ++length) {
      EXPECT_FALSE(ReadImage(std::span(file.data(), length))) << "length " << length;
    }
  }
}

// Each file is valid but for one lie, so a refusal can be put down to that field.
TEST_F(ImageCodecTest, HeadersThatLieAboutSizesOrCountsAreRefusedBeforeAllocating) {
  std::vector<uint8_t> dds = WriteDds(Counting(4, 4, 1, 1, Format::A8R8G8B8));
  auto put = [](std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
  std::vector<uint8_t> tooWide = dds;
  put(tooWide, 16, 1u << 30);
  std::vector<uint8_t> tooManyLevels = dds;
  // A 4 x 4 image has at most three levels: 4, 2 and 1.
  put(tooManyLevels, 28, 9);
  std::vector<uint8_t> halfCube = dds;
  // Marks a cube map but names one face of the six.
  put(halfCube, 112, 0x200 | 0x400);
  // The packet 0x85 asks for a run of 6 pixels in an image of 2 x 1.
  std::vector<uint8_t> tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 0x85, 1, 2, 3};
  std::vector<uint8_t> bmp = WriteBmp(Counting(2, 2, 1, 1, Format::R8G8B8));
  put(bmp, 22, 0x7FFFFFFF);
  std::vector<uint8_t> bmpOffset = WriteBmp(Counting(2, 2, 1, 1, Format::R8G8B8));
  // The pixels take 16 bytes (two rows of 6 padded to 8), and 0xFFFFFFF0 + 16 wraps to 0 in 32
  // bits, so a bounds check summed in that width would pass.
  put(bmpOffset, 10, 0xFFFFFFF0u);
  for (const auto* file : {&tooWide, &tooManyLevels, &halfCube, &tga, &bmp, &bmpOffset}) {
    EXPECT_FALSE(ReadImage(*file));
  }
  // The log shows that these refusals came from the intended checks and not from some other error
  // on the way.
  EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& r) { return r.starts_with("ReadDds: size"); }),
            log.end());
  EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& r) { return r.starts_with("ReadTga: a run passes"); }),
            log.end());
}

TEST_F(ImageCodecTest, JpegIsWrittenAsACompleteFile) {
  const std::vector<uint8_t> file = WriteJpeg(Counting(16, 8, 1, 1, Format::X8R8G8B8));
  // The size depends on the compression, so only a lower bound and the start and end markers are
  // checked.
  ASSERT_GT(file.size(), 100u);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);
  EXPECT_EQ(file[file.size() - 2], 0xFF);
  EXPECT_EQ(file[file.size() - 1], 0xD9);
  // JPEG is only written: the reader refuses even a complete file.
  EXPECT_FALSE(ReadImage(file));
}

TEST_F(ImageCodecTest, DxtBlocksDecodeToTheColoursTheyWereMadeFrom) {
  // The upper two rows are opaque red and the lower two clear blue. Both colours fit a block's
  // 5:6:5 endpoints exactly, so decoding can be held to exact values.
  RgbaImage picture{4, 4, std::vector<Rgba>(16, Rgba{1, 0, 0, 1})};
  for (size_t i = 8; i < 16; ++i) picture.pixels[i] = {0, 0, 1, 0};
  for (const Format format : {Format::DXT1, Format::DXT3, Format::DXT5}) {
    SCOPED_TRACE(FormatName(format));
    const auto decoded = DecodePixels(EncodePixels(picture, format), format, 4, 4);
    ASSERT_TRUE(decoded);
    EXPECT_FLOAT_EQ(decoded->pixels[0].r, 1.0f);
    EXPECT_FLOAT_EQ(decoded->pixels[0].a, 1.0f);
    EXPECT_FLOAT_EQ(decoded->pixels[15].a, 0.0f);
    // DXT1 has no separate alpha: its transparent texel decodes as black, so the blue is lost
    // there and only its alpha can be checked.
    if (format != Format::DXT1) {
      EXPECT_FLOAT_EQ(decoded->pixels[15].b, 1.0f);
    }
  }
}

TEST_F(ImageCodecTest, HalfFloatsKeepTheirValuesBothWays) {
  // Each value is exactly representable as a half, so equality holds without a tolerance; 65504 is
  // the largest finite one and 6.103515625e-05 (2 to the power -14) the smallest normal one.
  for (const float v : {0.0f, 1.0f, -2.5f, 0.333251953125f, 65504.0f, 6.103515625e-05f}) {
    EXPECT_EQ(HalfToFloat(FloatToHalf(v)), v) << v;
  }
  // Values beyond the range become infinity, whose bits are 0x7C00, instead of wrapping.
  EXPECT_EQ(FloatToHalf(1e9f), 0x7C00);
}

}  // namespace
