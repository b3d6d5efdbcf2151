// The Direct3D 10 build's textures, cursors and image masks: cursor images cut into window-system
// cursors, textures made lazily from files or parameters and locked only when dynamic, the
// parameters record's archive form, the float texels of mask pictures, the colour packing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Core/Pointer.h"
#include "engine/Scene/crvCursorNode.h"
#include "engine/Scene/crvShellHoleMap.h"
#include "engine/dx10/CursorTextureDX9.h"
#include "engine/dx10/TextureDX9.h"
#include "platform/D3D10/D3D10Device.h"
#include "platform/Window/Cursors.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace crv {
// The record as this build archives it (in the engine's namespace, where the archive finds it).
struct RecordOfTheTenBuild {
  // Name and version are borrowed from rSpecCreated, so the archive treats this wrapper as that
  // record; only the way its fields are read and written differs.
  static constexpr const char* kTypeName = rSpecCreated::kTypeName;
  static constexpr int32_t kArchiveVersion = rSpecCreated::kArchiveVersion;
  rSpecCreated fields;
  // The fields are passed by reference, so saving can change them as well as loading.
  void serialize(kv::Archive& ar) { TextureDX9::serializeRecord(ar, fields); }
};
}  // namespace crv

namespace {

using test::Bytes;

// A DDS file of width x height 32-bit texels whose texel (x, y) is 0xFF000000 + (y / 32) * 16 +
// x / 32 (one value per 32 x 32 block); `bits` is what its pixel format claims.
std::vector<uint8_t> Dds(uint32_t width, uint32_t height, uint32_t bits = 32) {
  // 128 bytes come before the texels: the 4-byte magic and a header of 124 bytes. The texels
  // follow without row padding, 4 bytes each.
  std::vector<uint8_t> file(128 + static_cast<size_t>(width) * height * 4, 0);
  std::memcpy(file.data(), "DDS ", 4);
  const auto put = [&file](size_t at, uint32_t value) { std::memcpy(file.data() + at, &value, 4); };
  put(4, 124);
  put(12, height);
  put(16, width);
  put(76, 32);
  // With 32 bits the flags announce uncompressed colour with alpha, with any other count a
  // compressed format. The texels written are the same either way, so only the header differs.
  put(80, bits == 32 ? 0x41u : 0x4u);
  put(88, bits);
  for (uint32_t y = 0; y < height; ++y) {
    // Texel (40, 35) lies in block column 1 and row 1 and gets 0xFF000000 + 16 + 1 = 0xFF000011.
    // The value thus tells which block a cut frame came from.
    for (uint32_t x = 0; x < width; ++x) put(128 + (static_cast<size_t>(y) * width + x) * 4, 0xFF000000u + (y / 32) * 16 + x / 32);
  }
  return file;
}

class TexturesDX10 : public test::ResourcesDX10Test {
 protected:
  void TearDown() override {
    // The current and class cursors are state of the platform layer, not of the fixture, and would
    // otherwise carry over into the next test.
    platform::ResetCursors();
    ResourcesDX10Test::TearDown();
  }
};

TEST_F(TexturesDX10, CursorImagesAreCutIntoOneWindowCursorPerFrame) {
  // The constructor only takes the name, frame size, frame count and hot spot; the cursors appear
  // with loadFromDds.
  crv::CursorTextureDX9 single(u"cursors/one.dds", 32, 32, 1, 3, 4);
  ASSERT_TRUE(single.loadFromDds(Dds(32, 32)));
  ASSERT_EQ(single.cursors().size(), 1u);
  const std::optional<platform::CursorImage> one = platform::GetCursorImage(single.cursors()[0]);
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->width, 32u);
  EXPECT_EQ(one->hotSpotX, 3u);
  EXPECT_EQ(one->hotSpotY, 4u);

  crv::CursorTextureDX9 eight(u"cursors/eight.dds", 32, 32, 8, 0, 0);
  // 128 x 64 divided by 32 x 32 gives 4 columns and 2 rows, exactly the 8 frames asked for.
  ASSERT_TRUE(eight.loadFromDds(Dds(128, 64)));
  ASSERT_EQ(eight.cursors().size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const std::optional<platform::CursorImage> frame = platform::GetCursorImage(eight.cursors()[k]);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 32u);
    EXPECT_EQ(frame->height, 32u);
    // Frames at (0,0) (32,0) (64,0) (96,0), then (0,32) ... (96,32).
    EXPECT_EQ(frame->pixels.front(), 0xFF000000u + (k / 4) * 16 + k % 4);
    // The last texel must carry the same block value as the first, so a frame shifted or running
    // into its neighbour is noticed. Frame 5 is column 1 of row 1 and gives 0xFF000011 at both
    // ends.
    EXPECT_EQ(frame->pixels.back(), 0xFF000000u + (k / 4) * 16 + k % 4);
  }
  // Showing a frame makes it current and the window class's; a frame outside the list shows none.
  eight.ApplyFrame(5, 0, 0);
  EXPECT_EQ(platform::GetCurrentCursor(), eight.cursors()[5]);
  EXPECT_EQ(platform::GetClassCursor(), eight.cursors()[5]);
  // A negative index must not reach the list: the current cursor becomes 0 and the failed
  // condition is logged.
  eight.ApplyFrame(-1, 0, 0);
  EXPECT_EQ(platform::GetCurrentCursor(), 0u);
  EXPECT_TRUE(Logged(u"CursorTextureDX9::ApplyFrame( iFrame >= 0 && iFrame < (int)m_vCursors.size() )"));
}

TEST_F(TexturesDX10, CursorImagesThatCannotBeCutAreRefusedWithTheirReason) {
  struct Refusal {
    const char* what;
    std::vector<uint8_t> file;
    int32_t frameWidth, frameHeight, frames;
    // Points into the strings declared below, which therefore have to outlive the table.
    const char16_t* reason;
  };
  const std::u16string frames = u"CursorTextureDX9::Load failed because bad number of frames or texture size.";
  const std::u16string format =
      u"CursorTextureDX9::Load failed because dds file have unapropriate format. A8R8B8G8 need.";
  std::vector<uint8_t> cut = Dds(32, 32);
  // Four bytes less is one texel short, while the header still claims the full 32 x 32.
  cut.resize(cut.size() - 4);
  // The 128 x 64 image has room for 8 frames, so 9 are too many. A frame side of 0 or below cannot
  // be used to count the frames that fit, and is refused for the same reason text.
  const Refusal refusals[] = {
      {"nine frames of an image of eight", Dds(128, 64), 32, 32, 9, frames.c_str()},
      {"a frame width of 0 with two frames", Dds(128, 64), 0, 32, 2, frames.c_str()},
      {"a frame height below 0 with two frames", Dds(128, 64), 32, -1, 2, frames.c_str()},
      {"a compressed image (0 bits a texel)", Dds(32, 32, 0), 32, 32, 1, format.c_str()},
      {"a file shorter than its texels", cut, 32, 32, 1, format.c_str()},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    // A fresh capture for each case, so that a message of an earlier case cannot satisfy a later
    // one.
    test::LogCapture errors;
    crv::CursorTextureDX9 cursor(u"cursors/bad.dds", r.frameWidth, r.frameHeight, r.frames, 0, 0);
    EXPECT_FALSE(cursor.loadFromDds(r.file));
    // A refusal leaves the list empty, with no part of the frames in it.
    EXPECT_TRUE(cursor.cursors().empty());
    EXPECT_NE(errors.Text().find(u"ERROR: " + std::u16string(r.reason) + u" cursors/bad.dds"), std::u16string::npos);
    EXPECT_NE(errors.Text().find(u"ERROR: can't load/create cursor cursors/bad.dds"), std::u16string::npos);
  }
}

TEST_F(TexturesDX10, TheRendererMakesCursorsFromFilesAndDropsThoseItCannotLoad) {
  Files()[u"cursors/arrow.dds"] = Dds(64, 32);
  // The frame count comes before the frame size here, whereas the constructor of CursorTextureDX9
  // takes it after.
  crv::CursorTexture* made = Renderer().createCursorTexture(u"cursors/arrow.dds", 2, 32, 32, 1, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<crv::CursorTextureDX9*>(made)->cursors().size(), 2u);
  // The caller owns the returned object and deletes it.
  delete made;
  EXPECT_EQ(Renderer().createCursorTexture(u"cursors/missing.dds", 1, 32, 32, 0, 0), nullptr);
}

// The cursor the interface asks for shows at once, a one-frame one too (the move, attack and other
// order cursors): the frame animation applies only a frame that changes, and `fieldrun_DX10` kept
// the arrow while the interface asked for the order cursors.
TEST_F(TexturesDX10, TheCursorAskedForShowsAtOnceFromItsFirstFrame) {
  Files()[u"cursors/arrow.dds"] = Dds(32, 32);
  Files()[u"cursors/move.dds"] = Dds(32, 32);
  Files()[u"cursors/busy.dds"] = Dds(128, 32);
  crv::CursorImageProperties one;
  one.frameCount = 1;
  one.frameWidth = 32;
  one.frameHeight = 32;
  // Copied from the one-frame properties, so only the frame count and speed differ; 128 x 32 holds
  // the four frames.
  crv::CursorImageProperties four = one;
  four.frameCount = 4;
  four.framesPerSecond = 8.0f;
  const int32_t arrow = Renderer().addCursorImage(u"cursors/arrow.dds", &one);
  const int32_t move = Renderer().addCursorImage(u"cursors/move.dds", &one);
  const int32_t busy = Renderer().addCursorImage(u"cursors/busy.dds", &four);
  // The arrow comes a second time after the animated cursor, so returning to a cursor already used
  // is covered too.
  for (const int32_t index : {arrow, move, busy, arrow}) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(Renderer().setCurrentCursor(index));
    const auto* frames = static_cast<const crv::CursorTextureDX9*>(Renderer().cursor(index)->texture.get());
    // Checked straight after setCurrentCursor, with no frame update between, so the call itself
    // has to show frame 0.
    EXPECT_EQ(platform::GetCurrentCursor(), frames->cursors()[0]);
  }
  // An index outside the table is refused and the cursor stays.
  EXPECT_FALSE(Renderer().setCurrentCursor(3));
  // The arrow was the last cursor accepted in the loop, so it has to be the one still showing.
  EXPECT_EQ(platform::GetCurrentCursor(),
            static_cast<const crv::CursorTextureDX9*>(Renderer().cursor(arrow)->texture.get())->cursors()[0]);
}

TEST_F(TexturesDX10, AFileTextureLoadsLazilyAndLocksNothing) {
  Files()[u"textures/grey.bmp"] = GreyPicture(8, 4, [](uint32_t, uint32_t) { return uint8_t{128}; });
  crv::Texture* texture = Renderer().loadTextureFromFile(u"textures/grey.bmp", crv::TT_2D, 0);
  ASSERT_NE(texture, nullptr);
  auto* own = dynamic_cast<crv::TextureDX9*>(texture);
  ASSERT_NE(own, nullptr);
  // Asking for the device texture is what loads it when it is not there yet.
  ASSERT_NE(own->getD3DTexture(), nullptr);
  EXPECT_EQ(own->getD3DTexture()->GetResource()->GetDesc().width, 8u);
  EXPECT_EQ(own->GetMemorySize(), 0);
  // Starts at -1 so that a write by the refused lock would be seen; the out values must stay
  // untouched when null is returned.
  int32_t width = -1;
  EXPECT_EQ(own->GetLockData(&width, nullptr, nullptr, nullptr), nullptr) << "a texture from a file is not dynamic";
  EXPECT_EQ(width, -1);
  // A cube texture is never locked.
  own->setTextureType(crv::TT_CUBE);
  EXPECT_EQ(own->GetLockData(&width, nullptr, nullptr, nullptr), nullptr);
  // Put back before the reload below, which would otherwise run with the cube type.
  own->setTextureType(crv::TT_2D);
  // Given up, the device object is made again from the file by the next reader.
  own->releaseDeviceTexture();
  // isLoaded has to be asked before getD3DTexture, since the latter brings the texture back and
  // would hide that it was given up.
  EXPECT_FALSE(own->isLoaded());
  EXPECT_NE(own->getD3DTexture(), nullptr);
  EXPECT_TRUE(own->isLoaded());
  texture->retain();
  texture->release();
}

TEST_F(TexturesDX10, ATextureFromParametersSurvivesADeviceRecreationAndADynamicOneLocks) {
  crv::rSpecCreated spec;
  spec.width = 16;
  spec.height = 8;
  spec.format = 21;
  // Without this the lock below would return null, as it does for a texture from a file.
  spec.dynamic = true;
  crv::Texture* texture = Renderer().createTexture(&spec);
  ASSERT_NE(texture, nullptr);
  auto* own = static_cast<crv::TextureDX9*>(texture);
  int32_t width = 0, height = 0, pitch = 0, format = 0;
  void* texels = own->GetLockData(&width, &height, &pitch, &format);
  ASSERT_NE(texels, nullptr);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 8);
  // 16 texels of 4 bytes make 64 bytes. Mapped rows may be padded, so the pitch can be larger and
  // code that walks the rows has to use it.
  EXPECT_GE(pitch, 64);
  EXPECT_EQ(format, static_cast<int32_t>(platform::d3d10::DxgiFormat::R8G8B8A8_Unorm));
  own->UnlockData();
  EXPECT_FALSE(own->getD3DTexture()->GetResource()->IsMapped());
  own->keepImageCopy();
  // No image is kept with the parameters, so the texture made again below can be checked for size
  // and format but not for its former texels.
  EXPECT_TRUE(own->params()->savedImage.empty());

  // The device goes and comes back: the texture is made again from its parameters.
  platform::d3d10::Device* device = Renderer().device();
  platform::d3d10::SurfaceDesc backBuffer;
  backBuffer.width = 64;
  backBuffer.height = 64;
  Renderer().onDeviceDestroyed();
  EXPECT_FALSE(own->isLoaded());
  Renderer().onDeviceCreated(*device, backBuffer);
  // Nothing has asked for the device texture since the device returned, so onDeviceCreated itself
  // made it again.
  EXPECT_TRUE(own->isLoaded());
  const platform::d3d10::Texture2DDesc desc = own->getD3DTexture()->GetResource()->GetDesc();
  EXPECT_EQ(desc.width, 16u);
  EXPECT_EQ(desc.height, 8u);
  EXPECT_EQ(desc.format, platform::d3d10::DxgiFormat::R8G8B8A8_Unorm);
  ASSERT_NE(own->params(), nullptr);
  EXPECT_EQ(own->params()->width, 16u);
  texture->retain();
  texture->release();
}

// The record inside a value node of the given version (the image bytes of version 1), then a marker.
Bytes RecordBytes(uint16_t version, int32_t format, const std::vector<uint8_t>* image, int32_t count) {
  Bytes bytes;
  bytes.Signature().Tag(Bytes::kValue, 1, version);
  bytes.Value<bool>(1, true).Value<uint32_t>(2, 64).Value<uint32_t>(3, 32).Value<uint32_t>(4, 1);
  // The stored usage is 99, so a usage of 2 after loading cannot have come from these bytes.
  bytes.Value<uint32_t>(5, 99).Value<int32_t>(6, format).Value<int32_t>(7, 1);
  // The count is written apart from the bytes, so a case can claim more than it supplies.
  if (image != nullptr) bytes.Value<int32_t>(8, count).Binary(9, *image);
  // The marker stands after the record's node has ended. It reads back as 77 only if the record
  // consumed exactly its own bytes, image included.
  return bytes.End().Value<int32_t>(2, 77);
}

TEST_F(TexturesDX10, TheParametersRecordKeepsUsage2AndPassesOverAVersion1Image) {
  struct Case {
    const char* what;
    uint16_t version;
    std::vector<uint8_t> image;
    bool withImage;
    int32_t count;
    bool loads;
    int32_t format;
    bool logged;
  };
  const std::vector<uint8_t> big(10000, 7);
  // Each record stores format 75. Version 2 gives it back, while version 1 ends up with 21
  // whatever was stored. The last row claims 1048576 bytes but holds 3, so the load has to fail.
  const Case cases[] = {
      {"version 2 keeps its format", 2, {}, false, 0, true, 75, false},
      {"version 1 passes over its bytes (in pieces)", 1, big, true, 10000, true, 21, true},
      {"version 1 without bytes", 1, {}, true, 0, true, 21, false},
      {"a count beyond the bytes left fails", 1, {1, 2, 3}, true, 1 << 20, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's log is shared by the cases; a line left from the version 1 image would spoil
    // the next case, which expects none.
    log.Clear();
    test::LogCapture errors;
    crv::RecordOfTheTenBuild record;
    int32_t marker = 0;
    const bool loaded = test::LoadPass(RecordBytes(c.version, 75, c.withImage ? &c.image : nullptr, c.count).Get(),
                                       [&](kv::Archive& ar) {
                                         crv::archive::embedded(ar, record);
                                         crv::archive::value(ar, marker);
                                       });
    EXPECT_EQ(loaded, c.loads);
    // After a failed load neither the record nor the marker has a defined content to compare.
    if (!c.loads) continue;
    EXPECT_EQ(marker, 77);
    EXPECT_EQ(record.fields.format, c.format);
    EXPECT_EQ(record.fields.usage, 2u);
    EXPECT_TRUE(record.fields.savedImage.empty());
    // Compared in both directions: the line must appear when image bytes were passed over and must
    // be absent otherwise.
    EXPECT_EQ(LoggedPart(u" crv::TextureDX9::rSpecCreated::Serialize") > 0, c.logged);
  }
  // Written, the usage becomes 2 as well.
  crv::RecordOfTheTenBuild saved;
  saved.fields.format = 21;
  saved.fields.usage = 512;
  test::SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, saved); });
  // The record in memory is changed by the save, not just the bytes written: 512 has become 2.
  EXPECT_EQ(saved.fields.usage, 2u);
}

TEST_F(TexturesDX10, MaskPicturesGiveFloatTexelsWhoseTopRowIsTheMapsLastRow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> picture;
    bool takenAtTop, takenBelow;
  };
  // Black means taken. The two flags give the expected state of the map's row 3 and row 0, which
  // correspond to the picture's top and bottom rows.
  const Case cases[] = {
      {"white everywhere", GreyPicture(8, 4, [](uint32_t, uint32_t) { return uint8_t{255}; }), false, false},
      {"black everywhere", GreyPicture(8, 4, [](uint32_t, uint32_t) { return uint8_t{0}; }), true, true},
      {"a black top row", GreyPicture(8, 4, [](uint32_t, uint32_t y) { return uint8_t(y == 0 ? 0 : 255); }), true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> texels;
    ASSERT_TRUE(Renderer().readMaskTexels(c.picture, 8, 4, texels));
    // One float per cell, 8 x 4 = 32, the number the map of the same size takes in applyPicture.
    ASSERT_EQ(texels.size(), 32u);
    crv::crvShellHoleMap map;
    ASSERT_TRUE(map.resize(8, 4));
    ASSERT_TRUE(map.applyPicture(texels));
    for (int32_t x = 0; x < 8; ++x) {
      // Row 3 is the map's last and shows the picture's top row. The third case, black only at the
      // top, is the one that would catch a missing flip, since the other two look the same either
      // way up.
      EXPECT_EQ(map.isTaken(x, 3), c.takenAtTop) << x;
      EXPECT_EQ(map.isTaken(x, 0), c.takenBelow) << x;
    }
  }
  // Starts with an element so that clearing is visible. An unreadable picture still returns true,
  // so a caller has to look at the texels being empty to notice it.
  std::vector<float> none{1.0f};
  EXPECT_TRUE(Renderer().readMaskTexels(Text("not a picture"), 8, 4, none));
  EXPECT_TRUE(none.empty());
}

TEST_F(TexturesDX10, TheArtCursorTakesTheModel3EffectAndABrushCursorOnlyLogs) {
  // An effect with one empty technique is enough for the node to find and load it.
  Files()[u"data\\shaders\\ArtCursor_30.fx"] = Text("technique10 Empty { }\n");
  crv::Pointer<crv::crvCursorNode> art(new crv::crvCursorNode());
  art->initAsArtCursor(u"art.dds", 2.0f);
  EXPECT_TRUE(art->gpuProjection()) << "the model-3 effect, \"ArtCursor_30.fx\"";
  crv::Pointer<crv::crvCursorNode> brush(new crv::crvCursorNode());
  brush->initAsBrushCursor(4, nullptr, 32);
  // No sprite is made for a brush cursor; the logged name is the only trace of the call.
  EXPECT_EQ(brush->sprite(), nullptr);
  EXPECT_TRUE(Logged(u"crvCursorNode::InitializeAsBrush"));
}

TEST(PackColorARGB, TruncatesEachChannel) {
  EXPECT_EQ(crv::packColorARGB(1.0f, 0.0f, 0.0f, 1.0f), 0xFFFF0000u);
  // 0.5 * 255 is 127.5, which is cut to 127 = 0x7F; rounding up would give 0x80.
  EXPECT_EQ(crv::packColorARGB(0.5f, 0.5f, 0.5f, 0.5f), 0x7F7F7F7Fu);
  // The arguments are red, green, blue, alpha and the result has alpha on top. -1 becomes 0 and 2
  // becomes 255; unclamped, such values would spill into the neighbouring channels.
  EXPECT_EQ(crv::packColorARGB(-1.0f, 2.0f, 0.0f, 1.0f), 0xFF00FF00u) << "held to the channel's range";
}

}  // namespace
