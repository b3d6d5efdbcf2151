// The engine timer's cost per frame: the frame's time step (one reading of the framework's
// timer stored as the framework's times under its lock, then Timer::update, which reads them
// back) against the monotonic clock read alone, which the step reads once.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/Timer.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "platform/System/MonotonicClock.h"

namespace {

void ClockRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::Microseconds());
}
BENCHMARK(ClockRead);

void FrameTimeStep(benchmark::State& state) {
  crv::Timer* timer = crv::getEngineTimer();
  timer->setMaxFrameTime(0.25f);
  for (auto _ : state) {
    platform::StepFrameworkTimes();
    timer->update();
    benchmark::DoNotOptimize(timer->getFrameTime());
  }
}
BENCHMARK(FrameTimeStep);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double clock = reporter.Median("ClockRead");
  const double step = reporter.Median("FrameTimeStep");
  if (clock <= 0.0 || step <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nclock read %.1f ns, frame time step %.1f ns, ratio %.2f (goal below 3)\n", clock * 1e9,
              step * 1e9, step / clock);
  return 0;
}
