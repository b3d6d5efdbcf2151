// The per-body effect parameters of the Direct3D 9 back end: 1,000 skinned bodies of 30 bones,
// each written through an effect shader's binder (handles found once by semantic, presence
// checked per parameter) against the same values written through handles held in plain locals,
// in the same run. Prints the times, the ratio (goal below 1.2) and the allocations of a steady
// frame (goal 0 for the binder).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchmarks/Support/AllocationCounter.h"
#include "benchmarks/Support/RatioReport.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/dx9/ParametersBinderDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXMath.h"

namespace {

namespace d3d = platform::d3d9;

constexpr int kBodies = 1000;
// Must agree with the array length in the effect's text, Bones[30]; it is also the size of
// PlainFrame's scratch array.
constexpr int kBones = 30;

// The names after the colons are the semantics PlainFrame looks its handles up by, so a change
// here must be made there too. The pass is empty: the benchmark writes parameters and draws
// nothing.
constexpr const char* kEffect = "float4x4 World : World;\n"
                                "float4x4 WorldViewProjection : WorldViewProjection;\n"
                                "float4x4 Bones[30] : BonesToWorldArray;\n"
                                "float4 Colour : User_1_Float4;\n"
                                "float4 Multiply : ColorMultiply;\n"
                                "float Gloss : GlossValue;\n"
                                "technique T { pass P0 { } }\n";

// What both kinds of frame read from and write to. Members are destroyed in reverse order, so the
// bodies go before the nodes they point to, and the renderer and effect before the device.
struct Scene {
  std::unique_ptr<d3d::Device> device;
  std::shared_ptr<d3d::Effect> effect;
  std::unique_ptr<crv::RendererDX9> renderer;
  crv::ParametersBinderDX9 binder;
  std::vector<std::unique_ptr<crv::GeometryNode>> nodes;
  std::vector<std::unique_ptr<crv::GeometryBody>> bodies;
  crv::Pointer<crv::ShaderParametersSet> set;

  Scene() {
    d3d::Direct3D9 direct3d(d3d::DefaultAdapterConfiguration());
    d3d::PresentParameters parameters;
    parameters.backBufferWidth = 64;
    parameters.backBufferHeight = 32;
    direct3d.CreateDevice(0, 0, parameters, device);
    d3d::CreateEffect(*device, kEffect, "bench.fx", {}, nullptr, nullptr, effect);
    renderer = std::make_unique<crv::RendererDX9>();
    binder.bindHandles(effect.get());
    set = new crv::ShaderParametersSet();
    for (int i = 0; i < kBodies; ++i) {
      auto node = std::make_unique<crv::GeometryNode>(kBones);
      for (int b = 0; b < kBones; ++b) {
        // The bones differ by translation alone: bone 4 of body 3 stands at (7, 7, 7), unturned.
        const float f = static_cast<float>(i + b);
        node->setTransformation(crvMat34{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {f, f, f}}, b);
      }
      auto body = std::make_unique<crv::GeometryBody>();
      // The node's address stays the same when its unique_ptr moves into the vector below, so the
      // body's owner stays valid.
      body->setOwner(node.get());
      body->parameters = set.get();
      nodes.push_back(std::move(node));
      bodies.push_back(std::move(body));
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BinderFrame(Scene& s) {
  for (const auto& body : s.bodies) s.binder.applyObjectParameters(*body, *s.renderer);
}

// Spreads a pose's three axes and its translation over the four rows, as row vectors need: a
// translation of (7, 7, 7) gives the last row 7, 7, 7, 1. The other entries of the fourth column
// keep what a default Matrix holds.
d3d::Matrix RowsOf(const crvMat34& pose) {
  d3d::Matrix m;
  m.m[0][0] = pose.x.x, m.m[0][1] = pose.x.y, m.m[0][2] = pose.x.z;
  m.m[1][0] = pose.y.x, m.m[1][1] = pose.y.y, m.m[1][2] = pose.y.z;
  m.m[2][0] = pose.z.x, m.m[2][1] = pose.z.y, m.m[2][2] = pose.z.z;
  m.m[3][0] = pose.translation.x, m.m[3][1] = pose.translation.y, m.m[3][2] = pose.translation.z;
  m.m[3][3] = 1.0f;
  return m;
}

// The same writes with the handles in locals and no presence checks.
void PlainFrame(Scene& s) {
  d3d::Effect& e = *s.effect;
  // The handles are looked up in the first call only and kept for later ones, so they belong to
  // that call's effect; this works because TheScene's single scene is the only one passed. The 0
  // means no parent, a parameter at the top level.
  static const d3d::EffectHandle world = e.GetParameterBySemantic(0, "World");
  static const d3d::EffectHandle wvp = e.GetParameterBySemantic(0, "WorldViewProjection");
  static const d3d::EffectHandle bones = e.GetParameterBySemantic(0, "BonesToWorldArray");
  static const d3d::EffectHandle colour = e.GetParameterBySemantic(0, "User_1_Float4");
  static const d3d::EffectHandle multiply = e.GetParameterBySemantic(0, "ColorMultiply");
  static const d3d::EffectHandle gloss = e.GetParameterBySemantic(0, "GlossValue");
  // Kept between frames so that a steady frame need not allocate it. It never grows, so a node may
  // have at most kBones bones.
  static std::vector<d3d::Matrix> scratch(kBones);
  d3d::Matrix view, projection;
  // Sixteen values in a row become four rows of four: i = 6 goes to row 1, column 2. Done once a
  // frame, as all bodies share the view and projection.
  for (int i = 0; i < 16; ++i) {
    view.m[i / 4][i % 4] = s.renderer->viewMatrix().m[i];
    projection.m[i / 4][i % 4] = s.renderer->projectionMatrix().m[i];
  }
  for (const auto& body : s.bodies) {
    crv::GeometryNode& node = *body->owner();
    d3d::Matrix w;
    const crv::STRIDE_FLOAT16& combined = node.getCombinedMatrix();
    for (int i = 0; i < 16; ++i) w.m[i / 4][i % 4] = combined.m[i];
    e.SetMatrix(world, w);
    // With row vectors the matrix applied first stands on the left: world, then view, then
    // projection.
    e.SetMatrix(wvp, d3d::MatrixMultiply(w, d3d::MatrixMultiply(view, projection)));
    for (size_t b = 0; b < node.boneCount(); ++b) scratch[b] = RowsOf(node.bone(b).primary);
    e.SetMatrixArray(bones, scratch.data(), static_cast<uint32_t>(node.boneCount()));
    // A crvQuat serves here as four plain floats, handed on in the order x, y, z, w.
    const crvQuat& c = node.materialColor();
    e.SetVector(colour, {c.x, c.y, c.z, c.w});
    const crvQuat& m = body->parameters->colorVector();
    e.SetVector(multiply, {m.x, m.y, m.z, m.w});
    e.SetFloat(gloss, body->glossValue);
  }
}

void EffectBinderFrame(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) BinderFrame(s);
}
void PlainHandlesFrame(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) PlainFrame(s);
}
BENCHMARK(EffectBinderFrame);
BENCHMARK(PlainHandlesFrame);

uint64_t SteadyAllocations(void (*frame)(Scene&)) {
  Scene& s = TheScene();
  // For PlainFrame this call makes the static handles and the scratch array if no benchmark has
  // run it yet, so that the frame counted below is a steady one.
  frame(s);
  const bench::AllocationScope allocations;
  frame(s);
  return allocations.made();
}

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double binder = reporter.Median("EffectBinderFrame");
  const double plain = reporter.Median("PlainHandlesFrame");
  if (binder <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\n%d bodies of %d bones a frame: allocations per steady frame: binder %llu, plain %llu\n", kBodies,
              kBones, static_cast<unsigned long long>(SteadyAllocations(BinderFrame)),
              static_cast<unsigned long long>(SteadyAllocations(PlainFrame)));
  // The medians are in seconds: 0.0011 against 0.001 prints 1100.0 us, 1000.0 us and a ratio of
  // 1.10, which is within the goal.
  std::printf("binder %.1f us, plain handles %.1f us, ratio %.2f (goal below 1.2)\n", binder * 1e6, plain * 1e6,
              binder / plain);
  return 0;
}
