// The GUI renderer's drawing over the engine: fonts, texts, sprites, constructed textures and
// video windows.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "tests/Support/LogCapture.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/engine/Facade/FacadeReset.h"

namespace {

// The interface draws into the running engine's headless renderer, which keeps what it was given.
class GuiRendererDrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    corvidEngCreateMain();
    // Must succeed before Renderer() is used, since that function dereferences the engine's
    // renderer without a check.
    ASSERT_TRUE(corvidEngInit(crvEngineInitParams()));
  }
  void TearDown() override { test::ResetEngineFacade(); }

  // The cast is unchecked: it relies on the engine having been started with the headless renderer,
  // and it is valid only between SetUp and TearDown.
  static crv::HeadlessRenderer& Renderer() { return *static_cast<crv::HeadlessRenderer*>(crvMain::pRenderer); }

  // A font of its own specifier (fonts with equal specifiers are one font).
  int32_t AddFont(int32_t engineId) {
    // Sets the id that the engine will answer, so it must come before FontCreate. The id also goes
    // into the weight to keep the specifiers apart: 9 gives weight:409. Calling this twice with
    // one id would name the same font twice.
    Renderer().setFontIdResult(engineId);
    return m_renderer.FontCreate(kv::kvString::Format(u"face:Arial,height:14,weight:%d", 400 + engineId));
  }
  // The three numbers can be found again in the engine's record of the texture as width 64, height
  // 32 and keepFlag 5.
  kv::kvTextureCreator* Recipe() { return m_renderer.NewTextureCreator(64, 32, 5); }

  // googletest constructs the fixture's members before SetUp and destroys them after TearDown. The
  // GUI renderer is thus made before the engine is created and outlives its reset, unless a test
  // empties this optional earlier.
  std::optional<crv::GUI_Renderer> m_gui{std::in_place};
  // Bound to the object inside m_gui, so it must be declared after it and must not be used once
  // m_gui has been reset.
  crv::GUI_Renderer& m_renderer = *m_gui;
};

TEST_F(GuiRendererDrawingTest, AFontWhoseEngineIdIsNegativeIsNoFont) {
  Renderer().setFontIdResult(-1);
  kv::kvFontDesc desc;
  // Every byte is set, so no character of the array is zero, and the name has to be read by the
  // array's length and not up to a null.
  std::memset(desc.faceName, 'A', sizeof desc.faceName);  // no terminating null
  // A refused font is reported in two ways: nullptr where an object is returned, -1 where an id
  // is.
  EXPECT_EQ(m_renderer.CreateFontObject(desc), nullptr);
  EXPECT_EQ(m_renderer.FontCreate(kv::kvString(u"face:arial")), -1);
  EXPECT_EQ(m_renderer.CreateFontFromFile(kv::kvString(u"fonts/a.ttf")), nullptr);
  // The same renderer makes a font as soon as the engine answers with a valid id, so the refusals
  // before leave nothing behind that blocks it.
  const int32_t font = AddFont(9);
  ASSERT_NE(m_renderer.GetFont(font), nullptr);
  EXPECT_EQ(m_renderer.GetFont(font)->EngineId(), 9);
  m_renderer.FontRelease(font);
}

TEST_F(GuiRendererDrawingTest, TextsGoToTheEngineWithTheFontsEngineId) {
  const int32_t font = AddFont(9);
  // The specifier says "Arial"; the face name reaches the engine in lower case.
  EXPECT_EQ(Renderer().lastFontFace(), u"arial");
  EXPECT_EQ(Renderer().lastFont().lfHeight, 14);
  m_renderer.DrawTextAt(font, u"Hi", 10, 20, 0xFF00FF00u);
  m_renderer.DrawText(font, u"Hi", kv::kvGUIRect{1, 2, 3, 4}, 7, 1);
  // font + 1 was not created. The call must be dropped without disturbing the two valid ones,
  // which is why the queue is expected to hold two texts.
  m_renderer.DrawTextAt(font + 1, u"unknown font", 0, 0, 0);
  kv::kvGUIRect rect{5, 6, 0, 0};
  m_renderer.MeasureText(font, u"abc", rect);
  // The measured size is added to the rectangle's own corner: three characters come out 24 wide
  // and 16 high, so right is 29 and bottom is 22. For an unknown font the rectangle stays as it
  // was.
  EXPECT_EQ(rect.right, 5 + 24);
  EXPECT_EQ(rect.bottom, 6 + 16);
  kv::kvGUIRect untouched{5, 6, 0, 0};
  m_renderer.MeasureText(font + 1, u"abc", untouched);
  EXPECT_EQ(untouched.right, 0);
  const auto& texts = Renderer().queuedTexts();
  ASSERT_EQ(texts.size(), 2u) << "the unknown font draws nothing";
  EXPECT_EQ(texts[0].text, u"Hi");
  EXPECT_EQ(texts[0].fontId, 9);
  // DrawTextAt takes only a point, yet the engine wants a rectangle; the point 10, 20 arrives as
  // one that is 20 wide and 20 high.
  EXPECT_EQ(texts[0].rect, (crv::crvRect{10, 20, 30, 40}));
  EXPECT_EQ(texts[0].colour, 0xFF00FF00u);
  EXPECT_EQ(texts[1].fontId, 9);
  EXPECT_EQ(texts[1].rect, (crv::crvRect{1, 2, 3, 4}));
  EXPECT_EQ(texts[1].colour, 7u);
  EXPECT_EQ(texts[1].flags, 1u);
  m_renderer.FontRelease(font);
}

TEST_F(GuiRendererDrawingTest, SpritesOfUnknownTexturesDrawNothingAndBlendModesAreMapped) {
  // The engine's id is chosen here so that it can be told apart from the id TextureCreate returns.
  // Draw calls take the latter, and the queued sprites must show the former.
  Renderer().setNextTextureId(40);
  const int32_t texture = m_renderer.TextureCreate(Recipe());
  ASSERT_GT(texture, 0);
  EXPECT_EQ(m_renderer.GetTextureEngineId(texture), 40);
  EXPECT_EQ(m_renderer.GetTextureEngineId(texture + 1), -1);
  const kv::kvGUIRect r{0, 0, 8, 8};
  m_renderer.DrawTexture(texture + 1, r, 0.0f, r, 0, 0);
  // Blend modes go through a table: 0 to 3 become 2, 3, 4 and 7. Mode 3 therefore arrives as 7,
  // while the 9 in the next call lies outside the table and arrives as 0.
  m_renderer.DrawTexture(texture, r, 0.5f, r, 1, 3);
  m_renderer.DrawTextureF(texture, kv::kvGUIRectF{0.4f, 0.6f, 7.5f, 8.2f}, 0.0f, r, 1, 9);
  const float position[3] = {1.0f, 2.0f, 3.0f};
  m_renderer.DrawTexture3D(texture, nullptr, 1.0f, 1.0f, 0.0f, 1, 0);
  m_renderer.DrawTexture3D(texture, position, 4.0f, 5.0f, 0.0f, 1, 1);
  const auto& sprites = Renderer().queuedSprites();
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].textureId, 40);
  EXPECT_FLOAT_EQ(sprites[0].angle, 0.5f);
  EXPECT_EQ(sprites[0].destination, (crv::crvRect{0, 0, 8, 8}));
  EXPECT_EQ(sprites[0].colour, 1u);
  EXPECT_EQ(sprites[0].blendType, 7);
  EXPECT_EQ(sprites[1].blendType, 0) << "a blend mode outside the table";
  // 0.4 goes to 0, 0.6 to 1, and both 7.5 and 8.2 to 8. Cutting off the fraction would give 0, 0,
  // 7, 8 instead.
  EXPECT_EQ(sprites[1].destination, (crv::crvRect{0, 1, 8, 8})) << "float corners to the nearest pixel";
  const auto& sprites3D = Renderer().queuedSprites3D();
  ASSERT_EQ(sprites3D.size(), 1u) << "a 3D sprite without a position draws nothing";
  EXPECT_EQ(sprites3D[0].textureId, 40);
  EXPECT_EQ(sprites3D[0].position, (crvVec3{1.0f, 2.0f, 3.0f}));
  // The width 4 and height 5 of the call become a rectangle at the origin; the place in the scene
  // is carried by the position alone.
  EXPECT_EQ(sprites3D[0].destination, (crv::crvRect{0, 0, 4, 5}));
  EXPECT_EQ(sprites3D[0].blendType, 3);
  m_renderer.TextureRelease(texture);
}

// A cell of a texture drawn with the scene: the destination is a screen rectangle and the source
// a cell of the texture, both handed to the engine as they are.
TEST_F(GuiRendererDrawingTest, ACellOf3DSpriteKeepsItsScreenRectangleAndSourceCell) {
  Renderer().setNextTextureId(41);
  const int32_t texture = m_renderer.TextureCreate(Recipe());
  ASSERT_GT(texture, 0);
  const float position[3] = {10.0f, 3.0f, 20.0f};
  // The first two calls must be dropped, one for its null position and one for its unknown
  // texture, so the single queued sprite can only be the third.
  m_renderer.DrawTexture3DCell(texture, nullptr, kv::kvGUIRect{0, 0, 4, 4}, kv::kvGUIRect{0, 0, 4, 4}, 1, 0);
  m_renderer.DrawTexture3DCell(texture + 1, position, kv::kvGUIRect{0, 0, 4, 4}, kv::kvGUIRect{0, 0, 4, 4}, 1, 0);
  m_renderer.DrawTexture3DCell(texture, position, kv::kvGUIRect{404, 290, 417, 297}, kv::kvGUIRect{40, 23, 53, 30},
                               0xff30a030u, 0);
  const auto& sprites3D = Renderer().queuedSprites3D();
  ASSERT_EQ(sprites3D.size(), 1u) << "no position or an unknown texture draws nothing";
  EXPECT_EQ(sprites3D[0].textureId, 41);
  EXPECT_EQ(sprites3D[0].position, (crvVec3{10.0f, 3.0f, 20.0f}));
  EXPECT_EQ(sprites3D[0].destination, (crv::crvRect{404, 290, 417, 297}));
  EXPECT_EQ(sprites3D[0].colour, 0xff30a030u);
  // The source cell is read from the draw queue, whose entries are variants, so the sprite type
  // has to be checked before use. The cell stays in the numbers given and is not scaled to 0..1.
  // It is 13 by 7, the same size as the destination (417 - 404 and 297 - 290).
  const auto& queued = Renderer().drawQueue();
  ASSERT_EQ(queued.size(), 1u);
  const auto* sprite = std::get_if<crv::r_SpriteData>(&queued[0]);
  ASSERT_NE(sprite, nullptr);
  EXPECT_FLOAT_EQ(sprite->sourceRect.left, 40.0f);
  EXPECT_FLOAT_EQ(sprite->sourceRect.top, 23.0f);
  EXPECT_FLOAT_EQ(sprite->sourceRect.right, 53.0f);
  EXPECT_FLOAT_EQ(sprite->sourceRect.bottom, 30.0f);
  m_renderer.TextureRelease(texture);
}

TEST_F(GuiRendererDrawingTest, TexturesAreBuiltRedrawnWithTheirEngineIdAndRemoved) {
  Renderer().setNextTextureId(7);
  const int32_t texture = m_renderer.TextureCreate(Recipe());
  // -1 asks the engine for a new texture; an existing id, as in the redraw below, asks it to draw
  // that one again.
  EXPECT_EQ(Renderer().lastTexture().textureId, -1);
  EXPECT_EQ(Renderer().lastTexture().width, 64);
  EXPECT_EQ(Renderer().lastTexture().height, 32);
  EXPECT_EQ(Renderer().lastTexture().layerCount, 0);
  EXPECT_EQ(Renderer().lastTexture().keepFlag, 5);
  kv::kvTextureCreator* redraw = m_renderer.GetTextureCreator(texture);
  redraw->AddLines({0, 0}, {4, 4}, 0xFFFFFFFFu, 0);
  // Handing a texture's own creator back redraws that texture. The id the interface holds stays
  // the same, although the engine is called again with the added line as its one layer.
  EXPECT_EQ(m_renderer.TextureCreate(redraw), texture);
  EXPECT_EQ(Renderer().lastTexture().textureId, 7) << "the engine texture drawn again";
  EXPECT_EQ(Renderer().lastTexture().layerCount, 1);
  // Must exist before m_gui is emptied, since the message it looks for is written by the
  // renderer's destructor.
  test::LogCapture log;
  // Destroys the renderer while the engine still runs, so the removal of the unreleased texture
  // can be observed. From here on m_renderer refers to a destroyed object.
  m_gui.reset();
  // The engine was given 7 for the redraw but answered with 8. The renderer must keep the latest
  // answer, or it would remove the wrong texture.
  EXPECT_EQ(Renderer().removedTextures(), std::vector<int32_t>{8}) << "the id the engine answered the redraw with";
  EXPECT_NE(log.Text().find(u"~kvGUIRenderer(): not all textures released"), std::u16string::npos);
}

// Engine texture ids start at 0: the first texture is a texture like any other.
TEST_F(GuiRendererDrawingTest, TheFirstEngineTextureIdZeroLoadsDrawsAndIsRemoved) {
  // Zero is a valid engine id and only a negative one means "none", so a test such as "id > 0" on
  // the engine's side would lose this texture. The ids that TextureCreate returns are separate and
  // start above zero.
  Renderer().setNextTextureId(0);
  const int32_t texture = m_renderer.TextureCreate(Recipe());
  ASSERT_GT(texture, 0);
  EXPECT_EQ(m_renderer.GetTextureEngineId(texture), 0);
  const kv::kvGUIRect r{0, 0, 8, 8};
  m_renderer.DrawTexture(texture, r, 0.0f, r, 1, 0);
  ASSERT_EQ(Renderer().queuedSprites().size(), 1u);
  EXPECT_EQ(Renderer().queuedSprites()[0].textureId, 0);
  m_renderer.TextureRelease(texture);
  EXPECT_EQ(Renderer().removedTextures(), std::vector<int32_t>{0});
}

TEST_F(GuiRendererDrawingTest, ATextureTheEngineRefusesIsNotLoadedAndNeverRemoved) {
  Renderer().setNextTextureId(-1);
  {
    // The inner scope runs the destructor before the list of removals is checked. A refused
    // texture has no engine id, so its destructor must not ask the engine to remove anything.
    crv::GUITexture refused(64, 32);
    EXPECT_FALSE(refused.Load(-1, {}, 0));
    EXPECT_EQ(refused.EngineId(), -1);
  }
  EXPECT_EQ(m_renderer.TextureCreate(Recipe()), -1);
  Renderer().setNextTextureId(3);
  {
    crv::GUITexture made(64, 32);
    EXPECT_TRUE(made.Load(-1, {}, 0));
  }
  // A removal from the refused texture or the failed TextureCreate would show up here as an extra
  // entry.
  EXPECT_EQ(Renderer().removedTextures(), std::vector<int32_t>{3}) << "only the texture the engine made";
}

TEST_F(GuiRendererDrawingTest, EngineEventsTwoAndOneDropAndRebuildTheTexturesUnderTheirIds) {
  Renderer().setNextTextureId(4);
  const int32_t texture = m_renderer.TextureCreate(Recipe());
  // Sent through the engine and not called on m_renderer, so this also covers the renderer's
  // registration for engine events. Between loss and reset the texture keeps the id its users
  // hold, but its engine id is -1.
  corvidEngInvokeEvent(crv::EngineEvent::kDeviceLost, 0, nullptr);
  EXPECT_EQ(Renderer().removedTextures(), std::vector<int32_t>{4});
  EXPECT_EQ(m_renderer.GetTextureEngineId(texture), -1);
  // Set before the reset event, because the textures are rebuilt while that event is being
  // handled.
  Renderer().setNextTextureId(11);
  corvidEngInvokeEvent(crv::EngineEvent::kDeviceReset, 0, nullptr);
  EXPECT_EQ(m_renderer.GetTextureEngineId(texture), 11);
  EXPECT_EQ(Renderer().lastTexture().textureId, -1) << "a new engine texture";
  EXPECT_TRUE(crv::GUI_Renderer::IsRefreshPending());
  m_renderer.TextureRelease(texture);
}

TEST_F(GuiRendererDrawingTest, CommandsBecomeEngineRecordsWithTheirLimits) {
  const int32_t font = AddFont(9);
  Renderer().setNextTextureId(2);
  // Made before the outer recipe, since a texture layer refers to an existing texture. It has
  // engine id 2, and the outer texture gets 3 from the later call.
  const int32_t inner = m_renderer.TextureCreate(Recipe());
  kv::kvTextureCreator* recipe = Recipe();
  const std::u16string name(300, u'x');
  const kv::kvGUIRect source{1, 2, 3, 4};
  const kv::kvGUIRect destination{5, 6, 7, 8};
  recipe->AddImage(name.c_str(), &destination, &source, 1);
  recipe->AddImage(u"gui\\frame.dds", nullptr, nullptr, 0);
  // The 70 calls share size and blend mode and are gathered into layers of at most 64 points: one
  // with 64 and one with 6. With two images, the lines, the text and the texture this makes the
  // seven layers expected below.
  for (int32_t i = 0; i < 70; ++i) recipe->AddPoints({i, -i}, 1.5f, static_cast<uint32_t>(i), 2);
  recipe->AddLines({1, 2}, {3, 4}, 0xFF0000FFu, 3);
  const std::u16string text(600, u't');
  recipe->AddText(font, text.c_str(), kv::kvGUIRect{1, 2, 30, 40}, 0);
  recipe->AddTexture(inner, &destination, nullptr, 0);
  Renderer().setNextTextureId(3);
  ASSERT_GT(m_renderer.TextureCreate(recipe), 0);

  const crv::r_ConstructedTexture* built = Renderer().constructedTexture(3);
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->layers.size(), 7u);
  EXPECT_EQ(built->width, 64);
  const int32_t kinds[7] = {0, 0, 2, 2, 3, 1, 4};
  const int32_t blocks[7] = {3, 2, 4, 4, 7, 2, 2};  // the toolkit's blend modes as state blocks
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(built->layers[i].kind, kinds[i]);
    EXPECT_EQ(built->layers[i].stateBlock, blocks[i]);
  }
  const crv::TextureLayer& image = built->layers[0];
  EXPECT_EQ(std::u16string(image.text), std::u16string(254, u'x')) << "cut by the recipe";
  EXPECT_EQ(image.elementCount, 1);
  // Words 0 to 3 of an element hold the source rectangle, 4 to 7 the destination and 8 the colour.
  // Word 3 is thus the source's bottom, 4, and word 7 the destination's bottom, 8.
  EXPECT_EQ(image.elements[0][3], 4) << "the source rectangle";
  EXPECT_EQ(image.elements[0][7], 8) << "the destination rectangle";
  EXPECT_EQ(static_cast<uint32_t>(image.elements[0][8]), 0xFFFFFFFFu);
  const crv::TextureLayer& whole = built->layers[1];
  EXPECT_EQ(std::u16string(whole.text), u"gui\\frame.dds");
  EXPECT_EQ(whole.elements[0][2], -1) << "source: the whole image";
  EXPECT_EQ(whole.elements[0][4], 0) << "no destination: the corner";
  EXPECT_EQ(whole.elements[0][6], -1) << "at the source's size";
  const crv::TextureLayer& points = built->layers[2];
  EXPECT_EQ(points.elementCount, 64);
  // Element 63 is the last one in the first layer. For points, words 0 and 1 hold x and y, so the
  // point {63, -63} has -63 in word 1 and its colour 63 in word 8.
  EXPECT_EQ(points.elements[63][1], -63);
  EXPECT_EQ(points.elements[63][8], 63);
  EXPECT_EQ(points.value, 1500) << "the point size in thousandths";
  EXPECT_EQ(built->layers[3].elementCount, 6);
  const crv::TextureLayer& lines = built->layers[4];
  // A line puts its start into words 0 and 1 and its end into words 2 and 3; the end {3, 4} gives
  // 3 here.
  EXPECT_EQ(lines.elements[0][2], 3);
  EXPECT_EQ(static_cast<uint32_t>(lines.elements[0][8]), 0xFF0000FFu);
  const crv::TextureLayer& words = built->layers[5];
  EXPECT_EQ(words.value, 9) << "the engine's font id, not the toolkit's";
  // Texts are cut to a different length from image names: 600 characters become 255, while the 300
  // of the name above become 254.
  EXPECT_EQ(std::u16string(words.text).size(), 255u) << "what an engine record holds";
  EXPECT_EQ(words.elements[0][crv::TextureLayer::kDestinationWord + 3], 40);
  EXPECT_EQ(static_cast<uint32_t>(words.elements[0][crv::TextureLayer::kColourWord]), 0xFFFFFFFFu);
  const crv::TextureLayer& sprite = built->layers[6];
  EXPECT_EQ(sprite.value, 2) << "the engine's id of the inner texture";
  EXPECT_EQ(sprite.elements[0][0], -1) << "no source: the whole texture";
  EXPECT_EQ(sprite.elements[0][crv::TextureLayer::kDestinationWord], 5);
  m_renderer.TextureRelease(inner);
  m_renderer.FontRelease(font);
}

TEST_F(GuiRendererDrawingTest, ALostDeviceMakesEveryVideoWindowFreeItsTexture) {
  struct Video : crv::VideoTextureOwner {
    void ReleaseTexture() override { ++released; }
    int released = 0;
  };
  Video first;
  Video second;
  m_renderer.RegisterVideoWindow(&first);
  m_renderer.RegisterVideoWindow(&second);
  // A null must be ignored at registration or skipped later, since OnDeviceLost calls
  // ReleaseTexture on the windows it holds.
  m_renderer.RegisterVideoWindow(nullptr);
  m_renderer.OnDeviceLost();
  m_renderer.UnregisterVideoWindow(&second);
  m_renderer.OnDeviceLost();
  // Releasing a texture does not end the registration: the first window is called on both losses,
  // the second only on the one before it was unregistered.
  EXPECT_EQ(first.released, 2);
  EXPECT_EQ(second.released, 1);
}

}  // namespace

// A capture keeps every draw call as it came, known texture and font or not, and its replay hands
// the same calls to the renderer again: the engine queues the same sprites and texts a second
// time, with the engine id a texture has by then.
TEST_F(GuiRendererDrawingTest, ACaptureKeepsEveryDrawAndItsReplayQueuesTheSameDrawsAgain) {
  Renderer().setNextTextureId(40);
  const int32_t texture = m_renderer.TextureCreate(Recipe());
  const int32_t font = AddFont(9);
  ASSERT_GT(texture, 0);
  const kv::kvGUIRect r{1, 2, 9, 10};
  const kv::kvGUIRect cell{0, 4, 8, 12};
  const float position[3] = {1.0f, 2.0f, 3.0f};
  crv::GUIDrawList list;
  // Capturing does not replace drawing: the calls below are recorded and also queued in the engine
  // as usual.
  m_renderer.SetCapture(&list);
  EXPECT_EQ(m_renderer.GetCapture(), &list);
  m_renderer.DrawTexture(texture, r, 0.5f, cell, 0xFF102030u, 3);
  m_renderer.DrawTexture(texture + 1, r, 0.0f, cell, 1, 0);  // unknown: nothing queued, either time
  m_renderer.DrawTextureF(texture, kv::kvGUIRectF{0.4f, 0.6f, 7.5f, 8.2f}, 0.0f, cell, 2, 1);
  m_renderer.DrawText(font, u"Hi", r, 7, 1);
  m_renderer.DrawText(font, nullptr, r, 7, 1);  // a null text draws nothing, either time
  m_renderer.DrawTextAt(font, u"there", 10, 20, 8);
  m_renderer.DrawTexture3D(texture, position, 4.0f, 5.0f, 0.0f, 3, 1);
  m_renderer.DrawTexture3D(texture, nullptr, 4.0f, 5.0f, 0.0f, 3, 1);
  m_renderer.DrawTexture3DCell(texture, position, r, cell, 4, 2);
  m_renderer.SetCapture(nullptr);
  m_renderer.DrawTexture(texture, r, 0.0f, cell, 5, 0);  // after the capture
  // Nine calls were made while the capture was set. Three of them queue nothing (the unknown
  // texture, the null text and the null position) but are kept all the same, so the list counts
  // calls and not results.
  EXPECT_EQ(list.Size(), 9u);

  // Copies, because the replay adds to the engine's queues and the draws from before it are needed
  // for the comparison.
  const auto sprites = Renderer().queuedSprites();
  const auto texts = Renderer().queuedTexts();
  const auto sprites3D = Renderer().queuedSprites3D();
  // Two captured sprites and the one drawn after the capture ended.
  ASSERT_EQ(sprites.size(), 3u);
  ASSERT_EQ(texts.size(), 2u);
  ASSERT_EQ(sprites3D.size(), 2u);
  list.Replay(m_renderer);
  const auto again = Renderer().queuedSprites();
  const auto againTexts = Renderer().queuedTexts();
  const auto again3D = Renderer().queuedSprites3D();
  ASSERT_EQ(again.size(), 5u) << "the two captured sprites once more";
  for (size_t i = 0; i < 2; ++i) {
    const auto& a = sprites[i];
    // The replayed sprites start at index 3, because index 2 is the draw made after the capture.
    // Texts and 3D sprites have no such extra draw, so theirs start at 2.
    const auto& b = again[3 + i];
    EXPECT_EQ(a.textureId, b.textureId) << i;
    EXPECT_EQ(a.destination, b.destination) << i;
    EXPECT_FLOAT_EQ(a.angle, b.angle) << i;
    EXPECT_EQ(a.source, b.source) << i;
    EXPECT_EQ(a.colour, b.colour) << i;
    EXPECT_EQ(a.blendType, b.blendType) << i;
  }
  ASSERT_EQ(againTexts.size(), 4u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(againTexts[2 + i].text, texts[i].text) << i;
    EXPECT_EQ(againTexts[2 + i].rect, texts[i].rect) << i;
    EXPECT_EQ(againTexts[2 + i].colour, texts[i].colour) << i;
    EXPECT_EQ(againTexts[2 + i].flags, texts[i].flags) << i;
  }
  ASSERT_EQ(again3D.size(), 4u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(again3D[2 + i].position, sprites3D[i].position) << i;
    EXPECT_EQ(again3D[2 + i].destination, sprites3D[i].destination) << i;
    EXPECT_EQ(again3D[2 + i].colour, sprites3D[i].colour) << i;
    EXPECT_EQ(again3D[2 + i].blendType, sprites3D[i].blendType) << i;
  }

  // A part of the list; then the texture rebuilt under its id after a lost device.
  list.Replay(m_renderer, 0, 1);
  ASSERT_EQ(Renderer().queuedSprites().size(), 6u);
  corvidEngInvokeEvent(crv::EngineEvent::kDeviceLost, 0, nullptr);
  Renderer().setNextTextureId(11);
  corvidEngInvokeEvent(crv::EngineEvent::kDeviceReset, 0, nullptr);
  // Counted again here, so that the check below does not depend on what the two device events do
  // to the queue.
  const size_t queued = Renderer().queuedSprites().size();
  list.Replay(m_renderer, 0, 1);
  ASSERT_EQ(Renderer().queuedSprites().size(), queued + 1);
  // The list keeps the interface's texture id and looks up the engine's id at each replay. The
  // texture captured with engine id 40 is therefore drawn with 11 after the rebuild.
  EXPECT_EQ(Renderer().queuedSprites().back().textureId, 11);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  m_renderer.FontRelease(font);
  m_renderer.TextureRelease(texture);
}
