// A frame of the sample's movie (160 x 90) on its way to a texture: the video layer's copy of the
// decoded picture into a locked texture's rows (pitch wider than the row) against a plain loop of
// row copies of the same bytes, in the same run; and, for the record, a decoded frame (libavcodec,
// then libswscale) through BinkDoFrame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "platform/Bink/Bink.h"

namespace {

namespace bink = platform::bink;

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 90;
constexpr uint32_t kPitch = 256 * 4;  // a texture's row, wider than the picture's

bink::HBINK OpenSample() {
  const std::string path = std::string(FIELDRUN_SAMPLE_DATA) + "/video/intro.bik";
  bink::HBINK movie = bink::BinkOpen(path.c_str(), 0);
  if (movie != nullptr) bink::BinkDoFrame(movie);
  return movie;
}

void LayerCopy(benchmark::State& state) {
  bink::HBINK movie = OpenSample();
  if (movie == nullptr) {
    state.SkipWithError("the sample's movie does not open");
    return;
  }
  std::vector<uint8_t> texture(size_t{kPitch} * kHeight);
  for (auto _ : state) {
    bink::BinkCopyToBufferRect(movie, texture.data(), kPitch, kHeight, 0, 0, 0, 0, kWidth, kHeight,
                               bink::BINKSURFACE32 | bink::BINKCOPYALL);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
  bink::BinkClose(movie);
}

void PlainCopy(benchmark::State& state) {
  std::vector<uint32_t> picture(size_t{kWidth} * kHeight, 0xFF102030u);
  std::vector<uint8_t> texture(size_t{kPitch} * kHeight);
  for (auto _ : state) {
    for (uint32_t row = 0; row < kHeight; ++row) {
      std::memcpy(texture.data() + size_t{row} * kPitch, picture.data() + size_t{row} * kWidth, kWidth * 4);
    }
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
}

void DecodeFrame(benchmark::State& state) {
  bink::HBINK movie = OpenSample();
  if (movie == nullptr) {
    state.SkipWithError("the sample's movie does not open");
    return;
  }
  for (auto _ : state) {
    if (bink::BinkGetFrameNumber(movie) + 1 >= bink::BinkGetFrameCount(movie)) bink::BinkGoto(movie, 0);
    bink::BinkNextFrame(movie);
    benchmark::DoNotOptimize(bink::BinkDoFrame(movie));
  }
  bink::BinkClose(movie);
}

BENCHMARK(LayerCopy);
BENCHMARK(PlainCopy);
BENCHMARK(DecodeFrame);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 11, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double layer = reporter.Median("LayerCopy");
  const double plain = reporter.Median("PlainCopy");
  const double decode = reporter.Median("DecodeFrame");
  if (layer <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nvideo frame copy %.2f us, plain row copies %.2f us, ratio %.2f (goal below 1.3); decoded frame %.1f us\n",
              layer * 1e6, plain * 1e6, layer / plain, decode * 1e6);
  return 0;
}
