// The Direct3D 10 shape's font and screenshot on the OpenGL executor, offscreen: a text drawn
// into the swap chain's buffer reads back (through staging) pixel for pixel as the same text drawn
// through the Direct3D 9 layer, and a clear of the back buffer saved as BMP reads back red first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/D3D10/D3DX10Font.h"
#include "platform/D3D10/D3DX10Texture.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/PixelConversion.h"
#include "tests/Platform/D3D9/GlTestDevice.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Draws the same text twice, once on the fixture's Direct3D 9 device and once on a Direct3D 10
// device with an offscreen OpenGL executor of its own, and compares the two pictures pixel by
// pixel. SetUp binds a view of the swap chain's buffer as the target, and both tests clear and
// fill that buffer. ReadTen packs its bytes as 0xAARRGGBB so that its vector can be compared index
// by index with the Direct3D 9 one. The BMP test leaves out staging and sends the buffer through
// the image writer and reader instead.
class D3D10FontPictureTest : public tests::d3d9::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before a second context is attempted.
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why;
    auto context = d3d9::gl::GlContext::CreateOffscreen(why);
    ASSERT_TRUE(context) << why;
    auto executor = d3d9::gl::GlExecutor::Create(std::move(context));
    ASSERT_TRUE(executor);
    ten = std::make_unique<d3d10::Device>(std::move(executor), d3d9::GetAdapterConfiguration(), kSize, kSize);
    ASSERT_EQ(ten->CreateRenderTargetView(ten->SwapChainBuffer(), nullptr, view), d3d9::Result::Ok);
    ASSERT_EQ(ten->OMSetRenderTargets(1, &view, nullptr), d3d9::Result::Ok);
  }
  void TearDown() override {
    // The view goes before the device it was made from, and both go before the base class takes
    // down its own device.
    view.reset();
    ten.reset();
    GlDeviceTest::TearDown();
  }

  static d3d9::FontDesc Desc(std::u16string face) {
    d3d9::FontDesc desc;
    desc.height = 16;
    desc.faceName = std::move(face);
    return desc;
  }

  // The text through the Direct3D 9 layer on black, as 0xAARRGGBB pixels.
  std::vector<uint32_t> DrawNine(const d3d9::FontDesc& desc, std::u16string_view text, d3d9::Color color) {
    std::shared_ptr<d3d9::Font> font;
    EXPECT_EQ(d3d9::CreateFontIndirect(*device, desc, font), d3d9::Result::Ok);
    device->Clear(0, nullptr, d3d9::ClearFlags::Target, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    // DrawTen uses the same rectangle, so equal layout puts each glyph on the same pixels.
    d3d9::Rect rect{4, 4, 60, 60};
    font->DrawText(text, -1, rect, d3d9::TextFormat::Left, color);
    device->EndScene();
    return ReadBackBuffer();
  }

  // The same through the Direct3D 10 shape, read through staging and turned into 0xAARRGGBB.
  std::vector<uint32_t> DrawTen(const d3d9::FontDesc& desc, std::u16string_view text,
                                const std::array<float, 4>& rgba) {
    std::shared_ptr<d3d10::Font> font;
    EXPECT_EQ(d3d10::CreateFontIndirect(*ten, desc, font), d3d9::Result::Ok);
    // Opaque black, equal to the 0xFF000000 of DrawNine, so that pixels without text match too.
    ten->ClearRenderTargetView(*view, {0, 0, 0, 1});
    d3d9::Rect rect{4, 4, 60, 60};
    font->DrawText(nullptr, text, -1, rect, d3d9::TextFormat::Left, rgba);
    return ReadTen();
  }

  std::vector<uint32_t> ReadTen() {
    d3d10::Texture2DDesc desc = ten->SwapChainBuffer()->GetDesc();
    // A staging texture can't be bound to the pipeline and needs read access for Map. Size and
    // format stay those of the buffer, as CopyResource requires.
    desc.usage = d3d10::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = d3d10::CpuAccess::Read;
    std::shared_ptr<d3d10::Texture2D> staging;
    EXPECT_EQ(ten->CreateTexture2D(desc, nullptr, staging), d3d9::Result::Ok);
    EXPECT_EQ(ten->CopyResource(*staging, *ten->SwapChainBuffer()), d3d9::Result::Ok);
    d3d10::MappedSubresource mapped;
    std::vector<uint32_t> pixels;
    // A failed Map gives an empty vector, which the size check in the text test reports.
    if (d3d9::Failed(staging->Map(0, d3d10::MapType::Read, 0, mapped))) return pixels;
    for (uint32_t y = 0; y < kSize; ++y) {
      for (uint32_t x = 0; x < kSize; ++x) {
        // Rows are found by rowPitch, which may be larger than the kSize * 4 bytes of pixels.
        const uint8_t* c = static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch + x * 4;
        pixels.push_back((uint32_t{c[3]} << 24) | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2]);
      }
    }
    staging->Unmap(0);
    return pixels;
  }

  std::unique_ptr<d3d10::Device> ten;
  std::shared_ptr<d3d10::RenderTargetView> view;
};

TEST_F(D3D10FontPictureTest, ATextDrawsAsTheDirect3D9ShapesPixelForPixel) {
  const d3d9::FontDesc fixed = Desc(std::u16string(d3d9::kFixedMetricFace));
  const auto nine = DrawNine(fixed, u"HI 10", 0xFFFF8000u);
  // 128 / 255 is exactly the byte 0x80, so this is the same orange as 0xFFFF8000.
  const auto drawn = DrawTen(fixed, u"HI 10", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f});
  ASSERT_EQ(drawn.size(), nine.size());
  // The pixel at 8, 12 must carry the text's colour; without this check two empty pictures would
  // count as equal.
  EXPECT_EQ(drawn[12 * kSize + 8], 0xFFFF8000u) << std::hex << drawn[12 * kSize + 8];
  size_t differing = 0;
  for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != nine[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);

  // A real face's antialiased edges too, where the machine has it.
  std::shared_ptr<d3d9::Font> probe;
  d3d9::CreateFontIndirect(*device, Desc(u"Arial"), probe);
  // The face really obtained decides: without Liberation Sans the test ends here, on the fixed
  // face alone.
  if (!probe || probe->FaceName().find("Liberation Sans") == std::string::npos) return;
  const auto nineArial = DrawNine(Desc(u"Arial"), u"Fieldrun", 0xFFFFFFFFu);
  const auto tenArial = DrawTen(Desc(u"Arial"), u"Fieldrun", {1, 1, 1, 1});
  differing = 0;
  for (size_t i = 0; i < tenArial.size(); ++i) differing += tests::d3d9::Near(tenArial[i], nineArial[i], 2) ? 0 : 1;
  EXPECT_EQ(differing, 0u);
}

TEST_F(D3D10FontPictureTest, AClearOfTheBackBufferIsSavedRedFirst) {
  ten->ClearRenderTargetView(*view, {1.0f, 0.0f, 0.25f, 1.0f});
  std::vector<uint8_t> bytes;
  ASSERT_EQ(d3d10::SaveTextureToMemory(*ten, *ten->SwapChainBuffer(), d3d10::ImageFileFormat::Bmp, bytes),
            d3d9::Result::Ok);
  const auto image = d3d9::ReadImage({bytes.data(), bytes.size()});
  ASSERT_TRUE(image);
  const auto pixels = d3d9::DecodePixels(image->At(0, 0), image->format, image->width, image->height);
  ASSERT_TRUE(pixels);
  const d3d9::Rgba centre = pixels->pixels[32 * kSize + 32];
  EXPECT_NEAR(centre.r, 1.0f, 0.003f);
  EXPECT_NEAR(centre.g, 0.0f, 0.003f);
  // 0.25 * 255 = 63.75 is stored as 64. The tolerance of 0.003 is below one step of 1 / 255, and
  // swapped channels would put this value in red.
  EXPECT_NEAR(centre.b, 64.0f / 255.0f, 0.003f);
}

}  // namespace
