// The scene graph's frame: 1,000 root trees of 30 nodes (each with one rigid geometry), a tenth of
// them moved by three setters a frame, then the update. Lazy: the setters only queue the tree,
// which the update recomputes once. Eager baseline in the same run: every setter recomputes its
// tree at once, as an engine without the updated-roots list would.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"

namespace {

constexpr int kRoots = 1000;
constexpr int kChildren = 5;
constexpr int kNodesPerTree = 30;
constexpr int kMovedShare = 10;  // one root in ten moves each frame

struct Scene {
  crv::Pointer<crv::SceneGraph> graph{new crv::SceneGraph()};
  std::vector<crv::Pointer<crv::Node1>> roots;

  Scene() {
    for (int r = 0; r < kRoots; ++r) {
      crv::Pointer<crv::Node1> root = Node();
      // The root, five children and 24 grandchildren spread over them.
      std::vector<crv::Node1*> children;
      for (int c = 0; c < kChildren; ++c) {
        crv::Pointer<crv::Node1> child = Node();
        root->attachChild(child.get());
        children.push_back(child.get());
      }
      for (int g = 0; g < kNodesPerTree - 1 - kChildren; ++g) {
        children[static_cast<size_t>(g % kChildren)]->attachChild(Node().get());
      }
      graph->addRoot(root.get());
      roots.push_back(root);
    }
    graph->update(0.0f, 0.0f, nullptr);
  }
  ~Scene() { graph->dispose(); }

  static crv::Pointer<crv::Node1> Node() {
    crv::Pointer<crv::Node1> node(new crv::Node1());
    crv::Pointer<crv::GeometryNode> geometry(new crv::GeometryNode());
    node->attachGeometry(geometry.get(), crv::Node1::kRigid);
    return node;
  }
};

// One of the three setters of a moved tree: the root, a child, a grandchild.
void Set(crv::Node1& root, int setter, float t) {
  crv::Node1& child = *root.children()[1];
  if (setter == 0) root.setPosition({t, 0.0f, 0.0f});
  if (setter == 1) child.setPosition({0.0f, t, 0.0f});
  if (setter == 2) child.children()[0]->setTransformation(0.0f, 0.0f, t, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The setters come as a frame's display code gives them: one pass over the moved items per kind
// (positions, then turrets, then guns), so a tree is not hot in the cache for its next setter.
template <class AfterSetter>
void RunFrames(benchmark::State& state, int setters, AfterSetter&& after) {
  Scene scene;
  int frame = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(frame);
    for (int setter = 0; setter < setters; ++setter) {
      for (int r = frame % kMovedShare; r < kRoots; r += kMovedShare) {
        crv::Node1& root = *scene.roots[static_cast<size_t>(r)];
        Set(root, setter, t);
        after(root);
      }
    }
    scene.graph->update(t, 0.04f, nullptr);
    ++frame;
  }
}

// The frame's walk over every node with nothing moved: the share both sides pay.
void WalkOnly(benchmark::State& state) {
  RunFrames(state, 0, [](crv::Node1&) {});
}
BENCHMARK(WalkOnly);

void LazyUpdate(benchmark::State& state) {
  RunFrames(state, 3, [](crv::Node1&) {});
}
BENCHMARK(LazyUpdate);

void EagerBaseline(benchmark::State& state) {
  RunFrames(state, 3, [](crv::Node1& root) {
    root.collectRenderables(nullptr);
    root.clearUpdateQueued();
    crv::SceneGraph::instance()->forgetNode(&root);
  });
}
BENCHMARK(EagerBaseline);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double lazy = reporter.Median("LazyUpdate");
  const double eager = reporter.Median("EagerBaseline");
  const double walk = reporter.Median("WalkOnly");
  if (lazy <= 0.0 || eager <= 0.0 || walk <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nscene graph frame: lazy %.1f us, eager baseline %.1f us, ratio %.2f (goal below 0.5)\n", lazy * 1e6,
              eager * 1e6, lazy / eager);
  // What the setters and recomputation cost above the walk that both pay.
  if (eager > walk) {
    std::printf("above the walk of %.1f us: lazy %.1f us, eager %.1f us, ratio %.2f\n", walk * 1e6, (lazy - walk) * 1e6,
                (eager - walk) * 1e6, (lazy - walk) / (eager - walk));
  }
  return 0;
}
