// The Direct3D 9 cursor texture: frames cut from one image file, left to right and row by row,
// and one of them handed to the device as its cursor.
#include <gtest/gtest.h>

#include <memory>

#include "engine/dx9/CursorTextureDX9.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/dx9/DeviceOwnerFixture.h"

namespace {

namespace d3d9 = platform::d3d9;

// Loads cursors from pictures held in the fixture's file map and tells the frames apart by colour,
// since each 32 x 32 block of a picture has its own value. The standard picture is 128 x 64, four
// blocks across and two down, so it holds eight such frames. Tests vary the frame size and count,
// expect a refused load to leave no frames, and follow one frame into the device's cursor state.
constexpr const char16_t* kCursorFile = u"cursors/arrow.tga";

class CursorTextureDX9Test : public test::DeviceOwnerTest {
 protected:
  void SetUp() override {
    // The base goes first: it empties the file map and starts the engine whose device Picture
    // needs.
    test::DeviceOwnerTest::SetUp();
    test::DeviceOwnerFiles()[kCursorFile] = Picture(128, 64);
  }
  // A picture file whose texel (x, y) is 0xFF000000 + (y / 32) * 16 + x / 32: one value per
  // 32 x 32 block.
  std::vector<uint8_t> Picture(uint32_t width, uint32_t height) {
    std::shared_ptr<d3d9::Texture> image;
    // The managed pool lets the texture be locked and written directly; a plain default-pool
    // texture cannot be locked.
    EXPECT_EQ(device().CreateTexture(width, height, 1, 0, d3d9::Format::A8R8G8B8, d3d9::Pool::Managed, image),
              d3d9::Result::Ok);
    d3d9::LockedRect locked;
    EXPECT_EQ(image->LockRect(0, locked, nullptr, 0), d3d9::Result::Ok);
    for (uint32_t y = 0; y < height; ++y) {
      // The pitch counts bytes and may be larger than width * 4, so the row is found in bytes
      // before the cast to texels.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch));
      // Texel (40, 33) gets 16 + 1, that is 0xFF000011.
      for (uint32_t x = 0; x < width; ++x) row[x] = 0xFF000000u + (y / 32) * 16 + x / 32;
    }
    image->UnlockRect(0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(d3d9::SaveTextureToFileInMemory(d3d9::ImageFileFormat::Tga, *image, bytes), d3d9::Result::Ok);
    return bytes;
  }
  static uint32_t FirstTexel(const d3d9::Texture* texture) {
    const auto surface = texture->GetSurfaceLevel(0);
    uint32_t texel = 0;
    // Reads texel (0, 0) only, which is enough to name the block a frame was cut from.
    std::memcpy(&texel, surface->Bytes().data(), sizeof texel);
    return texel;
  }
};

TEST_F(CursorTextureDX9Test, EightFramesAreCutLeftToRightInTwoRows) {
  crv::CursorTextureDX9 cursor(kCursorFile, 32, 32, 8, 3, 4);
  ASSERT_TRUE(cursor.Load());
  ASSERT_EQ(cursor.frameTextureCount(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const d3d9::Texture* frame = cursor.frameTexture(k);
    d3d9::SurfaceDesc desc;
    ASSERT_EQ(frame->GetLevelDesc(0, desc), d3d9::Result::Ok);
    EXPECT_EQ(desc.width, 32u);
    EXPECT_EQ(desc.height, 32u);
    EXPECT_EQ(desc.format, d3d9::Format::A8R8G8B8);
    // Frame 3 is the block at x = 96 with value 3; frame 4 starts the second row with value 16.
    EXPECT_EQ(FirstTexel(frame), 0xFF000000u + (k / 4) * 16 + k % 4) << "row after x = 96";
  }
  // Loading again builds the frames anew.
  ASSERT_TRUE(cursor.Load());
  // Eight again, not sixteen: the second load replaces the list.
  EXPECT_EQ(cursor.frameTextureCount(), 8u);
}

TEST_F(CursorTextureDX9Test, MoreFramesThanTheImageHoldsFail) {
  test::LogCapture errors;
  // One more than the 4 x 2 blocks; the load fails as a whole and does not keep the eight that
  // fit.
  crv::CursorTextureDX9 cursor(kCursorFile, 32, 32, 9, 0, 0);
  EXPECT_FALSE(cursor.Load());
  EXPECT_EQ(cursor.frameTextureCount(), 0u);
  EXPECT_NE(errors.Text().find(u"ERROR: can't load/create cursor cursors/arrow.tga"), std::u16string::npos)
      << std::string(errors.Text().begin(), errors.Text().end());
}

TEST_F(CursorTextureDX9Test, AFrameCountAboveTheBoundFailsEvenWhenTheImageHoldsIt) {
  test::DeviceOwnerFiles()[u"cursors/dots.tga"] = Picture(128, 64);
  // At 1 x 1 the picture has room for 8192 frames, so the refusal comes from the bound, as long as
  // kMaxFrames stays below 8192.
  crv::CursorTextureDX9 cursor(u"cursors/dots.tga", 1, 1, crv::CursorTextureDX9::kMaxFrames + 1, 0, 0);
  EXPECT_FALSE(cursor.Load());
  EXPECT_EQ(cursor.frameTextureCount(), 0u);
}

TEST_F(CursorTextureDX9Test, AFrameSizeOfZeroOrLessWithSeveralFramesFails) {
  // Each pair has one bad side, so width and height are checked separately.
  for (const auto& [width, height] : {std::pair{0, 32}, std::pair{32, 0}, std::pair{-32, 32}, std::pair{32, -1}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    // Made anew for each pair, so an earlier message cannot satisfy a later check.
    test::LogCapture errors;
    // The count must be above one here, because a count of 0 or 1 ignores the frame size.
    crv::CursorTextureDX9 cursor(kCursorFile, width, height, 4, 0, 0);
    EXPECT_FALSE(cursor.Load());
    EXPECT_NE(errors.Text().find(u"can't load/create cursor cursors/arrow.tga"), std::u16string::npos);
  }
}

TEST_F(CursorTextureDX9Test, ACountOfZeroOrOneUsesTheWholeImage) {
  for (int32_t count : {0, 1}) {
    SCOPED_TRACE(count);
    crv::CursorTextureDX9 cursor(kCursorFile, 0, 0, count, 0, 0);
    ASSERT_TRUE(cursor.Load());
    ASSERT_EQ(cursor.frameTextureCount(), 1u);
    d3d9::SurfaceDesc desc;
    ASSERT_EQ(cursor.frameTexture(0)->GetLevelDesc(0, desc), d3d9::Result::Ok);
    EXPECT_EQ(desc.width, 128u);
    EXPECT_EQ(desc.height, 64u);
  }
}

TEST_F(CursorTextureDX9Test, AMissingOrDamagedFileFails) {
  // Four bytes are less than the 18-byte header of a TGA file.
  test::DeviceOwnerFiles()[u"cursors/broken.tga"] = {1, 2, 3, 4};
  for (const char16_t* name : {u"cursors/none.tga", u"cursors/broken.tga"}) {
    crv::CursorTextureDX9 cursor(name, 32, 32, 2, 0, 0);
    EXPECT_FALSE(cursor.Load());
    EXPECT_EQ(cursor.frameTextureCount(), 0u);
  }
}

TEST_F(CursorTextureDX9Test, AFrameBecomesTheDeviceCursorAndAFrameOutsideTheListIsReported) {
  crv::CursorTextureDX9 cursor(kCursorFile, 32, 32, 8, 0, 0);
  ASSERT_TRUE(cursor.Load());
  // Frame 5 is the second block of the second row, hence the 16 + 1 expected below.
  cursor.ApplyFrame(5, 7, 9);
  const d3d9::CursorState& state = device().GetCursorState();
  EXPECT_EQ(state.hotSpotX, 7u);
  EXPECT_EQ(state.hotSpotY, 9u);
  EXPECT_EQ(state.width, 32u);
  ASSERT_FALSE(state.pixels.empty());
  EXPECT_EQ(state.pixels[0], 0xFF000000u + 16 + 1);

  log.Clear();
  // One past the last index and one below the first. Both pass hot spot 1, so a 7 still in the
  // device state shows that neither call reached it.
  cursor.ApplyFrame(8, 1, 1);
  cursor.ApplyFrame(-1, 1, 1);
  EXPECT_EQ(Logged(u"CursorTextureDX9::ApplyFrame( iFrame >= 0 && iFrame < (int)m_vSprites.size() )"), 2u);
  EXPECT_EQ(device().GetCursorState().hotSpotX, 7u) << "the cursor stays";
  EXPECT_EQ(device().GetCursorState().pixels[0], 0xFF000000u + 16 + 1);

  cursor.releaseFrames();
  EXPECT_EQ(cursor.frameTextureCount(), 0u);
}

}  // namespace
