// A particle frame: the root stepping 10,000 top-level elements (velocity, gravity, wind ramp,
// ageing and the expiry test) through its lists, against the same arithmetic over a plain vector
// of records, in the same run. The goal is a ratio below 3: the element tree's virtual calls and
// list passes may cost, the step itself must not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/tPS_Element.h"
#include "engine/Particles/tPS_main.h"

namespace {

constexpr int kElements = 10000;
constexpr float kFrame = 0.016f;

struct Plain {
  crvVec3 velocity{1.0f, 2.0f, 0.5f};
  crvVec3 position{};
  float age = 0.0f;
  float lifetime = 1e9f;
  float gravity = 1.0f;
  float wind = 0.5f;
  uint32_t flags = 0;
};

void PlainStep(std::vector<Plain>& records, float dt) {
  const crvVec3 wind = crv::PS_Globals().wind.current;
  for (Plain& p : records) {
    crvVec3 d{p.velocity.x * dt, p.velocity.y * dt, p.velocity.z * dt};
    p.velocity.y -= 9.8f * p.gravity * dt;
    float w = p.wind * dt;
    if (p.age < 0.5f) w = w * p.age / 0.5f;
    d.x += wind.x * w;
    d.y += wind.y * w;
    d.z += wind.z * w;
    p.position.x += d.x;
    p.position.y += d.y;
    p.position.z += d.z;
    p.age += dt;
    if (p.age > p.lifetime) p.flags |= 1;
  }
}

crv::tPS_main& Root() {
  static std::unique_ptr<crv::tPS_main> root = [] {
    auto made = std::make_unique<crv::tPS_main>(nullptr, nullptr, 0);
    crv::PS_SetWind(1.0f, 0.0f, 0.5f);
    for (int i = 0; i < kElements; ++i) {
      auto* element = new crv::tPS_Element();
      element->SetVelocity({1.0f, 2.0f, 0.5f});
      element->SetLifetime(1e9f);
      element->SetGravityFactor(1.0f);
      element->SetWindFactor(0.5f);
      made->EffectList().Append(element);
    }
    return made;
  }();
  return *root;
}

void ParticleRootFrame(benchmark::State& state) {
  crv::tPS_main& root = Root();
  for (auto _ : state) {
    root.FrameMove(kFrame, nullptr, nullptr);
    benchmark::DoNotOptimize(root.EffectList().At(0)->Position().x);
  }
}

void PlainVectorFrame(benchmark::State& state) {
  static std::vector<Plain> records(kElements);
  for (auto _ : state) {
    PlainStep(records, kFrame);
    benchmark::DoNotOptimize(records[0].position.x);
  }
}

BENCHMARK(ParticleRootFrame);
BENCHMARK(PlainVectorFrame);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double root = reporter.Median("ParticleRootFrame");
  const double plain = reporter.Median("PlainVectorFrame");
  if (root <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nparticle root %.1f us, plain vector %.1f us, ratio %.2f (goal below 3)\n", root * 1e6, plain * 1e6,
              root / plain);
  return 0;
}
