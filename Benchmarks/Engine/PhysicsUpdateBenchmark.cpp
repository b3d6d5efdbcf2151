// One physics frame of 500 boxes falling onto the 1024 terrain patches: the physics manager's
// update (simulate, fetch, the moved actors written into their nodes) against the same Bullet
// world stepped directly with the same sub-steps, its poses copied into plain records. Same run;
// each repetition starts from the same drop and runs the same frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"
#include "platform/PhysX/Baseline/BulletBaselineWorld.h"
#include "platform/PhysX/PhysX.h"

namespace {

constexpr int kBoxes = 500;
constexpr int kFrames = 120;
constexpr float kStep = 1.0f / 30.0f;
// Only the directly stepped world is given this value. The manager is passed no gravity here, so
// the two falls match only while this equals the manager's own.
constexpr float kGravity = 19.6f;
constexpr uint16_t kSamples = 257;
constexpr float kExtent = 1024.0f;

// The sine and cosine product stays within -1 and 1, so the ground lies between 4 and 16, below
// the lowest drop height of 30.
float GroundHeight(float x, float z) { return 10.0f + 6.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f); }

// Boxes start on a grid 25 wide, 40 units apart in x and 50 in z, so none touch at first and all
// lie inside the 1024 square. Heights cycle through seven levels from 30 to 54, which spreads the
// landings over several frames. Box 27, for example, starts at x 96, y 54, z 66.
NxMat34 DropPose(int i) {
  NxMat34 pose;
  pose.t = {16.0f + static_cast<float>(i % 25) * 40.0f, 30.0f + static_cast<float>(i % 7) * 4.0f,
            16.0f + static_cast<float>(i / 25) * 50.0f};
  return pose;
}

std::unique_ptr<crv::HeightMap> MakeMap() {
  // The header is the sample count twice, low byte first. 257 is 0x0101, so all four bytes are 1.
  std::vector<uint8_t> bytes{static_cast<uint8_t>(kSamples & 0xFF), static_cast<uint8_t>(kSamples >> 8),
                             static_cast<uint8_t>(kSamples & 0xFF), static_cast<uint8_t>(kSamples >> 8)};
  const float cell = kExtent / kSamples;
  for (uint16_t row = 0; row < kSamples; ++row) {
    for (uint16_t column = 0; column < kSamples; ++column) {
      // Rows run along z and columns along x, so x varies fastest in the data.
      const float h = GroundHeight(static_cast<float>(column) * cell, static_cast<float>(row) * cell);
      uint32_t bits;
      // Copying the float's bits into an integer lets the shifts below write them low byte first,
      // whatever the host's byte order.
      std::memcpy(&bits, &h, sizeof(bits));
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
  }
  auto map = std::make_unique<crv::HeightMap>();
  map->loadFromFileData(bytes.data(), bytes.size(), kExtent, kExtent, u"bench");
  return map;
}

void ManagerUpdate(benchmark::State& state) {
  crv::Pointer<crv::SceneGraph> graph(new crv::SceneGraph());
  // Declared outside the inner block so that the items outlive the physics manager, whose actors
  // hold raw node pointers in userData.
  std::vector<crv::Pointer<crv::Item>> items;
  {
    crv::PhysicsManager physics;
    physics.setTerrain(MakeMap());
    // The direct world is built from 32 x 32 patches. Any other count here would make the ratio
    // compare two different grounds.
    if (physics.scene() == nullptr || physics.terrainPatchCount() != 1024) {
      state.SkipWithError("no physics scene");
      return;
    }
    for (int i = 0; i < kBoxes; ++i) {
      crv::Pointer<crv::Item> item(new crv::Item());
      crv::Pointer<crv::Node1> node(new crv::Node1());
      item->insertNodesTree(node.get());
      NxBoxShapeDesc box;
      box.dimensions = {0.5f, 0.5f, 0.5f};
      NxBodyDesc body;
      NxActorDesc desc;
      desc.shapes.push_back(&box);
      // The description points at the locals box and body, which end with this pass of the loop,
      // so it serves for the createActor call alone.
      desc.body = &body;
      desc.density = 1.0f;
      desc.globalPose = DropPose(i);
      desc.userData = node.get();
      node->setPhysicsBinding(physics.scene()->createActor(desc));
      items.push_back(item);
    }
    // Only this loop is timed. The map, the scene and the boxes are made before it.
    for (auto _ : state) physics.update(kStep);
    float moves = 0.0f;
    for (const crv::Pointer<crv::Item>& item : items) moves += item->physicsMoves();
    // Averages the moves over the frames: 500 boxes counted once in each of 120 frames would give
    // 60000 / 120 = 500.
    state.counters["node writes per frame"] = moves / static_cast<float>(state.iterations());
  }
  for (const crv::Pointer<crv::Item>& item : items) item->dispose();
  graph->dispose();
}
// The cost of a frame changes as boxes fall, land and settle, so the iteration count is fixed.
// Both benchmarks then average the same 120 frames, four simulated seconds.
BENCHMARK(ManagerUpdate)->Iterations(kFrames);

void DirectStep(benchmark::State& state) {
  const std::unique_ptr<crv::HeightMap> map = MakeMap();
  // The same world on Bullet alone: plane, patches of the same samples, the same boxes.
  platform::physx::BulletBaselineWorld direct(kGravity);
  direct.addGroundPlane();
  // 17 samples span 16 cells of 2 units, or 32 units. Neighbouring patches therefore repeat the
  // samples on their shared edge: i = 16 of patch 0 and i = 0 of patch 1 are both x = 32.
  std::vector<int16_t> samples(17 * 17);
  for (int px = 0; px < 32; ++px) {
    for (int pz = 0; pz < 32; ++pz) {
      for (int i = 0; i < 17; ++i) {
        for (int j = 0; j < 17; ++j) {
          const float h = map->heightAt(32.0f * static_cast<float>(px) + 2.0f * static_cast<float>(i),
                                        32.0f * static_cast<float>(pz) + 2.0f * static_cast<float>(j), nullptr);
          // Heights go through the manager's own conversion and are paired below with its height
          // scale, so both worlds stand on equally rounded ground. The x index i is the major one.
          samples[static_cast<size_t>(i * 17 + j)] = crv::PhysicsManager::terrainSample(h);
        }
      }
      direct.addHeightFieldPatch(32.0f * static_cast<float>(px), 32.0f * static_cast<float>(pz), 17, 17,
                                 samples.data(), crv::PhysicsManager::kTerrainHeightScale, 2.0f, 2.0f);
    }
  }
  for (int i = 0; i < kBoxes; ++i) {
    const NxMat34 pose = DropPose(i);
    direct.addBox(pose.t.x, pose.t.y, pose.t.z, 0.5f, 0.5f, 0.5f);
  }
  std::vector<platform::physx::BulletBaselineWorld::Pose> records;
  int64_t writes = 0;
  for (auto _ : state) {
    direct.step(kStep, 8, kStep);
    // Copying the poses is timed too, as the counterpart of the manager writing moved actors into
    // nodes.
    writes += direct.copyMovedPoses(records);
    benchmark::DoNotOptimize(records.data());
  }
  // Shares its name with the manager's counter, so the two can be compared: clearly different
  // values would mean that the worlds did not move alike.
  state.counters["node writes per frame"] = static_cast<double>(writes) / static_cast<double>(state.iterations());
}
BENCHMARK(DirectStep)->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double manager = reporter.Median("ManagerUpdate");
  const double direct = reporter.Median("DirectStep");
  // Leaves before the division when a median is missing or zero, and reports the failure through
  // the exit code.
  if (manager <= 0.0 || direct <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nphysics frame of %d falling boxes on 1024 patches: manager %.1f us, Bullet directly %.1f us, ratio %.2f "
              "(goal below 1.2)\n",
              kBoxes, manager * 1e6, direct * 1e6, manager / direct);
  return 0;
}
