// Textures and surfaces from picture files, and back to files: sizes, levels, formats, pools,
// resampling and colour keys.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/PixelConversion.h"
#include "tests/Platform/D3D9/D3D9TestDevice.h"

namespace {

using namespace platform::d3d9;
using tests::d3d9::D3D9DeviceTest;

// Makes the bytes of a picture file from 32-bit pixels given row by row. The number of pixels has
// to equal width times height, because the copy takes its length from the list and not from the
// image. For another format the pixels are decoded and encoded again before writing.
std::vector<uint8_t> ArgbPicture(ImageFileFormat file, uint32_t width, uint32_t height, std::vector<uint32_t> pixels,
                                 Format format = Format::A8R8G8B8) {
  Image image = *MakeImage(width, height, 1, 1, Format::A8R8G8B8);
  std::memcpy(image.At(0, 0).data(), pixels.data(), pixels.size() * 4);
  if (format != Format::A8R8G8B8) {
    image.At(0, 0) = EncodePixels(*DecodePixels(image.At(0, 0), Format::A8R8G8B8, width, height), format);
    // The format has to change together with the bytes, or the writer would read pixels of the new
    // size as four bytes each.
    image.format = format;
  }
  return WriteImage(file, image);
}

// Reads one pixel of a surface whose pixels are four bytes wide, such as R32F. Rows are stepped by
// the pitch, which may be larger than the width times four, and the bytes are copied out so that
// alignment does not matter.
float FloatAt(const Surface& surface, uint32_t x, uint32_t y) {
  float v;
  std::memcpy(&v, surface.Bytes().data() + y * surface.Pitch() + x * 4, 4);
  return v;
}

uint32_t ArgbAt(const Surface& surface, uint32_t x, uint32_t y) {
  uint32_t v;
  std::memcpy(&v, surface.Bytes().data() + y * surface.Pitch() + x * 4, 4);
  return v;
}

TEST_F(D3D9DeviceTest, APictureResampledLinearlyIntoAnR32fTextureBlendsNeighbours) {
  // Black and white, two pixels wide, stretched to four; R32F keeps the red channel.
  const auto file = ArgbPicture(ImageFileFormat::Bmp, 2, 1, {0xFF000000u, 0xFFFFFFFFu}, Format::R8G8B8);
  std::shared_ptr<Texture> texture;
  ImageInfo info;
  ASSERT_EQ(CreateTextureFromFileInMemoryEx(*device, file, 4, 1, 1, 0, Format::R32F, Pool::SystemMemory, Filter::Linear,
                                            kDefault, 0, &info, texture),
            Result::Ok);
  // The info describes the file, two pixels wide and R8G8B8, and not the four-pixel R32F texture
  // made from it.
  EXPECT_EQ(info.width, 2u);
  EXPECT_EQ(info.format, Format::R8G8B8);
  EXPECT_EQ(info.imageFileFormat, ImageFileFormat::Bmp);
  SurfaceDesc desc;
  texture->GetLevelDesc(0, desc);
  EXPECT_EQ(desc.format, Format::R32F);
  EXPECT_EQ(desc.pool, Pool::SystemMemory);
  const auto surface = texture->GetSurfaceLevel(0);
  // Pixel centres map to (x + 0.5) x 2 / 4 - 0.5 in the source, which is -0.25, 0.25, 0.75 and
  // 1.25. The two outside the picture are held at its edge pixels, hence 0 and 1; the inner two
  // are the blends.
  EXPECT_FLOAT_EQ(FloatAt(*surface, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(FloatAt(*surface, 1, 0), 0.25f);
  EXPECT_FLOAT_EQ(FloatAt(*surface, 2, 0), 0.75f);
  EXPECT_FLOAT_EQ(FloatAt(*surface, 3, 0), 1.0f);
}

TEST_F(D3D9DeviceTest, TextureSizesLevelsAndFormatsFollowTheArguments) {
  const auto file = ArgbPicture(ImageFileFormat::Tga, 3, 5, std::vector<uint32_t>(15, 0xFF808080u));
  // The picture is 3 x 5. kDefault rounds up to powers of two, giving 4 x 8 with levels for 8, 4,
  // 2 and 1. kDefaultNonPow2 and 0 keep the width of 3. kFromFile finds the one level a TGA holds.
  // A level count of 0 asks for the full chain, which for a width of 16 is five.
  struct Case {
    uint32_t width, levels;
    Format format;
    uint32_t expectWidth, expectHeight, expectLevels;
    Format expectFormat;
  } cases[] = {
      {kDefault, kDefault, kFormatFromFile, 4, 8, 4, Format::A8R8G8B8},
      {kDefaultNonPow2, 1, Format::X8R8G8B8, 3, 8, 1, Format::X8R8G8B8},
      {0, kFromFile, Format::L8, 3, 8, 1, Format::L8},
      {16, 0, Format::G16R16F, 16, 8, 5, Format::G16R16F},
  };
  for (const Case& c : cases) {
    std::shared_ptr<Texture> texture;
    // The height is kDefault in every row, so 5 becomes 8 even where the width keeps its own size.
    ASSERT_EQ(CreateTextureFromFileInMemoryEx(*device, file, c.width, kDefault, c.levels, 0, c.format, Pool::Managed,
                                              kDefault, kDefault, 0, nullptr, texture),
              Result::Ok);
    SurfaceDesc desc;
    texture->GetLevelDesc(0, desc);
    EXPECT_EQ(desc.width, c.expectWidth);
    EXPECT_EQ(desc.height, c.expectHeight);
    EXPECT_EQ(texture->GetLevelCount(), c.expectLevels);
    EXPECT_EQ(desc.format, c.expectFormat);
  }
}

TEST_F(D3D9DeviceTest, TheColourKeyBecomesTransparentBlack) {
  const auto file = ArgbPicture(ImageFileFormat::Tga, 2, 1, {0xFFFF00FFu, 0xFF00FF00u});
  std::shared_ptr<Texture> texture;
  ASSERT_EQ(CreateTextureFromFileInMemoryEx(*device, file, 0, 0, 1, 0, Format::A8R8G8B8, Pool::Managed, Filter::None,
                                            Filter::None, 0xFFFF00FFu, nullptr, texture),
            Result::Ok);
  // The key equals the first pixel in all four channels, alpha included, so the whole pixel
  // becomes 0. The second differs and comes through unchanged.
  EXPECT_EQ(ArgbAt(*texture->GetSurfaceLevel(0), 0, 0), 0u);
  EXPECT_EQ(ArgbAt(*texture->GetSurfaceLevel(0), 1, 0), 0xFF00FF00u);
}

TEST_F(D3D9DeviceTest, ATextureSavedToDdsInMemoryLoadsBackWithEveryLevel) {
  std::shared_ptr<Texture> texture;
  ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, Format::DXT5, Pool::Managed, texture), Result::Ok);
  for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
    auto& bytes = texture->GetSurfaceLevel(level)->MutableBytes();
    // Adding the level tells the small levels apart: 4 x 4, 2 x 2 and 1 x 1 each fill one 16-byte
    // DXT5 block and would otherwise hold the same bytes. The cast wraps the values at 256.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + level);
  }
  std::vector<uint8_t> file;
  ASSERT_EQ(SaveTextureToFileInMemory(ImageFileFormat::Dds, *texture, file), Result::Ok);
  std::shared_ptr<Texture> loaded;
  ASSERT_EQ(CreateTextureFromFileInMemoryEx(*device, file, 0, 0, kFromFile, 0, kFormatFromFile, Pool::Managed, kDefault,
                                            kDefault, 0, nullptr, loaded),
            Result::Ok);
  ASSERT_EQ(loaded->GetLevelCount(), texture->GetLevelCount());
  for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
    // Equal bytes mean that the blocks were carried over as they are; unpacking and compressing
    // them again could change them.
    EXPECT_EQ(loaded->GetSurfaceLevel(level)->Bytes(), texture->GetSurfaceLevel(level)->Bytes()) << level;
  }
}

TEST_F(D3D9DeviceTest, ACubeMapLoadsFromASixFacedDds) {
  Image image = *MakeImage(4, 4, 1, 6, Format::A8R8G8B8);
  // A face is 4 x 4 pixels of 4 bytes, 64 in all, filled with its index plus one. NegativeZ is the
  // last face, index 5, so it must read 6.
  for (uint32_t face = 0; face < 6; ++face) image.At(face, 0).assign(64, static_cast<uint8_t>(face + 1));
  std::shared_ptr<CubeTexture> cube;
  ASSERT_EQ(CreateCubeTextureFromFileInMemory(*device, WriteDds(image), cube), Result::Ok);
  EXPECT_EQ(cube->GetCubeMapSurface(CubeFace::NegativeZ, 0)->Bytes()[0], 6);
  std::shared_ptr<CubeTexture> none;
  // A TGA holds a single picture and cannot supply six faces.
  EXPECT_EQ(CreateCubeTextureFromFileInMemory(*device, ArgbPicture(ImageFileFormat::Tga, 1, 1, {0}), none),
            Result::InvalidData);
}

TEST_F(D3D9DeviceTest, SurfacesLoadFromSurfacesAndFilesAndSaveTheirRectangles) {
  std::shared_ptr<Surface> source, target;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(2, 2, Format::A8R8G8B8, Pool::SystemMemory, source), Result::Ok);
  ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, Format::R5G6B5, Pool::SystemMemory, target), Result::Ok);
  const uint32_t white = 0xFFFFFFFFu;
  for (uint32_t i = 0; i < 4; ++i) std::memcpy(source->MutableBytes().data() + (i / 2) * source->Pitch() + (i % 2) * 4, &white, 4);
  // Right and bottom are exclusive, so this covers pixels 2 and 3 each way: 2 x 2, the size of the
  // source, and nothing is scaled.
  const Rect corner{2, 2, 4, 4};
  ASSERT_EQ(LoadSurfaceFromSurface(*target, &corner, *source, nullptr, Filter::Point, 0), Result::Ok);
  uint16_t pixel = 0;
  std::memcpy(&pixel, target->Bytes().data() + 3 * target->Pitch() + 3 * 2, 2);
  // White sets all sixteen bits of R5G6B5. Pixel (0, 0), read next, lies outside the rectangle and
  // must still be 0.
  EXPECT_EQ(pixel, 0xFFFF);
  std::memcpy(&pixel, target->Bytes().data(), 2);
  EXPECT_EQ(pixel, 0);

  std::vector<uint8_t> file;
  ASSERT_EQ(SaveSurfaceToFileInMemory(ImageFileFormat::Bmp, *target, &corner, file), Result::Ok);
  ImageInfo info;
  ASSERT_EQ(GetImageInfoFromFileInMemory(file, info), Result::Ok);
  // Only the rectangle was saved, so the file is 2 wide and not 4, and its 16-bit pixels were
  // written as R8G8B8.
  EXPECT_EQ(info.width, 2u);
  EXPECT_EQ(info.format, Format::R8G8B8);

  ASSERT_EQ(LoadSurfaceFromFileInMemory(*source, nullptr, file, nullptr, Filter::None, 0, nullptr), Result::Ok);
  EXPECT_EQ(ArgbAt(*source, 1, 1), 0xFFFFFFFFu);
  LockedRect locked;
  source->LockRect(locked, nullptr, 0);
  // The same call succeeded just above, so the lock alone is the reason for the refusal. It is
  // released before the next load, whose failure then comes from the data.
  EXPECT_EQ(LoadSurfaceFromFileInMemory(*source, nullptr, file, nullptr, Filter::None, 0, nullptr), Result::InvalidCall);
  source->UnlockRect();
  const std::vector<uint8_t> garbage(40, 7);
  EXPECT_EQ(LoadSurfaceFromFileInMemory(*source, nullptr, garbage, nullptr, Filter::None, 0, nullptr), Result::InvalidData);
}

}  // namespace
