// One grass frame with a moving camera: the four close-range bodies copying the tufts of their
// quadrants (radius 20, spacing 1, a tuft of 12 vertices) and an instanced layer collecting its
// planted points (step 1, GrassMaxRadius 100) into its instance buffer, against plain loops in
// the same run: as many tuft vertices transformed by cell matrices from an array, and the same
// square of bits scanned into an array of points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Texture.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/Vegetation/GrassManager.h"
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/GrassLayerDrawingDX9.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace {

constexpr int32_t kTuftVertices = 12;
constexpr int32_t kFrames = 64;
constexpr const char* kEffect =
    "texture g_TextureColor;\ntexture texDiffuse;\ntexture texHMap;\ntexture texNoise;\n"
    "float fPlantingStep;\nfloat4 vDistAlpha;\ntechnique Grass\n{\n  pass P0\n  {\n  }\n}\n";

// Builds the image in memory: an 18-byte TGA header for 16 x 16 pixels of 24 bits, then three
// bytes per pixel.
std::vector<uint8_t> DensityMap() {
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = 2;
  bytes[12] = 16;
  bytes[14] = 16;
  bytes[16] = 24;
  bytes[17] = 0x20;
  // Only the third byte of a pixel varies. It is 0 for pixels 0, 3, 6 and so on, which makes 86 of
  // the 256 pixels zero and leaves 170 at 255.
  for (int i = 0; i < 16 * 16; ++i) bytes.insert(bytes.end(), {0, 0, static_cast<uint8_t>(i % 3 == 0 ? 0 : 255)});
  return bytes;
}

// The engine's file callback. It answers the density map and anything ending in .fx, and returns 0
// for other names; a null name is treated as empty. Buffer and size may each be null, so a call
// without a buffer just reports the length. The buffer comes from new[] and is not released here.
int32_t Serve(const char16_t* name, uint8_t** buffer, int32_t* size) {
  const std::u16string file = name != nullptr ? name : u"";
  std::vector<uint8_t> bytes;
  if (file == u"density.tga") {
    bytes = DensityMap();
  } else if (file.size() >= 3 && file.compare(file.size() - 3, 3, u".fx") == 0) {
    // The text is copied without its terminating zero, so the reader has to rely on the reported
    // size.
    bytes.assign(kEffect, kEffect + std::strlen(kEffect));
  } else {
    return 0;
  }
  if (buffer != nullptr) {
    *buffer = new uint8_t[bytes.size()];
    std::memcpy(*buffer, bytes.data(), bytes.size());
  }
  if (size != nullptr) *size = static_cast<int32_t>(bytes.size());
  return static_cast<int32_t>(bytes.size());
}

// A grass map of density 1 everywhere, locked as the back end locks one.
class FullMap final : public crv::Texture {
 public:
  void* GetLockData(int32_t* width, int32_t* height, int32_t* pitch, int32_t* format) override {
    *width = 16;
    *height = 16;
    *pitch = 64;
    *format = 22;
    // The map keeps ownership of the texels. The pitch of 64 is 16 texels of 4 bytes, so the 256
    // elements of the vector are exactly 16 rows.
    return m_texels.data();
  }

 private:
  std::vector<uint32_t> m_texels = std::vector<uint32_t>(256, 0xFFu);
};

// Holds everything the four benchmarks and main share. The constructor first brings up the engine,
// a recording device and flat terrain, then plants the bodies and the layer, and last prepares the
// plain loops' data, because the bit array is read from the initialized layer.
struct World {
  World() {
    platform::d3d9::SetLogSink([](std::string_view) {});
    // The layer draws through the Direct3D 9 back end's side, as in the program.
    crv::EngineBackEnd::install(&crv::BackEndDX9());
    crv::RegisterEngineClasses();
    crvEngineInitParams params;
    params.width = 64;
    params.height = 32;
    params.getFileCallback = &Serve;
    engine = std::make_unique<crvMain>();
    engine->init(params);
    crv::facade::EnginePointer() = engine.get();
    engine->getPhysicsManager()->setTerrainSize({1024.0f, 0.0f, 1024.0f});
    // The terrain callbacks describe a flat plane: height 0 and an upward normal at every point,
    // so terrain lookups cost next to nothing in the measured frame.
    crv::GrassBody::setTerrain({[](float, float) { return 0.0f; },
                                [](float, float) { return crvVec3{0.0f, 1.0f, 0.0f}; }, [] { return 1.0f; }});
    platform::d3d9::Direct3D9 d3d(platform::d3d9::DefaultAdapterConfiguration());
    platform::d3d9::PresentParameters p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 32;
    d3d.CreateDevice(0, 0, p, device, std::make_unique<platform::d3d9::RecordingExecutor>());
    crv::SetGrassDevice(device.get());

    tuft = crv::NewVertices();
    tuft->setVerticesQuantity(kTuftVertices, false);
    tuft->setTrianglesQuantity(kTuftVertices / 2, false);
    tuft->addPositionsSet();
    tuft->addTrianglesSet();
    for (int32_t i = 0; i < kTuftVertices; ++i) {
      // The vertices form three rows of four. Vertex 7 is column 3 of row 1, so it lies at x =
      // 0.3, y = 0.3, z = 0.35.
      tuft->editPosition(0)[i] = {0.1f * static_cast<float>(i % 4), static_cast<float>(i / 4) * 0.3f, 0.05f * i};
    }
    for (int32_t i = 0; i < kTuftVertices / 2; ++i) {
      // Six triangles use consecutive vertices. The last one takes 5, 6 and 7, so every index
      // stays below the 12 vertices.
      tuft->editTriangle(0)[i] = {static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)};
    }
    crv::GrassManager::Grass record;
    record.mesh = "tuft";
    record.radius = 20.0f;
    record.spacing = 1.0f;
    // The record receives the address of the map member, so the map has to stay in place for as
    // long as the bodies read it.
    crv::GrassManager::instance()->plantGrass(record, {tuft.get(), nullptr, nullptr, &map});
    bodies = crv::GrassManager::instance()->bodies();

    // This radius must match kRings in PlainBitScan and the 201 x 201 points reserved below,
    // otherwise the two sides cover different squares.
    crv::GetEngineConsoleVariables().GrassMaxRadius.Set(100.0f);
    layer = std::make_unique<crv::GrassLayer>(u"grass.dds", 0.5f, 1.0f, 1.0f, u"density.tga", 3);
    layer->Initialize();
    for (int32_t f = 0; f < kFrames; ++f) {
      const float t = static_cast<float>(f) / kFrames;
      // The path runs from x = 200 to about 790 while z swings by 400 around 300. At frame 48 the
      // sine is -1 and z is -100, so part of the run has its centre off the grid.
      cameras.push_back({200.0f + 600.0f * t, 10.0f, 300.0f + 400.0f * std::sin(6.2831853f * t)});
    }
    // The plain loops' data: the cells' matrices and the bits of the layer's grid.
    for (int32_t i = 0; i < 4096; ++i) {
      const float a = 0.001f * static_cast<float>(i);
      // Each cell is turned about the vertical axis by 0.001 radians more than the one before and
      // stands on a 64 x 64 grid: cell 130 is at x = 2, z = 2.
      cells.push_back({{std::cos(a), 0.0f, -std::sin(a)}, 0, {0, 1, 0}, 0, {std::sin(a), 0, std::cos(a)}, 0,
                       {static_cast<float>(i % 64), 0.0f, static_cast<float>(i / 64)}, 1});
    }
    bits.assign(layer->gridPoints(), 0);
    // One byte per grid point is copied out beforehand, so the plain scan reads an array and makes
    // no call into the layer.
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = layer->bit(i) ? 1 : 0;
    // Two floats for each point of a square reaching 100 to either side of its centre. The circle
    // inside it holds fewer points, so the scan cannot write past the end.
    points.resize(2 * 201 * 201);
  }
  // The order matters because raw pointers are shared: the layer goes before the device it draws
  // through, and the grass device and facade pointers are cleared before the objects behind them
  // are destroyed.
  ~World() {
    layer.reset();
    crv::SetGrassDevice(nullptr);
    device.reset();
    crv::GrassBody::setTerrain({});
    crv::facade::EnginePointer() = nullptr;
    engine.reset();
    crv::EngineBackEnd::install(nullptr);
  }
  // The tuft vertices one frame of the bodies copies.
  int64_t CopiedVertices(const crvVec3& camera) {
    int64_t n = 0;
    for (crv::GrassBody* body : bodies) {
      // The update has to come first, since drawnCells is read for this camera's frame. With 100
      // cells drawn a body adds 100 x 12 = 1200 vertices.
      body->update(0.016f, camera, {0.0f, -1.0f, 0.0f});
      n += static_cast<int64_t>(body->drawnCells()) * kTuftVertices;
    }
    return n;
  }

  std::unique_ptr<crvMain> engine;
  std::unique_ptr<platform::d3d9::Device> device;
  crv::Pointer<crv::Vertices> tuft;
  FullMap map;
  std::vector<crv::GrassBody*> bodies;
  std::unique_ptr<crv::GrassLayer> layer;
  std::vector<crvVec3> cameras;
  std::vector<crv::GrassBody::Cell> cells;
  std::vector<uint8_t> bits;
  std::vector<float> points;
  // The 65536 entries match the 0xFFFF mask in PlainTransformFrame; the mask works as a wrap only
  // while the size is a power of two above it.
  std::vector<crvVec3> transformed = std::vector<crvVec3>(1 << 16);
};

World& TheWorld() {
  static World world;
  return world;
}

// One iteration is one frame of all bodies, and the camera moves to the next of the 64 positions
// each time, returning to the first after the last.
void GrassBodiesFrame(benchmark::State& state) {
  World& world = TheWorld();
  size_t frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.CopiedVertices(world.cameras[frame]));
    frame = (frame + 1) % world.cameras.size();
  }
}

// As many tuft vertices as the bodies copy, each transformed by a cell's matrix from an array.
void PlainTransformFrame(benchmark::State& state) {
  World& world = TheWorld();
  std::vector<int64_t> counts;
  // The counts are taken before the timed loop, so the plain side does not pay for the bodies'
  // update. The calls do run that update on the shared bodies.
  for (const crvVec3& camera : world.cameras) counts.push_back(world.CopiedVertices(camera));
  const crvVec3* tuft = world.tuft->getPosition(0);
  size_t frame = 0;
  for (auto _ : state) {
    const int64_t n = counts[frame];
    for (int64_t i = 0; i < n; ++i) {
      // Twelve consecutive vertices share one cell: i = 25 uses cell 2 and tuft vertex 1. The cell
      // index wraps after 4096.
      const crv::GrassBody::Cell& cell = world.cells[static_cast<size_t>(i / kTuftVertices) % world.cells.size()];
      const crvVec3& p = tuft[i % kTuftVertices];
      // The output index wraps as well, so a frame with more than 65536 vertices overwrites the
      // earliest results and still does the full arithmetic.
      world.transformed[static_cast<size_t>(i) & 0xFFFF] = cell.side * p.x + cell.up * p.y + cell.forward * p.z + cell.position;
    }
    benchmark::DoNotOptimize(world.transformed.data());
    frame = (frame + 1) % world.cameras.size();
  }
}

void LayerFillInstances(benchmark::State& state) {
  World& world = TheWorld();
  size_t frame = 0;
  for (auto _ : state) {
    // The instances are collected anew for each camera; reading the count afterwards gives the
    // benchmark a result to keep.
    world.layer->fillInstances(world.cameras[frame]);
    benchmark::DoNotOptimize(world.layer->instanceCount());
    frame = (frame + 1) % world.cameras.size();
  }
}

// The same square of bits around the camera's point, each planted point within the radius
// written out.
void PlainBitScan(benchmark::State& state) {
  World& world = TheWorld();
  const int64_t columns = world.layer->columns();
  const int64_t rows = world.layer->rows();
  constexpr int64_t kRings = 100;
  size_t frame = 0;
  for (auto _ : state) {
    // With a planting step of 1 the world coordinate is also the grid index, so the cast alone
    // finds the camera's point.
    const auto gx = static_cast<int64_t>(world.cameras[frame].x);
    const auto gz = static_cast<int64_t>(world.cameras[frame].z);
    size_t n = 0;
    for (int64_t dz = -kRings; dz <= kRings; ++dz) {
      for (int64_t dx = -kRings; dx <= kRings; ++dx) {
        const int64_t c = gx + dx, r = gz + dz;
        // The radius is inclusive: an offset of 60, 80 gives exactly 10000 and is kept, while 61,
        // 80 gives 10121 and is skipped. The bounds tests must precede the lookup below, as
        // negative indices occur when the camera is near or past the edge.
        if (dx * dx + dz * dz > kRings * kRings || c < 0 || r < 0 || c >= columns || r >= rows) continue;
        if (world.bits[static_cast<size_t>(c + r * columns)] == 0) continue;
        // Points are packed as x, z pairs. The counter moves only for planted points, so the array
        // has no gaps.
        world.points[2 * n] = static_cast<float>(c);
        world.points[2 * n + 1] = static_cast<float>(r);
        ++n;
      }
    }
    benchmark::DoNotOptimize(n);
    frame = (frame + 1) % world.cameras.size();
  }
}

BENCHMARK(GrassBodiesFrame);
BENCHMARK(PlainTransformFrame);
BENCHMARK(LayerFillInstances);
BENCHMARK(PlainBitScan);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double bodies = reporter.Median("GrassBodiesFrame");
  const double transform = reporter.Median("PlainTransformFrame");
  const double fill = reporter.Median("LayerFillInstances");
  const double scan = reporter.Median("PlainBitScan");
  // All four medians are needed, because each printed ratio divides one by another.
  if (bodies <= 0.0 || transform <= 0.0 || fill <= 0.0 || scan <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nclose-range bodies %.1f us, plain transform %.1f us, ratio %.3f (goal below 1.3)\n", bodies * 1e6,
              transform * 1e6, bodies / transform);
  std::printf("layer instances %.1f us, plain bit scan %.1f us, ratio %.3f (goal below 1.3)\n", fill * 1e6, scan * 1e6,
              fill / scan);
  // The goals are printed for the reader and do not affect the exit code.
  return 0;
}
