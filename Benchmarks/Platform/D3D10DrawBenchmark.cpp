// One indexed draw of a 64-triangle mesh through the Direct3D 10 shape (its state lowered to the
// device model at every draw: targets, render and sampler states, declaration, streams, the
// indices' range) against the same draw made straight on the Direct3D 9 device model, both on the
// recorder (records dropped every 1024 draws), in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Neighbouring triangles share two vertices, so 64 triangles need 64 + 2 vertices: the last one, t
// = 63, uses 63, 64 and 65.
constexpr uint32_t kVertices = 66;
constexpr uint32_t kIndices = 64 * 3;
// Three floats of position (12 bytes) and two of texture coordinates (8 bytes). The layouts in Ten
// and Nine both have to add up to this.
constexpr uint32_t kStride = 20;

// Writes a full list, not a strip: 0 1 2, then 1 2 3, up to 63 64 65. That makes 192 indices,
// which is kIndices, and both benchmarks draw from the same sequence.
std::vector<uint16_t> Indices() {
  std::vector<uint16_t> indices;
  for (uint32_t t = 0; t < 64; ++t) {
    indices.push_back(static_cast<uint16_t>(t));
    indices.push_back(static_cast<uint16_t>(t + 1));
    indices.push_back(static_cast<uint16_t>(t + 2));
  }
  return indices;
}

void Ten(benchmark::State& state) {
  auto executor = std::make_unique<d3d9::RecordingExecutor>();
  // Taken before the move, which leaves executor empty. The device owns the recorder from then on,
  // so this pointer is good only while the device lives.
  d3d9::RecordingExecutor* recorder = executor.get();
  d3d10::Device device(std::move(executor));
  const std::vector<uint8_t> vertices(kVertices * kStride, 0);
  const std::vector<uint16_t> indices = Indices();
  // Immutable buffers can't be written after creation, so their contents must be handed over in
  // the create calls.
  const d3d10::SubresourceData vertexData{vertices.data(), 0}, indexData{indices.data(), 0};
  std::shared_ptr<d3d10::Buffer> vb, ib;
  device.CreateBuffer({kVertices * kStride, d3d10::Usage::Immutable, d3d10::BindFlag::VertexBuffer, 0, 0}, &vertexData,
                      vb);
  device.CreateBuffer({kIndices * 2, d3d10::Usage::Immutable, d3d10::BindFlag::IndexBuffer, 0, 0}, &indexData, ib);
  // kAppendAligned places TEXCOORD right after the 12 bytes of POSITION, the same offset that Nine
  // writes out as 12.
  const d3d10::InputElementDesc elements[] = {
      {"POSITION", 0, d3d10::DxgiFormat::R32G32B32_Float, 0, 0, d3d10::InputClass::PerVertex, 0},
      {"TEXCOORD", 0, d3d10::DxgiFormat::R32G32_Float, 0, d3d10::kAppendAligned, d3d10::InputClass::PerVertex, 0}};
  std::shared_ptr<d3d10::InputLayout> layout;
  device.CreateInputLayout(elements, 2, {}, layout);
  d3d10::Texture2DDesc desc;
  // The same size as the back buffer in Nine.
  desc.width = desc.height = 64;
  desc.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
  desc.bindFlags = d3d10::BindFlag::RenderTarget;
  std::shared_ptr<d3d10::Texture2D> target;
  std::shared_ptr<d3d10::RenderTargetView> view;
  device.CreateTexture2D(desc, nullptr, target);
  device.CreateRenderTargetView(target, nullptr, view);
  std::shared_ptr<d3d10::VertexShader> vs;
  std::shared_ptr<d3d10::PixelShader> ps;
  device.CreateVertexShader({}, nullptr, vs);
  device.CreatePixelShader(ps);
  const uint32_t offset = 0;
  // All state is bound once, before timing starts. The loop changes none of it, so what is
  // measured is the draw call itself, with the lowering it does each time.
  device.OMSetRenderTargets(1, &view, nullptr);
  device.IASetVertexBuffers(0, 1, &vb, &kStride, &offset);
  // The format has to match the uint16_t elements of Indices; a 32-bit format would read two
  // indices as one.
  device.IASetIndexBuffer(ib, d3d10::DxgiFormat::R16_Uint, 0);
  device.IASetInputLayout(layout);
  device.IASetPrimitiveTopology(d3d10::Topology::TriangleList);
  device.VSSetShader(vs);
  device.PSSetShader(ps);
  uint32_t n = 0;
  for (auto _ : state) {
    if (d3d9::Failed(device.DrawIndexed(kIndices, 0, 0))) state.SkipWithError("draw refused");
    // Clears after draws 1024, 2048 and so on, so the records don't grow with the iteration count.
    // Nine clears at the same interval, so both sides carry the same share of this cost.
    if (++n % 1024 == 0) recorder->ClearRecords();
  }
}

void Nine(benchmark::State& state) {
  auto executor = std::make_unique<d3d9::RecordingExecutor>();
  d3d9::RecordingExecutor* recorder = executor.get();
  d3d9::PresentParameters parameters;
  parameters.backBufferWidth = parameters.backBufferHeight = 64;
  // Ten binds no depth view, so no depth buffer is made here either.
  parameters.enableAutoDepthStencil = false;
  d3d9::Device device(d3d9::GetAdapterConfiguration(), parameters, 0, std::move(executor));
  std::shared_ptr<d3d9::VertexBuffer> vb;
  std::shared_ptr<d3d9::IndexBuffer> ib;
  device.CreateVertexBuffer(kVertices * kStride, 0, 0, d3d9::Pool::Managed, vb);
  device.CreateIndexBuffer(kIndices * 2, 0, d3d9::Format::Index16, d3d9::Pool::Managed, ib);
  void* data = nullptr;
  // A Direct3D 9 buffer takes no initial data when created, so the indices are copied in through a
  // lock. Offset 0 with size 0 locks the whole buffer, and it must be unlocked before it is drawn
  // from.
  ib->Lock(0, 0, &data, 0);
  const std::vector<uint16_t> indices = Indices();
  std::memcpy(data, indices.data(), kIndices * 2);
  ib->Unlock();
  // Offsets are given in bytes within one vertex, and the closing element marks where the list
  // ends, since no count is passed.
  const d3d9::VertexElement elements[] = {{0, 0, d3d9::DeclType::Float3, 0, d3d9::DeclUsage::Position, 0},
                                          {0, 12, d3d9::DeclType::Float2, 0, d3d9::DeclUsage::TexCoord, 0},
                                          d3d9::kDeclarationEnd};
  std::shared_ptr<d3d9::VertexDeclaration> declaration;
  device.CreateVertexDeclaration(elements, declaration);
  device.SetVertexDeclaration(declaration);
  device.SetStreamSource(0, vb, 0, kStride);
  device.SetIndices(ib);
  // Direct3D 9 expects draws between BeginScene and EndScene. One scene spans the whole loop, so
  // its cost isn't added to each draw.
  device.BeginScene();
  uint32_t n = 0;
  for (auto _ : state) {
    // This call counts triangles, 64, where DrawIndexed in Ten counts indices, 192. It also takes
    // the range of vertices used, here 66 starting at 0.
    if (d3d9::Failed(device.DrawIndexedPrimitive(d3d9::PrimitiveType::TriangleList, 0, 0, kVertices, 0, 64))) {
      state.SkipWithError("draw refused");
    }
    if (++n % 1024 == 0) recorder->ClearRecords();
  }
  device.EndScene();
}

BENCHMARK(Ten)->Unit(benchmark::kMicrosecond);
BENCHMARK(Nine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Drops log messages, and is set before any device exists so that no logging gets into the
  // output or the timings.
  d3d9::SetLogSink([](std::string_view) {});
  bench::InitializeWithRepetitions(argc, argv, 9, true, 0.05);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ten = reporter.Median("Ten");
  const double nine = reporter.Median("Nine");
  // Without two positive medians there is no meaningful ratio, so the program returns 1 and prints
  // none.
  if (ten <= 0.0 || nine <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nDirect3D 10 indexed draw %.2f us, the same draw on the device model %.2f us, ratio %.2f\n", ten * 1e6,
              nine * 1e6, ten / nine);
  return 0;
}
