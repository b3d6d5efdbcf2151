#pragma once
// Ratios between benchmarks measured in the same run: the machine may be shared with other work,
// so only times taken side by side, with the cases interleaved, compare.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// The median of the values (the mean of the middle two for an even count); 0 for none.
double Median(std::vector<double> values);

// Initialises Google Benchmark with the command line, adding `repetitions` repetitions in random
// interleaved order (and, when aggregatesOnly, only the aggregates on the console) unless the
// command line asks for a number of repetitions itself; with minSeconds above 0, also that least
// time per repetition unless the command line gives one (many short repetitions follow a shared
// machine's changing load more closely than a few long ones).
void InitializeWithRepetitions(int argc, char** argv, int repetitions, bool aggregatesOnly,
                               double minSeconds = 0);

// Keeps the console table and each repetition's time per iteration, by benchmark name (the name
// given at registration, with its arguments but without the /real_time, /threads:N suffixes).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Real: wall-clock time. Cpu: the processor time of the benchmark's thread. CpuOnOneThread:
  // processor time for one-thread benchmarks (on a shared machine the wall clock also counts the
  // time spent waiting for a processor), wall-clock time for benchmarks on several threads.
  enum class Clock { Real, Cpu, CpuOnOneThread };
  explicit RatioReporter(Clock clock = Clock::Real) : m_clock(clock) {}

  void ReportRuns(const std::vector<Run>& runs) override;

  // The median time per iteration of a benchmark over its repetitions, in seconds; when only the
  // aggregates were reported, their median. 0 when the benchmark has no time.
  double Median(const std::string& name) const;
  // The names of the benchmarks with at least one repetition's time, sorted.
  std::vector<std::string> Names() const;
  // Whether a run ended with an error (its times are left out).
  bool Failed() const { return m_failed; }

 private:
  Clock m_clock;
  std::map<std::string, std::vector<double>> m_times;
  std::map<std::string, double> m_medians;
  bool m_failed = false;
};

}  // namespace bench
