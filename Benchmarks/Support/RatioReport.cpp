/*
 * Adds default repetition options to the command line, then collects times per iteration as Google
 * Benchmark reports its runs, and answers median queries by name from them. Single repetitions and
 * ready-made median aggregates are kept apart, because which of them arrive depends on the
 * options.
 */
#include "benchmarks/Support/RatioReport.h"

#include <algorithm>
#include <cstring>

namespace bench {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  if (n == 0) return 0;
  // For 1, 2, 3, 10 the middle two give (2 + 3) / 2 = 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void InitializeWithRepetitions(int argc, char** argv, int repetitions, bool aggregatesOnly,
                               double minSeconds) {
  std::vector<std::string> added;
  const auto given = [&](const char* option) {
    // Compares only the prefix, so "--benchmark_repetitions=5" counts as given and also suppresses
    // the interleaving and aggregate options below.
    return std::any_of(argv, argv + argc,
                       [&](const char* a) { return std::strncmp(a, option, std::strlen(option)) == 0; });
  };
  if (!given("--benchmark_repetitions")) {
    added.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    added.push_back("--benchmark_enable_random_interleaving=true");
    added.push_back(std::string("--benchmark_report_aggregates_only=") + (aggregatesOnly ? "true" : "false"));
  }
  if (minSeconds > 0 && !given("--benchmark_min_time")) {
    added.push_back("--benchmark_min_time=" + std::to_string(minSeconds));
  }
  std::vector<char*> args(argv, argv + argc);
  // The pointers lead into the strings in added, so that vector must be complete by now; growing
  // it later could move them.
  for (std::string& a : added) args.push_back(a.data());
  int count = static_cast<int>(args.size());
  // The closing null follows the argv convention and is not part of count.
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) {
      m_failed = true;
      continue;
    }
    if (run.iterations <= 0) continue;
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    const bool cpu = m_clock == Clock::Cpu || (m_clock == Clock::CpuOnOneThread && run.threads == 1);
    const double total = cpu ? run.cpu_accumulated_time : run.real_accumulated_time;
    // The accumulated time covers all iterations: 0.05 s over 1000 of them gives 50 us.
    const double perIteration = total / static_cast<double>(run.iterations);
    if (run.run_type == Run::RT_Iteration)
      m_times[name].push_back(perIteration);
    else if (run.aggregate_name == "median")
      m_medians[name] = perIteration;
  }
}

double RatioReporter::Median(const std::string& name) const {
  // Single repetitions take precedence over the library's own median.
  if (const auto it = m_times.find(name); it != m_times.end() && !it->second.empty()) return bench::Median(it->second);
  if (const auto m = m_medians.find(name); m != m_medians.end()) return m->second;
  return 0;
}

std::vector<std::string> RatioReporter::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, times] : m_times) names.push_back(name);
  for (const auto& [name, median] : m_medians)
    if (!m_times.count(name)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace bench
