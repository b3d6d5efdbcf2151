// A frame of 200 draws of one indexed mesh (a 4 x 4 grid of quads, 32 triangles, a few pixels
// each), each with its own world matrix, through the device and its OpenGL executor, against the
// same draws issued straight to OpenGL with the same shaders (the layer's fixed-function program,
// one vertex array, a matrix uniform and glDrawElements per draw). Each frame ends with glFinish, so both include what llvmpipe draws.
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
#include "platform/D3D9/D3DXMath.h"
#include "platform/D3D9/FvfDeclaration.h"
#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/GL/GlFixedFunction.h"

namespace {

using namespace platform::d3d9;

constexpr int kDraws = 200;
constexpr int kGrid = 4;

struct Vertex {
  float x, y, z;
  uint32_t color;
};

struct Scene {
  std::unique_ptr<Device> device;
  std::shared_ptr<VertexBuffer> vertices;
  std::shared_ptr<IndexBuffer> indices;
  std::vector<Vertex> vertexData;
  std::vector<uint16_t> indexData;
  std::vector<Matrix> worlds;
  std::unique_ptr<gl::FixedFunctionPrograms> fixedFunction;
  GLuint plainProgram = 0, plainArray = 0, plainVertices = 0, plainIndices = 0;
  GLint plainMatrix = -1;
  bool ok = false;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    std::string why;
    auto executor = gl::GlExecutor::Create(gl::GlContext::CreateOffscreen(why));
    if (!executor) {
      std::fprintf(stderr, "no OpenGL context: %s\n", why.c_str());
      return s;
    }
    Direct3D9 d3d(DefaultAdapterConfiguration());
    PresentParameters parameters;
    parameters.backBufferWidth = 256;
    parameters.backBufferHeight = 256;
    if (Failed(d3d.CreateDevice(0, 0, parameters, s.device, std::move(executor)))) return s;
    for (int y = 0; y <= kGrid; ++y) {
      for (int x = 0; x <= kGrid; ++x) {
        s.vertexData.push_back({static_cast<float>(x) / kGrid, static_cast<float>(y) / kGrid, 0.5f, 0xFF808080u});
      }
    }
    for (int y = 0; y < kGrid; ++y) {
      for (int x = 0; x < kGrid; ++x) {
        const auto at = [](int cx, int cy) { return static_cast<uint16_t>(cy * (kGrid + 1) + cx); };
        for (const uint16_t i : {at(x, y), at(x, y + 1), at(x + 1, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)}) {
          s.indexData.push_back(i);
        }
      }
    }
    const auto bytes = [](const auto& v) { return static_cast<uint32_t>(v.size() * sizeof(v[0])); };
    s.device->CreateVertexBuffer(bytes(s.vertexData), 0, 0, Pool::Managed, s.vertices);
    s.device->CreateIndexBuffer(bytes(s.indexData), 0, Format::Index16, Pool::Managed, s.indices);
    void* data = nullptr;
    s.vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, s.vertexData.data(), bytes(s.vertexData));
    s.vertices->Unlock();
    s.indices->Lock(0, 0, &data, 0);
    std::memcpy(data, s.indexData.data(), bytes(s.indexData));
    s.indices->Unlock();
    for (int i = 0; i < kDraws; ++i) {
      Matrix world = MatrixIdentity();
      world.m[0][0] = world.m[1][1] = 0.1f;
      world.m[3][0] = -0.9f + 0.09f * static_cast<float>(i % 20);
      world.m[3][1] = -0.9f + 0.18f * static_cast<float>(i / 20);
      s.worlds.push_back(world);
    }
    // The plain loop runs the layer's own fixed-function program, so that both draw the same
    // pixels with the same shaders and only the layer's bookkeeping differs; its other uniforms
    // are set once, to what the layer sends.
    s.fixedFunction = std::make_unique<gl::FixedFunctionPrograms>();
    const gl::FixedFunctionProgram* program = s.fixedFunction->Get(false);
    if (!program) return s;
    s.plainProgram = program->program;
    s.plainMatrix = program->worldViewProjection;
    glUseProgram(s.plainProgram);
    glUniform1i(program->pretransformed, 0);
    glUniform4f(program->viewport, 0, 0, 256, 256);
    glUniform2f(program->pixel, 1.0f / 256, 1.0f / 256);
    glUniform4i(program->stage, 4, 2, 1, 2);
    glUniform2i(program->stageAlpha, 2, 1);
    glUniform1i(program->alphaFunc, 8);
    glGenVertexArrays(1, &s.plainArray);
    glGenBuffers(1, &s.plainVertices);
    glGenBuffers(1, &s.plainIndices);
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(s.plainArray);
    glBindBuffer(GL_ARRAY_BUFFER, s.plainVertices);
    glBufferData(GL_ARRAY_BUFFER, bytes(s.vertexData), s.vertexData.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.plainIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes(s.indexData), s.indexData.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glBindVertexArray(static_cast<GLuint>(previous));
    s.ok = s.plainProgram != 0;
    return s;
  }();
  return scene;
}

void LayerDraws(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  Device& device = *s.device;
  device.SetRenderState(RenderState::Lighting, 0);
  device.SetRenderState(RenderState::ZEnable, 0);
  device.SetFVF(Fvf::Xyz | Fvf::Diffuse);
  device.SetStreamSource(0, s.vertices, 0, sizeof(Vertex));
  device.SetIndices(s.indices);
  const auto triangles = static_cast<uint32_t>(s.indexData.size() / 3);
  const auto vertexCount = static_cast<uint32_t>(s.vertexData.size());
  for (auto _ : state) {
    device.BeginScene();
    for (const Matrix& world : s.worlds) {
      device.SetTransform(TransformState::World, world);
      device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, vertexCount, 0, triangles);
    }
    device.EndScene();
    glFinish();
  }
}
BENCHMARK(LayerDraws)->Unit(benchmark::kMicrosecond);

void PlainOpenGlDraws(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  // The device's own draws leave the target bound; the plain loop draws into it as well.
  GLint previousArray = 0, previousProgram = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
  glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
  const auto count = static_cast<GLsizei>(s.indexData.size());
  for (auto _ : state) {
    glUseProgram(s.plainProgram);
    glBindVertexArray(s.plainArray);
    for (const Matrix& world : s.worlds) {
      glUniformMatrix4fv(s.plainMatrix, 1, GL_FALSE, &world.m[0][0]);
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    }
    glFinish();
  }
  glBindVertexArray(static_cast<GLuint>(previousArray));
  glUseProgram(static_cast<GLuint>(previousProgram));
}
BENCHMARK(PlainOpenGlDraws)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  SetLogSink([](std::string_view) {});
  // One frame through the layer first, so that the plain loop draws into the same target and its
  // shaders are compiled whichever case runs first.
  if (Scene& s = TheScene(); s.ok) {
    Device& device = *s.device;
    device.SetRenderState(RenderState::Lighting, 0);
    device.SetFVF(Fvf::Xyz | Fvf::Diffuse);
    device.SetStreamSource(0, s.vertices, 0, sizeof(Vertex));
    device.SetIndices(s.indices);
    device.BeginScene();
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, static_cast<uint32_t>(s.vertexData.size()), 0,
                                static_cast<uint32_t>(s.indexData.size() / 3));
    device.EndScene();
    glFinish();
  }
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double layer = reporter.Median("LayerDraws");
  const double plain = reporter.Median("PlainOpenGlDraws");
  if (layer <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\n%d draws: layer %.1f us, plain OpenGL %.1f us, ratio %.2f (goal at most 1.3)\n", kDraws, layer * 1e6,
              plain * 1e6, layer / plain);
  return 0;
}
