// Fonts drawn through the OpenGL executor: the fixed-metric face's blocks at exact pixels, a real
// face inside its measure, clipping, the glyph pages' bounds and their survival of a reset.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/D3D9/D3DXFont.h"
#include "tests/Platform/D3D9/GlTestDevice.h"

namespace {

using namespace platform::d3d9;
using tests::d3d9::GlDeviceTest;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class GlFontTest : public GlDeviceTest {
 protected:
  std::shared_ptr<Font> Make(std::u16string face, int32_t height, uint32_t weight = 400) {
    FontDesc desc;
    desc.height = height;
    desc.weight = weight;
    desc.faceName = std::move(face);
    std::shared_ptr<Font> font;
    EXPECT_EQ(CreateFontIndirect(*device, desc, font), Result::Ok);
    return font;
  }
  std::shared_ptr<Font> Fixed(int32_t height = 16) { return Make(std::u16string(kFixedMetricFace), height); }
  // Liberation Sans where it is installed (fonts-liberation2); null, and the test skips, elsewhere.
  std::shared_ptr<Font> Arial(int32_t height = 16) {
    auto font = Make(u"Arial", height);
    if (font && font->FaceName().find("Liberation Sans") == std::string::npos) return nullptr;
    return font;
  }
  // Clears to black, draws the text inside one scene and reads the back buffer.
  std::vector<uint32_t> Draw(Font& font, std::u16string_view text, Rect rect, uint32_t format, Color color = kWhite) {
    device->Clear(0, nullptr, ClearFlags::Target, kBlack, 1.0f, 0);
    EXPECT_EQ(device->BeginScene(), Result::Ok);
    font.DrawText(text, -1, rect, format, color);
    EXPECT_EQ(device->EndScene(), Result::Ok);
    return ReadBackBuffer();
  }
  static bool Lit(uint32_t pixel) { return (pixel & 0x00FFFFFFu) != 0; }
  static bool InCell(uint32_t x, uint32_t y, int32_t left, int32_t top, int32_t w, int32_t h) {
    const auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
    return px > left && px < left + w - 1 && py > top && py < top + h - 1;
  }
  // Every pixel: white inside the blocks of the cells that start at `lefts` (8 x 16 cells at top
  // 4, less their border), black elsewhere.
  void ExpectBlocks(const std::vector<uint32_t>& pixels, std::initializer_list<int32_t> lefts) {
    int wrong = 0;
    for (uint32_t y = 0; y < kSize; ++y) {
      for (uint32_t x = 0; x < kSize; ++x) {
        const bool inside = std::any_of(lefts.begin(), lefts.end(), [&](int32_t l) { return InCell(x, y, l, 4, 8, 16); });
        const uint32_t expected = inside ? kWhite : kBlack;
        if (At(pixels, x, y) != expected && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << At(pixels, x, y) << " not " << expected;
        }
      }
    }
  }
};

TEST_F(GlFontTest, TheFixedMetricFaceDrawsEachGlyphAsItsCellLessABorder) {
  const auto font = Fixed(16);
  auto pixels = Draw(*font, u"HI", Rect{4, 4, 60, 60}, TextFormat::Left | TextFormat::Top);
  EXPECT_EQ(At(pixels, 8, 12), kWhite);
  EXPECT_EQ(At(pixels, 16, 12), kWhite);
  for (const auto& [x, y] : {std::pair{4u, 12u}, {11u, 12u}, {8u, 4u}, {8u, 19u}, {12u, 12u}, {19u, 12u}, {20u, 12u}}) {
    EXPECT_EQ(At(pixels, x, y), kBlack) << x << "," << y;
  }
  ExpectBlocks(pixels, {4, 12});

  // A space leaves its cell black.
  pixels = Draw(*font, u"H I", Rect{4, 4, 60, 60}, 0);
  ExpectBlocks(pixels, {4, 20});

  // Centred in a 64-wide rectangle, the 16-pixel text moves by 24.
  pixels = Draw(*font, u"HI", Rect{4, 4, 68, 60}, TextFormat::Center);
  ExpectBlocks(pixels, {28, 36});

  // A surrogate pair is one glyph: three cells, not four.
  pixels = Draw(*font, u"A\U0001F600B", Rect{4, 4, 60, 60}, 0);
  ExpectBlocks(pixels, {4, 12, 20});
}

TEST_F(GlFontTest, TheTextColourTintsTheGlyphsAndBlendsOverTheTarget) {
  const auto font = Fixed(16);
  auto pixels = Draw(*font, u"H", Rect{4, 4, 60, 60}, 0, 0xFFFF0000u);
  EXPECT_EQ(At(pixels, 8, 12), 0xFFFF0000u);
  // Half-transparent white over black: half grey.
  pixels = Draw(*font, u"H", Rect{4, 4, 60, 60}, 0, 0x80FFFFFFu);
  EXPECT_TRUE(tests::d3d9::Near(At(pixels, 8, 12) & 0x00FFFFFFu, 0x00808080u, 2)) << std::hex << At(pixels, 8, 12);
}

TEST_F(GlFontTest, LiberationSansLightsPixelsOnlyInsideItsMeasureAndInEveryLetter) {
  const auto font = Arial(16);
  if (!font) GTEST_SKIP() << "Liberation Sans (fonts-liberation2) is not installed";
  const std::u16string text = u"Hello";
  Rect measured{4, 4, 4, 4};
  ASSERT_GT(font->DrawText(text, -1, measured, TextFormat::CalcRect, 0), 0);
  const auto pixels = Draw(*font, text, Rect{4, 4, 4, 4}, TextFormat::NoClip, 0xFFFF0000u);
  std::vector<int> litColumns(kSize, 0);
  int lit = 0;
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const uint32_t p = At(pixels, x, y);
      if (!Lit(p)) continue;
      ++lit;
      ++litColumns[x];
      EXPECT_TRUE(static_cast<int32_t>(x) >= measured.left && static_cast<int32_t>(x) < measured.right &&
                  static_cast<int32_t>(y) >= measured.top && static_cast<int32_t>(y) < measured.bottom)
          << "pixel " << x << "," << y << " outside the measure";
      EXPECT_LT((p >> 8) & 0xFF, 16u) << x << "," << y;
      EXPECT_LT(p & 0xFF, 16u) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 40);
  // Each letter's advance span, measured by its prefixes, holds lit pixels.
  for (size_t i = 0; i < text.size(); ++i) {
    Rect before{4, 4, 4, 4}, after{4, 4, 4, 4};
    if (i > 0) font->DrawText(text, static_cast<int32_t>(i), before, TextFormat::CalcRect, 0);
    font->DrawText(text, static_cast<int32_t>(i + 1), after, TextFormat::CalcRect, 0);
    int inSpan = 0;
    for (int32_t x = before.right; x < after.right; ++x) inSpan += litColumns.at(static_cast<size_t>(x));
    EXPECT_GT(inSpan, 0) << "letter " << i;
  }
}

TEST_F(GlFontTest, AGlyphTheFaceLacksDrawsItsMissingGlyphBox) {
  const auto font = Arial(16);
  if (!font) GTEST_SKIP() << "Liberation Sans (fonts-liberation2) is not installed";
  const auto pixels = Draw(*font, u"\uE000", Rect{4, 4, 60, 60}, 0);
  EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), Lit), 10);
}

TEST_F(GlFontTest, WithoutNoClipNothingIsLitOutsideTheRectangle) {
  const auto font = Fixed(16);
  const Rect rect{4, 4, 26, 14};  // cuts the third cell and the lower rows
  auto pixels = Draw(*font, u"HHHHHHHH", rect, 0);
  int inside = 0;
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const bool within = static_cast<int32_t>(x) >= rect.left && static_cast<int32_t>(x) < rect.right &&
                          static_cast<int32_t>(y) >= rect.top && static_cast<int32_t>(y) < rect.bottom;
      if (within) inside += Lit(At(pixels, x, y)) ? 1 : 0;
      else EXPECT_FALSE(Lit(At(pixels, x, y))) << x << "," << y;
    }
  }
  EXPECT_EQ(inside, (6 + 6 + 5) * 9) << "two whole blocks and five columns of the third, rows 5 to 13";
  // With NoClip the same text runs past it.
  pixels = Draw(*font, u"HHHHHHHH", rect, TextFormat::NoClip);
  EXPECT_EQ(At(pixels, 40, 18), kWhite);
}

TEST_F(GlFontTest, TheSameTextDrawsTheSamePixelsAfterALossAndReset) {
  auto font = Arial(16);
  if (!font) font = Fixed(16);
  const auto before = Draw(*font, u"Hello 42", Rect{2, 2, 62, 62}, 0, 0xFFFFFF00u);
  ASSERT_GT(std::count_if(before.begin(), before.end(), Lit), 20);
  device->LoseDevice();
  ASSERT_EQ(font->OnLostDevice(), Result::Ok);
  device->RegainDevice();
  PresentParameters parameters = device->GetPresentParameters();
  ASSERT_EQ(device->Reset(parameters), Result::Ok);
  ASSERT_EQ(font->OnResetDevice(), Result::Ok);
  const uint64_t rendered = font->GlyphsRendered();
  const auto after = Draw(*font, u"Hello 42", Rect{2, 2, 62, 62}, 0, 0xFFFFFF00u);
  EXPECT_EQ(after, before);
  EXPECT_EQ(font->GlyphsRendered(), rendered) << "the managed pages kept their glyphs";
}

TEST_F(GlFontTest, GlyphPagesAreBoundedAndADroppedGlyphIsRenderedAgain) {
  const auto font = Fixed(100);  // 50 x 100 cells: few glyphs to a page
  const uint32_t size = font->GlyphPageSize();
  const uint64_t perPage = (size / 49) * (size / 99);
  ASSERT_GT(perPage, 0u);
  std::u16string many;
  for (uint64_t i = 0; i < perPage * (Font::kMaxGlyphPages + 2); ++i) many.push_back(static_cast<char16_t>(0x4E00 + i));
  device->BeginScene();
  Rect rect{0, 0, 60, 60};
  font->DrawText(u"H", -1, rect, 0, kWhite);
  font->DrawText(many, -1, rect, TextFormat::NoClip, kWhite);
  device->EndScene();
  EXPECT_LE(font->GlyphPageCount(), Font::kMaxGlyphPages);
  const uint64_t rendered = font->GlyphsRendered();
  EXPECT_EQ(rendered, 1 + many.size());

  // "H" went with the oldest page: it is rendered again and still draws its block.
  const auto pixels = Draw(*font, u"H", Rect{4, 4, 60, 60}, 0);
  EXPECT_EQ(font->GlyphsRendered(), rendered + 1);
  EXPECT_EQ(At(pixels, 5, 5), kWhite);
  EXPECT_EQ(At(pixels, 52, 58), kWhite);
  EXPECT_EQ(At(pixels, 4, 4), kBlack);
  EXPECT_LE(font->GlyphPageCount(), Font::kMaxGlyphPages);
}

}  // namespace
