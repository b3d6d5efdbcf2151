// One physics step of a full fluid (32,767 particles with lifetimes, gravity, one draining floor,
// positions, lifetimes and the count written to the caller's buffers) through the physics
// services' scene (simulate, fetch) against a plain loop doing the same ballistic update, expiry
// test and drain test over a std::vector of particles and writing the same buffers, in the same
// run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "benchmarks/Support/FixedSequence.h"
#include "benchmarks/Support/RatioReport.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXFluids.h"

namespace {

constexpr uint32_t kParticles = 32767;
constexpr float kStep = 1.0f / 30.0f;

struct Start {
  std::vector<float> positions;
  std::vector<float> velocities;
  std::vector<float> lives;
  Start() {
    bench::FixedSequence random;
    for (uint32_t i = 0; i < kParticles; ++i) {
      for (float v : {random.next(0.0f, 1000.0f), random.next(1e6f, 2e6f), random.next(0.0f, 1000.0f)}) {
        positions.push_back(v);
      }
      for (int k = 0; k < 3; ++k) velocities.push_back(random.next(-5.0f, 5.0f));
      lives.push_back(random.next(1e6f, 2e6f));  // none runs out while measured
    }
  }
};

const Start& TheStart() {
  static Start start;
  return start;
}

void ServicesFluidStep(benchmark::State& state) {
  NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc{});
  NxSceneDesc sceneDesc;
  sceneDesc.gravity = {0.0f, -9.8f, 0.0f};
  NxScene* scene = sdk->createScene(sceneDesc);
  scene->setTiming(kStep, 1, NX_TIMESTEP_FIXED);
  NxPlaneShapeDesc plane;
  plane.shapeFlags = NX_SF_FLUID_DRAIN;
  NxActorDesc ground;
  ground.shapes.push_back(&plane);
  scene->createActor(ground);
  std::vector<float> positions(kParticles * 3);
  std::vector<float> lives(kParticles);
  uint32_t count = 0;
  NxFluidDesc desc;
  desc.maxParticles = kParticles;
  desc.flags = NX_FF_ENABLED;
  desc.particlesWriteData = {&count, positions.data(), 12, nullptr, 0, lives.data(), 4};
  NxFluid* fluid = scene->createFluid(desc);
  const Start& start = TheStart();
  uint32_t n = kParticles;
  NxParticleData data{&n, const_cast<float*>(start.positions.data()), 12, const_cast<float*>(start.velocities.data()),
                      12, const_cast<float*>(start.lives.data()), 4};
  fluid->addParticles(data);
  for (auto _ : state) {
    scene->simulate(kStep);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    benchmark::DoNotOptimize(positions.data());
  }
  if (count != kParticles) state.SkipWithError("particles lost");
  sdk->release();
}

void PlainFluidStep(benchmark::State& state) {
  struct Particle {
    float p[3];
    float v[3];
    float life;
  };
  const Start& start = TheStart();
  std::vector<Particle> particles(kParticles);
  for (uint32_t i = 0; i < kParticles; ++i) {
    for (int k = 0; k < 3; ++k) {
      particles[i].p[k] = start.positions[3 * i + k];
      particles[i].v[k] = start.velocities[3 * i + k];
    }
    particles[i].life = start.lives[i];
  }
  std::vector<float> positions(kParticles * 3);
  std::vector<float> lives(kParticles);
  uint32_t count = 0;
  for (auto _ : state) {
    std::erase_if(particles, [](Particle& q) {
      q.v[1] += -9.8f * kStep;
      for (int k = 0; k < 3; ++k) q.p[k] += q.v[k] * kStep;
      q.life -= kStep;
      return q.life <= 0.0f || q.p[1] < 0.0f;
    });
    for (size_t i = 0; i < particles.size(); ++i) {
      for (int k = 0; k < 3; ++k) positions[3 * i + k] = particles[i].p[k];
      lives[i] = particles[i].life;
    }
    count = static_cast<uint32_t>(particles.size());
    benchmark::DoNotOptimize(positions.data());
  }
  if (count != kParticles) state.SkipWithError("particles lost");
}

BENCHMARK(ServicesFluidStep)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(PlainFluidStep)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double services = reporter.Median("ServicesFluidStep");
  const double plain = reporter.Median("PlainFluidStep");
  if (services <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nfluid step %.1f us, plain particle loop %.1f us per step of %u particles, ratio %.2f (goal below 1.5)\n",
              services * 1e6, plain * 1e6, kParticles, services / plain);
  return 0;
}
