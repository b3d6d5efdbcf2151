// The forest renderer's camera pass: SetCamera with a moving camera (the cull engine's cells,
// then the instances of the cells the frustum cuts, their levels of detail, fades and billboard
// fades) plus the walk over every visible instance of each tree, for 20,000 instances of three
// trees over 2 km × 2 km, against a plain loop over an array of the instances' bounding spheres
// that tests each against the six frustum planes and computes its level-of-detail value, in the
// same run. Both see the same instances.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/Support/FixedSequence.h"
#include "benchmarks/Support/RatioReport.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/TreeInstance.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXMath.h"

namespace {

namespace d3d = platform::d3d9;

constexpr int kInstances = 20000;
constexpr int kCameras = 64;
constexpr float kSide = 2000.0f;
constexpr float kNear = 50.0f, kFar = 300.0f;

const std::map<std::u16string, std::string>& TreeFiles() {
  static const std::map<std::u16string, std::string> files = {
      {u"bench/forest/oak.spt",
       "SpeedTree stand-in 1\nBoundingBox -3 0 -3 3 12 3\nBranchLevels 3\nFrondLevels 1\nLeafLevels 3\n"
       "LeafCards 20\nLeafMeshes 4\nEnd\n"},
      {u"bench/forest/pine.spt",
       "SpeedTree stand-in 1\nBoundingBox -2 0 -2 2 15 2\nBranchLevels 2\nLeafLevels 2\nLeafCards 12\nEnd\n"},
      {u"bench/forest/shrub.spt",
       "SpeedTree stand-in 1\nBoundingBox -1 0 -1 1 2 1\nBranchLevels 1\nLeafLevels 2\nLeafCards 6\nEnd\n"},
  };
  return files;
}

int32_t Serve(const char16_t* name, uint8_t** buffer, int32_t* size) {
  const auto found = TreeFiles().find(name);
  if (found == TreeFiles().end()) return 0;
  const std::string& text = found->second;
  if (buffer != nullptr) {
    *buffer = new uint8_t[text.size()];
    std::memcpy(*buffer, text.data(), text.size());
  }
  if (size != nullptr) *size = static_cast<int32_t>(text.size());
  return static_cast<int32_t>(text.size());
}

void List(const char16_t*, const char16_t*, std::vector<std::u16string>& files, bool) {
  for (const auto& [name, text] : TreeFiles()) files.push_back(name);
}

// A strategy camera above the forest looking down ahead, as the engine hands it: the third
// column of the view and the third row of the projection turned (the renderer turns them back).
struct Camera {
  float position[3];
  float view[16];
  float projection[16];
  std::array<float, 24> planes;  // of the left-handed matrices, for the plain loop
};

std::array<float, 24> Planes(const d3d::Matrix& m) {
  std::array<float, 24> planes{};
  const int signs[6][2] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
  for (size_t p = 0; p < 6; ++p) {
    float* plane = planes.data() + 4 * p;
    for (int r = 0; r < 4; ++r) plane[r] = m.m[r][3] + static_cast<float>(signs[p][1]) * m.m[r][signs[p][0]];
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    for (int r = 0; r < 4; ++r) plane[r] /= length;
  }
  return planes;
}

Camera MakeCamera(float x, float z, float heading) {
  Camera camera{};
  camera.position[0] = x;
  camera.position[1] = 60.0f;
  camera.position[2] = z;
  const d3d::Vector3 eye{x, 60.0f, z};
  const d3d::Vector3 at{x + std::cos(heading), 59.3f, z + std::sin(heading)};
  const d3d::Matrix view = d3d::MatrixLookAtLH(eye, at, {0, 1, 0});
  const d3d::Matrix projection = d3d::MatrixPerspectiveFovLH(0.9f, 4.0f / 3.0f, 1.0f, 1500.0f);
  camera.planes = Planes(d3d::MatrixMultiply(view, projection));
  std::memcpy(camera.view, &view.m[0][0], sizeof camera.view);
  std::memcpy(camera.projection, &projection.m[0][0], sizeof camera.projection);
  for (int i = 0; i < 4; ++i) {
    camera.view[4 * i + 2] = -camera.view[4 * i + 2];
    camera.projection[8 + i] = -camera.projection[8 + i];
  }
  return camera;
}

struct Sphere {
  float x, y, z, radius;
};

struct World {
  World() {
    d3d::SetLogSink([](std::string_view) {});
    crvEngineInitParams params;
    params.width = 64;
    params.height = 32;
    params.getFileCallback = &Serve;
    params.findFilesCallback = &List;
    engine = std::make_unique<crvMain>();
    engine->init(params);
    crv::facade::EnginePointer() = engine.get();
    forest = std::make_unique<CSpeedTreeForest>();
    forest->LoadWind(CSpeedTreeForest::kDefaultWind);
    forest->LoadTrees("bench/forest", {});
    bench::FixedSequence random;
    std::vector<CSpeedTreeForest::SInstanceParams> placements(kInstances);
    for (int i = 0; i < kInstances; ++i) {
      CSpeedTreeForest::SInstanceParams& p = placements[static_cast<size_t>(i)];
      p.m_nBaseIndex = i % 3;
      p.m_afPos[0] = random.next(0.0f, kSide);
      p.m_afPos[2] = random.next(0.0f, kSide);
      p.m_fScale = random.next(0.8f, 1.2f);
      p.m_fRotation = random.next(0.0f, 6.28f);
    }
    forest->AddInstances(placements);
    forest->CullEngine().SetLodDistances(kNear, kFar);
    forest->SetProjection(4.0f / 3.0f, 51.6f, 1.0f, 1500.0f);
    forest->UpdateCullEngine();
    for (int i = 0; i < forest->InstanceCount(); ++i) {
      float box[6];
      forest->Instance(i)->Box(box, true);
      const float dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
      spheres.push_back({(box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f,
                         0.5f * std::sqrt(dx * dx + dy * dy + dz * dz)});
      positions.push_back({forest->Instance(i)->position[0], forest->Instance(i)->position[1],
                           forest->Instance(i)->position[2]});
    }
    // A camera flying a slow circle over the forest, turning as it goes.
    for (int c = 0; c < kCameras; ++c) {
      const float t = static_cast<float>(c) / kCameras * 6.2831853f;
      cameras.push_back(MakeCamera(1000.0f + 600.0f * std::cos(t), 1000.0f + 600.0f * std::sin(t), t + 1.7f));
    }
  }
  ~World() {
    forest.reset();
    crv::facade::EnginePointer() = nullptr;
    engine.reset();
  }

  std::unique_ptr<crvMain> engine;
  std::unique_ptr<CSpeedTreeForest> forest;
  std::vector<Sphere> spheres;
  std::vector<std::array<float, 3>> positions;
  std::vector<Camera> cameras;
};

World& TheWorld() {
  static World world;
  return world;
}

// The renderer's pass: cull and levels, then what the drawing walks.
size_t ForestPass(World& world, const Camera& camera) {
  world.forest->SetCamera(camera.position, camera.projection, camera.view, false, true);
  size_t seen = 0;
  float levels = 0.0f;
  for (int32_t tree = 0; tree < world.forest->BaseTreeCount(); ++tree) {
    for (const TreeInstance* instance : world.forest->CullEngine().VisibleInstances(tree)) {
      levels += static_cast<float>(instance->branchLod) + instance->leafFades[0];
      ++seen;
    }
  }
  benchmark::DoNotOptimize(levels);
  return seen;
}

// The plain loop: every sphere against the planes, the level-of-detail value of those inside.
size_t PlainPass(const World& world, const Camera& camera) {
  size_t seen = 0;
  float values = 0.0f;
  const float* planes = camera.planes.data();
  for (size_t i = 0; i < world.spheres.size(); ++i) {
    const Sphere& s = world.spheres[i];
    bool in = true;
    for (size_t p = 0; p < 24 && in; p += 4) {
      in = planes[p] * s.x + planes[p + 1] * s.y + planes[p + 2] * s.z + planes[p + 3] >= -s.radius;
    }
    if (!in) continue;
    const auto& at = world.positions[i];
    const float dx = at[0] - camera.position[0], dy = at[1] - camera.position[1], dz = at[2] - camera.position[2];
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float lod = std::min(std::max((kFar - distance) / (kFar - kNear), 0.0f), 1.0f);
    values += lod;
    seen += lod > 0.0f ? 1 : 0;
  }
  benchmark::DoNotOptimize(values);
  return seen;
}

void ForestSetCamera(benchmark::State& state) {
  World& world = TheWorld();
  size_t c = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ForestPass(world, world.cameras[c]));
    c = (c + 1) % world.cameras.size();
  }
}

void PlainSphereLoop(benchmark::State& state) {
  World& world = TheWorld();
  size_t c = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainPass(world, world.cameras[c]));
    c = (c + 1) % world.cameras.size();
  }
}

BENCHMARK(ForestSetCamera);
BENCHMARK(PlainSphereLoop);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double forest = reporter.Median("ForestSetCamera");
  const double plain = reporter.Median("PlainSphereLoop");
  if (forest <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  // Both see the same trees drawn as geometry.
  World& world = TheWorld();
  size_t byForest = 0, byPlain = 0;
  for (const Camera& camera : world.cameras) {
    byForest += ForestPass(world, camera);
    byPlain += PlainPass(world, camera);
  }
  std::printf("\n%d camera passes: %zu instances with geometry through the cells, %zu by the plain loop\n", kCameras,
              byForest, byPlain);
  std::printf("forest pass %.1f us, plain loop %.1f us, ratio %.3f (goal below 0.5)\n", forest * 1e6, plain * 1e6,
              forest / plain);
  return byForest == byPlain ? 0 : 1;
}
