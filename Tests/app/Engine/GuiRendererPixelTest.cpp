// The GUI renderer's textures in pixels: the engine with its Direct3D 9 back end drawing through
// the OpenGL executor (offscreen), the interface's effect "data/shaders/gui.fx" from the sample's
// data, a recipe of a file sprite and a fixed-metric text drawn through kv::kvEffectualRenderer at
// a GUI scale, under an effect, and again after the device was lost and reset; a nine-piece sprite
// description composed at a size other than its image's.
// Without an OpenGL context the tests are skipped, except when CI=true: a machine that cannot draw
// must not pass for one that can.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvEffectualRenderer.h"
#include "zorez/XWin/kvGUIRenderer.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace {

namespace d3d = platform::d3d9;

// The smallest display mode, which a smaller request becomes.
constexpr uint32_t kWidth = 640, kHeight = 480;
constexpr char16_t kRedSprite[] = u"gui/red16.tga";

// The nine-piece image's colours (0xRRGGBB): its 8 x 8 corners, the edges between them, the centre.
constexpr uint32_t kTopLeft = 0xFF0000u, kTopRight = 0xFFFF00u, kBottomRight = 0xFF00FFu, kBottomLeft = 0x00FFFFu;
constexpr uint32_t kEdge = 0x0000FFu, kCentre = 0x00FF00u;

// A 16 x 16 opaque red TGA (32 bits, top row first).
std::vector<uint8_t> RedTga() {
  std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 32, 0x28};
  for (int i = 0; i < 16 * 16; ++i) bytes.insert(bytes.end(), {0x00, 0x00, 0xFF, 0xFF});
  return bytes;
}

// A 32 x 32 opaque TGA: four coloured 8 x 8 corners, a blue 8-pixel edge between them and a green
// 16 x 16 centre.
std::vector<uint8_t> NinePieceTga() {
  std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 32, 0, 32, 0x28};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool left = x < 8, right = x >= 24, top = y < 8, bottom = y >= 24;
      uint32_t rgb = kCentre;
      if (top && left) rgb = kTopLeft;
      else if (top && right) rgb = kTopRight;
      else if (bottom && right) rgb = kBottomRight;
      else if (bottom && left) rgb = kBottomLeft;
      else if (left || right || top || bottom) rgb = kEdge;
      bytes.insert(bytes.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                 static_cast<uint8_t>(rgb >> 16), 0xFF});
    }
  }
  return bytes;
}

// The engine's files: the generated sprites, everything else from the sample's data folder (the package
// stores its names in lower case).
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  const std::string narrow = test::LowerFileName(name);
  if (narrow == "gui/red16.tga") return test::ServeBytes(RedTga(), buffer, size);
  if (narrow == "gui/ninepiece32.tga") return test::ServeBytes(NinePieceTga(), buffer, size);
  return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/../" + narrow), buffer, size);
}

struct Picture {
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top first
  uint32_t at(uint32_t x, uint32_t y) const { return pixels.at(static_cast<size_t>(y) * kWidth + x); }
  bool operator==(const Picture&) const = default;
};

bool Lit(uint32_t pixel) { return (pixel & 0x00FFFFFFu) != 0; }
int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }
// Every channel of the pixel within 4 of the colour's.
bool Near(uint32_t pixel, uint32_t rgb) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(Channel(pixel, shift) - Channel(rgb, shift)) > 4) return false;
  }
  return true;
}

class GuiRendererPixelTest : public testing::Test {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    kv::kvGUIRenderer::ResetScale();
    // The GUI renderer hears the engine's device events from the start, as the program makes it.
    engine.Start(kWidth, kHeight, &ServeFile, "gui_pixel_test", [this] {
      gui.emplace();
      services.renderer = &*gui;
      kv::XWinServices::Install(&services);
    });
    renderer = engine.Renderer();
  }
  void TearDown() override {
    kv::kvGUIRenderer::ResetScale();
    if (!engine.Started()) return;
    effectual.reset();
    engine.Stop();
    kv::XWinServices::Install(nullptr);
    gui.reset();
  }

  d3d::Device& Device() const { return engine.Device(); }

  // One frame of the engine (the interface's draws queued before it are drawn at its end), then
  // the back buffer.
  Picture Frame() {
    Picture picture{std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight)};
    const std::shared_ptr<d3d::Surface> copy = engine.Frame(kWidth, kHeight);
    if (!copy) return picture;
    for (uint32_t y = 0; y < kHeight; ++y) {
      std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * kWidth, copy->Bytes().data() + y * copy->Pitch(),
                  kWidth * 4);
    }
    // An X8R8G8B8 back buffer leaves the alpha byte undefined: opaque, as shown.
    for (uint32_t& pixel : picture.pixels) pixel |= 0xFF000000u;
    return picture;
  }

  // The recipe: the red sprite over the whole 16 x 16 texture and "A" of the fixed-metric face at
  // height 8 (a 2 x 6 white block from texel 1, 1) over it.
  int32_t MakeTexture() {
    const int32_t font = effectual->FontCreate(kv::kvString(u"face:Fixed Metric, height:8"));
    EXPECT_GE(font, 0);
    kv::kvTextureCreator* recipe = effectual->NewTextureCreator(16, 16, 0);
    EXPECT_NE(recipe, nullptr);
    if (recipe == nullptr) return -1;
    recipe->AddImage(kRedSprite, nullptr, nullptr, 0);
    recipe->AddText(font, u"A", kv::kvGUIRect{0, 0, 16, 16}, 0);
    return effectual->TextureCreate(recipe);
  }
  void Draw(int32_t texture) {
    effectual->DrawTexture(texture, kv::kvGUIRect{20, 20, 36, 36}, 0.0f, kv::kvGUIRect{0, 0, 0, 0}, 0xFFFFFFFFu, 0);
  }

  test::EngineOnOpenGl engine;
  test::StillGuiServices services{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  std::optional<crv::GUI_Renderer> gui;
  std::optional<kv::kvEffectualRenderer> effectual{std::in_place};
  crv::RendererDX9* renderer = nullptr;
};

TEST_F(GuiRendererPixelTest, ARecipeDrawnAtAScaleCoversTheScaledRectangleAndFadesUnderAnEffect) {
  const int32_t texture = MakeTexture();
  ASSERT_GE(texture, 0);
  kv::kvGUIRenderer::PushScale(1.5f);
  Draw(texture);
  const Picture full = Frame();
  // {20, 20, 36, 36} at 1.5: {30, 30, 54, 54}, every pixel of it lit and none outside.
  int outside = 0, darkInside = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const bool inside = x >= 30 && x < 54 && y >= 30 && y < 54;
      if (inside && !Lit(full.at(x, y)) && ++darkInside <= 5) ADD_FAILURE() << "dark at " << x << "," << y;
      if (!inside && Lit(full.at(x, y)) && ++outside <= 5) ADD_FAILURE() << "lit at " << x << "," << y;
    }
  }
  EXPECT_EQ(full.at(50, 50), 0xFFFF0000u) << std::hex << full.at(50, 50) << ": the sprite's red";
  // The text's block, texels [1, 3) x [1, 7), lies at 31.5..34.5 x 31.5..40.5: white over the red.
  EXPECT_GT(Channel(full.at(33, 36), 8), 0xC0) << std::hex << full.at(33, 36);
  EXPECT_GT(Channel(full.at(33, 36), 0), 0xC0) << std::hex << full.at(33, 36);

  // An effect standing at 0.5 halves the sprite's alpha: half red over the black clear.
  kv::kvEffect half;
  half.Parse(kv::kvString(u"alpha:0.5; duration:1; endless:1"));
  half.Start();
  {
    kv::kvEffectStackMark mark;
    kv::kvEffect::PushActive(&half);
    Draw(texture);
  }
  const Picture faded = Frame();
  const uint32_t red = faded.at(50, 50);
  EXPECT_NEAR(Channel(red, 16), 128, 2) << std::hex << red;
  EXPECT_EQ(red & 0x0000FFFFu, 0u) << std::hex << red;
  EXPECT_FALSE(Lit(faded.at(29, 29)));
  EXPECT_FALSE(Lit(faded.at(54, 54)));
}

TEST_F(GuiRendererPixelTest, AfterADeviceResetTheSameTextureIdDrawsTheSamePixels) {
  const int32_t texture = MakeTexture();
  ASSERT_GE(texture, 0);
  kv::kvGUIRenderer::PushScale(1.5f);
  Draw(texture);
  const Picture before = Frame();
  ASSERT_EQ(before.at(50, 50), 0xFFFF0000u) << std::hex << before.at(50, 50);

  Device().LoseDevice();
  crvMain::pRenderer->frame();
  Device().RegainDevice();
  crvMain::pRenderer->frame();
  ASSERT_FALSE(renderer->deviceNotReady());
  ASSERT_GE(gui->GetTextureEngineId(texture), 0) << "the GUI texture was built again";
  Draw(texture);
  const Picture after = Frame();
  EXPECT_EQ(after.at(50, 50), 0xFFFF0000u) << std::hex << after.at(50, 50);
  EXPECT_TRUE(after == before) << "the texture drawn after the reset differs";
}

// The composed texture keeps the 8 x 8 corners at their pixel size and stretches the edges and
// the centre over the rest of 100 x 60.
TEST_F(GuiRendererPixelTest, ANinePieceSpriteKeepsItsCornersAndStretchesEdgesAndCentre) {
  kv::kvSpriteDesc sprite;
  sprite.Parse(kv::kvString(u"texture:gui/ninepiece32.tga, mode:border, border:8, src-rect:0|0|32|32"));
  sprite.DrawSimple(&*effectual, kv::kvGUIRect{0, 0, 100, 60}, 0xFFFFFFFFu);
  ASSERT_GT(sprite.GetTexture(), 0) << "the sprite composed no texture";
  EXPECT_EQ(sprite.GetLaidOutWidth(), 100);
  EXPECT_EQ(sprite.GetLaidOutHeight(), 60);
  const Picture picture = Frame();
  struct Probe {
    uint32_t x, y, rgb;
    const char* what;
  };
  const Probe probes[] = {
      {4, 4, kTopLeft, "top-left corner"},          {95, 4, kTopRight, "top-right corner"},
      {4, 55, kBottomLeft, "bottom-left corner"},   {95, 55, kBottomRight, "bottom-right corner"},
      {1, 1, kTopLeft, "top-left corner"},          {98, 58, kBottomRight, "bottom-right corner"},
      {50, 4, kEdge, "top edge"},                   {50, 55, kEdge, "bottom edge"},
      {4, 30, kEdge, "left edge"},                  {95, 30, kEdge, "right edge"},
      {50, 30, kCentre, "centre"},                  {20, 20, kCentre, "centre"},
      {80, 40, kCentre, "centre"},
      // Past each corner, where a corner stretched with the rest (8 to 25 pixels) would still lie.
      // The stretched pieces blend into their neighbours' texels near their ends (linear
      // filtering), so these stay a little away from the far ends.
      {10, 4, kEdge, "top edge"},                   {84, 55, kEdge, "bottom edge"},
      {4, 10, kEdge, "left edge"},                  {95, 45, kEdge, "right edge"},
      {10, 10, kCentre, "centre"},                  {84, 45, kCentre, "centre"},
  };
  for (const Probe& probe : probes) {
    const uint32_t pixel = picture.at(probe.x, probe.y);
    EXPECT_TRUE(Near(pixel, probe.rgb)) << probe.what << " at " << probe.x << "," << probe.y << ": " << std::hex
                                        << pixel << ", not " << probe.rgb;
  }
  // Nothing is drawn outside the 100 x 60 rectangle.
  EXPECT_FALSE(Lit(picture.at(100, 30)));
  EXPECT_FALSE(Lit(picture.at(50, 60)));
}

}  // namespace
