// The render list's per-frame hot path: 20,000 bodies over 60 shaders, 400 parameter sets and
// 3,000 vertices objects, added in a random order of its own by each of three cameras that share
// them, drawn to a renderer that only counts its state changes, and cleared. The baseline, in the
// same run, copies the bodies into a vector, sorts it by (priority, shader, set, vertices) and
// walks it, skipping state that did not change. Prints the times, the ratio (goal below 1), the
// state changes of both and the allocations of a steady-state frame (goal 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <vector>

#include "benchmarks/Support/AllocationCounter.h"
#include "benchmarks/Support/FixedSequence.h"
#include "benchmarks/Engine/PassEffect.h"
#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/RenderList.h"
#include "engine/Scene/Camera1.h"
#include "engine/StandIn/HeadlessRenderer.h"

namespace {

constexpr int kBodies = 20000;
constexpr int kShaders = 60;
constexpr int kSets = 400;
constexpr int kVertices = 3000;
constexpr int kCameras = 3;
constexpr int32_t kPriorities[] = {3, 4, 4, 4, 8, 10, 17};

// Counts the state changes and draws it is asked for; records nothing.
class CountingRenderer : public crv::HeadlessRenderer {
 public:
  void setShader(crv::Shader*) override { ++shaders; }
  int32_t beginEffect() override {
    ++effects;
    return 1;
  }
  void beginFirstPass() override {}
  void endPass() override {}
  void endEffect() override {}
  void setTextures(crv::ShaderParametersSet*) override { ++sets; }
  void setVertices(crv::Vertices*) override { ++vertices; }
  void drawBody(crv::GeometryBody*, int32_t, int32_t) override { ++draws; }
  void drawBodyInPass(crv::GeometryBody*, int32_t, int32_t) override { ++draws; }
  void setBodyParameters(crv::GeometryBody*) override {}
  void drawVertices(crv::Vertices*, int32_t, int32_t) override { ++draws; }
  void reset() { shaders = effects = sets = vertices = draws = 0; }
  int64_t shaders = 0, effects = 0, sets = 0, vertices = 0, draws = 0;
};

struct Scene {
  std::vector<crv::Pointer<crv::Shader>> shaders;
  std::vector<crv::Pointer<crv::ShaderParametersSet>> sets;
  std::vector<crv::Pointer<crv::Vertices>> vertices;
  std::vector<crv::Pointer<crv::GeometryBody>> bodies;
  crv::Pointer<crv::GeometryNode> node{new crv::GeometryNode()};
  crv::Pointer<crv::Camera1> camera{new crv::Camera1()};
  // Each camera's order of the bodies.
  std::vector<std::vector<crv::GeometryBody*>> orders;
  crv::RenderList lists[kCameras];
  CountingRenderer renderer;

  Scene() {
    bench::FixedSequence random;
    const auto pick = [&random](int count) {
      return std::min(count - 1, static_cast<int>(random.next(0.0f, static_cast<float>(count))));
    };
    for (int i = 0; i < kShaders; ++i) shaders.emplace_back(new bench::PassEffect());
    for (int i = 0; i < kSets; ++i) sets.emplace_back(new crv::ShaderParametersSet());
    for (int i = 0; i < kVertices; ++i) vertices.emplace_back(new crv::Vertices());
    for (int i = 0; i < kBodies; ++i) {
      // A vertices object belongs to one set, a set to one shader, as a model's parts do.
      const int v = pick(kVertices);
      crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
      body->setVertices(vertices[static_cast<size_t>(v)].get());
      body->setShaderParametersSet(sets[static_cast<size_t>(v % kSets)].get());
      body->setShader(shaders[static_cast<size_t>(v % kSets % kShaders)].get());
      body->setPriority(kPriorities[pick(static_cast<int>(std::size(kPriorities)))]);
      bodies.push_back(body);
    }
    for (int c = 0; c < kCameras; ++c) {
      std::vector<crv::GeometryBody*> order;
      for (const auto& body : bodies) order.push_back(body.get());
      for (size_t i = order.size() - 1; i > 0; --i) {
        std::swap(order[i], order[static_cast<size_t>(pick(static_cast<int>(i + 1)))]);
      }
      orders.push_back(std::move(order));
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void ListFrame(Scene& scene) {
  for (int c = 0; c < kCameras; ++c) {
    crv::RenderList& list = scene.lists[c];
    for (crv::GeometryBody* body : scene.orders[static_cast<size_t>(c)]) list.add({scene.node.get(), body});
    list.draw(scene.camera.get(), &scene.renderer);
    list.drawSecond(scene.camera.get(), &scene.renderer);
    list.clear();
  }
}

// The baseline's copy of a frame's bodies, kept between frames so that it does not allocate.
std::vector<const crv::GeometryBody*>& SortBuffer() {
  static std::vector<const crv::GeometryBody*> buffer;
  return buffer;
}

void SortedFrame(Scene& scene) {
  std::vector<const crv::GeometryBody*>& sorted = SortBuffer();
  CountingRenderer& renderer = scene.renderer;
  for (int c = 0; c < kCameras; ++c) {
    const auto& order = scene.orders[static_cast<size_t>(c)];
    sorted.assign(order.begin(), order.end());
    std::sort(sorted.begin(), sorted.end(), [](const crv::GeometryBody* a, const crv::GeometryBody* b) {
      return std::make_tuple(a->priority, a->shader.get(), a->parameters.get(), a->vertices.get()) <
             std::make_tuple(b->priority, b->shader.get(), b->parameters.get(), b->vertices.get());
    });
    const crv::Shader* shader = nullptr;
    const crv::ShaderParametersSet* set = nullptr;
    const crv::Vertices* vertices = nullptr;
    for (const crv::GeometryBody* body : sorted) {
      if (body->shader.get() != shader) {
        if (shader != nullptr) renderer.endEffect();
        shader = body->shader.get();
        renderer.setShader(body->shader.get());
        renderer.beginEffect();
        set = nullptr;
      }
      if (body->parameters.get() != set) {
        set = body->parameters.get();
        renderer.setTextures(body->parameters.get());
        vertices = nullptr;
      }
      if (body->vertices.get() != vertices) {
        vertices = body->vertices.get();
        renderer.setVertices(body->vertices.get());
      }
      renderer.drawBodyInPass(const_cast<crv::GeometryBody*>(body), 0, 0);
    }
    if (shader != nullptr) renderer.endEffect();
  }
}

void RenderListFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) ListFrame(scene);
}
void SortEveryFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) SortedFrame(scene);
}
BENCHMARK(RenderListFrame);
BENCHMARK(SortEveryFrame);

void PrintCounts(const char* what, void (*frame)(Scene&)) {
  Scene& scene = TheScene();
  frame(scene);  // warm: groups and buffers exist
  scene.renderer.reset();
  const bench::AllocationScope allocations;
  frame(scene);
  const CountingRenderer& r = scene.renderer;
  std::printf("%s: per frame %lld effect begins, %lld parameter sets, %lld vertices bindings, %lld draws, %llu allocations\n",
              what, static_cast<long long>(r.effects), static_cast<long long>(r.sets),
              static_cast<long long>(r.vertices), static_cast<long long>(r.draws),
              static_cast<unsigned long long>(allocations.made()));
}

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double list = reporter.Median("RenderListFrame");
  const double sorted = reporter.Median("SortEveryFrame");
  if (list <= 0.0 || sorted <= 0.0 || reporter.Failed()) return 1;
  std::printf("\n");
  PrintCounts("render list", ListFrame);
  PrintCounts("sort every frame", SortedFrame);
  std::printf("three cameras, %d bodies: render list %.1f us, sort every frame %.1f us, ratio %.2f (goal below 1)\n",
              kBodies, list * 1e6, sorted * 1e6, list / sorted);
  return 0;
}
