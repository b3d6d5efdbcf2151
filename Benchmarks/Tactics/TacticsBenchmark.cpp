// One tactics step over N groups of four companies, each group with a new order to initialise and
// plan (Replan/N), against a step over the same groups right after, when none is due and the step
// only tests their due times (DueOnly/N). Prints the time per group as N doubles from 100 to 800
// and the ratio of the two, taken side by side in the same run.
//   bin/tactics_bench [Google Benchmark flags]
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "benchmarks/Support/RatioReport.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Tactics/Tactics.h"

namespace {

constexpr int32_t kCompaniesPerGroup = 4;
constexpr int64_t kCounts[] = {100, 200, 400, 800};

// A battle at 1000 ms with the groups, each due with a new, uninitialised order.
std::unique_ptr<logic::CombatState> MakeBattle(int64_t groups) {
  auto state = std::make_unique<logic::CombatState>();
  state->m_evaluationQueue->RunUntil(1000);
  const int32_t owner = state->AddCombatant(std::make_unique<logic::Combatant>(0));
  for (int64_t g = 0; g < groups; ++g) {
    logic::Group* group = state->GetGroup(state->AddGroup(std::make_unique<logic::Group>(), -1));
    for (int32_t c = 0; c < kCompaniesPerGroup; ++c)
      group->addCompany(state->AddCompany(std::make_unique<logic::Company>(), owner, -1));
    group->m_Orders.clear();
    auto order = std::make_unique<logic::order::CancelActivity>();
    order->m_StartTime = 1000;
    group->m_Orders.append(std::move(order));
    group->resetUpdateTime();
  }
  return state;
}

void Replan(benchmark::State& bs) {
  for (auto _ : bs) {
    bs.PauseTiming();
    auto battle = MakeBattle(bs.range(0));
    bs.ResumeTiming();
    battle->m_tactics->step(*battle);
    bs.PauseTiming();
    battle.reset();
    bs.ResumeTiming();
  }
}

void DueOnly(benchmark::State& bs) {
  for (auto _ : bs) {
    bs.PauseTiming();
    auto battle = MakeBattle(bs.range(0));
    battle->m_tactics->step(*battle);
    bs.ResumeTiming();
    battle->m_tactics->step(*battle);
    bs.PauseTiming();
    battle.reset();
    bs.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The logic's classes, registered as the programs do before any archive or factory lookup.
  if (!logic::RegisterLogicClasses()) return 1;
  for (int64_t n : kCounts) {
    benchmark::RegisterBenchmark("Replan", Replan)->Arg(n)->Iterations(20)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DueOnly", DueOnly)->Arg(n)->Iterations(20)->Unit(benchmark::kMicrosecond);
  }
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\ngroups  re-plan per group  due test per group  ratio\n");
  for (int64_t n : kCounts) {
    const std::string arg = "/" + std::to_string(n);
    const double replan = reporter.Median("Replan" + arg), due = reporter.Median("DueOnly" + arg);
    if (replan <= 0.0 || due <= 0.0) continue;
    std::printf("%6lld  %14.2f us  %15.3f us  %6.0f\n", static_cast<long long>(n), replan * 1e6 / n,
                due * 1e6 / n, replan / due);
  }
  if (reporter.Failed()) std::printf("\nA run failed (see the table): its figures are missing.\n");
  benchmark::Shutdown();
  return 0;
}
