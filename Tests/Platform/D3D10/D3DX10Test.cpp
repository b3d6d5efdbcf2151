// The D3DX 10 entry points over the Direct3D 9 layer's code: a known clear saved as BMP, JPEG and
// DDS and read back in red-first order, image information, textures with load information (the
// first level, the resampled single-float staging texture of the image masks, usage rules), effects
// and pools from files with their includes beside them, the font measured and drawn as the
// Direct3D 9 shape's, and the projection to a viewport whose corner lies off the target.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/D3D10/D3DX10Effect.h"
#include "platform/D3D10/D3DX10Font.h"
#include "platform/D3D10/D3DX10Math.h"
#include "platform/D3D10/D3DX10Texture.h"
#include "platform/D3D10/Dxgi.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/PixelConversion.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

using namespace platform::d3d10;
namespace d3d9 = platform::d3d9;
using d3d9::Result;

// The first pixel of row 1, column 1 of a picture file as floats, red first: JPEG through libjpeg
// (the layer writes JPEG only), the others through the layer's readers.
std::optional<d3d9::Rgba> SecondDiagonalPixel(const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height) {
  // A JPEG file begins with the bytes FF D8. The size test comes first so that neither index reads
  // past a shorter buffer.
  if (bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the decompressor is created. The standard one
    // ends the process on a fatal error, so a damaged JPEG stops the whole test program instead of
    // giving nullopt.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    // libjpeg reads straight from this buffer, so the bytes must stay alive and unchanged until
    // decompression has finished.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Reading the header fills in the default output settings, so the colour space can be chosen
    // only after it, and before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    // One row of three bytes per pixel, reused for each scanline. Column 1 is at bytes 3 to 5, so
    // the picture must be at least two pixels wide.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    d3d9::Rgba pixel;
    for (uint32_t y = 0; y < height; ++y) {
      JSAMPROW rows[] = {row.data()};
      jpeg_read_scanlines(&info, rows, 1);
      // The loop goes on after row 1 because libjpeg treats finishing with unread scanlines as an
      // error. JPEG carries no alpha, so it is given as 1.
      if (y == 1) pixel = {row[3] / 255.0f, row[4] / 255.0f, row[5] / 255.0f, 1.0f};
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixel;
  }
  const auto image = d3d9::ReadImage({bytes.data(), bytes.size()});
  if (!image) return std::nullopt;
  width = image->width;
  height = image->height;
  const auto pixels = d3d9::DecodePixels(image->At(0, 0), image->format, image->width, image->height);
  if (!pixels) return std::nullopt;
  // Row 1, column 1 in row order: for an 8 pixel wide picture this is index 9. The picture needs
  // at least two rows and two columns.
  return pixels->pixels[image->width + 1];
}

// Gives each test an 8 x 4 device whose work goes to a recording executor, a temporary home for
// files and a log of the layer's messages. Tests prove what was drawn through the recorder, and
// that a refusal was reported through the log.
class D3DX10Test : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // The sink goes in before the device is made, so messages from its creation are caught too. It
    // captures this fixture, which is why TearDown must put the previous sink back.
    m_previousSink = d3d9::SetLogSink([this](std::string_view record) { log.emplace_back(record); });
    auto executor = std::make_unique<d3d9::RecordingExecutor>();
    // The plain pointer is taken before ownership moves into the device. It stays usable just as
    // long as the device lives.
    recorder = executor.get();
    device = std::make_unique<Device>(std::move(executor), d3d9::GetAdapterConfiguration(), 8, 4);
  }
  void TearDown() override {
    // The device goes first, while the sink and the log it writes to still exist. From here on the
    // recorder pointer must not be used.
    device.reset();
    d3d9::SetLogSink(m_previousSink);
    TempHomeTest::TearDown();
  }

  // The span does not own the bytes. Passing a temporary, as in Bytes(Picture(...)), works because
  // the vector lives until the end of the full expression; keeping the span longer would leave it
  // dangling.
  static std::span<const uint8_t> Bytes(const std::vector<uint8_t>& bytes) { return {bytes.data(), bytes.size()}; }

  // A picture file of `width` by `height` pixels, each `argb`, with `levels` levels (DDS keeps them).
  static std::vector<uint8_t> Picture(d3d9::ImageFileFormat format, uint32_t width, uint32_t height, uint32_t argb,
                                      uint32_t levels = 1) {
    auto image = d3d9::MakeImage(width, height, levels, 1, d3d9::Format::A8R8G8B8);
    for (uint32_t level = 0; level < levels; ++level) {
      auto& bytes = image->At(0, level);
      // Each level is filled with whole four-byte words. On a little-endian machine 0xFF102030
      // lies in memory as 30 20 10 FF, blue first, which is the layout of A8R8G8B8.
      for (size_t i = 0; i + 4 <= bytes.size(); i += 4) std::memcpy(bytes.data() + i, &argb, 4);
    }
    return d3d9::WriteImage(format, *image);
  }

  std::unique_ptr<Device> device;
  // Not owned: it points into the device's executor.
  d3d9::RecordingExecutor* recorder = nullptr;
  std::vector<std::string> log;

 private:
  d3d9::LogSink m_previousSink;
};

// The clear colour differs in each channel, so a swap of red and blue shows at once: red 1 would
// be read as about 0.25. The 8 x 4 size also catches exchanged width and height.
TEST_F(D3DX10Test, AScreenshotOfAKnownClearReadsBackRedFirstInEveryFileFormat) {
  const std::shared_ptr<Texture2D> back = device->SwapChainBuffer();
  std::shared_ptr<RenderTargetView> view;
  ASSERT_EQ(device->CreateRenderTargetView(back, nullptr, view), Result::Ok);
  device->ClearRenderTargetView(*view, {1.0f, 0.0f, 0.25f, 1.0f});
  // The tolerance is per format because JPEG is lossy while BMP and DDS must keep the value. The
  // 0.003 added in the checks is less than one 8-bit step (1/255, about 0.0039), so for the
  // lossless formats a neighbouring byte value fails.
  struct Case {
    ImageFileFormat format;
    float tolerance;
  };
  for (const Case c : {Case{ImageFileFormat::Bmp, 0.0f}, Case{ImageFileFormat::Jpg, 0.05f}, Case{ImageFileFormat::Dds, 0.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.format));
    // The format's number serves as the file extension, which gives each case its own file. The
    // format to write is passed separately.
    const std::string path = InHome("screen00000." + std::to_string(static_cast<int>(c.format)));
    ASSERT_EQ(SaveTextureToFile(*device, *back, c.format, path), Result::Ok);
    const auto file = platform::ReadWholeFile(path);
    ASSERT_TRUE(file);
    const std::vector<uint8_t> bytes(file->begin(), file->end());
    uint32_t width = 0, height = 0;
    const auto pixel = SecondDiagonalPixel(bytes, width, height);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(width, 8u);
    EXPECT_EQ(height, 4u);
    EXPECT_NEAR(pixel->r, 1.0f, c.tolerance + 0.003f);
    EXPECT_NEAR(pixel->g, 0.0f, c.tolerance + 0.003f);
    // 0.25 times 255 is 63.75, stored as 64, so the expected value is 64/255 and not exactly 0.25.
    EXPECT_NEAR(pixel->b, 64.0f / 255.0f, c.tolerance + 0.003f);
    if (c.format == ImageFileFormat::Jpg) continue;

    // ... and loaded again as a staging texture, whose bytes are red, green, blue, alpha.
    ImageLoadInfo load;
    load.usage = Usage::Staging;
    load.cpuAccessFlags = CpuAccess::Read;
    // One level is asked for explicitly, since the default load makes a full mip chain.
    load.mipLevels = 1;
    std::shared_ptr<Texture2D> staging;
    ASSERT_EQ(CreateTextureFromMemory(*device, Bytes(bytes), &load, staging), Result::Ok);
    EXPECT_EQ(staging->GetDesc().format, DxgiFormat::R8G8B8A8_Unorm);
    MappedSubresource mapped;
    ASSERT_EQ(staging->Map(0, MapType::Read, 0, mapped), Result::Ok);
    // Row 1, column 1 again, this time in mapped memory. The step to the next row is rowPitch,
    // which may be larger than the 32 bytes that 8 pixels take.
    const auto* texel = static_cast<const uint8_t*>(mapped.data) + mapped.rowPitch + 4;
    EXPECT_NEAR(texel[0], 255, c.tolerance * 255 + 1);
    EXPECT_NEAR(texel[1], 0, c.tolerance * 255 + 1);
    EXPECT_NEAR(texel[2], 64, c.tolerance * 255 + 1);
    EXPECT_EQ(texel[3], 255);
    staging->Unmap(0);
  }
  // The DDS keeps the back buffer's own red-first words.
  const auto dds = d3d9::ReadImage(Bytes([&] {
    // The vector returned here is a temporary that lives until the declaration ends, so the span
    // over it is valid while ReadImage runs.
    std::vector<uint8_t> b;
    SaveTextureToMemory(*device, *back, ImageFileFormat::Dds, b);
    return b;
  }()));
  ASSERT_TRUE(dds);
  // Direct3D 9 names channels from the highest bits down and DXGI from the first byte up, so
  // A8B8G8R8 and R8G8B8A8 are the same memory layout.
  EXPECT_EQ(dds->format, d3d9::Format::A8B8G8R8);
}

// A texture with four samples per pixel handed directly to the save is refused: InvalidCall, no
// bytes written and a message in the log. A caller has to resolve it into a single-sample texture
// first.
TEST_F(D3DX10Test, AMultisampleTextureIsResolvedBeforeItIsSaved) {
  Texture2DDesc desc;
  desc.width = 4;
  desc.height = 4;
  desc.format = DxgiFormat::R8G8B8A8_Unorm;
  desc.sampleDesc.count = 4;
  desc.bindFlags = BindFlag::RenderTarget;
  std::shared_ptr<Texture2D> samples;
  ASSERT_EQ(device->CreateTexture2D(desc, nullptr, samples), Result::Ok);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(SaveTextureToMemory(*device, *samples, ImageFileFormat::Bmp, bytes), Result::InvalidCall);
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(log.empty());
}

TEST_F(D3DX10Test, ImageInformationNamesTheDxgiFormatsTheFilesLoadAs) {
  ImageInfo info;
  // The picture was made as A8R8G8B8, yet a BMP is reported as red-first R8G8B8A8. The DDS cube
  // further down keeps its blue-first order instead.
  ASSERT_EQ(GetImageInfoFromMemory(Bytes(Picture(ImageFileFormat::Bmp, 6, 3, 0xFF102030u)), info), Result::Ok);
  EXPECT_EQ(info.width, 6u);
  EXPECT_EQ(info.format, DxgiFormat::R8G8B8A8_Unorm);
  EXPECT_EQ(info.imageFileFormat, ImageFileFormat::Bmp);
  EXPECT_EQ(info.resourceDimension, ResourceDimension::Texture2D);

  auto block = d3d9::MakeImage(8, 8, 1, 1, d3d9::Format::DXT1);
  ASSERT_EQ(GetImageInfoFromMemory(Bytes(d3d9::WriteDds(*block)), info), Result::Ok);
  EXPECT_EQ(info.format, DxgiFormat::BC1_Unorm);
  // The last count is 6 here, one image for each face, and it comes back below as the array size.
  auto cube = d3d9::MakeImage(4, 4, 1, 6, d3d9::Format::A8R8G8B8);
  const auto cubeFile = d3d9::WriteDds(*cube);
  ASSERT_EQ(GetImageInfoFromMemory(Bytes(cubeFile), info), Result::Ok);
  EXPECT_EQ(info.arraySize, 6u);
  EXPECT_EQ(info.miscFlags, ResourceMisc::TextureCube);

  // A cube map loads as six faces, only ever sampled: a view, but neither a copy nor a save.
  std::shared_ptr<Texture2D> texture;
  // Null load information means the defaults. The texture is backed by a cube of the Direct3D 9
  // layer, which CoreCube exposes.
  ASSERT_EQ(CreateTextureFromMemory(*device, Bytes(cubeFile), nullptr, texture), Result::Ok);
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(texture->CoreCube(), nullptr);
  EXPECT_EQ(texture->GetDesc().width, 4u);
  EXPECT_EQ(texture->GetDesc().arraySize, 6u);
  EXPECT_EQ(texture->GetDesc().miscFlags, ResourceMisc::TextureCube);
  EXPECT_EQ(texture->GetDesc().format, DxgiFormat::B8G8R8A8_Unorm);
  std::shared_ptr<ShaderResourceView> cubeView;
  EXPECT_EQ(device->CreateShaderResourceView(texture, nullptr, cubeView), Result::Ok);
  std::vector<uint8_t> saved;
  EXPECT_EQ(SaveTextureToMemory(*device, *texture, ImageFileFormat::Dds, saved), Result::InvalidCall);
  std::shared_ptr<Texture2D> copy;
  // The second cube comes from the same file, so size and format match, and the refused copy can
  // only be due to the cube map itself.
  ASSERT_EQ(CreateTextureFromMemory(*device, Bytes(cubeFile), nullptr, copy), Result::Ok);
  EXPECT_EQ(device->CopyResource(*copy, *texture), Result::InvalidCall);
  // The two letters are the signature of a BMP but the header is cut off, so recognising the file
  // type is not enough to accept it.
  const std::vector<uint8_t> junk = {'B', 'M', 1, 2, 3};
  EXPECT_EQ(GetImageInfoFromMemory(Bytes(junk), info), Result::InvalidData);
  EXPECT_EQ(CreateTextureFromMemory(*device, Bytes(junk), nullptr, texture), Result::InvalidData);
  // The variable still held the cube from above. A failed load clears the output, so a caller
  // cannot go on with an older texture by mistake.
  EXPECT_EQ(texture, nullptr);
}

TEST_F(D3DX10Test, LoadInformationChoosesTheFirstLevelTheSizeAndTheUsage) {
  // A 16 x 16 file with 5 levels loaded from its third: 4 x 4 with the 3 levels left.
  ImageLoadInfo fromThird;
  // Level sizes are 16, 8, 4, 2 and 1. Skipping two leaves 4, 2 and 1, hence a width of 4 and
  // three levels.
  fromThird.firstMipLevel = 2;
  fromThird.mipLevels = kFromFile;
  std::shared_ptr<Texture2D> texture;
  ASSERT_EQ(CreateTextureFromMemory(*device, Bytes(Picture(ImageFileFormat::Dds, 16, 16, 0xFF00FF00u, 5)), &fromThird,
                                    texture),
            Result::Ok);
  EXPECT_EQ(texture->GetDesc().width, 4u);
  EXPECT_EQ(texture->GetDesc().mipLevels, 3u);
  EXPECT_EQ(texture->GetDesc().bindFlags, BindFlag::ShaderResource);

  // A view of the defaults: a full chain of the file's size.
  std::shared_ptr<ShaderResourceView> view;
  ASSERT_EQ(CreateShaderResourceViewFromMemory(*device, Bytes(Picture(ImageFileFormat::Bmp, 8, 2, 0xFFFFFFFFu)),
                                               nullptr, view),
            Result::Ok);
  // The chain runs until both sides are 1: 8 x 2, 4 x 1, 2 x 1, 1 x 1. The longer side sets the
  // count.
  EXPECT_EQ(view->GetResource()->GetDesc().mipLevels, 4u);

  // A dynamic texture is one level: a full chain is refused.
  ImageLoadInfo dynamic;
  // The level count is left at its default, which for an 8 x 8 file asks for a full chain. That
  // request is what gets refused, so a dynamic load has to set mipLevels to 1.
  dynamic.usage = Usage::Dynamic;
  dynamic.cpuAccessFlags = CpuAccess::Write;
  // Emptied so that the check after the call can only be met by a message from this refusal.
  log.clear();
  EXPECT_EQ(CreateTextureFromMemory(*device, Bytes(Picture(ImageFileFormat::Bmp, 8, 8, 0xFFFFFFFFu)), &dynamic, texture),
            Result::InvalidCall);
  EXPECT_FALSE(log.empty());
}

TEST_F(D3DX10Test, AnImageMaskIsResampledIntoASingleFloatStagingTexture) {
  // Left half white, right half black, 8 x 4; the mask grid is 4 x 2.
  auto image = d3d9::MakeImage(8, 4, 1, 1, d3d9::Format::A8R8G8B8);
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      const uint32_t argb = x < 4 ? 0xFFFFFFFFu : 0xFF000000u;
      // The offset takes rows as tightly packed, 8 pixels of 4 bytes each: row 1 starts at byte
      // 32.
      std::memcpy(image->At(0, 0).data() + (y * 8 + x) * 4, &argb, 4);
    }
  }
  const auto file = d3d9::WriteImage(ImageFileFormat::Bmp, *image);
  ImageLoadInfo mask;
  // Half the file's size each way, so one mask texel stands for a 2 x 2 block. The expected row is
  // roughly 1, 1, 0, 0.
  mask.width = 4;
  mask.height = 2;
  mask.depth = 0;
  mask.firstMipLevel = 0;
  mask.mipLevels = 1;
  mask.usage = Usage::Staging;
  // A staging texture cannot be bound to the pipeline, so its bind flags must be 0. It is only
  // read and written through Map.
  mask.bindFlags = 0;
  mask.cpuAccessFlags = CpuAccess::Read | CpuAccess::Write;
  mask.miscFlags = 0;
  mask.format = DxgiFormat::R32_Float;
  mask.filter = LoadFilter::Linear;
  mask.mipFilter = LoadFilter::None;
  std::shared_ptr<Texture2D> texture;
  ASSERT_EQ(CreateTextureFromMemory(*device, Bytes(file), &mask, texture), Result::Ok);
  EXPECT_EQ(texture->GetDesc().width, 4u);
  EXPECT_EQ(texture->GetDesc().format, DxgiFormat::R32_Float);
  MappedSubresource mapped;
  ASSERT_EQ(texture->Map(0, MapType::Read, 0, mapped), Result::Ok);
  const auto* row = static_cast<const float*>(mapped.data);
  // Only the outer columns are checked, and with loose limits, because a linear filter may blend
  // texels next to the edge between white and black.
  EXPECT_GT(row[0], 0.9f);
  EXPECT_LT(row[3], 0.1f);
  texture->Unmap(0);
}

// The shared keyword puts the buffer into the pool. Its initial value is 1 in each component, so a
// different value seen later must have been set by the test.
constexpr const char* kPoolEffect = R"(shared cbuffer Frame { float4 Tint : TINT = float4(1, 1, 1, 1); };
)";
// Tint is used but not declared here, so this effect compiles only as a child of a pool that has
// it. The vertex shader comes from the included file, named relative to this one.
constexpr const char* kChildEffect = R"(#include "parts/vs.fxh"
float4 PS(float4 pos : SV_Position) : SV_Target { return Tint; }
technique10 Main {
  pass P0 {
    SetVertexShader(CompileShader(vs_4_0, VS()));
    SetPixelShader(CompileShader(ps_4_0, PS()));
  }
}
)";
constexpr const char* kVertexPart = R"(float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
)";

TEST_F(D3DX10Test, EffectsAndPoolsComeFromFilesWithTheirIncludesBesideThem) {
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("globals.fx"), kPoolEffect));
  // The directory has to exist before the include can be written into it, and both files before
  // the child is compiled.
  ASSERT_TRUE(platform::CreateDirectories(InHome("parts")));
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("parts/vs.fxh"), kVertexPart));
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("child.fx"), kChildEffect));
  std::shared_ptr<EffectPool> pool;
  std::string errors;
  // The pool comes first because the child's compilation is given it to find the shared variable.
  // Compiler messages collected in errors are printed if the step fails.
  ASSERT_EQ(CreateEffectPoolFromFile(*device, InHome("globals.fx"), {}, nullptr, ShaderFlag::EnableBackwardsCompatibility,
                                     0, pool, &errors),
            Result::Ok)
      << errors;
  std::shared_ptr<Effect> child;
  ASSERT_EQ(CreateEffectFromFile(*device, InHome("child.fx"), {}, nullptr, ShaderFlag::EnableBackwardsCompatibility,
                                 EffectFlag::CompileChildEffect, pool.get(), child, &errors),
            Result::Ok)
      << errors;
  // Written through the pool and read back through the child, which proves that both use one value
  // and not a copy each.
  ASSERT_EQ(pool->AsEffect().GetVariableBySemantic("TINT").AsVector().SetFloatVector({0.5f, 0.25f, 0, 1}), Result::Ok);
  std::array<float, 4> seen{};
  child->GetVariableByName("Tint").AsVector().GetFloatVector(seen);
  EXPECT_FLOAT_EQ(seen[1], 0.25f);
  PassDesc pass;
  ASSERT_EQ(child->GetTechniqueByName("Main").GetPassByIndex(0).GetDesc(pass), Result::Ok);
  // The vertex shader takes one input, so the signature read from the pass has a single element.
  ASSERT_EQ(pass.inputSignature.size(), 1u);
  EXPECT_EQ(pass.inputSignature[0].semanticName, "POSITION");

  EXPECT_EQ(CreateEffectFromFile(*device, InHome("missing.fx"), {}, nullptr, 0, 0, nullptr, child), Result::NotAvailable);
  // The failed load also clears the output, which held the working child until now.
  EXPECT_EQ(child, nullptr);
}

TEST_F(D3DX10Test, TheFontMeasuresAndLaysOutAsTheDirect3D9ShapesAndDrawsIntoTheBoundTarget) {
  FontDesc desc;
  // One description serves both fonts, so differing measurements could only come from the two
  // layers.
  desc.height = 16;
  desc.faceName = u"Arial";
  std::shared_ptr<Font> ten;
  ASSERT_EQ(CreateFontIndirect(*device, desc, ten), Result::Ok);
  d3d9::Direct3D9 d3d;
  d3d9::PresentParameters present;
  present.backBufferWidth = 8;
  present.backBufferHeight = 4;
  std::unique_ptr<d3d9::Device> nineDevice;
  ASSERT_EQ(d3d.CreateDevice(0, 0, present, nineDevice, std::make_unique<d3d9::RecordingExecutor>()), Result::Ok);
  std::shared_ptr<d3d9::Font> nine;
  ASSERT_EQ(d3d9::CreateFontIndirect(*nineDevice, desc, nine), Result::Ok);

  const std::u16string text = u"Fieldrun 1944";
  d3d9::Rect measuredTen{0, 0, 0, 0}, measuredNine{0, 0, 0, 0};
  // CalcRect writes the size of the text into the rectangle. Both start out empty, so comparing
  // the whole rectangles is enough.
  ten->DrawText(nullptr, text, -1, measuredTen, TextFormat::CalcRect, {1, 1, 1, 1});
  nine->DrawText(text, -1, measuredNine, TextFormat::CalcRect, 0xFFFFFFFFu);
  EXPECT_EQ(measuredTen, measuredNine);
  EXPECT_GT(measuredTen.right, 0);
  EXPECT_EQ(recorder->CountOf(d3d9::RecordingExecutor::Record::Kind::Draw), 0u) << "measuring draws nothing";

  // Without a bound target the text is only laid out.
  d3d9::Rect box{0, 0, 200, 40};
  ten->DrawText(nullptr, text, -1, box, TextFormat::Left, {1, 0, 0, 1});
  EXPECT_EQ(recorder->CountOf(d3d9::RecordingExecutor::Record::Kind::Draw), 0u);
  // One entry after a measuring call and a drawing call: a layout is kept even when nothing is
  // drawn, a measurement is not.
  EXPECT_EQ(ten->Inner().Draws().size(), 1u);

  std::shared_ptr<RenderTargetView> view;
  ASSERT_EQ(device->CreateRenderTargetView(device->SwapChainBuffer(), nullptr, view), Result::Ok);
  ASSERT_EQ(device->OMSetRenderTargets(1, &view, nullptr), Result::Ok);
  ten->DrawText(nullptr, text, -1, box, TextFormat::Left, {1, 0, 0, 1});
  // An assertion rather than an expectation, because the next line takes the last record and an
  // empty list has none. The number of draws per text is left open.
  ASSERT_GE(recorder->CountOf(d3d9::RecordingExecutor::Record::Kind::Draw), 1u);
  EXPECT_EQ(recorder->Records().back().draw.target, device->Core().GetBackBuffer().get());
  ASSERT_FALSE(ten->Inner().Draws().empty());
  // Opaque red is 0xFFFF0000 with red above blue; the red-first word would be 0xFF0000FF.
  EXPECT_EQ(ten->Inner().Draws().back().color, 0xFFFF0000u) << "red first in, the model's colour out";
  // Direct3D 9 expects drawing between BeginScene and EndScene. The Direct3D 10 shape above has no
  // such pair.
  nineDevice->BeginScene();
  nine->DrawText(text, -1, box, TextFormat::Left, 0xFFFF0000u);
  nineDevice->EndScene();
  ASSERT_EQ(ten->Inner().Draws().back().lines.size(), nine->Draws().back().lines.size());
  EXPECT_EQ(ten->Inner().Draws().back().lines[0].width, nine->Draws().back().lines[0].width);
}

TEST_F(D3DX10Test, AProjectionLandsInAViewportWhoseCornerLiesOffTheTarget) {
  const d3d9::Matrix projection = d3d9::MatrixPerspectiveFovLH(1.0f, 2.0f, 1.0f, 100.0f);
  const d3d9::Matrix view = d3d9::MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
  const d3d9::Matrix world = d3d9::MatrixIdentity();
  const ViewportDesc viewport{-10, 20, 200, 100, 0.0f, 1.0f};
  const d3d9::Vector3 centre = Vec3Project({0, 0, 0}, viewport, projection, view, world);
  // The world origin lies on the view axis and lands in the middle of the viewport: x = -10 +
  // 200/2 = 90 and y = 20 + 100/2 = 70.
  EXPECT_FLOAT_EQ(centre.x, -10.0f + 100.0f);
  EXPECT_FLOAT_EQ(centre.y, 20.0f + 50.0f);
  const d3d9::Viewport nine{0, 0, 200, 100, 0.0f, 1.0f};
  // A point off the axis tests the perspective and the downward y axis too. It is 13 units from
  // the eye and lands near (107.0, 35.9) with the corner at zero, so near (97.0, 55.9) here. Depth
  // does not depend on the corner.
  const d3d9::Vector3 point = Vec3Project({1, 2, 3}, viewport, projection, view, world);
  const d3d9::Vector3 same = d3d9::Vec3Project({1, 2, 3}, nine, projection, view, world);
  EXPECT_FLOAT_EQ(point.x, same.x - 10.0f);
  EXPECT_FLOAT_EQ(point.y, same.y + 20.0f);
  EXPECT_FLOAT_EQ(point.z, same.z);
}

}  // namespace
