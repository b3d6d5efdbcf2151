// The dispatcher's pass costs one queue lock plus one Process call per running command: 1,000
// and 50,000 running commands, while a thread keeps pushing commands that finish at once, against
// the same Process calls over a plain vector of the same commands. Prints commands per ms of
// each and the ratio pass / vector.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Display/DisplayServices.h"

namespace {

// A running command that never finishes: one cheap step a pass.
class Running : public dsp::CmdBase {
 public:
  explicit Running(uint64_t& steps) : m_steps(steps) {}
  bool Process(dsp::CmdDispatcherBase* /*dispatcher*/) override {
    ++m_steps;
    return false;
  }

 private:
  uint64_t& m_steps;
};

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct Result {
  double dispatcher = 0;  // seconds
  double vector = 0;
};

Result Measure(int32_t running, int32_t passes) {
  uint64_t steps = 0;
  dsp::CmdDispatcher dispatcher;
  for (int32_t i = 0; i < running; ++i) dsp::CmdQueue::getInstance()->PushLocked(new Running(steps));
  dispatcher.ProcessCommands();
  std::atomic<bool> stop{false};
  std::thread producer([&stop] {
    while (!stop.load(std::memory_order_relaxed)) {
      dsp::CmdQueue::getInstance()->PushLocked(new dsp::CmdBase());
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  Result result;
  auto t = std::chrono::steady_clock::now();
  for (int32_t p = 0; p < passes; ++p) dispatcher.ProcessCommands();
  result.dispatcher = Seconds(t);
  stop = true;
  producer.join();

  std::vector<std::unique_ptr<dsp::CmdBase>> plain;
  for (int32_t i = 0; i < running; ++i) plain.push_back(std::make_unique<Running>(steps));
  t = std::chrono::steady_clock::now();
  for (int32_t p = 0; p < passes; ++p)
    for (auto& command : plain)
      if (command->Process(&dispatcher)) std::abort();
  result.vector = Seconds(t);
  if (steps == 0) std::abort();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int32_t rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  for (int32_t running : {1000, 50000}) {
    const int32_t n = running == 1000 ? passes * 10 : passes;
    std::vector<double> pass, plain;
    for (int32_t r = 0; r < rounds; ++r) {
      const Result result = Measure(running, n);
      pass.push_back(result.dispatcher);
      plain.push_back(result.vector);
    }
    const double a = bench::Median(pass), b = bench::Median(plain);
    const double commands = static_cast<double>(running) * n;
    std::printf("%d running, %d passes: dispatcher %.0f commands/ms, vector %.0f commands/ms, ratio %.2f\n", running,
                n, commands / (a * 1000.0), commands / (b * 1000.0), a / b);
  }
  return 0;
}
