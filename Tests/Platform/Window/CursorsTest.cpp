// Cursors made from bitmaps: the pixels and hot spot kept, the current and the window class's
// cursor, the show counter, destruction, and the bounds on what a bitmap may be.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Window/Cursors.h"

namespace {

class CursorsTest : public testing::Test {
 protected:
  // The cursor functions work on state that outlives a test. Resetting it lets the next test
  // expect an exact CursorCount() and a previous cursor of 0.
  void TearDown() override { platform::ResetCursors(); }
};

std::vector<uint32_t> Pattern(uint32_t width, uint32_t height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // The product is taken first, then shifted, so each pixel differs from its neighbours while the
  // top byte stays 0xFF. For i = 1, 0x9E3779B1 >> 8 is 0x9E3779 and the pixel is 0xFF9E3779.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  return pixels;
}

TEST_F(CursorsTest, ACursorKeepsItsPixelsAndHotSpot) {
  const auto pixels = Pattern(32, 32);
  const platform::CursorHandle cursor = platform::CreateCursorFromBitmap(pixels.data(), 32, 32, 3, 4);
  ASSERT_NE(cursor, 0u);
  const auto image = platform::GetCursorImage(cursor);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 32u);
  EXPECT_EQ(image->height, 32u);
  EXPECT_EQ(image->hotSpotX, 3u);
  EXPECT_EQ(image->hotSpotY, 4u);
  EXPECT_EQ(image->pixels, pixels);
  EXPECT_EQ(platform::CursorCount(), 1u);
}

TEST_F(CursorsTest, TheCurrentAndTheClassCursorFollowTheWindowAndGoWithTheirCursor) {
  const auto pixels = Pattern(16, 16);
  const platform::CursorHandle arrow = platform::CreateCursorFromBitmap(pixels.data(), 16, 16, 0, 0);
  const platform::CursorHandle hand = platform::CreateCursorFromBitmap(pixels.data(), 16, 16, 5, 1);
  // The setters answer the cursor that was set before, 0 if none was.
  EXPECT_EQ(platform::SetCurrentCursor(arrow), 0u);
  EXPECT_EQ(platform::SetCurrentCursor(hand), arrow);
  EXPECT_EQ(platform::SetClassCursor(arrow), 0u);
  platform::PointerEnteredWindow();
  EXPECT_EQ(platform::GetCurrentCursor(), arrow) << "the class's cursor shows over the window";
  // An unknown handle still replaces the current cursor: the call answers the old one, and the
  // current cursor then reads 0.
  EXPECT_EQ(platform::SetCurrentCursor(0x1234), arrow);
  EXPECT_EQ(platform::GetCurrentCursor(), 0u) << "a handle that names no cursor shows none";

  // The arrow is made current again while it is still the class cursor, so destroying it has to
  // clear both places.
  platform::SetCurrentCursor(arrow);
  EXPECT_TRUE(platform::DestroyCursor(arrow));
  EXPECT_FALSE(platform::DestroyCursor(arrow));
  EXPECT_EQ(platform::GetCurrentCursor(), 0u);
  EXPECT_EQ(platform::GetClassCursor(), 0u);
  EXPECT_FALSE(platform::GetCursorImage(arrow));
}

TEST_F(CursorsTest, TheShowCounterCountsBothWays) {
  // The counter starts at 0 and each call answers the value after its change.
  EXPECT_EQ(platform::ShowCursor(false), -1);
  EXPECT_EQ(platform::ShowCursor(false), -2);
  EXPECT_EQ(platform::ShowCursor(true), -1);
  EXPECT_EQ(platform::ShowCursor(true), 0);
  EXPECT_EQ(platform::CursorShowCount(), 0);
}

TEST_F(CursorsTest, BitmapsOutsideTheBoundsMakeNoCursor) {
  // One row a pixel longer than the limit, so the oversized case below describes memory that
  // really exists.
  const auto pixels = Pattern(platform::kMaxCursorSide + 1, 1);
  EXPECT_EQ(platform::CreateCursorFromBitmap(nullptr, 8, 8, 0, 0), 0u);
  EXPECT_EQ(platform::CreateCursorFromBitmap(pixels.data(), 0, 1, 0, 0), 0u);
  EXPECT_EQ(platform::CreateCursorFromBitmap(pixels.data(), platform::kMaxCursorSide + 1, 1, 0, 0), 0u);
  // Columns of an 8-pixel-wide cursor run from 0 to 7, so 8 is the first one refused.
  EXPECT_EQ(platform::CreateCursorFromBitmap(pixels.data(), 8, 8, 8, 0), 0u) << "the hot spot outside";
  EXPECT_EQ(platform::CursorCount(), 0u);
}

}  // namespace
