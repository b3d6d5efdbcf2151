// The Direct3D 10 renderer's interface on the OpenGL executor with the sample's "gui.fx": its
// techniques, sprites of constructed textures drawn where they are asked (a source right and
// bottom of 0 being the whole texture), kinds without a technique drawing nothing, and the
// layers of constructed textures: images, points as blocks of their rounded size, lines, a
// request without its clear flag keeping what was drawn, the program's own fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/Renderer/ConstructedTexture.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx9/TextureLayerDrawing.h"
#include "platform/D3D10/D3D10Effect.h"
#include "platform/D3D9/D3DXFont.h"
#include "platform/D3D9/LogFont.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/dx10/OpenGlDX10.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;

crv::TextureLayer Layer(int32_t kind) {
  // Everything starts at zero, so a test sets just the fields its kind of layer needs.
  crv::TextureLayer layer{};
  layer.kind = kind;
  layer.stateBlock = 2;
  return layer;
}

class InterfaceDX10 : public test::ResourcesDX10Test {
 protected:
  void SetUp() override {
    // The check comes before anything is started. TearDown runs even after a skip, and Restore
    // then returns at once because nothing was installed.
    if (!test::OpenGlDX10::Available()) GTEST_SKIP() << "no offscreen OpenGL context on this machine";
    test::StartFreshEngineTimer();
    ResourcesDX10Test::SetUp();
  }
  void TearDown() override {
    // The engine goes while its executor source and folder are still in place; only then are the
    // previous ones put back.
    engine.reset();
    m_gl.Restore();
    ResourcesDX10Test::TearDown();
  }
  void BeforeStart() override {
    // The executor source is asked when a device is created, so it has to be installed before the
    // renderer starts. The back buffer's size set here is handed on to it.
    m_gl.Install();
    params.width = kWidth;
    params.height = kHeight;
  }
  uint32_t Pixel(uint32_t x, uint32_t y) {
    // Each call reads back the whole picture for one pixel. That suits a few probes; a test that
    // scans an area takes PresentedPicture once instead.
    return test::OpenGlDX10::PresentedPixel(Renderer(), static_cast<uint32_t>(Settings().width),
                                            static_cast<uint32_t>(Settings().height), x, y);
  }
  // A constructed texture of w x h from the layers.
  int32_t Constructed(int32_t w, int32_t h, const std::vector<crv::TextureLayer>& layers, bool clear = true,
                      uint32_t fill = 0) {
    crv::UpdatableTextureParams request;
    request.width = w;
    request.height = h;
    request.layers = layers.data();
    request.layerCount = static_cast<int32_t>(layers.size());
    request.clearFirst = clear ? 1 : 0;
    request.fillColor = fill;
    return Renderer().createUpdatableTexture(request);
  }
  // The texture drawn 1:1 at the screen's top left.
  void Show(int32_t id, int32_t w, int32_t h) {
    // The target is as large as the texture and starts at 0, 0, so a screen pixel is the texel of
    // the same position. The layers must have been composed by an earlier frame.
    Renderer().drawSprite(id, crv::crvRect{0, 0, w, h}, 0.0f, crv::crvRect{0, 0, 0, 0}, 0xFFFFFFFFu, 2);
    Renderer().frame();
  }

  test::OpenGlDX10 m_gl;
};

TEST_F(InterfaceDX10, TheSampleEffectHasEveryTechniqueOfTheInterface) {
  platform::d3d10::Effect* effect = Renderer().guiEffect();
  ASSERT_NE(effect, nullptr);
  // Each name is checked with EXPECT, so one run reports all the missing techniques.
  for (const char* name :
       {"TechDefault", "TechBlend", "TechBlendSaveAlpha", "TechVideo", "TechModulateBlend", "TechPoints"}) {
    EXPECT_TRUE(effect->GetTechniqueByName(name).IsValid()) << name;
  }
}

TEST_F(InterfaceDX10, AnImageSpriteIsDrawnWhereItIsAskedAndKind6DrawsNothing) {
  Files()[u"red.bmp"] = GreyPicture(16, 16, [](uint32_t, uint32_t) { return uint8_t{0}; });
  // A grey picture tinted red by its layer: the layer's colour multiplies the texels.
  Files()[u"white.bmp"] = GreyPicture(16, 16, [](uint32_t, uint32_t) { return uint8_t{255}; });
  crv::TextureLayer image = Layer(crv::kLayerImage);
  // The size counts bytes and includes the closing zero: ten UTF-16 units, 20 bytes.
  std::memcpy(image.text, u"white.bmp", sizeof u"white.bmp");
  image.elementCount = 1;
  // The last of the nine words is the colour, which turns the white texels red. Words 4 and 5 are
  // the place in the texture, here its top left corner.
  const int32_t words[9] = {-1, -1, -1, -1, 0, 0, -1, -1, static_cast<int32_t>(kRed)};
  std::memcpy(image.elements[0], words, sizeof words);
  const int32_t id = Constructed(16, 16, {image});
  ASSERT_GE(id, 0);
  Renderer().frame();  // the composition
  Renderer().drawSprite(id, crv::crvRect{100, 100, 200, 180}, 0.0f, crv::crvRect{0, 0, 0, 0}, 0xFFFFFFFFu, 2);
  // Cleared between the two sprites, so the failure text expected below cannot come from the kind
  // that draws.
  log.Clear();
  Renderer().drawSprite(id, crv::crvRect{0, 0, 50, 50}, 0.0f, crv::crvRect{0, 0, 0, 0}, 0xFFFFFFFFu, 6);
  Renderer().frame();
  EXPECT_EQ(Pixel(150, 140), kRed) << std::hex << Pixel(150, 140);
  EXPECT_EQ(Pixel(101, 101), kRed) << std::hex << Pixel(101, 101);
  // Five pixels beyond the right edge at 200: the sprite must not spill over its rectangle.
  EXPECT_EQ(Pixel(205, 140), crv::RendererDX9::kClearColor);
  // The middle of the rectangle asked with kind 6, still untouched.
  EXPECT_EQ(Pixel(25, 25), crv::RendererDX9::kClearColor);
  EXPECT_TRUE(Logged(u"GUI GetTechniqueByName failed"));
  // The whole texture was sampled: a right and bottom of 0 are its edges.
  std::array<float, 4> texParams{};
  // The effect keeps the last values set. They are those of the first sprite, as kind 6 found no
  // technique, and they show the texture's own 16 by 16 in place of the 0, 0 that was asked.
  Renderer().guiEffect()->GetVariableByName("vTexParams").AsVector().GetFloatVector(texParams);
  EXPECT_EQ(texParams, (std::array<float, 4>{0, 0, 16, 16}));
}

TEST_F(InterfaceDX10, PointsAreBlocksOfTheirRoundedSizeAndLinesJoinTheirEnds) {
  // The value is the size in thousandths: 1499 rounds to 1 and 1500 to 2. A value under 1000 is
  // not rounded up: 999 draws nothing.
  const auto points = [](int32_t value, int32_t x, int32_t y) {
    crv::TextureLayer layer = Layer(crv::kLayerPoints);
    layer.value = value;
    layer.elementCount = 1;
    layer.elements[0][0] = x;
    layer.elements[0][1] = y;
    layer.elements[0][8] = static_cast<int32_t>(kGreen);
    return layer;
  };
  crv::TextureLayer line = Layer(crv::kLayerLines);
  line.elementCount = 1;
  // For a line the first four words are its ends, here from (2, 30) to (28, 30), and the last is
  // again the colour.
  const int32_t words[9] = {2, 30, 28, 30, 0, 0, 0, 0, static_cast<int32_t>(kRed)};
  std::memcpy(line.elements[0], words, sizeof words);
  const int32_t id = Constructed(32, 32, {points(1499, 4, 4), points(1500, 10, 4), points(999, 20, 4), line}, true,
                                 0xFF000000u);
  ASSERT_GE(id, 0);
  Renderer().frame();
  Show(id, 32, 32);
  // Size 1 covers its own pixel and neither the one to the right nor the one below.
  EXPECT_EQ(Pixel(4, 4), kGreen);
  EXPECT_NE(Pixel(5, 4), kGreen);
  EXPECT_NE(Pixel(4, 5), kGreen);
  // The position is the block's top left corner, so size 2 at (10, 4) covers columns 10 and 11 in
  // rows 4 and 5, and column 12 stays free.
  for (const auto& [x, y] : {std::pair{10u, 4u}, {11u, 4u}, {10u, 5u}, {11u, 5u}}) EXPECT_EQ(Pixel(x, y), kGreen) << x;
  EXPECT_NE(Pixel(12, 4), kGreen);
  EXPECT_NE(Pixel(20, 4), kGreen);  // below size 1: nothing
  // Halfway between the line's ends, so the span is filled and not only the end points.
  EXPECT_EQ(Pixel(15, 30), kRed);
}

TEST_F(InterfaceDX10, ARequestWithoutItsClearFlagKeepsWhatWasDrawn) {
  Files()[u"white.bmp"] = GreyPicture(8, 8, [](uint32_t, uint32_t) { return uint8_t{255}; });
  crv::TextureLayer image = Layer(crv::kLayerImage);
  std::memcpy(image.text, u"white.bmp", sizeof u"white.bmp");
  image.elementCount = 1;
  const int32_t left[9] = {-1, -1, -1, -1, 0, 0, -1, -1, static_cast<int32_t>(kRed)};
  std::memcpy(image.elements[0], left, sizeof left);
  const int32_t id = Constructed(16, 8, {image});
  ASSERT_GE(id, 0);
  // The first layers have to be composed before the second request, or there would be nothing to
  // keep.
  Renderer().frame();
  // The same texture's new layers, drawn without a clear, over the first ones.
  const int32_t right[9] = {-1, -1, -1, -1, 8, 0, -1, -1, static_cast<int32_t>(kGreen)};
  std::memcpy(image.elements[0], right, sizeof right);
  crv::UpdatableTextureParams again;
  // Naming an existing texture gives it new layers instead of making another, so the call must
  // answer with the same id.
  again.textureId = id;
  again.width = 16;
  again.height = 8;
  again.layers = &image;
  again.layerCount = 1;
  again.clearFirst = 0;
  ASSERT_EQ(Renderer().createUpdatableTexture(again), id);
  Renderer().frame();
  Show(id, 16, 8);
  // The first image covers columns 0 to 7 and the second 8 to 15. A clear in between would have
  // lost the red one.
  EXPECT_EQ(Pixel(3, 3), kRed);
  EXPECT_EQ(Pixel(12, 3), kGreen);
}

TEST_F(InterfaceDX10, ATextureItsProgramFillsIsNamedAndFilledThroughItsCallback) {
  crv::TextureLayer fill = Layer(crv::kLayerEnd);
  // The callback captures nothing, so it converts to a plain function pointer. The pitch is in
  // bytes, hence the row is found on a byte pointer before it is read as 32-bit texels.
  fill.callback = [](int32_t pitch, void* texels, void*) {
    for (int32_t row = 0; row < 4; ++row) {
      auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + row * pitch);
      for (int32_t x = 0; x < 4; ++x) line[x] = 0xFF00FF00u;
    }
  };
  const int32_t id = Constructed(4, 4, {fill});
  ASSERT_GE(id, 0);
  const crv::r_ConstructedTexture* constructed = Renderer().constructedTexture(id);
  ASSERT_NE(constructed, nullptr);
  ASSERT_TRUE(constructed->texture);
  // The name ends in the id, written here as one digit, so the comparison holds for ids 0 to 9.
  EXPECT_EQ(std::u16string(constructed->texture->getName()), u"updatedtexture_" + std::u16string(1, u'0' + id) + u".tmp");
  Renderer().frame();
  Show(id, 4, 4);
  EXPECT_EQ(Pixel(1, 1), kGreen);
}

}  // namespace

namespace {

// Run where no "data/shaders/gui.fx" is found: the renderer starts without its interface effect.
class InterfaceWithoutEffectDX10 : public InterfaceDX10 {
 protected:
  void BeforeStart() override {
    // The order matters: Install remembers the folder to return to and then enters the sample's
    // folder, so the move away must come after it.
    InterfaceDX10::BeforeStart();
    std::filesystem::current_path(testing::TempDir());  // TearDown's Restore goes back
  }
};

// A constructed texture's image layer is drawn into its target without going through the sprite
// call's check: without the effect it draws nothing (and reaches no missing effect).
TEST_F(InterfaceWithoutEffectDX10, AnImageLayerDrawsNothingWithoutTheInterfaceEffect) {
  // Proves the test's premise; with the effect found, the checks below would say nothing about its
  // absence.
  ASSERT_EQ(Renderer().guiEffect(), nullptr);
  Files()[u"white.bmp"] = GreyPicture(16, 16, [](uint32_t, uint32_t) { return uint8_t{255}; });
  crv::TextureLayer image = Layer(crv::kLayerImage);
  std::memcpy(image.text, u"white.bmp", sizeof u"white.bmp");
  image.elementCount = 1;
  const int32_t words[9] = {-1, -1, -1, -1, 0, 0, -1, -1, static_cast<int32_t>(kRed)};
  std::memcpy(image.elements[0], words, sizeof words);
  const int32_t id = Constructed(16, 16, {image});
  // The texture is still made and gets its id; only the drawing into it is left out.
  ASSERT_GE(id, 0);
  Renderer().frame();  // the composition
  Show(id, 16, 16);
  EXPECT_EQ(Pixel(8, 8), crv::RendererDX9::kClearColor) << std::hex << Pixel(8, 8);
}

class InterfaceTextsDX10 : public InterfaceDX10 {
 protected:
  int32_t FixedFont(int32_t height) {
    // The record starts at zero, so what follows the copied face name is zero too and two calls
    // with one height give equal records.
    platform::d3d9::LOGFONTW description{};
    description.lfHeight = height;
    description.lfWeight = 400;
    std::copy(platform::d3d9::kFixedMetricFace.begin(), platform::d3d9::kFixedMetricFace.end(),
              description.lfFaceName);
    return Renderer().getRenderFontID(description);
  }
};

TEST_F(InterfaceTextsDX10, ATextIsDrawnInItsRectangleAndMeasuredByItsFont) {
  const int32_t fontId = FixedFont(16);
  ASSERT_GT(fontId, 0);
  EXPECT_EQ(FixedFont(16), fontId) << "one record, one font";
  // An empty rectangle at the text's place, so any right or bottom beyond 10 and 20 comes from the
  // measuring.
  crv::crvRect measured{10, 20, 10, 20};
  Renderer().getRenderFontTextRect(&measured, fontId, u"Sector 7");
  EXPECT_GT(measured.right, 10);
  EXPECT_GT(measured.bottom, 20);
  Renderer().drawText(u"Sector 7", crv::crvRect{10, 20, 200, 60}, fontId, 0, 0xFFFFFFFFu);
  Renderer().frame();
  const auto width = static_cast<uint32_t>(Settings().width);
  const std::vector<uint32_t> picture =
      test::OpenGlDX10::PresentedPicture(Renderer(), width, static_cast<uint32_t>(Settings().height));
  ASSERT_FALSE(picture.empty());
  int32_t lit = 0;
  for (uint32_t y = 20; y < 40; ++y) {
    // The window is 90 by 20 pixels. Only the number of changed ones is compared, with a low bound
    // of 20, so the test does not depend on the exact shape of the glyphs.
    for (uint32_t x = 10; x < 100; ++x) lit += picture[y * width + x] != crv::RendererDX9::kClearColor ? 1 : 0;
  }
  EXPECT_GT(lit, 20);
  // Well below the text's rectangle, which ends at row 60.
  EXPECT_EQ(Pixel(150, 150), crv::RendererDX9::kClearColor);
}

}  // namespace
