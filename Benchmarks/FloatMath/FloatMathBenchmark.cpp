// The battle's float functions (engine/Math/FloatMath.h) against the C library's float functions
// (sinf, atan2f, ...) over the same 4,096 arguments of the ranges a battle uses, measured side by
// side in one run: the ratio is the time of ours over the library's for each function.
//   bin/float_math_bench [Google Benchmark options]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Math/FloatMath.h"

namespace {

// Times pairs of functions, each pair sharing a table row with the ranges of its arguments. main
// registers two benchmarks per row, both running the same summing loop over the same generated
// arrays, then finds their medians again by the prefix "own/" or "library/" plus the row's name,
// so the names must match in both places.
constexpr int kArguments = 4096;

// Arguments spread evenly (a fixed generator: every run measures the same work).
std::vector<float> Spread(float low, float high, uint32_t seed) {
  std::vector<float> out(kArguments);
  for (float& x : out) {
    // The generator relies on unsigned arithmetic wrapping modulo 2^32. The upper 24 bits fit a
    // float exactly, and 0x1p-24f scales them to a fraction from 0 to below 1: upper bits of
    // 0x800000 give 0.5, which in the range -10 to 10 yields 0.
    seed = seed * 1664525u + 1013904223u;
    x = low + (high - low) * static_cast<float>(seed >> 8) * 0x1p-24f;
  }
  return out;
}

// Two parameters for every entry let one loop call them all; the one-argument functions ignore the
// second, whose range is then 0 to 0.
struct Function {
  const char* name;
  float (*own)(float, float);
  float (*library)(float, float);
  float lowX, highX, lowY, highY;
};

// The ranges keep to each function's domain: asin and acos within -1 to 1, log and the base of pow
// above 0, tan at 1.5 just short of pi/2. For atan2 the first array is x, so its lambdas swap the
// order.
const Function kFunctions[] = {
    {"sin", [](float x, float) { return logic::FloatSin(x); }, [](float x, float) { return std::sin(x); }, -10, 10, 0,
     0},
    {"cos", [](float x, float) { return logic::FloatCos(x); }, [](float x, float) { return std::cos(x); }, -10, 10, 0,
     0},
    {"tan", [](float x, float) { return logic::FloatTan(x); }, [](float x, float) { return std::tan(x); }, -1.5f, 1.5f,
     0, 0},
    {"atan2", [](float x, float y) { return logic::FloatAtan2(y, x); },
     [](float x, float y) { return std::atan2(y, x); }, -100, 100, -100, 100},
    {"asin", [](float x, float) { return logic::FloatAsin(x); }, [](float x, float) { return std::asin(x); }, -1, 1, 0,
     0},
    {"acos", [](float x, float) { return logic::FloatAcos(x); }, [](float x, float) { return std::acos(x); }, -1, 1, 0,
     0},
    {"cbrt", [](float x, float) { return logic::FloatCbrt(x); }, [](float x, float) { return std::cbrt(x); }, -1000,
     1000, 0, 0},
    {"log", [](float x, float) { return logic::FloatLog(x); }, [](float x, float) { return std::log(x); }, 1e-3f, 1000,
     0, 0},
    {"pow", [](float x, float y) { return logic::FloatPow(x, y); }, [](float x, float y) { return std::pow(x, y); },
     1e-2f, 100, -3, 3},
    {"hypot", [](float x, float y) { return logic::FloatHypot(x, y); },
     [](float x, float y) { return std::hypot(x, y); }, -100, 100, -100, 100},
};

void Calls(benchmark::State& state, float (*f)(float, float), const Function& function) {
  const std::vector<float> xs = Spread(function.lowX, function.highX, 12345);
  const std::vector<float> ys = Spread(function.lowY, function.highY, 67890);
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i < kArguments; ++i) sum += f(xs[i], ys[i]);
    // Uses the sum, or the compiler could drop the calls.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kArguments);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Function& function : kFunctions) {
    // The captured reference is used later, when the benchmarks run; that holds because kFunctions
    // lasts for the whole program.
    benchmark::RegisterBenchmark((std::string("own/") + function.name).c_str(),
                                 [&function](benchmark::State& state) { Calls(state, function.own, function); });
    benchmark::RegisterBenchmark((std::string("library/") + function.name).c_str(),
                                 [&function](benchmark::State& state) { Calls(state, function.library, function); });
  }
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  std::printf("\n");
  for (const Function& function : kFunctions) {
    const double own = reporter.Median(std::string("own/") + function.name);
    const double library = reporter.Median(std::string("library/") + function.name);
    if (own <= 0.0 || library <= 0.0) return 1;
    // A median covers a whole pass over the array: 20.48 us over 4096 calls prints as 5.0 ns. A
    // ratio below 1 means own is faster.
    std::printf("%-6s own %.1f ns, library %.1f ns a call, ratio %.2f\n", function.name, own * 1e9 / kArguments,
                library * 1e9 / kArguments, own / library);
  }
  return 0;
}
