// The Direct3D 9 renderer's loading: textures from records and files (the divide factor and its
// DDS fast path), fills, effect files with their disk fall-back, effect shaders made and compiled
// again after a device loss, and the statistics.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/CombinedTexture.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"
#include "tests/engine/dx9/RendererDX9LoadingFixture.h"

namespace {

namespace d3d = platform::d3d9;
using test::RendererDX9Loading;

// Widens each char to a char16_t one by one, which is right here because std::to_string gives
// nothing but ASCII digits and a minus sign. The statistics test uses it to build the log lines it
// expects.
std::u16string Decimal(int32_t value) {
  const std::string text = std::to_string(value);
  return {text.begin(), text.end()};
}

// Writes the value low byte first whatever the host's byte order: 0x20534444 becomes 44 44 53 20,
// the letters "DDS ". Nothing checks the range, so offset + 4 must not go past the vector's size.
void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A DXT5 DDS file of side x side texels with `mips` levels; every byte of level i is i + 1.
std::vector<uint8_t> Dxt5File(uint32_t side, uint32_t mips, uint32_t levelsWritten) {
  // Four bytes of magic and a 124-byte header make 128, all zero at first, so just the fields that
  // matter are written below. The offsets count from the start of the file, magic included.
  std::vector<uint8_t> bytes(128, 0);
  Put32(bytes, 0, 0x20534444u);
  Put32(bytes, 4, 124);
  // The header's flags say which fields hold a value: caps, height, width and pixel format, then
  // the mip count and the linear size.
  Put32(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);
  Put32(bytes, 12, side);
  Put32(bytes, 16, side);
  Put32(bytes, 20, side * side);  // the top level's bytes (16 per 4x4 block)
  // The count the header claims is separate from levelsWritten, the levels that really follow.
  // Passing different numbers makes a damaged file, such as 40 claimed and 11 written.
  Put32(bytes, 28, mips);
  Put32(bytes, 76, 32);
  Put32(bytes, 80, 4);
  Put32(bytes, 84, static_cast<uint32_t>(d3d::Format::DXT5));
  Put32(bytes, 108, 0x1000 | 0x8 | 0x400000);
  for (uint32_t i = 0; i < levelsWritten; ++i) {
    const uint32_t s = std::max(1u, side >> i);
    // DXT5 takes 16 bytes for a 4x4 block, so one byte a texel, and never less than one block. A
    // 1024 side gives 1048576 bytes at level 0 and 16 at each of the levels 8, 9 and 10 (sides 4,
    // 2 and 1). The sum is exact for sides that are a multiple of four or below four.
    const size_t length = static_cast<size_t>(std::max(16u, s * s) / 16 * 16);
    bytes.insert(bytes.end(), length, static_cast<uint8_t>(i + 1));
  }
  return bytes;
}

// A TGA picture of the size, every texel of one colour.
std::vector<uint8_t> Picture(d3d::Device& device, uint32_t width, uint32_t height) {
  std::shared_ptr<d3d::Texture> image;
  // The helper returns a value, so it has to use EXPECT: the ASSERT macros leave through a plain
  // return and compile only in void functions.
  EXPECT_EQ(device.CreateTexture(width, height, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, image),
            d3d::Result::Ok);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(d3d::SaveTextureToFileInMemory(d3d::ImageFileFormat::Tga, *image, bytes), d3d::Result::Ok);
  return bytes;
}

// Gives 0 when there is no device texture or it is not a plain 2D one; the type check has to come
// before the downcast. In that case `levels` is left untouched, so callers set it to 0 first.
uint32_t TopWidth(crv::TextureDX9& texture, uint32_t* levels = nullptr) {
  const auto device = texture.getD3DTexture();
  if (device == nullptr || device->GetType() != d3d::ResourceType::Texture) return 0;
  auto* texels = static_cast<d3d::Texture*>(device.get());
  d3d::SurfaceDesc desc;
  texels->GetLevelDesc(0, desc);
  if (levels != nullptr) *levels = texels->GetLevelCount();
  return desc.width;
}

// Describes a texture with one level. The default format 21 is A8R8G8B8; tests that need more
// levels or another format change the record before they pass it on.
crv::rSpecCreated Record(uint32_t width, uint32_t height, int32_t format = 21) {
  crv::rSpecCreated spec;
  spec.width = width;
  spec.height = height;
  spec.mipLevels = 1;
  spec.format = format;
  spec.pool = 1;
  return spec;
}

TEST_F(RendererDX9Loading, RecordsUpTo8192TexelsASideMakeTexturesAndLargerOnesNothing) {
  Start(16384);  // a device that could make larger ones: the renderer's own limit is tested
  crv::RendererDX9& renderer = Renderer();
  const int32_t before = renderer.countTextures();
  const crv::rSpecCreated widest = Record(8192, 4);
  // The Pointer keeps the texture alive for the checks and lets it go when the test body ends,
  // which is before TearDown destroys the engine.
  crv::Pointer<crv::Texture> made(renderer.createTexture(&widest));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(TopWidth(static_cast<crv::TextureDX9&>(*made)), 8192u);
  EXPECT_EQ(renderer.countTextures(), before + 1);

  // One texel over the limit in width, then in height, then an empty side. The device was started
  // with a limit of 16384, so the refusal of 8193 can't come from there.
  for (const crv::rSpecCreated& refused : {Record(8193, 4), Record(4, 8193), Record(0, 4)}) {
    EXPECT_EQ(renderer.createTexture(&refused), nullptr);
  }
  EXPECT_EQ(renderer.createTexture(nullptr), nullptr);
  // Compared after all four refusals, the null record included, so an object left behind by one of
  // them would raise the count.
  EXPECT_EQ(renderer.countTextures(), before + 1) << "a refused texture leaves nothing in the pool";
}

TEST_F(RendererDX9Loading, DividedDxtFilesSkipTheirTopLevelsUnlessTheScaledSizeFallsBelow128) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  test::LoadingFiles()[u"textures/wall.dds"] = Dxt5File(1024, 11, 11);

  // 1024 / 4 is 256, which is not below 128, so the fast path applies: it skips the two top levels
  // and keeps 11 - 2 = 9.
  renderer.setTextureDivideFactor(4);
  crv::Pointer<crv::Texture> quarter(renderer.loadTextureFromFile(u"textures/wall.dds", crv::TT_2D, 0));
  ASSERT_NE(quarter, nullptr);
  auto& fast = static_cast<crv::TextureDX9&>(*quarter);
  uint32_t levels = 0;
  EXPECT_EQ(TopWidth(fast, &levels), 256u);
  EXPECT_EQ(levels, 9u);
  // The top level is the file's third one, read without decoding.
  auto* texels = static_cast<d3d::Texture*>(fast.getD3DTexture().get());
  // Dxt5File fills level i with the byte i + 1, so a byte tells which file level it came from.
  // Level 0 of the texture must hold 3, from file level 2, and level 8 must hold 11, from file
  // level 10. Scaled or compressed again, the image would give no such proof.
  d3d::LockedRect locked;
  ASSERT_EQ(texels->LockRect(0, locked, nullptr, d3d::LockFlags::ReadOnly), d3d::Result::Ok);
  EXPECT_EQ(static_cast<const uint8_t*>(locked.bits)[0], 3);
  texels->UnlockRect(0);
  ASSERT_EQ(texels->LockRect(8, locked, nullptr, d3d::LockFlags::ReadOnly), d3d::Result::Ok);
  EXPECT_EQ(static_cast<const uint8_t*>(locked.bits)[0], 11);
  texels->UnlockRect(8);
  EXPECT_EQ(fast.getName(), std::u16string(u"textures/wall.dds"));

  renderer.setTextureDivideFactor(16);  // 64 x 64 would be below 128: the image loader scales
  crv::Pointer<crv::Texture> general(renderer.loadTextureFromFile(u"textures/wall.dds", crv::TT_2D, 0));
  ASSERT_NE(general, nullptr);
  // The scaled size stops at 128 and does not go down to the 64 that 1024 / 16 would give.
  EXPECT_EQ(TopWidth(static_cast<crv::TextureDX9&>(*general)), 128u);
}

TEST_F(RendererDX9Loading, DamagedDdsHeadersLeaveTheFastPathAndNothingIsReadPastTheFile) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  renderer.setTextureDivideFactor(2);
  // More levels than a 1024 side allows, a scaled size above the device's limit, a short file.
  test::LoadingFiles()[u"bad/mips.dds"] = Dxt5File(1024, 40, 11);
  // Halved, this is still 8192 a side. No level is written, so the file is its 128-byte header
  // alone.
  test::LoadingFiles()[u"bad/huge.dds"] = Dxt5File(16384, 15, 0);
  // The header promises ten levels but the data ends after the top one, which is the very level a
  // divide factor of 2 skips.
  test::LoadingFiles()[u"bad/short.dds"] = Dxt5File(512, 10, 1);
  for (const char16_t* name : {u"bad/mips.dds", u"bad/huge.dds", u"bad/short.dds"}) {
    crv::Pointer<crv::Texture> texture(renderer.loadTextureFromFile(name, crv::TT_2D, 0));
    // Both outcomes are accepted, a refusal or a texture made another way. What must not happen is
    // a texture with 40 - 1 = 39 levels, which is what the fast path would make from the claimed
    // count after it skips one.
    if (texture != nullptr) {
      uint32_t levels = 0;
      TopWidth(static_cast<crv::TextureDX9&>(*texture), &levels);
      EXPECT_NE(levels, 39u) << "the damaged count was not used";
    }
  }
}

TEST_F(RendererDX9Loading, TgaNamesLoadWithoutTheOldRefusalRecord) {
  Start();
  test::LoadingFiles()[u"pictures/flag.tga"] = Picture(Device(), 8, 4);
  crv::Pointer<crv::Texture> flag(Renderer().loadTextureFromFile(u"pictures/flag.tga", crv::TT_2D, 0));
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(TopWidth(static_cast<crv::TextureDX9&>(*flag)), 8u);
  // The log is not cleared between the steps of this test. Each step looks for a text of its own,
  // so the counts don't disturb each other.
  EXPECT_EQ(Logged(u"TGA File Not Loaded"), 0u);
  EXPECT_EQ(Renderer().loadTextureFromFile(nullptr, crv::TT_2D, 0), nullptr);
  EXPECT_EQ(Logged(u"No name to CheckTgaExtention"), 1u);
  EXPECT_EQ(Renderer().loadTextureFromFile(u"pictures/none.tga", crv::TT_2D, 0), nullptr);
  EXPECT_EQ(Logged(u"Can't find texture pictures/none.tga"), 1u);
}

TEST_F(RendererDX9Loading, ANewDivideFactorReadsEveryFileTextureAgainAndRaisesEvent19) {
  Start();
  test::LoadingFiles()[u"pictures/big.tga"] = Picture(Device(), 512, 256);
  crv::Pointer<crv::Texture> big(Renderer().loadTextureFromFile(u"pictures/big.tga", crv::TT_2D, 0));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(TopWidth(static_cast<crv::TextureDX9&>(*big)), 512u);
  // This texture gets its image straight from setD3DTexture and has neither a file nor a record,
  // so the renderer has nothing to make it from again.
  crv::Pointer<crv::TextureDX9> adopted(dynamic_cast<crv::TextureDX9*>(Factory().createClass(crv::CRV_TEXTURE)));
  std::shared_ptr<d3d::Texture> made;
  ASSERT_EQ(Device().CreateTexture(4, 4, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, made), d3d::Result::Ok);
  adopted->setD3DTexture(made);
  // Drops what start-up and loading may have raised, so the count below belongs to the one change
  // of the factor. The event comes once for the change, not once for each texture.
  events.codes.clear();
  Renderer().setTextureDivideFactor(2);
  // The same texture object now holds a new device image, 512 / 2 = 256 wide, so pointers to it
  // stay good across the change.
  EXPECT_EQ(TopWidth(static_cast<crv::TextureDX9&>(*big)), 256u);
  EXPECT_EQ(adopted->getD3DTexture(), made) << "a texture with no way back keeps its image";
  EXPECT_EQ(events.count(19), 1);
  // Zero is taken as 1, the full size, and the texture is read from its file again to get back the
  // texels lost by halving.
  Renderer().setTextureDivideFactor(0);
  EXPECT_EQ(Renderer().textureDivideFactor(), 1u);
  EXPECT_EQ(TopWidth(static_cast<crv::TextureDX9&>(*big)), 512u);
}

TEST_F(RendererDX9Loading, FillingWritesEveryLevelOf32BitTexturesAndRefusesOtherFormats) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  crv::rSpecCreated spec = Record(8, 8);
  spec.mipLevels = 2;
  crv::Pointer<crv::Texture> colour(renderer.createTexture(&spec));
  ASSERT_NE(colour, nullptr);
  renderer.fillTexture(colour.get(), 0x80FF2010u);
  auto* texels = static_cast<d3d::Texture*>(static_cast<crv::TextureDX9&>(*colour).getD3DTexture().get());
  for (uint32_t level = 0; level < 2; ++level) {
    d3d::LockedRect locked;
    ASSERT_EQ(texels->LockRect(level, locked, nullptr, d3d::LockFlags::ReadOnly), d3d::Result::Ok);
    const uint32_t side = 8 >> level;
    // Goes to the last row by the pitch, in bytes, since a row may be longer than its texels. The
    // last texel, (7, 7) on level 0 and (3, 3) on level 1, shows that the fill reached the end of
    // each level.
    const auto* last = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                         (side - 1) * static_cast<uint32_t>(locked.pitch));
    EXPECT_EQ(last[side - 1], 0x80FF2010u) << level;
    texels->UnlockRect(level);
  }

  crv::rSpecCreated floats = Record(4, 4, 114);  // R32F
  floats.mipLevels = 3;
  crv::Pointer<crv::Texture> single(renderer.createTexture(&floats));
  ASSERT_NE(single, nullptr);
  auto* values = static_cast<d3d::Texture*>(static_cast<crv::TextureDX9&>(*single).getD3DTexture().get());
  log.Clear();
  renderer.fillTexture(single.get(), 0xFFFFFFFFu);
  // The refusal is logged for each level and not once for the texture, hence three lines for three
  // levels.
  EXPECT_EQ(Logged(u"fillTextureWithZero-> not supported color format"), 3u);
  d3d::LockedRect locked;
  ASSERT_EQ(values->LockRect(0, locked, nullptr, d3d::LockFlags::ReadOnly), d3d::Result::Ok);
  // The fill value has every bit set, so a write that got through would show against the zero the
  // texel holds.
  EXPECT_EQ(static_cast<const uint32_t*>(locked.bits)[0], 0u) << "nothing changed";
  values->UnlockRect(0);

  renderer.fillTexture(nullptr, 0);
  EXPECT_EQ(Logged(u"fillTextureWithZero-> no texture"), 1u);
  // Changes only the type the engine texture reports; its image is still a 2D one. The fill goes
  // by the reported type.
  single->setTextureType(crv::TT_CUBE);
  renderer.fillTexture(single.get(), 0);
  EXPECT_EQ(Logged(u"fillTextureWithZero->not TT_2D texture"), 1u);
}

TEST_F(RendererDX9Loading, OnlyEffectFilesBecomeEffectShadersNamedAfterTheirFile) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  EXPECT_EQ(renderer.loadShaderFromFile(u"materials/stone"), nullptr) << "neither a description nor an effect";
  EXPECT_EQ(renderer.loadShaderFromFile(nullptr), nullptr);

  test::LoadingFiles()[u"data/shaders/rock.fx"] = test::Bytes("technique T { pass P {} }\n");
  crv::Pointer<crv::Shader> rock(renderer.loadShaderFromFile(u"data/shaders/rock.fx"));
  ASSERT_NE(rock, nullptr);
  // The cast succeeds only if the renderer made the shader through the class factory, where the
  // fixture registered FileEffect in place of the back end's own class.
  auto* effect = dynamic_cast<test::FileEffect*>(rock.get());
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->effectReady());
  // The file was loaded under a lower-case name, so finding it in capitals shows that the lookup
  // ignores case.
  EXPECT_EQ(renderer.findEffectByName(u"DATA/SHADERS/ROCK.FX"), rock.get());

  log.Clear();
  EXPECT_EQ(renderer.loadShaderFromFile(u"data/shaders/missing.fx"), nullptr);
  EXPECT_EQ(Logged(u"Can't load shader: data/shaders/missing.fx"), 1u);
}

// A device that takes other sides than powers of two only conditionally gets compressed images
// decoded at their exact size; any other device, or an uncompressed image, keeps the file's format.
TEST_F(RendererDX9Loading, RawLoadsDecodeCompressedImagesForDevicesWithConditionalSides) {
  struct Case {
    uint32_t textureCaps;
    const char16_t* name;
    d3d::Format format;
  };
  // Both caps bits and a compressed file are needed for decoding. The second row has the bits but
  // an uncompressed picture, the third has neither bit, and the last shows that Pow2 alone is not
  // enough.
  const Case cases[] = {
      {d3d::TextureCaps::Pow2 | d3d::TextureCaps::NonPow2Conditional, u"pictures/odd.dds", d3d::Format::A8R8G8B8},
      {d3d::TextureCaps::Pow2 | d3d::TextureCaps::NonPow2Conditional, u"pictures/odd.tga", d3d::Format::A8R8G8B8},
      {0, u"pictures/odd.dds", d3d::Format::DXT5},
      {d3d::TextureCaps::Pow2, u"pictures/odd.dds", d3d::Format::DXT5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) + " caps " +
                 std::to_string(c.textureCaps));
    d3d::AdapterConfiguration configuration = d3d::DefaultAdapterConfiguration();
    configuration.textureCaps = c.textureCaps;
    // Has to come before Start, as the device is made there. The engine is dropped at the end of
    // each round so that the next case starts on a device with its own caps.
    d3d::SetAdapterConfiguration(configuration);
    Start();
    // A side of 12 is three whole DXT blocks but no power of two, so the image is valid for DXT5
    // and would show any rounding of its size to 8 or 16.
    test::LoadingFiles()[u"pictures/odd.dds"] = Dxt5File(12, 1, 1);
    test::LoadingFiles()[u"pictures/odd.tga"] = Picture(Device(), 12, 12);
    const std::shared_ptr<d3d::Texture> made = Renderer().loadD3DTexture(c.name, 1, 0);
    ASSERT_NE(made, nullptr);
    d3d::SurfaceDesc desc;
    ASSERT_EQ(made->GetLevelDesc(0, desc), d3d::Result::Ok);
    EXPECT_EQ(desc.width, 12u);
    EXPECT_EQ(desc.height, 12u);
    EXPECT_EQ(desc.format, c.format);
    EXPECT_EQ(made->GetLevelCount(), 1u);
    engine.reset();
  }
}

TEST_F(RendererDX9Loading, DiskFallBacksTakeOnlyRelativePathsInsideTheGameFolder) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  // A game folder of the test's with one effect and one picture, names in mixed case.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("fieldrun_loading_" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(folder / "Data" / "Shaders");
  std::ofstream(folder / "Data" / "Shaders" / "Disk.fx") << "technique T { pass P {} }\n";
  const std::vector<uint8_t> picture = Picture(Device(), 4, 4);
  std::ofstream(folder / "Data" / "Dot.tga", std::ios::binary)
      .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
  const std::filesystem::path previous = std::filesystem::current_path();
  // The disk fall-back looks up relative names from the current folder. That folder belongs to the
  // whole process, so the old one is kept and put back at the end.
  std::filesystem::current_path(folder);

  std::shared_ptr<d3d::Effect> effect;
  // The name isn't in LoadingFiles, so the engine's callback returns 0 and the disk is tried.
  // Backslashes and lower case must still find Data/Shaders/Disk.fx, on file systems that tell
  // case apart too.
  EXPECT_EQ(renderer.loadEffect({u"data\\shaders\\disk.fx", &effect, nullptr}), d3d::Result::Ok);
  EXPECT_NE(effect, nullptr);
  EXPECT_NE(renderer.loadD3DTexture(u"data/dot.tga", 1, 0), nullptr);
  crv::rSpecCreated spec = Record(4, 4);
  crv::Pointer<crv::Texture> target(renderer.createTexture(&spec));
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(renderer.copyRect(target.get(), u"Data\\Dot.tga", nullptr, nullptr));

  // Parent steps at the front and in the middle, an absolute path, an empty path part and a drive
  // letter. Apart from its doubled slash, data//shaders/disk.fx names the effect that loaded
  // above, so it is refused for its form and not because the file is missing.
  const std::u16string outside[] = {u"../Disk.fx", u"data/../../x.fx", u"/etc/passwd.fx", u"data//shaders/disk.fx",
                                    u"c:/data/disk.fx", u""};
  for (const std::u16string& name : outside) {
    log.Clear();
    EXPECT_TRUE(d3d::Failed(renderer.loadEffect({name.c_str(), &effect, nullptr}))) << std::string(name.begin(), name.end());
    // The pointer still held the effect loaded above when the loop began, so null shows that a
    // failed load clears its output.
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(renderer.loadD3DTexture(name.c_str(), 1, 0), nullptr);
    EXPECT_FALSE(renderer.copyRect(target.get(), name.c_str(), nullptr, nullptr));
    // One refusal from each of the three entry points: the effect, the raw texture and the copy
    // into a rectangle.
    EXPECT_EQ(Logged(u"refused the path"), 3u) << std::string(name.begin(), name.end());
  }
  // Leaves the folder before deleting it, since Windows does not remove a process's current
  // folder.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

// A TGA picture of the size, every texel the colour (ARGB).
std::vector<uint8_t> Painted(d3d::Device& device, uint32_t width, uint32_t height, uint32_t colour) {
  std::shared_ptr<d3d::Texture> image;
  EXPECT_EQ(device.CreateTexture(width, height, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, image),
            d3d::Result::Ok);
  d3d::LockedRect locked;
  EXPECT_EQ(image->LockRect(0, locked, nullptr, 0), d3d::Result::Ok);
  for (uint32_t y = 0; y < height; ++y) {
    // Each row starts at y times the pitch in bytes; only within the row does the pointer step by
    // whole 32-bit texels.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch));
    for (uint32_t x = 0; x < width; ++x) row[x] = colour;
  }
  image->UnlockRect(0);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(d3d::SaveTextureToFileInMemory(d3d::ImageFileFormat::Tga, *image, bytes), d3d::Result::Ok);
  return bytes;
}

// A combined texture's atlas is a dynamic A8R8G8B8 texture of its name, made from a record that
// marks a combined texture's; each picture entered is drawn into its cell, scaled to the cell.
TEST_F(RendererDX9Loading, ACombinedTexturesAtlasIsADynamicTextureOfItsNameAndTakesEachPictureScaledIntoItsCell) {
  Start();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("fieldrun_combined_" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(folder / "Data");
  constexpr uint32_t kRed = 0xFFFF0000u;
  constexpr uint32_t kBlue = 0xFF0000FFu;
  const auto write = [&](const char* name, const std::vector<uint8_t>& picture) {
    std::ofstream(folder / "Data" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
  };
  // Neither picture has the size of a cell: the 4x4 one has to grow and the 256x64 one has to
  // shrink in width and grow in height.
  write("Red.tga", Painted(Device(), 4, 4, kRed));
  write("Blue.tga", Painted(Device(), 256, 64, kBlue));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  crv::CombinedTexture combined(u"test");
  auto* atlas = dynamic_cast<crv::TextureDX9*>(combined.texture());
  ASSERT_NE(atlas, nullptr);
  ASSERT_NE(atlas->spec(), nullptr);
  EXPECT_TRUE(atlas->spec()->creatorFlag);
  EXPECT_EQ(atlas->spec()->width, 1024u);
  EXPECT_EQ(atlas->spec()->height, 1024u);
  EXPECT_EQ(atlas->spec()->format, 21);
  EXPECT_EQ(atlas->spec()->usage, crv::rSpecCreated::kUsageDynamic);
  EXPECT_EQ(Renderer().findTextureByName(u"comb_texture_test"), atlas);
  ASSERT_NE(combined.enterTexture(u"Data\\Red.tga"), nullptr);
  ASSERT_NE(combined.enterTexture(u"Data\\Blue.tga"), nullptr);
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  // The bits can be read only until UnlockData. The pitch is in bytes, which is why the lambda
  // below adds y * pitch to a byte pointer and then 4 bytes for each texel of x.
  const auto* bits = static_cast<const uint8_t*>(atlas->GetLockData(&width, &height, &pitch, nullptr));
  ASSERT_NE(bits, nullptr);
  ASSERT_EQ(width, 1024);
  const auto texel = [&](int32_t x, int32_t y) {
    uint32_t value = 0;
    std::memcpy(&value, bits + y * pitch + x * 4, sizeof value);
    return value;
  };
  // The first and last texels of the cells are read: red fills 0 to 127 both ways, and blue starts
  // at x = 128 and ends at 255. A picture copied without scaling would leave (127, 127) unpainted.
  EXPECT_EQ(texel(0, 0), kRed);
  EXPECT_EQ(texel(127, 127), kRed);
  EXPECT_EQ(texel(128, 0), kBlue);
  EXPECT_EQ(texel(255, 127), kBlue);
  EXPECT_NE(texel(256, 0), kBlue) << "the third cell is still empty";
  EXPECT_NE(texel(0, 128), kRed) << "the second row is still empty";
  atlas->UnlockData();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

TEST_F(RendererDX9Loading, AResetAfterALossCompilesEveryEffectAgainFromItsFile) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  test::LoadingFiles()[u"fx/a.fx"] = test::Bytes("technique A { pass P {} }\n");
  test::LoadingFiles()[u"fx/b.fx"] = test::Bytes("technique B { pass P {} }\n");
  crv::Pointer<crv::Shader> a(renderer.loadShaderFromFile(u"fx/a.fx"));
  crv::Pointer<crv::Shader> b(renderer.loadShaderFromFile(u"fx/b.fx"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto& effectA = static_cast<test::FileEffect&>(*a);
  auto& effectB = static_cast<test::FileEffect&>(*b);
  // Forgets the reads of the first load, so the counts below are those of the reset alone.
  test::LoadingReads().clear();

  Device().LoseDevice();
  // The loss is noticed inside a frame, which lets go of the device's effects while the shader
  // objects live on. The reset likewise waits for the first frame after the device is back, so a
  // frame follows each change.
  renderer.frame();
  EXPECT_EQ(renderer.globalsEffect(), nullptr) << "the shared pool went with the device";
  EXPECT_EQ(effectA.d3dEffect(), nullptr);
  Device().RegainDevice();
  renderer.frame();
  ASSERT_FALSE(renderer.deviceNotReady());
  EXPECT_NE(renderer.globalsEffect(), nullptr);
  // FileEffect counts only a reset that finds it without a ready effect, so 1 means a single
  // compile after the loss, and the first load is not in it.
  EXPECT_EQ(effectA.compiles, 1);
  EXPECT_EQ(effectB.compiles, 1);
  EXPECT_EQ(test::LoadingReads()[u"fx/a.fx"], 1) << "read again from its file";
  EXPECT_EQ(test::LoadingReads()[u"fx/b.fx"], 1);
  EXPECT_EQ(test::LoadingReads()[u"DATA/SHADERS/globals.fx"], 1);
  EXPECT_TRUE(effectA.effectReady());
  // A new effect object (its address may be the old one's again: the count above says it is new).
  EXPECT_NE(effectA.d3dEffect(), nullptr);

  // Reloading on request does the same, with the texture counts and event 18.
  log.Clear();
  events.codes.clear();
  renderer.reloadShaders();
  EXPECT_EQ(effectA.compiles, 2);
  EXPECT_EQ(effectB.compiles, 2);
  EXPECT_EQ(events.count(18), 1);
  // Has to be an ASSERT, as the next lines index the log. rfind with position 0 tests for a
  // prefix, which leaves the counts after the colon open.
  ASSERT_GE(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].rfind(u"shared textures count : ", 0), 0u);
  EXPECT_EQ(log.Lines()[1].rfind(u"textures count : ", 0), 0u);

  // A replaced texture reaches every effect (the reset's own pass targets were told them before).
  effectA.replaced.clear();
  effectB.replaced.clear();
  const crv::rSpecCreated spec = Record(4, 4);
  crv::Pointer<crv::Texture> old(renderer.createTexture(&spec));
  crv::Pointer<crv::Texture> replacement(renderer.createTexture(&spec));
  // Compared with countEffects() and not with 2, so the test doesn't rely on the renderer holding
  // only these two effects.
  EXPECT_EQ(renderer.replaceTextureInShaders(old.get(), replacement.get()), renderer.countEffects());
  // FileEffect records the old texture and then the new one. Equality with a single pair also
  // shows that each of the two effects was told just once.
  const std::vector<const crv::Texture*> expected{old.get(), replacement.get()};
  EXPECT_EQ(effectA.replaced, expected);
  EXPECT_EQ(effectB.replaced, expected);
}

TEST_F(RendererDX9Loading, TheStatisticsCountLiveAndSharedResources) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  const crv::rSpecCreated spec = Record(4, 4);
  crv::Pointer<crv::Texture> anonymous(renderer.createTexture(&spec));
  crv::Pointer<crv::Texture> named(renderer.createTexture(&spec));
  named->setName(u"named.tmp");
  log.Clear();
  renderer.printResourceStats();
  ASSERT_EQ(log.Lines().size(), 2u);
  // The expected text is built from the renderer's own counts, so textures made at start-up don't
  // matter. The total comes from the live objects and the shared number from the container's
  // entries.
  EXPECT_EQ(log.Lines()[0], u"vertices - total : " + Decimal(renderer.countVertices()) + u"; shared : " +
                                Decimal(static_cast<int32_t>(renderer.verticesContainer().entries().size())));
  EXPECT_EQ(log.Lines()[1], u"textures - total : " + Decimal(renderer.countTextures()) + u"; shared : " +
                                Decimal(static_cast<int32_t>(renderer.textureContainer().entries().size())));
  EXPECT_GE(renderer.textureContainer().entries().size(), 1u);

  // The scene clean-up lets the names go; holding named resources takes them back.
  renderer.clearRenderLists();
  EXPECT_EQ(renderer.findTextureByName(u"named.tmp"), nullptr);
  renderer.holdNamedResources();
  EXPECT_EQ(renderer.findTextureByName(u"named.tmp"), named.get());
}

}  // namespace
