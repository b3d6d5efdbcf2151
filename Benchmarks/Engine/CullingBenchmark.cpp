// A camera pass over 10,000 geometry nodes of radius 1 to 20 spread over "main_qt"'s box: culled
// into the camera's render list through the loose quad tree, against a linear scan that runs the
// camera's sphere test on every node, in the same run. The camera looks along the tree's unsplit
// axis and sees about a sixth of the nodes, from two places: at the box's edge with a 35 degree
// view, and standing back one box length with a 13.6 degree view (its view's footprint on the
// tree's split axes is then smaller).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "benchmarks/Support/FixedSequence.h"
#include "benchmarks/Engine/PassEffect.h"
#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SpatialContainers.h"

namespace {

constexpr int kNodes = 10000;
const crvVec3 kMin{-1536.0f, -1536.0f, -1536.0f};
const crvVec3 kMax{3584.0f, 2560.0f, 3584.0f};
constexpr float kCellSize = 120.0f;
// One level of detail, drawn from anywhere on the map.
constexpr float kDrawnEverywhere = 10000.0f;

struct Scene {
  crv::QTreeContainer tree;
  std::vector<crv::Pointer<crv::GeometryNode>> nodes;
  crv::Pointer<crv::Camera1> camera{new crv::Camera1()};
  crv::Pointer<crv::Shader> shader{new bench::PassEffect()};
  crv::Pointer<crv::ShaderParametersSet> parameters{new crv::ShaderParametersSet()};
  crv::Pointer<crv::Vertices> vertices{new crv::Vertices()};

  // The camera stands `back` before the box's near face with a view of `fov` degrees.
  Scene(float back, float fov) {
    tree.build(kMin, kMax, kCellSize);
    bench::FixedSequence random;
    for (int i = 0; i < kNodes; ++i) {
      crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
      // One shared look, as a forest's trees have: the render list sorts every body.
      crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
      body->setShader(shader.get());
      body->setShaderParametersSet(parameters.get());
      body->setVertices(vertices.get());
      node->addBody(body.get(), kDrawnEverywhere);
      node->localVolume().centre = {random.next(kMin.x, kMax.x), random.next(kMin.y, kMax.y),
                                    random.next(kMin.z, kMax.z)};
      node->localVolume().radius = random.next(1.0f, 20.0f);
      node->setWorldTransformation(crvMat34{});
      tree.insert(node.get());
      nodes.push_back(node);
    }
    tree.recount();
    camera->setPerspective(fov, 1.0f, 1.0f, 20000.0f);
    crvMat34 placement;
    placement.translation = {(kMin.x + kMax.x) / 2.0f, (kMin.y + kMax.y) / 2.0f, kMin.z - back};
    camera->setTransformation(placement);
  }
};

Scene& AtTheEdge() {
  static Scene scene(0.0f, 35.0f);
  return scene;
}

Scene& StandingBack() {
  static Scene scene(kMax.z - kMin.z, 13.6f);
  return scene;
}

void LinearScan(Scene& scene) {
  // The eye the levels of detail are measured from, once for the pass, as the containers do.
  const crv::Camera1::LodPass pass(*scene.camera);
  for (const crv::Pointer<crv::GeometryNode>& node : scene.nodes) {
    bool partial = false;
    if (scene.camera->testSphere(&node->worldVolume(), partial) && !partial) continue;
    scene.camera->addToRenderList(node.get(), node->selectLodBody(scene.camera.get()));
  }
}

void QuadTreeCulling(benchmark::State& state, Scene& scene) {
  for (auto _ : state) {
    scene.camera->clearRenderList();
    scene.tree.collectVisible(scene.camera.get());
    benchmark::DoNotOptimize(scene.camera->getRenderList().size());
  }
}

void LinearBaseline(benchmark::State& state, Scene& scene) {
  for (auto _ : state) {
    scene.camera->clearRenderList();
    LinearScan(scene);
    benchmark::DoNotOptimize(scene.camera->getRenderList().size());
  }
}

void TreeAtTheEdge(benchmark::State& state) { QuadTreeCulling(state, AtTheEdge()); }
void LinearAtTheEdge(benchmark::State& state) { LinearBaseline(state, AtTheEdge()); }
void TreeStandingBack(benchmark::State& state) { QuadTreeCulling(state, StandingBack()); }
void LinearStandingBack(benchmark::State& state) { LinearBaseline(state, StandingBack()); }
BENCHMARK(TreeAtTheEdge);
BENCHMARK(LinearAtTheEdge);
BENCHMARK(TreeStandingBack);
BENCHMARK(LinearStandingBack);

// What both passes draw: the tree adds whole cells in view untested, the scan tests every node.
void PrintDrawn(const char* where, Scene& scene) {
  scene.camera->clearRenderList();
  LinearScan(scene);
  const size_t scanned = scene.camera->getRenderList().size();
  scene.camera->clearRenderList();
  scene.tree.collectVisible(scene.camera.get());
  std::printf("%s: the camera sees %zu of %d nodes (%.1f%%), the quad tree draws %zu\n", where, scanned, kNodes,
              100.0 * static_cast<double>(scanned) / kNodes, scene.camera->getRenderList().size());
}

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double edgeTree = reporter.Median("TreeAtTheEdge");
  const double edgeLinear = reporter.Median("LinearAtTheEdge");
  const double backTree = reporter.Median("TreeStandingBack");
  const double backLinear = reporter.Median("LinearStandingBack");
  if (edgeTree <= 0.0 || edgeLinear <= 0.0 || backTree <= 0.0 || backLinear <= 0.0 || reporter.Failed()) return 1;
  std::printf("\n");
  PrintDrawn("at the edge", AtTheEdge());
  PrintDrawn("standing back", StandingBack());
  std::printf("at the edge: quad tree %.1f us, linear scan %.1f us, ratio %.2f (goal below 0.5)\n", edgeTree * 1e6,
              edgeLinear * 1e6, edgeTree / edgeLinear);
  std::printf("standing back: quad tree %.1f us, linear scan %.1f us, ratio %.2f (goal below 0.5)\n", backTree * 1e6,
              backLinear * 1e6, backTree / backLinear);
  return 0;
}
