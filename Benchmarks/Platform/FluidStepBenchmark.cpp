// One physics step of a full fluid that falls onto and rests on a terrain (32,767 particles with
// lifetimes, gravity, collisions with the terrain's 1024 height-field patches of 17 x 17 samples,
// one draining floor, positions, lifetimes and the count written to the caller's buffers) through
// the physics services' scene (simulate, fetch) against a plain loop doing the same update,
// expiry test, drain test and the same collision with one grid of the same heights in a
// std::vector, writing the same buffers, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "benchmarks/Support/FixedSequence.h"
#include "benchmarks/Support/RatioReport.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXFluids.h"

namespace {

constexpr uint32_t kParticles = 32767;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kGravity = -9.8f;
// The terrain: 32 x 32 patches of 32 units, 17 x 17 samples 2 units apart (as the engine's
// physics manager lays them), heights in steps of 500 / 32757.
constexpr int kPatches = 32;
constexpr int kPatchSamples = 17;
constexpr float kSpacing = 2.0f;
// Neighbouring patches share their border samples, so each patch adds 16 new ones and the last
// adds one more.
constexpr int kGridSamples = kPatches * (kPatchSamples - 1) + 1;  // 513
constexpr float kHeightScale = 500.0f / 32757.0f;
// The fluid's values the plain loop copies: the collision distance, restitution and friction.
constexpr float kRestParticlesPerMeter = 50.0f;
// Divided by the particles per metre, this gives the distance kept from the ground: 0.12 / 50 =
// 0.0024 units.
constexpr float kCollisionDistanceMultiplier = 0.12f;
constexpr float kRestitution = 0.5f;
constexpr float kFriction = 0.05f;

// Both benchmarks take their heights from here, so they collide with the same ground. The height
// stays between 16 and 24 units; 20 units become 20 / (500 / 32757) = 1310 after truncation, far
// inside the range of int16_t.
int16_t SampleAt(int i, int j) {
  const float x = static_cast<float>(i) * kSpacing;
  const float z = static_cast<float>(j) * kSpacing;
  const float h = 20.0f + 4.0f * std::sin(x / 40.0f) * std::cos(z / 30.0f);
  return static_cast<int16_t>(h / kHeightScale);
}

// The starting state that both benchmarks copy. Positions stay well inside the 1024 x 1024 terrain
// and above its highest point of 24, so the particles begin in free fall and none starts below the
// ground.
struct Start {
  std::vector<float> positions;
  std::vector<float> velocities;
  std::vector<float> lives;
  Start() {
    bench::FixedSequence random;
    for (uint32_t i = 0; i < kParticles; ++i) {
      for (float v : {random.next(64.0f, 960.0f), random.next(26.0f, 40.0f), random.next(64.0f, 960.0f)}) {
        positions.push_back(v);
      }
      velocities.push_back(random.next(-2.0f, 2.0f));
      velocities.push_back(random.next(-2.0f, 0.0f));
      velocities.push_back(random.next(-2.0f, 2.0f));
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
  sceneDesc.gravity = {0.0f, kGravity, 0.0f};
  NxScene* scene = sdk->createScene(sceneDesc);
  // One substep of kStep at most, so that simulate(kStep) does exactly one update, as one pass of
  // the plain loop does.
  scene->setTiming(kStep, 1, NX_TIMESTEP_FIXED);
  NxPlaneShapeDesc plane;
  plane.shapeFlags = NX_SF_FLUID_DRAIN;
  NxActorDesc ground;
  ground.shapes.push_back(&plane);
  scene->createActor(ground);
  for (int pi = 0; pi < kPatches; ++pi) {
    for (int pj = 0; pj < kPatches; ++pj) {
      NxHeightFieldSample samples[kPatchSamples * kPatchSamples];
      for (int i = 0; i < kPatchSamples; ++i) {
        for (int j = 0; j < kPatchSamples; ++j) {
          // Rows run along x and columns along z. Patch 1 starts at sample 16, which is also the
          // last sample of patch 0, so the surface has no gap between them.
          samples[i * kPatchSamples + j].height = SampleAt(pi * (kPatchSamples - 1) + i, pj * (kPatchSamples - 1) + j);
        }
      }
      NxHeightFieldDesc field;
      field.nbRows = kPatchSamples;
      field.nbColumns = kPatchSamples;
      field.samples = samples;
      NxHeightField* heightField = sdk->createHeightField(field);
      NxHeightFieldShapeDesc shape;
      shape.heightField = heightField;
      shape.heightScale = kHeightScale;
      shape.rowScale = kSpacing;
      shape.columnScale = kSpacing;
      NxActorDesc patch;
      patch.shapes.push_back(&shape);
      patch.globalPose.t = {static_cast<float>(pi) * 32.0f, 0.0f, static_cast<float>(pj) * 32.0f};
      scene->createActor(patch);
      sdk->releaseHeightField(*heightField);
    }
  }
  std::vector<float> positions(kParticles * 3);
  std::vector<float> lives(kParticles);
  uint32_t count = 0;
  NxFluidDesc desc;
  desc.maxParticles = kParticles;
  desc.restParticlesPerMeter = kRestParticlesPerMeter;
  desc.collisionDistanceMultiplier = kCollisionDistanceMultiplier;
  desc.restitutionForStaticShapes = kRestitution;
  desc.dynamicFrictionForStaticShapes = kFriction;
  desc.flags = NX_FF_ENABLED;
  // The scene writes through these pointers while it steps, so the vectors and count must outlive
  // it. Both vectors have room for maxParticles; velocities are not asked for, hence the null
  // pointer with stride 0.
  desc.particlesWriteData = {&count, positions.data(), 12, nullptr, 0, lives.data(), 4};
  NxFluid* fluid = scene->createFluid(desc);
  const Start& start = TheStart();
  uint32_t n = kParticles;
  NxParticleData data{&n, const_cast<float*>(start.positions.data()), 12, const_cast<float*>(start.velocities.data()),
                      12, const_cast<float*>(start.lives.data()), 4};
  fluid->addParticles(data);
  for (auto _ : state) {
    scene->simulate(kStep);
    // The wait for the results is inside the timed loop, so the whole step is measured and the
    // buffers are filled before the next one.
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    benchmark::DoNotOptimize(positions.data());
  }
  // A fluid that drained away would make the step look cheap, so fewer than 32,439 particles left
  // at the end counts as an error.
  if (count < kParticles * 99 / 100) state.SkipWithError("particles lost");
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
  // The heights of the whole terrain, x fastest.
  std::vector<int16_t> heights(static_cast<size_t>(kGridSamples) * kGridSamples);
  // With x fastest, the next sample in x is one element on and the next in z is kGridSamples
  // elements on; the collision below relies on this layout.
  for (int j = 0; j < kGridSamples; ++j) {
    for (int i = 0; i < kGridSamples; ++i) heights[static_cast<size_t>(j) * kGridSamples + i] = SampleAt(i, j);
  }
  const float radius = kCollisionDistanceMultiplier / kRestParticlesPerMeter;
  // Twice the speed gravity adds in one step, about 0.65. Slower rebounds are dropped, so that a
  // particle lying on the ground comes to rest instead of hopping at each step.
  const float restingSpeed = 2.0f * -kGravity * kStep;
  // Just above the highest ground of 24. Particles higher than this skip the grid lookup, so it
  // has to be raised if SampleAt ever gives taller terrain.
  const float top = 24.5f;
  std::vector<float> positions(kParticles * 3);
  std::vector<float> lives(kParticles);
  uint32_t count = 0;
  for (auto _ : state) {
    // Returning true removes the particle, returning false keeps it.
    std::erase_if(particles, [&](Particle& q) {
      // The velocity changes before the position, so the move already uses the new speed: from
      // rest, the first step gives -0.327 and a drop of 0.011.
      q.v[1] += kGravity * kStep;
      for (int k = 0; k < 3; ++k) q.p[k] += q.v[k] * kStep;
      q.life -= kStep;
      if (q.life <= 0.0f || q.p[1] < 0.0f) return true;
      if (q.p[1] > top + radius) return false;
      const float u = q.p[0] / kSpacing;
      const float w = q.p[2] / kSpacing;
      // Particles beyond the terrain's edge fall on without a collision. Written as a negation,
      // the test also turns away NaN, which would otherwise reach the cast to int.
      if (!(u >= 0.0f && w >= 0.0f && u <= kGridSamples - 1 && w <= kGridSamples - 1)) return false;
      // On the far edge u is 512, which would start a cell past the last one; the clamp gives cell
      // 511 with fu = 1, so at[1] is still inside the row.
      const int i = std::min(static_cast<int>(u), kGridSamples - 2);
      const int j = std::min(static_cast<int>(w), kGridSamples - 2);
      const float fu = u - static_cast<float>(i);
      const float fw = w - static_cast<float>(j);
      const int16_t* at = heights.data() + static_cast<size_t>(j) * kGridSamples + i;
      const float h00 = at[0], h10 = at[1], h01 = at[kGridSamples];
      float du, dw, h;
      // Each cell is two triangles split along the diagonal from h10 to h01; this side uses the
      // plane through h00, and the slopes du and dw stay constant over it.
      if (fu + fw <= 1.0f) {
        du = h10 - h00;
        dw = h01 - h00;
        h = (h00 + fu * du + fw * dw) * kHeightScale;
      } else {
        const float h11 = at[kGridSamples + 1];
        du = h11 - h01;
        dw = h11 - h10;
        // Measured back from h11. With h10 = 100, h01 = 200, h11 = 400, fu = 0.75 and fw = 0.5, du
        // is 200 and dw 300, so the height is 400 - 50 - 150 = 200 before scaling.
        h = (h11 - (1.0f - fu) * du - (1.0f - fw) * dw) * kHeightScale;
      }
      if (q.p[1] >= h + radius) return false;
      // The particle is lifted straight up, not along the normal, so x and z keep their values and
      // the cell found above stays right.
      q.p[1] = h + radius;
      const float sx = du * kHeightScale / kSpacing;
      const float sz = dw * kHeightScale / kSpacing;
      const float inverse = 1.0f / std::sqrt(1.0f + sx * sx + sz * sz);
      const float n[3] = {-sx * inverse, inverse, -sz * inverse};
      // Negative when the particle moves into the ground. One already moving away is only lifted,
      // and keeps its velocity.
      const float into = q.v[0] * n[0] + q.v[1] * n[1] + q.v[2] * n[2];
      if (into < 0.0f) {
        float back = -into * kRestitution;
        if (back < restingSpeed) back = 0.0f;
        // The part along the ground loses 5 percent and the part into it is replaced by the
        // rebound. On flat ground (1, -4, 0) becomes (0.95, 2, 0), while (1, -1, 0) would rebound
        // at 0.5, below the resting speed, and becomes (0.95, 0, 0).
        for (int k = 0; k < 3; ++k) q.v[k] = (q.v[k] - n[k] * into) * (1.0f - kFriction) + n[k] * back;
      }
      return false;
    });
    // The copy is timed too, because the services also fill the caller's buffers in each step.
    // Entries past count keep older values.
    for (size_t i = 0; i < particles.size(); ++i) {
      for (int k = 0; k < 3; ++k) positions[3 * i + k] = particles[i].p[k];
      lives[i] = particles[i].life;
    }
    count = static_cast<uint32_t>(particles.size());
    benchmark::DoNotOptimize(positions.data());
  }
  if (count < kParticles * 99 / 100) state.SkipWithError("particles lost");
}

// The work changes as the particles fall, land and settle, so both cases run the same fixed 300
// steps, 10 seconds of simulated time; a count chosen by the library could compare different
// stages of the fall.
BENCHMARK(ServicesFluidStep)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(PlainFluidStep)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 11, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The names must match the registered functions. Medians are in seconds, hence the factor 1e6
  // below, and a zero or negative one ends the program with 1 before the division.
  const double services = reporter.Median("ServicesFluidStep");
  const double plain = reporter.Median("PlainFluidStep");
  if (services <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf(
      "\nfluid step on a terrain %.1f us, plain particle loop %.1f us per step of %u particles, ratio %.2f (goal "
      "below 1.5)\n",
      services * 1e6, plain * 1e6, kParticles, services / plain);
  return 0;
}
