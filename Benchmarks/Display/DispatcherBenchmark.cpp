// The dispatcher's pass costs one queue lock plus one Process call per running command: 1,000
// and 50,000 running commands, while a thread keeps pushing commands that finish at once, against
// the same Process calls over a plain vector of the same commands, in alternating blocks, by the
// processor time of the measuring thread. Prints commands per ms of each and the ratio
// pass / vector (the median of the rounds).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// The processor time of the calling thread, in seconds: the passes' own cost on a shared machine,
// without the time spent waiting for a processor.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

using Plain = std::vector<std::unique_ptr<dsp::CmdBase>>;

// The plain loop, out of line at a fixed alignment (as the dispatcher's pass is): inlined into its
// caller its speed moved by about a fifth with where its code happened to land.
[[gnu::noinline, gnu::aligned(64)]] void PlainPass(const Plain& commands, dsp::CmdDispatcherBase* dispatcher) {
  for (const auto& command : commands)
    if (command->Process(dispatcher)) std::abort();
}

struct Result {
  double dispatcher = 0;  // seconds of processor time
  double vector = 0;
};

// Both loops in alternating blocks of about 50,000 command steps, each block timed on its own:
// what the machine's load or clock does to one half it does to the other.
Result Measure(int32_t running, int32_t passes) {
  uint64_t steps = 0;
  dsp::CmdDispatcher dispatcher;
  for (int32_t i = 0; i < running; ++i) dsp::CmdQueue::getInstance()->PushLocked(new Running(steps));
  dispatcher.ProcessCommands();
  Plain plain;
  for (int32_t i = 0; i < running; ++i) plain.push_back(std::make_unique<Running>(steps));
  std::atomic<bool> stop{false};
  std::thread producer([&stop] {
    while (!stop.load(std::memory_order_relaxed)) {
      dsp::CmdQueue::getInstance()->PushLocked(new dsp::CmdBase());
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  const int32_t block = std::max(1, 50000 / running);
  Result result;
  for (int32_t done = 0, round = 0; done < passes; done += block, ++round) {
    const int32_t n = std::min(block, passes - done);
    for (int32_t half = 0; half < 2; ++half) {
      // Every other block starts with the plain loop, so neither always runs first.
      const bool pass = (half == 0) == (round % 2 == 0);
      const double from = ThreadSeconds();
      for (int32_t p = 0; p < n; ++p) {
        if (pass)
          dispatcher.ProcessCommands();
        else
          PlainPass(plain, &dispatcher);
      }
      (pass ? result.dispatcher : result.vector) += ThreadSeconds() - from;
    }
  }
  stop = true;
  producer.join();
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
