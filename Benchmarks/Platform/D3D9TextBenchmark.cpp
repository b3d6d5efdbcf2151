// A frame of 200 texts of 20 characters (Liberation Sans 16, every glyph already in its page)
// through the font and the device on its OpenGL executor (offscreen, 1280 x 720), against drawing
// the same 4,000 textured quads (the font's own vertices, taken once from a recording device) from
// one prepared vertex array in the same run, with the same states and a texture of the page's size.
// Each frame ends with glFinish, so both include what llvmpipe draws. A second baseline draws the
// prepared array in the font's 200 line batches, to tell the layout's share from the draw calls'.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXFont.h"
#include "platform/D3D9/FvfDeclaration.h"
#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace {

namespace d3d = platform::d3d9;

constexpr int kTexts = 200;
constexpr int kCharacters = 20;
constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr uint32_t kVertexSize = 28;  // x, y, z, rhw, colour, u, v
constexpr uint32_t kFvf = d3d::Fvf::XyzRhw | d3d::Fvf::Diffuse | (1u << d3d::Fvf::TexCountShift);

std::u16string TextOf(int i) {
  static const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::u16string text;
  for (int c = 0; c < kCharacters; ++c) text.push_back(letters[static_cast<size_t>(i * 7 + c) % letters.size()]);
  return text;
}

d3d::Rect PlaceOf(int i) {
  // Five columns of 40 lines.
  const int32_t x = (i % 5) * 256, y = (i / 5) * 18;
  return d3d::Rect{x, y, x + 256, y + 18};
}

d3d::FontDesc Arial() {
  d3d::FontDesc desc;
  desc.height = 16;
  desc.weight = 400;
  desc.faceName = u"Arial";
  return desc;
}

void DrawTexts(d3d::Font& font) {
  for (int i = 0; i < kTexts; ++i) {
    d3d::Rect rect = PlaceOf(i);
    font.DrawText(TextOf(i), -1, rect, d3d::TextFormat::SingleLine, 0xFFFFFF00u);
  }
}

d3d::PresentParameters Present() {
  d3d::PresentParameters p;
  p.backBufferWidth = kWidth;
  p.backBufferHeight = kHeight;
  p.backBufferFormat = d3d::Format::A8R8G8B8;
  return p;
}

struct Bench {
  std::unique_ptr<d3d::Device> device;
  std::shared_ptr<d3d::Font> font;
  std::shared_ptr<d3d::Texture> page;
  std::vector<uint8_t> quads;          // the font's vertices, every line after another
  std::vector<uint32_t> lineVertices;  // the vertices of each line batch
  bool ok = false;

  Bench() {
    // The font's vertices, from a recording device.
    d3d::Direct3D9 d3d(d3d::DefaultAdapterConfiguration());
    {
      auto recorder = std::make_unique<d3d::RecordingExecutor>();
      d3d::RecordingExecutor* records = recorder.get();
      std::unique_ptr<d3d::Device> recording;
      std::shared_ptr<d3d::Font> font;
      if (d3d::Failed(d3d.CreateDevice(0, 0, Present(), recording, std::move(recorder))) ||
          d3d::Failed(d3d::CreateFontIndirect(*recording, Arial(), font))) {
        return;
      }
      recording->BeginScene();
      DrawTexts(*font);
      recording->EndScene();
      for (const auto& record : records->Records()) {
        if (record.kind != d3d::RecordingExecutor::Record::Kind::Draw) continue;
        quads.insert(quads.end(), record.draw.userVertices.begin(), record.draw.userVertices.end());
        lineVertices.push_back(static_cast<uint32_t>(record.draw.userVertices.size() / kVertexSize));
      }
    }
    std::string why;
    auto context = d3d::gl::GlContext::CreateOffscreen(why);
    if (!context) {
      std::fprintf(stderr, "no offscreen OpenGL context: %s\n", why.c_str());
      return;
    }
    auto executor = d3d::gl::GlExecutor::Create(std::move(context));
    if (!executor || d3d::Failed(d3d.CreateDevice(0, 0, Present(), device, std::move(executor))) ||
        d3d::Failed(d3d::CreateFontIndirect(*device, Arial(), font))) {
      return;
    }
    std::printf("face %s, %zu quads in %zu line batches, glyph pages of %u\n", font->FaceName().c_str(),
                quads.size() / kVertexSize / 6, lineVertices.size(), font->GlyphPageSize());
    // A page-sized texture of white with a coverage pattern, for the prepared quads.
    const uint32_t size = font->GlyphPageSize();
    if (d3d::Failed(device->CreateTexture(size, size, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, page))) return;
    d3d::LockedRect locked;
    if (d3d::Failed(page->LockRect(0, locked, nullptr, 0))) return;
    for (uint32_t y = 0; y < size; ++y) {
      for (uint32_t x = 0; x < size; ++x) {
        const uint32_t texel = ((x * 37 + y * 11) & 0xFF) << 24 | 0x00FFFFFFu;
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch) + x * 4, &texel, 4);
      }
    }
    page->UnlockRect(0);
    // The glyphs go into their pages once, before the timing.
    device->BeginScene();
    DrawTexts(*font);
    device->EndScene();
    glFinish();
    ok = true;
  }

  // The states the font's batches use.
  void PrepareQuads() {
    device->SetRenderState(d3d::RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(d3d::RenderState::SrcBlend, 5);
    device->SetRenderState(d3d::RenderState::DestBlend, 6);
    device->SetRenderState(d3d::RenderState::ZEnable, 0);
    device->SetRenderState(d3d::RenderState::ZWriteEnable, 0);
    device->SetRenderState(d3d::RenderState::CullMode, 1);
    device->SetRenderState(d3d::RenderState::Lighting, 0);
    device->SetTextureStageState(0, d3d::StageState::ColorOp, 4);
    device->SetTextureStageState(0, d3d::StageState::ColorArg1, 2);
    device->SetTextureStageState(0, d3d::StageState::ColorArg2, 0);
    device->SetTextureStageState(0, d3d::StageState::AlphaOp, 4);
    device->SetTextureStageState(0, d3d::StageState::AlphaArg1, 2);
    device->SetTextureStageState(0, d3d::StageState::AlphaArg2, 0);
    device->SetSamplerState(0, d3d::SamplerState::MagFilter, 1);
    device->SetSamplerState(0, d3d::SamplerState::MinFilter, 1);
    device->SetSamplerState(0, d3d::SamplerState::MipFilter, 0);
    device->SetTexture(0, page);
    device->SetFVF(kFvf);
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void FontTexts(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.ok) {
    state.SkipWithError("no OpenGL device or no font");
    return;
  }
  for (auto _ : state) {
    b.device->BeginScene();
    DrawTexts(*b.font);
    b.device->EndScene();
    glFinish();
    b.font->ClearDraws();
  }
}
BENCHMARK(FontTexts)->Unit(benchmark::kMicrosecond);

void PreparedQuads(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.ok) {
    state.SkipWithError("no OpenGL device or no font");
    return;
  }
  const uint32_t triangles = static_cast<uint32_t>(b.quads.size() / kVertexSize / 3);
  for (auto _ : state) {
    b.device->BeginScene();
    b.PrepareQuads();
    b.device->DrawPrimitiveUP(d3d::PrimitiveType::TriangleList, triangles, b.quads.data(), kVertexSize);
    b.device->EndScene();
    glFinish();
  }
}
BENCHMARK(PreparedQuads)->Unit(benchmark::kMicrosecond);

void PreparedQuadsByLine(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.ok) {
    state.SkipWithError("no OpenGL device or no font");
    return;
  }
  for (auto _ : state) {
    b.device->BeginScene();
    b.PrepareQuads();
    size_t first = 0;
    for (const uint32_t vertices : b.lineVertices) {
      b.device->DrawPrimitiveUP(d3d::PrimitiveType::TriangleList, vertices / 3, b.quads.data() + first * kVertexSize,
                                kVertexSize);
      first += vertices;
    }
    b.device->EndScene();
    glFinish();
  }
}
BENCHMARK(PreparedQuadsByLine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  d3d::SetLogSink([](std::string_view) {});
  TheBench();
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double font = reporter.Median("FontTexts");
  const double prepared = reporter.Median("PreparedQuads");
  const double byLine = reporter.Median("PreparedQuadsByLine");
  if (font <= 0.0 || prepared <= 0.0 || byLine <= 0.0 || reporter.Failed()) return 1;
  std::printf("\n%d texts of %d characters: font %.1f us, prepared quads %.1f us (in line batches %.1f us), ratio %.2f"
              " (goal below 1.5; %.2f against the line batches)\n",
              kTexts, kCharacters, font * 1e6, prepared * 1e6, byLine * 1e6, font / prepared, font / byLine);
  return 0;
}
