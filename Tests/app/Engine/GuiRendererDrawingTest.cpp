// The GUI renderer's drawing over the engine: fonts, texts, sprites, constructed textures and
// video windows.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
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
    ASSERT_TRUE(corvidEngInit(crvEngineInitParams()));
  }
  void TearDown() override { test::ResetEngineFacade(); }

  static crv::HeadlessRenderer& Renderer() { return *static_cast<crv::HeadlessRenderer*>(crvMain::pRenderer); }

  int32_t AddFont(int32_t engineId) {
    Renderer().setFontIdResult(engineId);
    kv::kvFontDesc desc;
    desc.height = 14;
    std::strcpy(desc.faceName, "Arial");
    return m_renderer.AddFont(m_renderer.CreateFont(desc));
  }
  static kv::kvTextureCreator Creator(std::vector<kv::kvTextureLayer> layers = {}) {
    kv::kvTextureCreator creator;
    creator.sizeA = 64;
    creator.sizeB = 32;
    creator.flags = 5;
    creator.layers = std::move(layers);
    return creator;
  }

  std::optional<crv::GUI_Renderer> m_gui{std::in_place};
  crv::GUI_Renderer& m_renderer = *m_gui;
};

TEST_F(GuiRendererDrawingTest, AFontWhoseEngineIdIsNegativeIsNoFont) {
  Renderer().setFontIdResult(-1);
  kv::kvFontDesc desc;
  std::memset(desc.faceName, 'A', sizeof desc.faceName);  // no terminating null
  EXPECT_EQ(m_renderer.CreateFont(desc), nullptr);
  const int32_t font = AddFont(9);
  ASSERT_NE(m_renderer.FindFont(font), nullptr);
  EXPECT_EQ(m_renderer.FindFont(font)->EngineId(), 9);
  EXPECT_EQ(m_renderer.ReleaseFont(m_renderer.FindFont(font)), 0);
}

TEST_F(GuiRendererDrawingTest, TextsGoToTheEngineWithTheFontsEngineId) {
  const int32_t font = AddFont(9);
  EXPECT_EQ(Renderer().lastFontFace(), u"Arial");
  EXPECT_EQ(Renderer().lastFont().lfHeight, 14);
  m_renderer.DrawText(font, u"Hi", 10, 20, 0xFF00FF00u);
  m_renderer.DrawTextInRect(font, u"Hi", kv::kvGUIRect{1, 2, 3, 4}, 7, 1);
  m_renderer.DrawText(font + 1, u"unknown font", 0, 0, 0);
  kv::kvGUIRect rect{5, 6, 0, 0};
  m_renderer.GetTextExtent(font, u"abc", rect);
  EXPECT_EQ(rect.right, 5 + 24);
  EXPECT_EQ(rect.bottom, 6 + 16);
  kv::kvGUIRect untouched{5, 6, 0, 0};
  m_renderer.GetTextExtent(font + 1, u"abc", untouched);
  EXPECT_EQ(untouched.right, 0);
  const auto& texts = Renderer().queuedTexts();
  ASSERT_EQ(texts.size(), 2u) << "the unknown font draws nothing";
  EXPECT_EQ(texts[0].text, u"Hi");
  EXPECT_EQ(texts[0].fontId, 9);
  EXPECT_EQ(texts[0].rect, (crv::crvRect{10, 20, 30, 40}));
  EXPECT_EQ(texts[0].colour, 0xFF00FF00u);
  EXPECT_EQ(texts[1].fontId, 9);
  EXPECT_EQ(texts[1].rect, (crv::crvRect{1, 2, 3, 4}));
  EXPECT_EQ(texts[1].colour, 7u);
  EXPECT_EQ(texts[1].flags, 1u);
}

TEST_F(GuiRendererDrawingTest, SpritesOfUnknownTexturesDrawNothingAndBlendModesAreMapped) {
  Renderer().setNextTextureId(40);
  const int32_t texture = m_renderer.AddTexture(Creator());
  ASSERT_GE(texture, 0);
  EXPECT_EQ(m_renderer.EngineTextureId(texture), 40);
  EXPECT_EQ(m_renderer.EngineTextureId(texture + 1), -1);
  const kv::kvGUIRect r{0, 0, 8, 8};
  m_renderer.DrawSprite(texture + 1, r, 0.0f, r, 0, 0);
  m_renderer.DrawSprite(texture, r, 0.5f, r, 1, 3);
  m_renderer.DrawSprite2(texture, r, 0.0f, r, 1, 9);
  const float position[3] = {1.0f, 2.0f, 3.0f};
  m_renderer.DrawSprite3D(texture, nullptr, 1.0f, 1.0f, 1, 0);
  m_renderer.DrawSprite3D(texture, position, 4.0f, 5.0f, 1, 1);
  const auto& sprites = Renderer().queuedSprites();
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].textureId, 40);
  EXPECT_FLOAT_EQ(sprites[0].angle, 0.5f);
  EXPECT_EQ(sprites[0].destination, (crv::crvRect{0, 0, 8, 8}));
  EXPECT_EQ(sprites[0].colour, 1u);
  EXPECT_EQ(sprites[0].blendType, 7);
  EXPECT_EQ(sprites[1].blendType, 0) << "a blend mode outside the table";
  const auto& sprites3D = Renderer().queuedSprites3D();
  ASSERT_EQ(sprites3D.size(), 1u) << "a 3D sprite without a position draws nothing";
  EXPECT_EQ(sprites3D[0].textureId, 40);
  EXPECT_EQ(sprites3D[0].position, (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(sprites3D[0].destination, (crv::crvRect{0, 0, 4, 5}));
  EXPECT_EQ(sprites3D[0].blendType, 3);
}

TEST_F(GuiRendererDrawingTest, TexturesAreBuiltRebuiltWithTheirPreviousIdAndRemoved) {
  Renderer().setNextTextureId(7);
  m_renderer.AddTexture(Creator());
  EXPECT_EQ(Renderer().lastTexture().textureId, -1);
  EXPECT_EQ(Renderer().lastTexture().width, 64);
  EXPECT_EQ(Renderer().lastTexture().height, 32);
  EXPECT_EQ(Renderer().lastTexture().layerCount, 0);
  EXPECT_EQ(Renderer().lastTexture().keepFlag, 5);
  m_renderer.RebuildTextures();
  EXPECT_EQ(Renderer().lastTexture().textureId, 7);
  m_gui.reset();
  EXPECT_EQ(Renderer().removedTextures(), std::vector<int32_t>{8});
}

// Engine texture ids start at 0: the first texture is a texture like any other.
TEST_F(GuiRendererDrawingTest, TheFirstEngineTextureIdZeroLoadsDrawsAndIsRemoved) {
  Renderer().setNextTextureId(0);
  const int32_t texture = m_renderer.AddTexture(Creator());
  ASSERT_GE(texture, 0);
  EXPECT_EQ(m_renderer.EngineTextureId(texture), 0);
  const kv::kvGUIRect r{0, 0, 8, 8};
  m_renderer.DrawSprite(texture, r, 0.0f, r, 1, 0);
  ASSERT_EQ(Renderer().queuedSprites().size(), 1u);
  EXPECT_EQ(Renderer().queuedSprites()[0].textureId, 0);
  m_gui.reset();
  EXPECT_EQ(Renderer().removedTextures(), std::vector<int32_t>{0});
}

TEST_F(GuiRendererDrawingTest, ATextureTheEngineRefusesIsNotLoadedAndNeverRemoved) {
  Renderer().setNextTextureId(-1);
  {
    crv::GUITexture refused(64, 32);
    EXPECT_FALSE(refused.Load({}, 0));
    EXPECT_EQ(refused.EngineId(), -1);
  }
  Renderer().setNextTextureId(3);
  {
    crv::GUITexture made(64, 32);
    EXPECT_TRUE(made.Load({}, 0));
  }
  EXPECT_EQ(Renderer().removedTextures(), std::vector<int32_t>{3}) << "only the texture the engine made";
}

TEST_F(GuiRendererDrawingTest, LayersBecomeEngineRecordsWithTheirLimits) {
  kv::kvTextureLayer image;
  image.kind = 0;
  image.blend = 1;
  image.text = kv::kvString(std::u16string(300, u'x'));
  image.elements = {{{1, 2, 3, 4}, 0}, {{5, 6, 7, 8}, 0}};
  kv::kvTextureLayer strip;
  strip.kind = 2;
  strip.blend = 2;
  strip.lineWidth = 1.5f;
  for (int32_t i = 0; i < 70; ++i) strip.elements.push_back({{i, -i, 0, 0}, static_cast<uint32_t>(i)});
  kv::kvTextureLayer huge;
  huge.kind = 2;
  huge.lineWidth = 1e30f;
  m_renderer.AddTexture(Creator({image, strip, huge}));

  const auto& layers = Renderer().lastTextureLayers();
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].kind, 0);
  EXPECT_EQ(layers[0].stateBlock, 3);
  EXPECT_EQ(std::u16string(layers[0].text).size(), 255u) << "255 units and the terminator";
  EXPECT_EQ(layers[0].elementCount, 1);
  EXPECT_EQ(layers[0].elements[0][3], 4) << "the source rectangle";
  EXPECT_EQ(layers[0].elements[0][7], 8) << "the destination rectangle";
  EXPECT_EQ(static_cast<uint32_t>(layers[0].elements[0][8]), 0xFFFFFFFFu);
  EXPECT_EQ(layers[1].stateBlock, 4);
  EXPECT_EQ(layers[1].elementCount, 64);
  EXPECT_EQ(layers[1].elements[63][1], -63);
  EXPECT_EQ(layers[1].elements[63][8], 63);
  EXPECT_EQ(layers[1].value, 1500);
  EXPECT_EQ(layers[2].value, INT32_MAX);
  EXPECT_EQ(layers[2].elementCount, 0);
}

TEST_F(GuiRendererDrawingTest, TextAndRectangleLayersCarryTheirColourInEveryRecord) {
  kv::kvTextureLayer text;
  text.kind = 1;
  text.fontId = AddFont(9);
  text.colour = 0xFF00FF00u;
  text.text = kv::kvString(u"hello");
  text.elements = {{{1, 2, 30, 40}, 0}};
  kv::kvTextureLayer boxes;
  boxes.kind = 3;
  boxes.colour = 0xFF0000FFu;
  boxes.elements = {{{0, 0, 5, 5}, 7}, {{5, 5, 9, 9}, 8}};
  m_renderer.AddTexture(Creator({text, boxes}));

  const auto& layers = Renderer().lastTextureLayers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].value, 9);
  EXPECT_EQ(std::u16string(layers[0].text), u"hello");
  EXPECT_EQ(layers[0].elements[0][4], 1) << "the text's rectangle is the destination";
  EXPECT_EQ(layers[0].elements[0][7], 40);
  EXPECT_EQ(static_cast<uint32_t>(layers[0].elements[0][8]), 0xFF00FF00u);
  ASSERT_EQ(layers[1].elementCount, 2);
  EXPECT_EQ(layers[1].elements[1][2], 9);
  EXPECT_EQ(static_cast<uint32_t>(layers[1].elements[0][8]), 0xFF0000FFu);
  EXPECT_EQ(static_cast<uint32_t>(layers[1].elements[1][8]), 0xFF0000FFu);
}

TEST_F(GuiRendererDrawingTest, ALayerOfEachKindArrivesInTheConstructedTextureWithItsFieldsInPlace) {
  std::vector<kv::kvTextureLayer> layers(5);
  for (int32_t kind = 0; kind < 5; ++kind) {
    layers[static_cast<size_t>(kind)].kind = kind;
    layers[static_cast<size_t>(kind)].blend = kind % 4;
    layers[static_cast<size_t>(kind)].colour = 0xFF000000u + static_cast<uint32_t>(kind);
  }
  layers[0].text = kv::kvString(u"gui\\frame.dds");
  layers[0].elements = {{{0, 0, -1, -1}, 0}, {{4, 5, -1, -1}, 0}};
  layers[1].fontId = AddFont(6);
  layers[1].text = kv::kvString(u"caption");
  layers[1].elements = {{{2, 3, 40, 12}, 0}};
  layers[2].lineWidth = 2.25f;
  layers[2].elements = {{{1, 1, 0, 0}, 0xFF0000FFu}, {{9, 9, 0, 0}, 0xFF00FF00u}};
  layers[3].elements = {{{0, 0, 8, 8}, 0}};
  layers[4].extra = 12;
  layers[4].elements = {{{0, 0, 16, 16}, 0}, {{1, 2, 17, 18}, 0}};
  Renderer().setNextTextureId(3);
  m_renderer.AddTexture(Creator(layers));

  const crv::r_ConstructedTexture* built = Renderer().constructedTexture(3);
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->layers.size(), 5u);
  EXPECT_EQ(built->width, 64);
  EXPECT_EQ(built->height, 32);
  const int32_t blocks[5] = {2, 3, 4, 7, 2};  // the toolkit's blend modes as state blocks
  for (int32_t kind = 0; kind < 5; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(built->layers[static_cast<size_t>(kind)].kind, kind);
    EXPECT_EQ(built->layers[static_cast<size_t>(kind)].stateBlock, blocks[kind]);
  }
  const crv::TextureLayer& image = built->layers[0];
  EXPECT_EQ(std::u16string(image.text), u"gui\\frame.dds");
  EXPECT_EQ(image.elementCount, 1);
  EXPECT_EQ(image.elements[0][2], -1) << "source: the whole image";
  EXPECT_EQ(image.elements[0][4], 4) << "destination left";
  EXPECT_EQ(image.elements[0][6], -1) << "destination right: from the source's size";
  const crv::TextureLayer& text = built->layers[1];
  EXPECT_EQ(text.value, 6) << "the engine's font id, not the toolkit's";
  EXPECT_EQ(std::u16string(text.text), u"caption");
  EXPECT_EQ(text.elements[0][crv::TextureLayer::kDestinationWord + 2], 40);
  EXPECT_EQ(static_cast<uint32_t>(text.elements[0][crv::TextureLayer::kColourWord]), 0xFF000001u);
  const crv::TextureLayer& points = built->layers[2];
  EXPECT_EQ(points.value, 2250) << "the point size in thousandths";
  EXPECT_EQ(points.elementCount, 2);
  EXPECT_EQ(points.elements[1][0], 9);
  EXPECT_EQ(static_cast<uint32_t>(points.elements[1][crv::TextureLayer::kColourWord]), 0xFF00FF00u);
  const crv::TextureLayer& lines = built->layers[3];
  EXPECT_EQ(lines.elements[0][2], 8);
  EXPECT_EQ(static_cast<uint32_t>(lines.elements[0][crv::TextureLayer::kColourWord]), 0xFF000003u);
  const crv::TextureLayer& source = built->layers[4];
  EXPECT_EQ(source.value, 12);
  EXPECT_EQ(source.elements[0][2], 16);
  EXPECT_EQ(source.elements[0][crv::TextureLayer::kDestinationWord + 3], 18);
  EXPECT_EQ(Renderer().pendingConstructions().size(), 1u) << "built at the next frame";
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
  m_renderer.RegisterVideoWindow(nullptr);
  m_renderer.OnDeviceLost();
  m_renderer.UnregisterVideoWindow(&second);
  m_renderer.OnDeviceLost();
  EXPECT_EQ(first.released, 2);
  EXPECT_EQ(second.released, 1);
}

}  // namespace
