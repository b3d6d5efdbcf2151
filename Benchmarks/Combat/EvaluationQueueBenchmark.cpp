// The evaluation queue under a battle's load: 5,000 periodic evaluations with periods of 100 to
// 700 ms and 50 one-shot evaluations per second of game time, run for ten minutes of game time in
// RunUntil steps of 100 ms; against a plain std::multimap scheduler keyed by (time, sequence) that
// does the same work in the same order (both fold every run into a checksum, which must agree).
//   bin/evaluation_queue_bench [game minutes = 10] [rounds = 3]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Evaluation.h"
#include "logic/Registrations/LogicClassRegistrations.h"

namespace {

constexpr int32_t kPeriodic = 5000;
constexpr int32_t kStepMs = 100;
constexpr int32_t kOneShotsPerStep = 5;  // 50 a second

// The same small work for both schedulers: fold the run into a checksum.
inline void Work(uint64_t& checksum, uint32_t id, int32_t time) {
  checksum = checksum * 1099511628211ull + ((static_cast<uint64_t>(id) << 32) ^ static_cast<uint32_t>(time));
}

// Periods and one-shot offsets from a fixed generator, the same for both.
struct Plan {
  std::vector<int32_t> periods;
  explicit Plan(int32_t n) {
    uint32_t x = 12345;
    for (int32_t i = 0; i < n; ++i) {
      x = x * 1664525u + 1013904223u;
      periods.push_back(100 + static_cast<int32_t>((x >> 8) % 601));
    }
  }
  // The time of one-shot k of the step that ends at end.
  static int32_t OneShotTime(int32_t end, int32_t k) { return end - kStepMs + 1 + (k * 37 + end / kStepMs * 11) % kStepMs; }
};

class Periodic : public logic::Evaluation {
 public:
  Periodic(uint32_t id, int32_t period, uint64_t& checksum) : m_id(id), m_period(period), m_checksum(checksum) {
    Init(-1, 3, static_cast<int32_t>(id));
  }
  int32_t GetPeriod() override { return m_period; }
  void Run(logic::CombatState&) override { Work(m_checksum, m_id, GetTime()); }

 private:
  uint32_t m_id;
  int32_t m_period;
  uint64_t& m_checksum;
};

class OneShot : public logic::Evaluation {
 public:
  OneShot(uint32_t id, int32_t time, uint64_t& checksum) : m_id(id), m_checksum(checksum) { Init(time, 0, -1); }
  void Run(logic::CombatState&) override { Work(m_checksum, m_id, GetTime()); }

 private:
  uint32_t m_id;
  uint64_t& m_checksum;
};

uint64_t RunQueue(const Plan& plan, int32_t gameMs) {
  uint64_t checksum = 0;
  logic::CombatState state;
  logic::EvaluationQueue queue(state);
  for (int32_t i = 0; i < kPeriodic; ++i)
    queue.Add(std::make_unique<Periodic>(static_cast<uint32_t>(i), plan.periods[static_cast<size_t>(i)], checksum));
  uint32_t nextOneShot = 1u << 20;
  for (int32_t end = kStepMs; end <= gameMs; end += kStepMs) {
    for (int32_t k = 0; k < kOneShotsPerStep; ++k)
      queue.ScheduleOnce(std::make_unique<OneShot>(nextOneShot++, Plan::OneShotTime(end, k), checksum));
    queue.RunUntil(end);
  }
  return checksum;
}

// The baseline: periodic and one-shot tasks in two multimaps keyed by (time, sequence), run in
// the queue's order (periodic ones due up to a one-shot's time first).
uint64_t RunMultimap(const Plan& plan, int32_t gameMs) {
  struct Task {
    uint32_t id;
    int32_t period;
  };
  using Key = std::pair<int32_t, uint64_t>;
  std::multimap<Key, Task> periodic, once;
  uint64_t sequence = 0, checksum = 0;
  for (int32_t i = 0; i < kPeriodic; ++i)
    periodic.emplace(Key{0, sequence++}, Task{static_cast<uint32_t>(i), plan.periods[static_cast<size_t>(i)]});
  auto runPeriodic = [&](int32_t until) {
    while (!periodic.empty() && periodic.begin()->first.first <= until) {
      auto first = periodic.begin();
      const int32_t time = first->first.first;
      const Task task = first->second;
      Work(checksum, task.id, time);
      periodic.erase(first);
      periodic.emplace(Key{time + task.period, sequence++}, task);
    }
  };
  uint32_t nextOneShot = 1u << 20;
  for (int32_t end = kStepMs; end <= gameMs; end += kStepMs) {
    for (int32_t k = 0; k < kOneShotsPerStep; ++k)
      once.emplace(Key{Plan::OneShotTime(end, k), sequence++}, Task{nextOneShot++, 0});
    while (!once.empty() && once.begin()->first.first <= end) {
      const int32_t time = once.begin()->first.first;
      runPeriodic(time);
      Work(checksum, once.begin()->second.id, time);
      once.erase(once.begin());
    }
    runPeriodic(end);
  }
  return checksum;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  // The logic's classes, registered as the programs do before any archive or factory lookup.
  if (!logic::RegisterLogicClasses()) return 1;
  const int32_t minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int32_t rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const int32_t gameMs = minutes * 60000;
  const Plan plan(kPeriodic);
  std::printf("%d periodic evaluations (100-700 ms), %d one-shots a second, %d min of game time in %d ms steps\n",
              kPeriodic, kOneShotsPerStep * 1000 / kStepMs, minutes, kStepMs);
  std::vector<double> queueTimes, mapTimes;
  for (int32_t r = 0; r < rounds; ++r) {
    auto t = std::chrono::steady_clock::now();
    const uint64_t a = RunQueue(plan, gameMs);
    queueTimes.push_back(Seconds(t));
    t = std::chrono::steady_clock::now();
    const uint64_t b = RunMultimap(plan, gameMs);
    mapTimes.push_back(Seconds(t));
    if (a != b) {
      std::printf("the two schedulers ran in different orders (checksums %llx and %llx)\n",
                  static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
      return 1;
    }
    std::printf("round %d: queue %.3f s, multimap %.3f s\n", r + 1, queueTimes.back(), mapTimes.back());
  }
  const double q = bench::Median(queueTimes), m = bench::Median(mapTimes);
  std::printf("median: evaluation queue %.3f s, std::multimap %.3f s, ratio queue/multimap %.2f\n", q, m, q / m);
  return 0;
}
