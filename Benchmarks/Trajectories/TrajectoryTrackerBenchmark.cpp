// One frame of a scene's formation: the transforms of 300 members of a wedge on a 20-point ground
// trajectory (GetMemberTransform, members behind the leader following its path late), against
// 300 plain evaluations of the cubic segments the same members are on (crvCubicSpline::Evaluate),
// measured side by side in one run; the ratio is the tracker's time over the plain evaluations'.
//   bin/trajectory_tracker_bench [Google Benchmark options]
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"

namespace {

constexpr int32_t kMembers = 300;
constexpr int32_t kKeyPoints = 20;
constexpr float kFrame = 1.0f / 60.0f;

// A winding ground path, a key point every 2 s, with a wedge of kMembers on its first point.
std::unique_ptr<dsp::TrajectoryGround> Path() {
  auto path = std::make_unique<dsp::TrajectoryGround>();
  path->m_bMoveOnTerrain = false;
  for (int32_t i = 0; i < kKeyPoints; ++i) {
    dsp::TrajectoryPointBase& point = path->m_points.emplace_back();
    point.m_T = {static_cast<float>(i % 2) * 15.0f, 0.0f, static_cast<float>(i) * 20.0f};
    point.m_fTime = static_cast<float>(i) * 2.0f;
  }
  path->m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
  for (int32_t m = 0; m < kMembers; ++m) {
    const float side = static_cast<float>((m % 2) * 2 - 1) * static_cast<float>(m / 2);
    path->m_points[0].m_formation->m_LocalPosition.push_back({side * 2.0f, 0.0f, -0.5f * static_cast<float>(m / 2)});
  }
  path->BuildSegments();
  return path;
}

const dsp::TrajectoryGround& ThePath() {
  static const std::unique_ptr<dsp::TrajectoryGround> path = Path();
  return *path;
}

void Tracker(benchmark::State& state) {
  dsp::TrajectoryTrackerBase tracker(&ThePath());
  tracker.Advance(5.0f);
  crvMat34 out;
  for (auto _ : state) {
    tracker.Advance(kFrame);
    if (tracker.m_fTime > 36.0f) tracker.m_fTime = 5.0f;
    for (int32_t m = 0; m < kMembers; ++m) {
      tracker.GetMemberTransform(m, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}

void Segments(benchmark::State& state) {
  const dsp::TrajectoryGround& path = ThePath();
  float time = 5.0f;
  for (auto _ : state) {
    time += kFrame;
    if (time > 36.0f) time = 5.0f;
    const auto& segment = path.m_splines[static_cast<size_t>(path.FindSegment(time))];
    const float u = (time - segment.m_fStartTime) / (segment.m_fEndTime - segment.m_fStartTime);
    for (int32_t m = 0; m < kMembers; ++m) {
      crvVec3 at = segment.m_spline.Evaluate(u * (1.0f - 0.001f * static_cast<float>(m)));
      benchmark::DoNotOptimize(at);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("tracker/GetMemberTransform", Tracker);
  benchmark::RegisterBenchmark("plain/crvCubicSpline::Evaluate", Segments);
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  const double tracker = reporter.Median("tracker/GetMemberTransform");
  const double plain = reporter.Median("plain/crvCubicSpline::Evaluate");
  if (tracker <= 0.0 || plain <= 0.0) return 1;
  std::printf("\nframe of %d members: tracker %.1f us, plain segments %.2f us, ratio %.1f (goal below 15)\n",
              kMembers, tracker * 1e6, plain * 1e6, tracker / plain);
  return 0;
}
