// Fonts: exact layout with the fixed-metric face, and real measuring through FreeType.
#include <gtest/gtest.h>

#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXFont.h"
#include "platform/D3D9/FvfDeclaration.h"
#include "tests/Platform/D3D9/D3D9TestDevice.h"

namespace {

using namespace platform::d3d9;
using tests::d3d9::D3D9DeviceTest;

// Lays out text and checks the measured rectangles, the recorded line positions and the draws that
// reach the device. Most tests use a font from Fixed, whose characters are 5 units wide at height
// 10, so the expected numbers can be worked out by hand. DrawText returns the height of the text;
// with CalcRect it only writes the size into the rectangle, otherwise it adds a layout record to
// Draws and, inside a scene, also draws.
class FontTest : public D3D9DeviceTest {
 protected:
  // The face name selects the built-in face, so results do not depend on the fonts of the machine.
  std::shared_ptr<Font> Fixed(int32_t height = 10) {
    FontDesc desc;
    desc.height = height;
    desc.faceName = std::u16string(kFixedMetricFace);
    std::shared_ptr<Font> font;
    EXPECT_EQ(CreateFontIndirect(*device, desc, font), Result::Ok);
    return font;
  }
};

TEST_F(FontTest, ComputeRectangleMeasuresWithoutDrawing) {
  const auto font = Fixed();
  // The left and top corner is kept and the size added to it: the longer line has 4 characters, so
  // right is 10 + 20, and two lines make bottom 20 + 20.
  Rect rect{10, 20, 10, 20};
  EXPECT_EQ(font->DrawText(u"abcd\nxy", -1, rect, TextFormat::CalcRect, 0), 20);
  EXPECT_EQ(rect, (Rect{10, 20, 30, 40}));
  EXPECT_TRUE(font->Draws().empty());
  Rect single{0, 0, 0, 0};
  // As a single line the break no longer splits the text but still takes up a character: 7 * 5 is
  // 35.
  EXPECT_EQ(font->DrawText(u"abcd\nxy", -1, single, TextFormat::CalcRect | TextFormat::SingleLine, 0), 10);
  EXPECT_EQ(single.right, 35);
  Rect cut{0, 0, 0, 0};
  // The count limits the text to two characters, 2 * 5, where -1 takes all of it.
  font->DrawText(u"abcdef", 2, cut, TextFormat::CalcRect, 0);
  EXPECT_EQ(cut.right, 10);
}

TEST_F(FontTest, TheBuiltInFaceIsFoundByItsNameInAnyCase) {
  for (const char16_t* name : {u"Fixed Metric", u"fixed metric", u"FIXED METRIC"}) {
    FontDesc desc;
    desc.height = 10;
    desc.faceName = name;
    std::shared_ptr<Font> font;
    ASSERT_EQ(CreateFontIndirect(*device, desc, font), Result::Ok);
    // The font reports the built-in spelling, not the one asked for. The width of 15 below
    // confirms the fixed metrics.
    EXPECT_EQ(font->FaceName(), "Fixed Metric");
    Rect rect{0, 0, 0, 0};
    font->DrawText(u"abc", -1, rect, TextFormat::CalcRect, 0);
    EXPECT_EQ(rect.right, 15);
  }
}

// Format flags and where the first line must then start.
struct Placement {
  uint32_t format;
  int32_t x;
  int32_t y;
};

TEST_F(FontTest, AlignmentFlagsPlaceTheLines) {
  const auto font = Fixed();
  // The text is 30 by 10 in a rectangle of 100 by 50. Centred it starts at (100 - 30) / 2 = 35, at
  // the right at 70, at the bottom at 40 and in the vertical middle at 20.
  const Placement cases[] = {
      {TextFormat::Left | TextFormat::Top, 0, 0},
      {TextFormat::Center, 35, 0},
      {TextFormat::Right, 70, 0},
      {TextFormat::Right | TextFormat::Bottom | TextFormat::SingleLine, 70, 40},
      {TextFormat::Center | TextFormat::VCenter | TextFormat::SingleLine, 35, 20},
      {TextFormat::Bottom, 0, 0},  // vertical placement needs a single line
  };
  for (const Placement& c : cases) {
    // Records pile up in the font, so they are cleared to make entry 0 this case's.
    font->ClearDraws();
    Rect rect{0, 0, 100, 50};
    EXPECT_EQ(font->DrawText(u"abcdef", -1, rect, c.format, 0xFFFFFFFFu), 10);
    ASSERT_EQ(font->Draws().size(), 1u);
    ASSERT_EQ(font->Draws()[0].lines.size(), 1u);
    EXPECT_EQ(font->Draws()[0].lines[0].x, c.x) << c.format;
    EXPECT_EQ(font->Draws()[0].lines[0].y, c.y) << c.format;
    EXPECT_EQ(font->Draws()[0].lines[0].width, 30);
  }
}

TEST_F(FontTest, WordBreakWrapsAtSpacesInsideTheRectangle) {
  const auto font = Fixed();
  // Six characters fit in a width of 30. "one two" needs 35, so it breaks, and the space at the
  // break belongs to neither line.
  Rect rect{0, 0, 30, 100};
  EXPECT_EQ(font->DrawText(u"one two three", -1, rect, TextFormat::WordBreak, 0xFF00FF00u), 30);
  ASSERT_EQ(font->Draws().size(), 1u);
  const auto& lines = font->Draws()[0].lines;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, u"one");
  EXPECT_EQ(lines[1].text, u"two");
  EXPECT_EQ(lines[2].text, u"three");
  EXPECT_EQ(lines[2].y, 20);
  EXPECT_EQ(font->Draws()[0].color, 0xFF00FF00u);
}

TEST_F(FontTest, EachLineIsOneBatchOfQuadsAndTheCallersStatesComeBack) {
  const auto font = Fixed(16);
  std::shared_ptr<Texture> own;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, own), Result::Ok);
  // These are the caller's own states, set here so that they can be compared after the text is
  // drawn.
  device->SetTexture(0, own);
  device->SetFVF(Fvf::Xyz | Fvf::Normal);
  device->SetRenderState(RenderState::AlphaBlendEnable, 0);
  device->SetRenderState(RenderState::SrcBlend, 2);
  device->SetTextureStageState(0, StageState::ColorOp, 2);
  device->SetSamplerState(0, SamplerState::MagFilter, 2);
  ASSERT_EQ(device->BeginScene(), Result::Ok);
  // Drops earlier records, so entries 0 and 1 below are the two lines of text.
  recorder->ClearRecords();
  Rect rect{0, 0, 100, 100};
  font->DrawText(u"ab c\nde", -1, rect, 0, 0xFF00FF00u);
  ASSERT_EQ(device->EndScene(), Result::Ok);
  ASSERT_EQ(recorder->CountOf(RecordingExecutor::Record::Kind::Draw), 2u) << "one draw per line";
  const auto& first = recorder->Records()[0].draw;
  EXPECT_EQ(first.type, PrimitiveType::TriangleList);
  EXPECT_EQ(first.primitiveCount, 6u) << "two triangles for each of a, b and c; the space draws nothing";
  // The vertices are already in screen space, with a colour and one set of texture coordinates,
  // unlike the caller's format, which must come back afterwards.
  EXPECT_EQ(first.fvf, Fvf::XyzRhw | Fvf::Diffuse | (1u << Fvf::TexCountShift));
  EXPECT_EQ(recorder->Records()[1].draw.primitiveCount, 4u);
  EXPECT_EQ(device->GetTexture(0), own);
  EXPECT_EQ(device->GetFVF(), Fvf::Xyz | Fvf::Normal);
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(device->GetRenderState(RenderState::SrcBlend), 2u);
  EXPECT_EQ(device->GetTextureStageState(0, StageState::ColorOp), 2u);
  EXPECT_EQ(device->GetSamplerState(0, SamplerState::MagFilter), 2u);
  // The layout record is unchanged by the drawing.
  ASSERT_EQ(font->Draws().size(), 1u);
  EXPECT_EQ(font->Draws()[0].lines.size(), 2u);

  // Outside a scene the text is laid out and recorded, not drawn.
  recorder->ClearRecords();
  font->DrawText(u"ab", -1, rect, 0, 0xFF00FF00u);
  EXPECT_EQ(recorder->CountOf(RecordingExecutor::Record::Kind::Draw), 0u);
  EXPECT_EQ(font->Draws().size(), 2u);
}

TEST_F(FontTest, TheLayoutRecordsOfALongRunStayBounded) {
  const auto font = Fixed();
  // Only the last text differs, so finding it at the end shows that old records are dropped and
  // not new ones.
  for (int i = 0; i < 5000; ++i) {
    Rect rect{0, 0, 100, 20};
    font->DrawText(i == 4999 ? u"last" : u"frame", -1, rect, 0, 0xFFFFFFFFu);
  }
  EXPECT_LE(font->Draws().size(), Font::kMaxDrawRecords);
  // Leaves room for dropping up to half of the records at once, but not for emptying the list.
  EXPECT_GE(font->Draws().size(), Font::kMaxDrawRecords / 2);
  EXPECT_EQ(font->Draws().back().text, u"last");
}

TEST_F(FontTest, ArialMeasuresWithARealFaceThatWidensWithTheText) {
  FontDesc desc;
  desc.height = 16;
  desc.weight = 400;
  desc.charSet = 1;
  desc.faceName = u"Arial";
  std::shared_ptr<Font> font;
  ASSERT_EQ(CreateFontIndirect(*device, desc, font), Result::Ok);
  // With fonts-liberation2 installed the face is Liberation Sans; otherwise fontconfig's nearest.
  EXPECT_FALSE(font->FaceName().empty());
  Rect narrow{0, 0, 0, 0}, wide{0, 0, 0, 0};
  font->DrawText(u"il", -1, narrow, TextFormat::CalcRect, 0);
  font->DrawText(u"WWWW", -1, wide, TextFormat::CalcRect, 0);
  EXPECT_GT(narrow.right, 0);
  // Twice the width of "il" is what four characters would take if all were equally wide. Being
  // wider than that shows real, differing widths.
  EXPECT_GT(wide.right, 4 * narrow.right / 2);
  // A real face sets its own line height, so only a range around the asked 16 is checked.
  EXPECT_GE(narrow.bottom, 16);
  EXPECT_LE(narrow.bottom, 24);

  // A name of 40 characters is refused outright and not replaced by a similar face.
  desc.faceName = std::u16string(40, u'x');
  EXPECT_EQ(CreateFontIndirect(*device, desc, font), Result::InvalidCall);
}

}  // namespace
