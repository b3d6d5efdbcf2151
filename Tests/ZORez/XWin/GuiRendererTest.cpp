// The toolkit's GUI renderer: fonts from specifiers, textures from recipes, the scale stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

using kv::kvGUIRect;
using kv::kvGUIRenderer;

// Drives kv::kvGUIRenderer through a recording renderer and checks how it shares fonts and
// textures under ids, rebuilds textures after a device reset and converts coordinates by the
// scale. The scale stack is static and outlives a renderer, so it is reset before and after each
// test. Recipe makes a new command list that TextureCreate consumes, so the tests do not delete
// it. Fonts and textures count their references and need one release for each create; what is left
// over shows up in the log, which Errors and Logged read.
class GuiRendererTest : public testing::Test {
 protected:
  void SetUp() override { kvGUIRenderer::ResetScale(); }
  void TearDown() override { kvGUIRenderer::ResetScale(); }

  // Error records among the captured lines.
  size_t Errors() const {
    size_t n = 0;
    // rfind with position 0 matches only at the start of the line, so this counts the records that
    // begin with the prefix; the comparison adds 1 or 0.
    for (const std::u16string& line : log.Lines()) n += line.rfind(u"ERROR: ", 0) == 0;
    return n;
  }
  bool Logged(std::u16string_view text) const {
    for (const std::u16string& line : log.Lines()) {
      if (line.find(text) != std::u16string::npos) return true;
    }
    return false;
  }
  // A recipe of one red file sprite and a text.
  kv::kvTextureCreator* Recipe(int32_t font = 1) {
    kv::kvTextureCreator* recipe = renderer.NewTextureCreator(32, 16, 3);
    recipe->AddImage(u"gui/red.tga", nullptr, nullptr, 0);
    recipe->AddText(font, u"OK", kvGUIRect{0, 0, 32, 16}, 1);
    return recipe;
  }

  // Members go in reverse order, so the log outlives the renderer and still receives what the
  // renderer's destructor writes.
  test::LogCapture log;
  test::RecordingRenderer renderer;
};

TEST_F(GuiRendererTest, SpecifiersInAnyOrderAndSynonymShareOneFontWithTheCanonicalText) {
  kvGUIRenderer::PushScale(1.0f);
  // size and height name the same value and the face is lower-cased, so both texts come to one
  // canonical specifier and the second create only adds a reference.
  const int32_t first = renderer.FontCreate(kv::kvString(u"face:Tahoma, size:12"));
  const int32_t second = renderer.FontCreate(kv::kvString(u"height:12;face:tahoma"));
  ASSERT_GT(first, 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(renderer.GetFontReferences(first), 2);
  EXPECT_EQ(renderer.FontCount(), 1u);
  EXPECT_EQ(renderer.FontGetSpecifier(first),
            u"face:tahoma,height:12,width:0,weight:400,italic:0,charset:1,quality:4");
  ASSERT_EQ(renderer.fontDescs.size(), 1u);
  EXPECT_STREQ(renderer.fontDescs[0].faceName, "tahoma");
  EXPECT_EQ(renderer.fontDescs[0].height, 12);
  EXPECT_EQ(renderer.fontDescs[0].charSet, 1);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(GuiRendererTest, SpecifierValuesAndDefaults) {
  struct Case {
    const char16_t* specifier;
    float scale;
    const char16_t* canonical;
  };
  // The canonical text holds pixels: 12 x 1.5 = 18 and width 5 x 2 = 10, while the default height
  // 16 is not scaled, as the third case shows. Numbers are read as decimal, so 0x107 stops at the
  // x and gives 0. A face from the text is lower-cased, but the default Arial keeps its capital.
  const Case cases[] = {
      {u"size:12", 1.5f, u"face:Arial,height:18,width:0,weight:400,italic:0,charset:1,quality:4"},
      {u"", 1.0f, u"face:Arial,height:16,width:0,weight:400,italic:0,charset:1,quality:4"},
      {u"width:5,weight:700;;italic:1,charset:204,quality:0x107", 2.0f,
       u"face:Arial,height:16,width:10,weight:700,italic:1,charset:204,quality:0"},
      {u"quality:263", 1.0f, u"face:Arial,height:16,width:0,weight:400,italic:0,charset:1,quality:6"},
      {u"quality:5", 1.0f, u"face:Arial,height:16,width:0,weight:400,italic:0,charset:1,quality:5"},
      // Trailing blanks of a value go, leading ones stay; a number that is none reads 0.
      {u" face: Courier New \t, height: x", 1.0f,
       u"face: courier new,height:0,width:0,weight:400,italic:0,charset:1,quality:4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.specifier).ToUtf8());
    kvGUIRenderer::ResetScale();
    kvGUIRenderer::PushScale(c.scale);
    const int32_t id = renderer.FontCreate(kv::kvString(c.specifier));
    ASSERT_GT(id, 0);
    EXPECT_EQ(renderer.FontGetSpecifier(id), c.canonical);
  }
  kvGUIRenderer::ResetScale();
  kvGUIRenderer::PushScale(1.5f);
  kv::kvString specifier(u"size:12");
  kv::kvFontDesc desc;
  ASSERT_TRUE(kvGUIRenderer::ParseFontSpecifier(specifier, desc));
  EXPECT_EQ(desc.height, 18) << "the scaled height is stored";
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(GuiRendererTest, AnUnknownKeyFailsWithOneErrorAndAFontTheRendererRefusesIsNone) {
  EXPECT_EQ(renderer.FontCreate(kv::kvString(u"face:arial, color:0xFF0000")), -1);
  EXPECT_EQ(Errors(), 1u);
  // The record shows the specifier after it was lower-cased, hence ff for FF.
  EXPECT_TRUE(Logged(u"kv::kvGUIRenderer::ParseFontSpecifier: invalid font specifier 'face:arial, color:0xff0000'"));
  EXPECT_EQ(renderer.FontCount(), 0u);
  EXPECT_EQ(renderer.FontCreate(kv::kvString(u"path:fonts/gui.ttf")), -1) << "no fonts from files";
  renderer.refuseFonts = true;
  EXPECT_EQ(renderer.FontCreate(kv::kvString(u"face:arial")), -1);
  EXPECT_EQ(renderer.FontCount(), 0u);
}

TEST_F(GuiRendererTest, AFontCreatedTwiceGoesAtTheSecondReleaseAndAThirdIsNotFound) {
  const int32_t id = renderer.FontCreate(kv::kvString(u"face:arial"));
  ASSERT_EQ(renderer.FontCreate(kv::kvString(u"face:Arial")), id);
  renderer.FontRelease(id);
  EXPECT_NE(renderer.GetFont(id), nullptr);
  renderer.FontRelease(id);
  EXPECT_EQ(renderer.GetFont(id), nullptr);
  EXPECT_EQ(Errors(), 0u);
  renderer.FontRelease(id);
  EXPECT_EQ(Errors(), 1u);
  EXPECT_TRUE(Logged(u"kv::kvGUIRenderer::FontRelease: font not found"));
  EXPECT_EQ(renderer.FontGetSpecifier(id), u"");
  EXPECT_TRUE(Logged(u"kv::kvGUIRenderer::FontGetSpecifier: font not found"));
  // Ids are not reused.
  EXPECT_EQ(renderer.FontCreate(kv::kvString(u"face:arial")), id + 1);
  renderer.FontRelease(id + 1);
}

TEST_F(GuiRendererTest, EqualCommandListsShareATextureThatIsRebuiltUnderItsIdAfterAReset) {
  const int32_t first = renderer.TextureCreate(Recipe());
  const int32_t second = renderer.TextureCreate(Recipe());
  ASSERT_GT(first, 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(renderer.GetTextureReferences(first), 2);
  // The second recipe has an equal command list, so it adds a reference instead of a build.
  ASSERT_EQ(renderer.builds.size(), 1u);
  EXPECT_EQ(renderer.builds[0].width, 32);
  EXPECT_EQ(renderer.builds[0].flags, 3);
  EXPECT_EQ(renderer.builds[0].targetId, -1);
  const int32_t other = renderer.TextureCreate(Recipe(2));
  EXPECT_EQ(other, first + 1) << "another font id is another list";

  // Losing the device drops the engine's textures but keeps the ids, the references and the
  // recipes, which is what the reset builds from.
  renderer.OnDeviceLost();
  EXPECT_EQ(renderer.LiveTextures(), 0);
  EXPECT_EQ(renderer.GetTexture(first), nullptr);
  renderer.OnDeviceReset();
  EXPECT_EQ(renderer.LiveTextures(), 2);
  ASSERT_NE(renderer.GetTexture(first), nullptr);
  // Two first builds and two rebuilds; the rebuild of the first texture is at index 2. A rebuild
  // carries target 0 and a first build -1, neither of which is an id, as ids are above 0.
  ASSERT_EQ(renderer.builds.size(), 4u);
  EXPECT_EQ(renderer.builds[2].targetId, 0);
  EXPECT_EQ(renderer.builds[2].commands, renderer.builds[0].commands);
  // Both users draw the rebuilt texture under the one id.
  renderer.DrawTexture(first, kvGUIRect{0, 0, 32, 16}, 0.0f, kvGUIRect{}, 0xFFFFFFFFu, 0);
  EXPECT_EQ(renderer.GetTextureEngineId(first), renderer.builds[2].textureSerial);

  renderer.TextureRelease(first);
  EXPECT_NE(renderer.GetTexture(first), nullptr);
  renderer.TextureRelease(first);
  EXPECT_EQ(renderer.GetTexture(first), nullptr);
  renderer.TextureRelease(first);  // unknown: nothing
  renderer.TextureRelease(other);
  EXPECT_EQ(renderer.LiveTextures(), 0);
  EXPECT_EQ(renderer.TextureCount(), 0u);
}

TEST_F(GuiRendererTest, ARedrawByTargetIdKeepsTheFirstRecipeForTheReset) {
  const int32_t id = renderer.TextureCreate(Recipe());
  // The creator for a known id has the texture's size and flags and an empty command list: only
  // the new drawing goes in.
  kv::kvTextureCreator* redraw = renderer.GetTextureCreator(id);
  ASSERT_NE(redraw, nullptr);
  EXPECT_EQ(redraw->GetTargetId(), id);
  EXPECT_EQ(redraw->GetWidth(), 32);
  EXPECT_EQ(redraw->GetFlags(), 3);
  EXPECT_TRUE(redraw->GetCommands().empty());
  redraw->AddLines({0, 0}, {5, 5}, 0xFF00FF00u, 2);
  EXPECT_EQ(renderer.TextureCreate(redraw), id);
  ASSERT_EQ(renderer.builds.size(), 2u);
  EXPECT_EQ(renderer.builds[1].textureSerial, renderer.builds[0].textureSerial) << "the same texture drawn again";
  EXPECT_EQ(renderer.builds[1].commands.size(), 1u);
  // The redraw's lines are not kept, so a reset brings back the first picture; whoever drew over
  // it has to draw again.
  renderer.OnDeviceLost();
  renderer.OnDeviceReset();
  EXPECT_EQ(renderer.builds.back().commands, renderer.builds[0].commands);

  // Unknown target ids: -1 and a log record; the recipe is still consumed (the sanitizer sees it).
  auto* stray = new kv::kvTextureCreator(4, 4, 0, id + 7);
  EXPECT_EQ(renderer.TextureCreate(stray), -1);
  EXPECT_EQ(renderer.GetTextureCreator(id + 7), nullptr);
  EXPECT_EQ(Errors(), 2u);
  EXPECT_EQ(renderer.TextureCreate(nullptr), -1);
  renderer.TextureRelease(id);
}

TEST_F(GuiRendererTest, ATextureThatCannotBeBuiltIsMinusOne) {
  // refuseLoads fails the build after a texture exists, refuseTextures fails the making itself;
  // both must end with -1 and nothing left behind. The first is switched off again so that the
  // second create fails for its own reason.
  renderer.refuseLoads = true;
  EXPECT_EQ(renderer.TextureCreate(Recipe()), -1);
  EXPECT_EQ(renderer.LiveTextures(), 0) << "the texture whose load failed is deleted";
  renderer.refuseLoads = false;
  renderer.refuseTextures = true;
  EXPECT_EQ(renderer.TextureCreate(Recipe()), -1);
  EXPECT_EQ(renderer.TextureCount(), 0u);
}

TEST_F(GuiRendererTest, PointsAndLinesMergeIntoRecordsOfSixtyFour) {
  kv::kvTextureCreator recipe(8, 8, 0);
  // A record holds 64 points, so 70 give 64 and 6, and point 69 is at index 69 - 64 = 5 of the
  // second. The colour differs from point to point without starting a new record.
  for (int32_t i = 0; i < 70; ++i) recipe.AddPoints({i, -i}, 2.0f, 0xFF000000u + static_cast<uint32_t>(i), 1);
  ASSERT_EQ(recipe.GetCommands().size(), 2u);
  EXPECT_EQ(recipe.GetCommands()[0].points.count, 64);
  EXPECT_EQ(recipe.GetCommands()[1].points.count, 6);
  EXPECT_EQ(recipe.GetCommands()[1].points.points[5].x, 69);
  // A change of size or mode starts a new record: the two points make records 2 and 3, the two
  // lines of mode 2 share record 4, and the line of mode 3 opens record 5.
  recipe.AddPoints({0, 0}, 3.0f, 0, 1);  // another size
  recipe.AddPoints({0, 0}, 3.0f, 0, 2);  // another mode
  recipe.AddLines({0, 0}, {1, 1}, 0, 2);
  recipe.AddLines({1, 1}, {2, 2}, 0, 2);
  recipe.AddLines({2, 2}, {3, 3}, 0, 3);
  ASSERT_EQ(recipe.GetCommands().size(), 6u);
  EXPECT_EQ(recipe.GetCommands()[4].kind, kv::kvDrawCommand::kLines);
  EXPECT_EQ(recipe.GetCommands()[4].lines.count, 2);
  EXPECT_EQ(recipe.GetCommands()[4].lines.segments[1].x2, 2);
  EXPECT_EQ(recipe.GetCommands()[5].mode, 3);
}

TEST_F(GuiRendererTest, NamesAndTextsAreCutToWhatACommandHolds) {
  kv::kvTextureCreator recipe(8, 8, 0);
  // Both are longer than their records hold; 254 and 1023 characters remain and the rest is
  // dropped without failing.
  const std::u16string name(300, u'n');
  const std::u16string text(2000, u't');
  const kvGUIRect dest{1, 2, 3, 4};
  recipe.AddImage(name.c_str(), &dest, nullptr, 0);
  recipe.AddText(1, text.c_str(), dest, 0);
  recipe.AddTexture(5, nullptr, &dest, 3);
  const kv::kvDrawCommandList& commands = recipe.GetCommands();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(std::u16string(commands[0].sprite.fileName), std::u16string(254, u'n'));
  EXPECT_EQ(commands[0].sprite.destination.right, 3);
  EXPECT_EQ(commands[0].sprite.source.left, -1) << "a missing rectangle is four -1";
  EXPECT_EQ(commands[0].sprite.source.bottom, -1);
  EXPECT_EQ(std::u16string(commands[1].text.text), std::u16string(1023, u't'));
  EXPECT_EQ(commands[2].texture.textureId, 5);
  EXPECT_EQ(commands[2].texture.destination.top, -1);
  EXPECT_EQ(commands[2].texture.source.bottom, 4);
  // Records of equal content compare equal.
  kv::kvTextureCreator a(8, 8, 0);
  kv::kvTextureCreator b(8, 8, 0);
  a.AddImage(u"x", nullptr, nullptr, 0);
  b.AddImage(u"x", nullptr, nullptr, 0);
  EXPECT_EQ(a.GetCommands(), b.GetCommands());
  b.SetCommands(commands);
  EXPECT_NE(a.GetCommands(), b.GetCommands());
}

TEST_F(GuiRendererTest, TheScaleStackAndItsRounding) {
  // -1 at the bottom stands for no scale set; PopScale returns the top but leaves the bottom in
  // place.
  EXPECT_FLOAT_EQ(kvGUIRenderer::GetScale(), -1.0f);
  EXPECT_FLOAT_EQ(kvGUIRenderer::PopScale(), -1.0f);
  EXPECT_FLOAT_EQ(kvGUIRenderer::PopScale(), -1.0f) << "the bottom stays";
  // Pushes beyond the fifteenth change nothing, so 16 to 20 are lost and the top stays 15.
  for (int i = 0; i < 20; ++i) kvGUIRenderer::PushScale(static_cast<float>(i + 1));
  EXPECT_FLOAT_EQ(kvGUIRenderer::GetScale(), 15.0f) << "fifteen above the bottom";
  kvGUIRenderer::ResetScale();

  struct Case {
    float scale;
    kvGUIRect scaled;
    kvGUIRect unscaled;
  };
  const kvGUIRect rect{3, 5, 13, 10};
  // A rectangle converts its corner and its size apart, each rounded to nearest. At 1.5 the top 5
  // is 7.5, so 8, and the height 5 is also 7.5, so 8: the bottom is 16, where 10 x 1.5 alone would
  // be 15. Equal sizes thus stay equal wherever they are.
  const Case cases[] = {
      {1.0f, {3, 5, 13, 10}, {3, 5, 13, 10}},
      {1.5f, {5, 8, 20, 16}, {2, 3, 9, 6}},
      {0.75f, {2, 4, 10, 8}, {4, 7, 17, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    kvGUIRenderer::PushScale(c.scale);
    const kvGUIRect s = kvGUIRenderer::ScaleRect(rect);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}),
              (std::vector<int32_t>{c.scaled.left, c.scaled.top, c.scaled.right, c.scaled.bottom}));
    const kvGUIRect u = kvGUIRenderer::UnscaleRect(rect);
    EXPECT_EQ((std::vector<int32_t>{u.left, u.top, u.right, u.bottom}),
              (std::vector<int32_t>{c.unscaled.left, c.unscaled.top, c.unscaled.right, c.unscaled.bottom}));
    EXPECT_FLOAT_EQ(kvGUIRenderer::ScaleRectF(kv::kvGUIRectF{1, 2, 3, 4}).bottom, 4.0f * c.scale);
    EXPECT_FLOAT_EQ(kvGUIRenderer::UnscaleValueF(3.0f), 3.0f / c.scale);
    EXPECT_FLOAT_EQ(kvGUIRenderer::PopScale(), c.scale);
  }
  // A reversed rectangle keeps its size the right way round.
  kvGUIRenderer::PushScale(2.0f);
  // The corner 10 becomes 20 and the size |4 - 10| = 6 becomes 12.
  const kvGUIRect reversed = kvGUIRenderer::ScaleRect(kvGUIRect{10, 10, 4, 4});
  EXPECT_EQ(reversed.right, 20 + 12);
  EXPECT_EQ(kvGUIRenderer::ScaleValue(7), 14);
  EXPECT_EQ(kvGUIRenderer::UnscaleValue(7), 4);
  kvGUIRenderer::ResetScale();
  EXPECT_EQ(kvGUIRenderer::UnscaleValue(7), 7) << "no scale set: pixels";
}

// Unscaled, every value still converts as v + 0.5 truncated towards zero in floats: a negative
// one moves up by one, one beyond a float's exact integers takes the float's rounding.
TEST_F(GuiRendererTest, UnscaledConversionsMatchTheFloatFormEvenAtTheExtremes) {
  // -1 gives -0.5, which truncates to 0. 20000001 has no float of its own: it becomes 20000000 and
  // stays there.
  const auto reference = [](int32_t v) {
    const float r = static_cast<float>(v) + 0.5f;
    // 2147483520 is the largest float below 2^31. Converting a float beyond the int32 range is
    // undefined, so the reference clamps first.
    if (r >= 2147483520.0f) return INT32_MAX;
    if (r <= -2147483520.0f) return INT32_MIN;
    return static_cast<int32_t>(r);
  };
  kvGUIRenderer::ResetScale();
  // -1 pushes nothing and leaves the bottom of the stack on top; 1 is a pushed scale. Both must
  // convert alike.
  for (float scale : {-1.0f, 1.0f}) {
    SCOPED_TRACE(scale);
    if (scale > 0.0f) kvGUIRenderer::PushScale(scale);
    for (int32_t v : {0, 1, -1, -3, 4194303, -4194303, 4194304, -4194304, 20000001, -20000001, INT32_MAX, INT32_MIN}) {
      SCOPED_TRACE(v);
      EXPECT_EQ(kvGUIRenderer::ScaleValue(v), reference(v));
      EXPECT_EQ(kvGUIRenderer::UnscaleValue(v), reference(v));
    }
    // Also both sides of the screen-sized values (0 to 2^21 - 1) converted without wide sums.
    for (const kvGUIRect& r : {kvGUIRect{-3, -1, 5, 7}, kvGUIRect{10, 10, 4, 4}, kvGUIRect{0, 0, 20000001, 3},
                               kvGUIRect{-4194304, 2, 0, 9}, kvGUIRect{0, 0, 2097151, 2097151},
                               kvGUIRect{2097151, 5, 0, 0}, kvGUIRect{2097152, 0, 0, 2097152},
                               kvGUIRect{4194303, 4194303, 0, 0}, kvGUIRect{0, -1, 2097151, 2097150}}) {
      const kvGUIRect s = kvGUIRenderer::ScaleRect(r);
      // The size is converted apart from the corner here too. For -3, -1, 5, 7 the left goes to -2
      // and the width 8 stays 8, so the right is 6 and not 5.
      const int32_t width = reference(std::abs(r.right - r.left));
      const int32_t height = reference(std::abs(r.bottom - r.top));
      const std::vector<int32_t> expected{reference(r.left), reference(r.top), reference(r.left) + width,
                                          reference(r.top) + height};
      EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}), expected);
      const kvGUIRect u = kvGUIRenderer::UnscaleRect(r);
      EXPECT_EQ((std::vector<int32_t>{u.left, u.top, u.right, u.bottom}), expected);
    }
  }
  kvGUIRenderer::ResetScale();
}

// The conversions test for the unit scale inline: what they use must follow every change of the
// stack's top, not only the first push.
TEST_F(GuiRendererTest, ConversionsFollowTheTopOfTheScaleStack) {
  const kvGUIRect r{10, 20, 30, 60};
  const auto scaledRight = [&r]() { return kvGUIRenderer::ScaleRect(r).right; };
  EXPECT_EQ(scaledRight(), 30);
  kvGUIRenderer::PushScale(2.0f);
  EXPECT_EQ(scaledRight(), 60);
  EXPECT_EQ(kvGUIRenderer::UnscaleValue(40), 20);
  // The top alone counts: 1 above 2 gives 1, not the product.
  kvGUIRenderer::PushScale(1.0f);
  EXPECT_EQ(scaledRight(), 30);
  kvGUIRenderer::PushScale(0.0f);  // no positive scale: the unit
  EXPECT_EQ(scaledRight(), 30);
  kvGUIRenderer::PopScale();
  kvGUIRenderer::PopScale();
  EXPECT_EQ(scaledRight(), 60) << "back to 2 after two pops";
  EXPECT_EQ(kvGUIRenderer::ScaleValue(7), 14);
  kvGUIRenderer::PushScale(3.0f);
  kvGUIRenderer::ResetScale();
  EXPECT_EQ(scaledRight(), 30) << "reset to the bottom";
  EXPECT_EQ(kvGUIRenderer::UnscaleRect(r).bottom, 60);
  kvGUIRenderer::PushScale(0.5f);
  // The top 20 / 0.5 = 40 plus the height 40 / 0.5 = 80.
  EXPECT_EQ(kvGUIRenderer::UnscaleRect(r).bottom, 120);
  EXPECT_FLOAT_EQ(kvGUIRenderer::PopScale(), 0.5f);
  EXPECT_EQ(kvGUIRenderer::UnscaleRect(r).bottom, 60);
}

TEST_F(GuiRendererTest, TheRecordingRendererMeasuresByFixedMetrics) {
  const int32_t font = renderer.FontCreate(kv::kvString(u"face:fixed,height:20"));
  kvGUIRect rect{5, 6, 0, 0};
  // A line is 20 high and a character half of that, 10, wide. The longest line sets the width, 6
  // characters, and the two lines set the height.
  renderer.MeasureText(font, u"abc\nabcdef", rect);
  EXPECT_EQ(rect.right, 5 + 6 * 10);
  EXPECT_EQ(rect.bottom, 6 + 2 * 20);
  kv::kvGUIRectF f{1.7f, 2.2f, 0, 0};
  renderer.MeasureTextF(font, u"ab", f);
  EXPECT_FLOAT_EQ(f.left, 1.0f) << "truncated to whole pixels";
  EXPECT_FLOAT_EQ(f.right, 21.0f);
  renderer.FontRelease(font);
}

TEST_F(GuiRendererTest, ARendererGoingWithTexturesAndFontsLeftSaysSo) {
  {
    // The inner scope ends this renderer before the checks, while the log is still capturing.
    // Neither the font nor the texture is released, so its destructor writes both messages.
    test::RecordingRenderer leaky;
    leaky.FontCreate(kv::kvString(u"face:arial"));
    leaky.TextureCreate(leaky.NewTextureCreator(4, 4, 0));
  }
  EXPECT_TRUE(Logged(u"~kvGUIRenderer(): not all textures released"));
  EXPECT_TRUE(Logged(u"~kvGUIRenderer(): not all fonts released"));
  EXPECT_EQ(Errors(), 0u) << "messages, not errors";
}

}  // namespace
