// The Direct3D 9 renderer's texts in pixels, on the OpenGL executor (offscreen): queued texts, the
// text layers of constructed textures and the frame-rate line of the statistics overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Core/EngineServices.h"
#include "engine/Renderer/TextureLayer.h"
#include "engine/Renderer/UpdatableTextureParams.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3DXFont.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/LogFont.h"
#include "tests/engine/dx9/RendererDX9LoadingFixture.h"

namespace {

namespace d3d = platform::d3d9;

// A copy of a surface's pixels taken to the CPU. Read and Shown fill it, and the tests then ask
// for single pixels or for the bounds of what was lit.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top first
  // Only the combined index is range-checked, so x must stay below width: a larger x would land in
  // the next row instead of throwing.
  uint32_t at(uint32_t x, uint32_t y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
  // The smallest rectangle holding every pixel `lit` accepts; empty (right <= left) when none does.
  template <typename Lit>
  d3d::Rect bounds(Lit lit) const {
    // Starts inside out, so the first accepted pixel sets all four edges. With no accepted pixel,
    // right stays 0, which the frame-rate test relies on.
    d3d::Rect r{static_cast<int32_t>(width), static_cast<int32_t>(height), 0, 0};
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        if (!lit(at(x, y))) continue;
        r.left = std::min(r.left, static_cast<int32_t>(x));
        r.top = std::min(r.top, static_cast<int32_t>(y));
        // Right and bottom are exclusive: a last lit column of 24 gives right = 25, the same
        // convention as the rectangles the tests compare with.
        r.right = std::max(r.right, static_cast<int32_t>(x) + 1);
        r.bottom = std::max(r.bottom, static_cast<int32_t>(y) + 1);
      }
    }
    return r;
  }
};

bool NotBlack(uint32_t pixel) { return (pixel & 0x00FFFFFFu) != 0; }
// Wants strong red and green with almost no blue, so white or grey pixels are rejected by their
// blue while dimmer, blended edges of yellow glyphs still count.
bool Yellowish(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) > 0x60 && ((pixel >> 8) & 0xFF) > 0x60 && (pixel & 0xFF) < 0x20;
}

class RendererDX9Text : public test::RendererDX9Loading {
 protected:
  void SetUp() override {
    std::string why;
    // Probed before the base SetUp because both FAIL and GTEST_SKIP return from here. At that
    // point no engine has been set up and m_sourceSet is still false, so TearDown has nothing to
    // undo.
    if (!d3d::gl::GlContext::CreateOffscreen(why)) {
      // A machine that cannot draw must not pass for one that can.
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "CI=true and no offscreen OpenGL context: " << why;
      GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why;
    }
    test::RendererDX9Loading::SetUp();
    // Replaces the executor source with one that makes an OpenGL executor of the back buffer's
    // size. The call hands back the source it replaced, kept for TearDown. This has to happen
    // before a test calls Start, or the device would not get this executor.
    m_previousSource = d3d::SetDrawExecutorSource([](const d3d::PresentParameters& p) {
      return d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, "test", p.backBufferWidth, p.backBufferHeight);
    });
    m_sourceSet = true;
  }
  void TearDown() override {
    // A skipped test made nothing to take down.
    if (!m_sourceSet) return;
    // The base goes first, so the engine is taken down while this source is still set; the
    // previous source is put back afterwards for the tests that follow.
    test::RendererDX9Loading::TearDown();
    d3d::SetDrawExecutorSource(m_previousSource);
  }
  void StartOnOpenGl() {
    Start();
    // Confirms that the replaced source was really used; pixel checks mean nothing on an executor
    // that does not rasterize.
    ASSERT_NE(dynamic_cast<d3d::gl::GlExecutor*>(&Device().Executor()), nullptr);
  }

  static d3d::LOGFONTW FixedFont(int32_t height) {
    // Value-initialised, so the face name copied below stays zero-terminated and every field not
    // named here is 0.
    d3d::LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = 400;
    const std::u16string_view face = d3d::kFixedMetricFace;
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return font;
  }
  // Copies a render target into a system memory surface of the same size and format, then into a
  // Picture. The format must have 4 bytes per pixel. If a step fails, the result has the right
  // size but is all zero, so NotBlack finds nothing in it.
  Picture Read(const d3d::Surface& target) {
    const d3d::SurfaceDesc desc = target.GetDesc();
    std::shared_ptr<d3d::Surface> copy;
    EXPECT_EQ(Device().CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, d3d::Pool::SystemMemory, copy),
              d3d::Result::Ok);
    Picture picture{desc.width, desc.height, std::vector<uint32_t>(static_cast<size_t>(desc.width) * desc.height)};
    if (!copy || d3d::Failed(Device().GetRenderTargetData(target, *copy))) return picture;
    for (uint32_t y = 0; y < desc.height; ++y) {
      // Copied row by row because the surface's pitch may be larger than width * 4, while the
      // Picture's rows are packed.
      std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * desc.width,
                  copy->Bytes().data() + static_cast<size_t>(y) * copy->Pitch(), static_cast<size_t>(desc.width) * 4);
    }
    return picture;
  }
  // Reads the front buffer, that is the presented picture, and so suits a whole frame from
  // renderFrameNow. Read is for a surface that was drawn to without being presented.
  Picture Shown() {
    const d3d::PresentParameters& p = Device().GetPresentParameters();
    std::shared_ptr<d3d::Surface> copy;
    EXPECT_EQ(Device().CreateOffscreenPlainSurface(p.backBufferWidth, p.backBufferHeight, d3d::Format::A8R8G8B8,
                                                   d3d::Pool::SystemMemory, copy),
              d3d::Result::Ok);
    Picture picture{p.backBufferWidth, p.backBufferHeight,
                    std::vector<uint32_t>(static_cast<size_t>(p.backBufferWidth) * p.backBufferHeight)};
    if (!copy || d3d::Failed(Device().GetFrontBufferData(*copy))) return picture;
    for (uint32_t y = 0; y < picture.height; ++y) {
      std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * picture.width,
                  copy->Bytes().data() + static_cast<size_t>(y) * copy->Pitch(), static_cast<size_t>(picture.width) * 4);
    }
    return picture;
  }

 private:
  d3d::DrawExecutorSource m_previousSource;
  bool m_sourceSet = false;
};

TEST_F(RendererDX9Text, AQueuedTextLightsPixelsInsideItsRectangleOnly) {
  StartOnOpenGl();
  crv::RendererDX9& renderer = Renderer();
  const int32_t id = renderer.getRenderFontID(FixedFont(16));
  ASSERT_GT(id, 0);
  const crv::crvRect rect{40, 30, 60, 40};  // the third cell and the lower rows are cut off
  renderer.drawText(u"HIJ", rect, id, 0, 0xFFFFFFFFu);
  renderer.beginScene();
  // The text is only queued so far. Clearing must come before flushDrawQueue, or it would wipe the
  // text; the black ground lets NotBlack pick out the glyphs alone.
  Device().Clear(0, nullptr, d3d::ClearFlags::Target, 0xFF000000u, 1.0f, 0);
  renderer.flushDrawQueue();
  renderer.endScene();
  const Picture picture = Read(*Device().GetBackBuffer());
  // Cells are 8 x 16 from (40, 30), each block one pixel inside its cell: columns 41..46, 49..54
  // and 57..62. The rectangle cuts the third block at 60 and all rows at 40.
  EXPECT_EQ(picture.bounds(NotBlack), (d3d::Rect{41, 31, 60, 40})) << "two blocks and the clipped part of the third";
  EXPECT_EQ(picture.at(44, 35), 0xFFFFFFFFu);
  EXPECT_EQ(picture.at(48, 35), 0xFF000000u) << "the border between the first two cells";
  EXPECT_EQ(picture.at(58, 35), 0xFFFFFFFFu);
}

TEST_F(RendererDX9Text, AConstructedTexturesTextLayerLightsItsRectangleOnly) {
  StartOnOpenGl();
  crv::RendererDX9& renderer = Renderer();
  const int32_t fontId = renderer.getRenderFontID(FixedFont(8));
  ASSERT_GT(fontId, 0);
  crv::TextureLayer text{};
  text.kind = 1;
  text.value = fontId;
  const std::u16string words = u"Sector 7";
  // The extra character carries the terminating zero along.
  std::memcpy(text.text, words.c_str(), (words.size() + 1) * sizeof(char16_t));
  // Words five to eight are the rectangle's left, top, right and bottom (3, 4, 25, 14); the ninth
  // is the text colour, opaque white.
  const int32_t element[crv::TextureLayer::kElementWords] = {0, 0, 0, 0, 3, 4, 25, 14, static_cast<int32_t>(0xFFFFFFFFu)};
  std::memcpy(text.elements[0], element, sizeof element);
  const std::vector<crv::TextureLayer> layers{text};
  crv::UpdatableTextureParams request;
  request.width = 32;
  request.height = 16;
  // The request holds a bare pointer and a count, so the vector has to stay alive while the
  // request is in use.
  request.layers = layers.data();
  request.layerCount = 1;
  request.clearFirst = 1;
  request.fillColor = 0xFF000000u;
  const int32_t id = renderer.createUpdatableTexture(request);
  ASSERT_GE(id, 0);
  renderer.beginScene();
  // createUpdatableTexture only returns an id; the layers are drawn here, which is why the call
  // stands between beginScene and endScene.
  renderer.buildPendingTextures();
  renderer.endScene();

  auto* texture = dynamic_cast<crv::TextureDX9*>(renderer.constructedTexture(id)->texture.get());
  ASSERT_NE(texture, nullptr);
  const auto device = std::static_pointer_cast<d3d::Texture>(texture->getD3DTexture());
  ASSERT_NE(device, nullptr);
  const Picture picture = Read(*device->GetSurfaceLevel(0));
  // Cells of 4 x 8 from (3, 4), blocks of 2 x 6 inside them: "Secto" in full, of the "r" (block
  // 24..25) only the column left of the rectangle's right edge (25), nothing of "7".
  EXPECT_EQ(picture.bounds(NotBlack), (d3d::Rect{4, 5, 25, 11}));
  EXPECT_EQ(picture.at(4, 8), 0xFFFFFFFFu);
  EXPECT_EQ(picture.at(24, 8), 0xFFFFFFFFu);
  // The first cell spans columns 3..6 and its block 4..5, so column 6 still shows the fill colour.
  EXPECT_EQ(picture.at(6, 8), 0xFF000000u) << "the borders between cells";
}

TEST_F(RendererDX9Text, TheFrameRateLineOfEngineFlag1IsLitFromItsPlace) {
  StartOnOpenGl();
  crv::RendererDX9& renderer = Renderer();
  renderer.setClearColor(0xFF000000u);
  engine->setDebugFlag(crv::EngineFlag::kFrameRate);
  ASSERT_EQ(renderer.renderFrameNow(0, 0), 1);
  const Picture picture = Shown();
  const d3d::Rect yellow = picture.bounds(Yellowish);
  ASSERT_LT(yellow.left, yellow.right) << "the line is drawn";
  // Ranges rather than exact pixels, since a glyph need not touch the corner of its cell: the
  // first lit column may be 5..8, the first lit row 21..30, and nothing may reach below row 40.
  EXPECT_GE(yellow.left, 5);
  EXPECT_GE(yellow.top, 21);
  EXPECT_LE(yellow.left, 8);
  EXPECT_LE(yellow.top, 30);
  EXPECT_LE(yellow.bottom, 21 + 20);
  EXPECT_GT(yellow.right - yellow.left, 40) << "a line such as \"0.0 (1000.0 ms)\"";

  engine->clearDebugFlag(crv::EngineFlag::kFrameRate);
  // A second frame with the flag cleared shows that the yellow came from the statistics line and
  // that the earlier line does not linger in the new picture.
  ASSERT_EQ(renderer.renderFrameNow(0, 0), 1);
  const Picture plain = Shown();
  EXPECT_EQ(plain.bounds(Yellowish).right, 0) << "no line without the flag";
}

}  // namespace
