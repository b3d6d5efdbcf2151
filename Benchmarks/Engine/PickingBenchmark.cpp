// Picking the items under the screen's centre among 10,000 items (a tenth of them in the update
// set) spread over a 1,024-unit map: the scene manager's pick, whose cheap rejects (behind the
// eye, beyond the ground, outside the bound sphere) spare most items the box test, against the box
// test run on every item, in the same run. Both build the same pick frame (the ray and its march
// to the ground) each time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchmarks/Support/FixedSequence.h"
#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"
#include "engine/StandIn/HeadlessRenderer.h"

namespace {

constexpr int kItems = 10000;
constexpr int kUpdatedEvery = 10;
constexpr float kExtent = 1024.0f;
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

struct Scene {
  crv::HeadlessRenderer renderer;
  std::unique_ptr<crv::SceneManager> manager;
  std::vector<crv::Pointer<crv::Item>> items;

  Scene() {
    crvEngineInitParams params;
    params.width = kWidth;
    params.height = kHeight;
    renderer.initialize(params);
    renderer.setMainCamera(crv::Pointer<crv::Camera1>(new crv::Camera1()).get());
    manager = std::make_unique<crv::SceneManager>(&renderer);
    manager->init(nullptr);
    auto map = std::make_unique<crv::HeightMap>();
    map->makeFlat(kExtent, kExtent);
    manager->setHeightMap(std::move(map));
    // Above the map's near edge, looking along it and a little down: the ray meets the ground
    // inside the map.
    crvMat34 view;
    view.y = {0.0f, 0.996f, 0.0894f};
    view.z = {0.0f, -0.0894f, 0.996f};
    view.translation = {kExtent / 2.0f, 60.0f, 0.0f};
    renderer.getMainCamera()->setTransformation(view);
    bench::FixedSequence random;
    for (int i = 0; i < kItems; ++i) {
      crv::Pointer<crv::Item> item(new crv::Item());
      crv::Pointer<crv::GeomNodeCollector> collector(new crv::GeomNodeCollector());
      const float half = random.next(1.0f, 6.0f);
      crv::BoundVolume& volume = collector->localVolume();
      volume.minimum = {-half, -half, -half};
      volume.maximum = {half, half, half};
      volume.radius = half * 1.7320508f;
      item->setCollector(collector.get());
      crvMat34 transform;
      transform.translation = {random.next(0.0f, kExtent), random.next(0.0f, 20.0f), random.next(0.0f, kExtent)};
      item->setTransform(transform);
      item->setUpdateRequested(i % kUpdatedEvery == 0);
      manager->insertItem(item.get());
      items.push_back(item);
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void ScenePick(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<crv::Item*> picked;
  for (auto _ : state) {
    picked.clear();
    scene.manager->getPickedItems(kWidth / 2, kHeight / 2, picked);
    benchmark::DoNotOptimize(picked.data());
  }
}

void BoxTestOnEveryItem(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<crv::Item*> picked;
  for (auto _ : state) {
    picked.clear();
    scene.manager->setPickFrame(kWidth / 2, kHeight / 2);
    for (const crv::Pointer<crv::Item>& item : scene.items) {
      if (scene.manager->hitsBox(*item)) picked.push_back(item.get());
    }
    benchmark::DoNotOptimize(picked.data());
  }
}

// What both share: the ray and its march to the ground.
void PickFrameAlone(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) benchmark::DoNotOptimize(scene.manager->setPickFrame(kWidth / 2, kHeight / 2));
}

BENCHMARK(ScenePick);
BENCHMARK(BoxTestOnEveryItem);
BENCHMARK(PickFrameAlone);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double pick = reporter.Median("ScenePick");
  const double box = reporter.Median("BoxTestOnEveryItem");
  const double frame = reporter.Median("PickFrameAlone");
  if (pick <= 0.0 || box <= 0.0 || frame <= 0.0 || reporter.Failed()) return 1;
  std::vector<crv::Item*> picked;
  TheScene().manager->getPickedItems(kWidth / 2, kHeight / 2, picked);
  std::printf("\nthe pick finds %zu of %d items\n", picked.size(), kItems);
  std::printf("scene pick %.1f us, box test on every item %.1f us, ratio %.2f (goal below 0.3)\n", pick * 1e6,
              box * 1e6, pick / box);
  std::printf("the pick frame both build: %.1f us; above it, ratio %.2f\n", frame * 1e6,
              (pick - frame) / (box - frame));
  return 0;
}
