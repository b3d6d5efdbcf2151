// Sprite descriptions (the sprite string grammar, the composition recipes, when a description
// composes again) and font references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace {

using kv::kvGUIRect;
using kv::kvSpriteDesc;
using kv::kvSpriteLayer;

// One image step of a recipe: destination and source.
struct Piece {
  kvGUIRect dst;
  kvGUIRect src;
  // Compares all eight coordinates, so that EXPECT_EQ on vectors of pieces checks placement,
  // source and order together.
  bool operator==(const Piece& o) const {
    return dst.left == o.dst.left && dst.top == o.dst.top && dst.right == o.dst.right && dst.bottom == o.dst.bottom &&
           src.left == o.src.left && src.top == o.src.top && src.right == o.src.right && src.bottom == o.src.bottom;
  }
};

// GoogleTest finds this operator by argument-dependent lookup and uses it to print the rectangles
// when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Piece& p) {
  return out << "dst(" << p.dst.left << "," << p.dst.top << "," << p.dst.right << "," << p.dst.bottom << ") src("
             << p.src.left << "," << p.src.top << "," << p.src.right << "," << p.src.bottom << ")";
}

// Reduces a recorded build to its rectangles. The kind is checked with EXPECT because ASSERT
// returns from the function without a value and does not compile where a vector is returned.
std::vector<Piece> Pieces(const kv::kvDrawCommandList& commands) {
  std::vector<Piece> pieces;
  for (const kv::kvDrawCommand& c : commands) {
    EXPECT_EQ(c.kind, kv::kvDrawCommand::kSpriteFromFile);
    pieces.push_back(Piece{c.sprite.destination, c.sprite.source});
  }
  return pieces;
}

kvSpriteLayer LayerOf(const char16_t* text, int32_t n = 0) {
  kvSpriteDesc desc;
  desc.Parse(kv::kvString(text));
  const kvSpriteLayer* layer = desc.FindLayer(n);
  // Returned as a copy because the layer belongs to the local description, which is gone after the
  // return. A missing layer becomes a default one, so a caller's check fails instead of reading
  // through null.
  return layer ? *layer : kvSpriteLayer{};
}

bool SameLayer(const kvSpriteLayer& a, const kvSpriteLayer& b) {
  return a.textureName == b.textureName && a.source.left == b.source.left && a.source.top == b.source.top &&
         a.source.right == b.source.right && a.source.bottom == b.source.bottom && a.borderTop == b.borderTop &&
         a.borderLeft == b.borderLeft && a.borderBottom == b.borderBottom && a.borderRight == b.borderRight &&
         a.flags == b.flags;
}

TEST(SpriteParseTest, ABareNameIsTheWholeImageAtItsOwnSize) {
  kvSpriteDesc desc;
  desc.Parse(u"data/GUI/wait.dds");
  ASSERT_NE(desc.FindLayer(0), nullptr);
  EXPECT_EQ(desc.FindLayer(0)->textureName, u"data/GUI/wait.dds");
  EXPECT_EQ(desc.FindLayer(0)->flags, 0x1201u) << "mode none, border mode stretch, shader none";
  EXPECT_FALSE(desc.FindLayer(0)->HasSource());
  EXPECT_TRUE(desc.HasNaturalSize());
  EXPECT_FALSE(desc.IsEmpty());
}

TEST(SpriteParseTest, SeparatorsAndDigitRunsGiveTheSameLayer) {
  const kvSpriteLayer spaced = LayerOf(u"texture: a.tga; src-rect: 10|20|30|40");
  // The minus sign is a separator here, not a sign: 10-20-30-40 gives the same four numbers as
  // 10|20|30|40, not -20.
  const kvSpriteLayer packed = LayerOf(u"texture:a.tga,src-rect:10-20-30-40");
  EXPECT_TRUE(SameLayer(spaced, packed));
  EXPECT_EQ(packed.textureName, u"a.tga");
  EXPECT_EQ(packed.source.left, 10);
  EXPECT_EQ(packed.source.bottom, 40);
  // Numbers that are not given stay 0: a lone 5 sets the left edge alone.
  const kvSpriteLayer one = LayerOf(u"texture:a.tga, src-rect: 5");
  EXPECT_EQ(one.source.left, 5);
  EXPECT_EQ(one.source.top + one.source.right + one.source.bottom, 0);
  const kvSpriteLayer five = LayerOf(u"texture:a.tga, src-rect: 1|2|3|4|5");
  EXPECT_EQ(five.source.bottom, 4) << "a fifth number is ignored";
}

TEST(SpriteParseTest, EnumeratedValuesAndBorders) {
  struct Case {
    const char16_t* text;
    uint32_t flags;
  };
  // The flags combine separate fields. The low digits hold the mode: none 1, tail-y 4, tail 6,
  // stretch 8, clip 0x10. Border mode is 0x200 for stretch and 0x400 for tail; shader is 0x1000
  // for none and 0x4000 for alpha. In the last row border replaces the mode with 0x100 and leaves
  // the rest: 0x1000 + 0x400 + 0x100 = 0x1500. A single side such as border-left leaves the mode
  // at 8.
  const Case cases[] = {
      {u"texture:a, mode: tile", 0x1201},           // not in the table: none
      {u"texture:a, mode: tail", 0x1206},
      {u"texture:a, mode: tail-y", 0x1204},
      {u"texture:a, mode: clip", 0x1210},
      {u"texture:a, mode:stretch", 0x1208},
      {u"texture:a, border-mode: tail", 0x1401},
      {u"texture:a, border-mode: tail, border-mode: wavy", 0x1201},  // unknown: stretch
      {u"texture:a, shader: alpha", 0x4201},
      {u"texture:a, mode:stretch, border-left: 4", 0x1208},           // keeps the mode
      {u"texture:a, mode:stretch, border-mode:tail, border: 4", 0x1500},  // nine pieces, border mode stays
  };
  for (const Case& c : cases) EXPECT_EQ(LayerOf(c.text).flags, c.flags) << kv::kvString(c.text).ToUtf8();
  // border sets all four sides, then border-left replaces its own side, so left is 9 and the
  // others stay 4.
  const kvSpriteLayer bordered = LayerOf(u"texture:a, border: 4, border-left: 9");
  EXPECT_EQ(bordered.borderTop, 4);
  EXPECT_EQ(bordered.borderRight, 4);
  EXPECT_EQ(bordered.borderLeft, 9);
}

TEST(SpriteParseTest, LayerPrefixesQuotedNamesColourAndIndex) {
  kvSpriteDesc desc;
  // One string covers the prefix rules: layer1 and layer2 name their layers, layer7 is ignored and
  // does not fall back to the base layer, and back-mode sets layer 0. Colour and index belong to
  // the whole description, whichever layer prefix they carry.
  desc.Parse(u"texture: base.tga, layer1-texture: glow.tga, layer7-texture: x, back-mode: stretch, "
             u"layer2-texture: \"my glow file.tga  \", layer3-color: 0xFF000000, layer1-index: 3");
  ASSERT_NE(desc.FindLayer(1), nullptr);
  EXPECT_EQ(desc.FindLayer(1)->textureName, u"glow.tga");
  EXPECT_EQ(desc.FindLayer(0)->textureName, u"base.tga") << "layer7-texture matched nothing";
  EXPECT_EQ(desc.FindLayer(0)->Mode(), kvSpriteLayer::kModeStretch);
  ASSERT_NE(desc.FindLayer(2), nullptr);
  // Quotes let a name contain spaces; the blanks before the closing quote are trimmed.
  EXPECT_EQ(desc.FindLayer(2)->textureName, u"my glow file.tga");
  EXPECT_EQ(desc.GetColour(), 0xFF000000u) << "colours of 0x80000000 and above keep their 32 bits";
  EXPECT_EQ(desc.GetFrameIndex(), 3u);
  // 4278190080 is 0xFF000000 in decimal, so both ways of writing a colour must give the same 32
  // bits.
  desc.Parse(u"texture:a, color: 4278190080");
  EXPECT_EQ(desc.GetColour(), 0xFF000000u);
}

class SpriteLayoutTest : public testing::Test {
 protected:
  // The scale is static and shared by all tests in the process, so it is reset on both sides: a
  // test neither inherits a scale nor leaves one behind.
  void SetUp() override { kv::kvGUIRenderer::ResetScale(); }
  void TearDown() override { kv::kvGUIRenderer::ResetScale(); }
  // Parses the text, draws it once at the given size and returns the pieces of the latest build.
  // The recorder keeps the builds of earlier calls, so if a draw builds nothing, the pieces of the
  // call before come back.
  std::vector<Piece> ComposedAt(const char16_t* text, int32_t w, int32_t h) {
    kvSpriteDesc desc;
    desc.Parse(kv::kvString(text));
    desc.DrawSimple(&renderer, kvGUIRect{0, 0, w, h}, 0xFFFFFFFFu);
    if (renderer.builds.empty()) return {};
    return Pieces(renderer.builds.back().commands);
  }
  test::RecordingRenderer renderer;
};

TEST_F(SpriteLayoutTest, NinePiecesKeepTheCornersAndStretchTheRest) {
  const std::vector<Piece> pieces =
      ComposedAt(u"texture: wait.dds, mode:border, src-rect:0|0|32|32, border-left:20, border-top:20, "
                 u"border-right:4, border-bottom:4",
                 100, 60);
  // The order is part of the check: the corners clockwise from top left, then the centre, then the
  // top, right, bottom and left edges. Corners keep their source size. The middle column is 32 -
  // 20 - 4 = 8 pixels in the source and 100 - 20 - 4 = 76 when drawn; the middle row goes from 8
  // to 36.
  const std::vector<Piece> expected = {
      {{0, 0, 20, 20}, {0, 0, 20, 20}},      {{96, 0, 100, 20}, {28, 0, 32, 20}},
      {{96, 56, 100, 60}, {28, 28, 32, 32}}, {{0, 56, 20, 60}, {0, 28, 20, 32}},
      {{20, 20, 96, 56}, {20, 20, 28, 28}},  {{20, 0, 96, 20}, {20, 0, 28, 20}},
      {{96, 20, 100, 56}, {28, 20, 32, 28}}, {{20, 56, 96, 60}, {20, 28, 28, 32}},
      {{0, 20, 20, 56}, {0, 20, 20, 28}},
  };
  EXPECT_EQ(pieces, expected);
  ASSERT_EQ(renderer.builds.size(), 1u);
  EXPECT_EQ(renderer.builds[0].width, 100);
  EXPECT_EQ(renderer.builds[0].height, 60);

  const std::vector<Piece> button = ComposedAt(u"texture: b.tga, src-rect:0|0|41|24, mode: border, border: 8", 200, 24);
  ASSERT_EQ(button.size(), 9u);
  // Index 5 is the top edge in the order above. It stretches across but keeps its height of 8,
  // which is the border.
  EXPECT_EQ(button[5], (Piece{{8, 0, 192, 8}, {8, 0, 33, 8}})) << "the 25-pixel middle column becomes 184";
  EXPECT_EQ(button[0], (Piece{{0, 0, 8, 8}, {0, 0, 8, 8}}));
}

TEST_F(SpriteLayoutTest, TilingCutsTheLastPieceAndAnEmptySourceDrawsNothing) {
  // A width of 25 takes two whole tiles of 10 and a rest of 5. The last tile's source is cut to 5
  // as well, so the image is cropped and not squeezed.
  EXPECT_EQ(ComposedAt(u"texture: t.tga, mode: tail-x, src-rect: 0|0|10|8", 25, 8),
            (std::vector<Piece>{{{0, 0, 10, 8}, {0, 0, 10, 8}},
                                {{10, 0, 20, 8}, {0, 0, 10, 8}},
                                {{20, 0, 25, 8}, {0, 0, 5, 8}}}));
  // One column and two rows, the second one cut to a height of 5.
  EXPECT_EQ(ComposedAt(u"texture: t.tga, mode: tail, src-rect: 0|0|10|10", 10, 15).size(), 2u) << "tail-x tiles rows too";
  // Needed because ComposedAt reads the latest build: if the empty source led to no build at all,
  // the pieces of the tiling above would be returned and the check would fail.
  renderer.builds.clear();
  EXPECT_TRUE(ComposedAt(u"texture: t.tga, mode: tail, src-rect: 5|0|5|10", 100, 100).empty())
      << "a source of zero width ends without pieces";
  // With borders of 16 on a 32-pixel source, the middle is 16 to 16, which is zero wide and high.
  // Tiling such a source has to end at once, so just the four corners remain.
  EXPECT_TRUE(ComposedAt(u"texture: t.tga, mode: border, border-mode: tail, border: 16, src-rect: 0|0|32|32", 64, 64)
                  .size() == 4u)
      << "a tiled centre and edges whose borders use the whole source add nothing";
}

TEST_F(SpriteLayoutTest, AHugeTilingStopsAtTheTileLimit) {
  // A one-pixel tile over 4000 by 4000 would need 16 million pieces. The limit bounds the time and
  // memory a single sprite string can cost.
  const std::vector<Piece> pieces = ComposedAt(u"texture: t.tga, mode: tail, src-rect: 0|0|1|1", 4000, 4000);
  EXPECT_EQ(pieces.size(), static_cast<size_t>(kvSpriteDesc::kMaxTiles));
}

TEST_F(SpriteLayoutTest, ClipShowsTheCentreOfALargerSource) {
  // The source is 50 wider than the target, so (100 - 50) / 2 = 25 is cut from each side and the
  // pixels 25 to 75 are shown at their own size.
  EXPECT_EQ(ComposedAt(u"texture: c.tga, mode: clip, src-rect: 0|0|100|50", 50, 50),
            (std::vector<Piece>{{{0, 0, 50, 50}, {25, 0, 75, 50}}}));
  EXPECT_EQ(ComposedAt(u"texture: c.tga, mode: stretch", 30, 20),
            (std::vector<Piece>{{{0, 0, 30, 20}, {-1, -1, -1, -1}}}))
      << "no source rectangle: the whole image";
}

TEST_F(SpriteLayoutTest, ComposesOncePerSizeAndAfterInvalidate) {
  kvSpriteDesc desc;
  desc.Parse(u"texture: b.tga, src-rect:0|0|41|24, mode: border, border: 8");
  desc.DrawSimple(&renderer, kvGUIRect{0, 0, 80, 24}, 0xFFFFFFFFu);
  // The same 80 by 24 at another place: the composition depends on the size and not the position,
  // so the texture is reused and just the drawn rectangle moves.
  desc.DrawSimple(&renderer, kvGUIRect{10, 10, 90, 34}, 0xFFFFFFFFu);
  EXPECT_EQ(renderer.builds.size(), 1u);
  ASSERT_EQ(renderer.draws.size(), 2u);
  EXPECT_EQ(renderer.draws[1].rect.left, 10);
  EXPECT_EQ(renderer.draws[1].mode, 1);
  // A new width needs a new composition, because the nine pieces are laid out for one exact size.
  desc.DrawSimple(&renderer, kvGUIRect{0, 0, 120, 24}, 0xFFFFFFFFu);
  EXPECT_EQ(renderer.builds.size(), 2u);
  EXPECT_EQ(renderer.TextureCount(), 1u) << "the old size's texture was released";
  desc.Invalidate();
  desc.DrawSimple(&renderer, kvGUIRect{0, 0, 120, 24}, 0xFFFFFFFFu);
  EXPECT_EQ(renderer.TextureCount(), 1u);
  desc.Clear();
  EXPECT_EQ(renderer.TextureCount(), 0u);
  desc.Clear();  // releases once only

  kvSpriteDesc natural;
  natural.Parse(u"texture: n.tga, src-rect: 0|0|16|12");
  kv::kvGUIRenderer::PushScale(2.0f);
  natural.DrawSimple(&renderer, kvGUIRect{0, 0, 50, 50}, 0xFFFFFFFFu);
  natural.DrawSimple(&renderer, kvGUIRect{0, 0, 70, 30}, 0xFFFFFFFFu);
  kv::kvGUIRenderer::PopScale();
  ASSERT_EQ(renderer.builds.size(), 3u) << "a mode-none sprite composes once at any size";
  // Neither the drawn rectangles nor the scale of 2 enter into it: the composed size is that of
  // the src-rect, 16 by 12.
  EXPECT_EQ(renderer.builds.back().width, 16) << "its natural size";
  EXPECT_EQ(renderer.builds.back().height, 12);
}

// The steady draw (composed at the drawn size, nothing asked of the layers) must end with whatever
// may change what it draws: a layer edited in place, a new parse, a direct layout at another size.
TEST_F(SpriteLayoutTest, ASteadyDrawStopsAtEveryChangeOfTheLayersOrTheComposition) {
  kvSpriteDesc desc;
  desc.Parse(u"texture: b.tga, src-rect:0|0|41|24, mode: border, border: 8");
  const kvGUIRect rect{0, 0, 80, 24};
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  ASSERT_EQ(renderer.draws.size(), 2u);
  EXPECT_EQ(renderer.builds.size(), 1u);

  // GetLayer hands out the layer itself, so it can change without the description being told. The
  // next draw still has to notice that the name is gone.
  desc.GetLayer(0).textureName.clear();
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  EXPECT_EQ(renderer.draws.size(), 2u) << "without a named layer nothing is drawn, composed or not";
  desc.GetLayer(0).textureName = u"b.tga";
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  EXPECT_EQ(renderer.draws.size(), 3u);

  // Lays the picture out at 40 while the last draw was at 80. A draw that compared just its own
  // last size would wrongly reuse the 40-wide composition.
  desc.Layout(&renderer, 40, 24);
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  ASSERT_EQ(renderer.draws.size(), 4u);
  EXPECT_EQ(renderer.builds.back().width, 80) << "laid out at 40 by hand, drawn at 80: composed again";

  desc.Parse(u"texture: none");
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  EXPECT_EQ(renderer.draws.size(), 4u) << "a new parse ends the steady draw of the old image";
}

TEST_F(SpriteLayoutTest, TheDescriptionsColourWinsAndNothingIsDrawnWithoutAnImage) {
  kvSpriteDesc desc;
  desc.Parse(u"texture: data/GUI/white.dds, src-rect:0|0|16|16, color:0xFF000000");
  // Red is passed in, but the description has its own colour, black, and that one reaches the
  // renderer.
  desc.DrawSimple(&renderer, kvGUIRect{0, 0, 16, 16}, 0xFFFF0000u);
  ASSERT_EQ(renderer.draws.size(), 1u);
  EXPECT_EQ(renderer.draws[0].colour, 0xFF000000u);

  kvSpriteDesc none;
  // The name none stands for no image, so even with a mode set there is nothing to compose or
  // draw.
  none.Parse(u"texture: none, mode: stretch");
  none.DrawSimple(&renderer, kvGUIRect{0, 0, 16, 16}, 0xFFFFFFFFu);
  kvSpriteDesc zero;
  zero.Parse(u"texture: a.tga, mode: stretch");
  // A rectangle of zero width is skipped before a texture is made, so the id stays at -1.
  zero.DrawSimple(&renderer, kvGUIRect{0, 0, 0, 16}, 0xFFFFFFFFu);
  EXPECT_EQ(zero.GetTexture(), -1);
  EXPECT_EQ(renderer.draws.size(), 1u);

  // From here the recorder refuses to make textures. The description must keep -1 and skip the
  // draw rather than pass on an invalid id.
  renderer.refuseTextures = true;
  kvSpriteDesc failed;
  failed.Parse(u"texture: a.tga, mode: stretch");
  failed.DrawSimple(&renderer, kvGUIRect{0, 0, 8, 8}, 0xFFFFFFFFu);
  EXPECT_EQ(failed.GetTexture(), -1) << "a failed texture draws nothing";
  EXPECT_EQ(renderer.draws.size(), 1u);
}

// A picture without a named layer (a container's) draws nothing frame after frame without
// asking its layers again, until something it depends on changes: a frame index given before it
// was laid out lays it out, a parsed image is drawn.
TEST_F(SpriteLayoutTest, APictureWithoutAnImageDrawsNothingUntilItGetsOne) {
  kvSpriteDesc desc;
  const kvGUIRect rect{0, 0, 16, 16};
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  EXPECT_FALSE(desc.IsLaidOut());
  // There is still no image, but the index must end the shortcut that skips a picture without
  // layers, so the next draw lays it out and still draws nothing.
  desc.SetFrameIndex(2);
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  EXPECT_TRUE(desc.IsLaidOut()) << "a frame index makes the next draw lay it out";
  EXPECT_TRUE(renderer.draws.empty());
  desc.Parse(u"texture: a.tga, src-rect:0|0|16|16, mode: stretch");
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  desc.DrawSimple(&renderer, rect, 0xFFFFFFFFu);
  ASSERT_EQ(renderer.draws.size(), 2u);
  EXPECT_EQ(renderer.draws[1].id, desc.GetTexture());
}

TEST_F(SpriteLayoutTest, AssignCopiesTheLayersAndPicksAFrameOfTheStrip) {
  kvSpriteDesc strip;
  strip.Parse(u"texture: strip.tga, src-rect: 0|0|20|10, mode: stretch, color: 0xFF00FF00");
  strip.DrawSimple(&renderer, kvGUIRect{0, 0, 20, 10}, 0xFFFFFFFFu);
  kvSpriteDesc frame;
  // The index is set before Assign, which shifts the source by whole frame widths: 2 * 20 = 40, so
  // the frame covers 40 to 60 of the strip.
  frame.SetFrameIndex(2);
  frame.Assign(strip);
  ASSERT_NE(frame.FindLayer(0), nullptr);
  EXPECT_EQ(frame.FindLayer(0)->source.left, 40);
  EXPECT_EQ(frame.FindLayer(0)->source.right, 60);
  EXPECT_EQ(frame.GetColour(), 0xFF00FF00u);
  EXPECT_EQ(frame.GetTexture(), 0) << "the copy composes its own texture";
  frame.DrawSimple(&renderer, kvGUIRect{0, 0, 20, 10}, 0xFFFFFFFFu);
  EXPECT_EQ(Pieces(renderer.builds.back().commands), (std::vector<Piece>{{{0, 0, 20, 10}, {40, 0, 60, 10}}}));
  // Each description releases its own texture. A shared one would be released twice here, and a
  // forgotten one would leave the count above 0.
  strip.Clear();
  frame.Clear();
  EXPECT_EQ(renderer.TextureCount(), 0u);
}

TEST(FontRefTest, ABadSpecifierFallsBackAndRecreateFollowsTheScale) {
  // This test has no fixture to reset the shared scale, so it does so itself at the start and at
  // the end.
  kv::kvGUIRenderer::ResetScale();
  test::RecordingRenderer renderer;
  {
    // The inner block ends the font references before the renderer, so their release can be
    // counted after it.
    kv::kvFontRef bad;
    // One unknown key spoils the whole specifier although the face is valid: the text is dropped
    // and the default font is used.
    bad.SetSpecifier(u"face:Arial, wobble:3");
    const int32_t id = bad.Acquire(&renderer);
    EXPECT_NE(id, -1) << "the default font";
    EXPECT_EQ(bad.GetState(), 2);
    EXPECT_TRUE(bad.GetSpecifier().empty());
    EXPECT_EQ(bad.Acquire(&renderer), id) << "made once";

    kv::kvFontRef font;
    font.SetSpecifier(u"face:Arial, size:12");
    ASSERT_NE(font.Acquire(&renderer), -1);
    const int32_t unscaled = renderer.fontDescs.back().height;
    // The scale is pushed around Recreate alone. The font was first made at scale 1, so the
    // recreated one must ask for exactly twice the height.
    kv::kvGUIRenderer::PushScale(2.0f);
    const int32_t scaledId = font.Recreate(&renderer);
    kv::kvGUIRenderer::PopScale();
    ASSERT_NE(scaledId, -1);
    EXPECT_EQ(renderer.fontDescs.back().height, 2 * unscaled);
    // Two remain: the default font held by bad and the recreated one. A third would be the
    // unscaled font left behind.
    EXPECT_EQ(renderer.FontCount(), 2u) << "the old font was released";
  }
  EXPECT_EQ(renderer.FontCount(), 0u) << "the references released their fonts";
  kv::kvGUIRenderer::ResetScale();
}

}  // namespace
