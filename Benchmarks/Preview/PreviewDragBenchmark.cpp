// The move preview while the player drags: six companies, the button held 100 pixels from the
// anchor and the cursor going round it by 2 degrees a move, so that every move turns the facing
// past the mapper's one-degree refresh. The processor's DragTo (the mapper's fit, the phantoms'
// glide command pushed, the queue taken as the dispatcher would) against the plain baseline of the
// mapper's Map alone with the same level and facings. Medians of the processor time of nine
// interleaved repetitions: bin/preview_drag_bench [Google Benchmark options]. The goal is a ratio
// below 1.3: the processor adds little to the fit it asks for.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "benchmarks/Display/NullGraphics.h"
#include "benchmarks/Support/RatioReport.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "logic/Orders/Layout.h"
#include "ui/Mission/LayoutMapper.h"
#include "ui/Mission/UILayoutProcessor.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int32_t kCompanies = 6;
constexpr float kRadius = 100.0f;     // pixels
constexpr float kStep = 2.0f * kPi / 180.0f;

// A back end that makes nothing and picks the ground at half a world unit a pixel.
class PickOnly : public bench::NullGraphics {
 public:
  crvVec3* GetPickedLocation(crvVec3* out, int32_t x, int32_t y) override {
    *out = {float(x) * 0.5f, 0.0f, float(y) * 0.5f};
    return out;
  }
  crvVec3* GetScreenPosition(crvVec3* out, float x, float /*y*/, float z) override {
    *out = {x * 2.0f, z * 2.0f, 0.5f};
    return out;
  }
};

class OpenGround : public mission::MapperHud {
 public:
  int32_t battleGridCell(float x, float y) const override { return (x < 0 || y < 0 || x >= 1024 || y >= 1024) ? -1 : 0; }
  bool isInPlayableZone(float, float) const override { return true; }
  std::optional<std::pair<float, float>> startPoint(int32_t, bool) const override { return std::nullopt; }
};

logic::Layout Selection() {
  logic::Layout layout;
  for (int32_t i = 0; i < kCompanies; ++i) {
    auto shape = std::make_unique<logic::RectangularShape>();
    shape->width = 12.0f;
    shape->space = 3.0f;
    shape->row_space = 3.0f;
    shape->setUnitCount(8, 2.0f);
    shape->setPosition(400.0f + 20.0f * float(i), 400.0f, kPi / 2);
    layout.setShape(i + 1, std::move(shape));
  }
  layout.transform(450.0f, 400.0f, kPi / 2, false);
  return layout;
}

PickOnly g_graphics;
OpenGround g_ground;
const kv::XPoint kAnchor{1000, 1000};

kv::XPoint Cursor(int64_t step) {
  const float a = float(step % 180) * kStep;
  return kv::XPoint{kAnchor.x + int32_t(std::lround(kRadius * std::cos(a))),
                    kAnchor.y + int32_t(std::lround(kRadius * std::sin(a)))};
}

void TakeQueue() {
  uint32_t count = 0;
  for (dsp::CmdBase* c = dsp::CmdQueue::getInstance()->TakeAll(count); c != nullptr;) {
    dsp::CmdBase* next = c->m_pNext;
    delete c;
    c = next;
  }
}

void ProcessorDrag(benchmark::State& state) {
  mission::UILayoutMoveProcessor processor(nullptr, &g_graphics);
  processor.Init(Selection(), std::make_unique<mission::LayoutMapper>(g_ground, [](int32_t) { return 1; }));
  processor.Show();
  processor.DragTo(kAnchor, 0);
  processor.DragTo(kAnchor, 1);
  TakeQueue();
  int64_t step = 0;
  for (auto _ : state) {
    processor.DragTo(Cursor(step++), 1);
    TakeQueue();
    benchmark::DoNotOptimize(processor.GetLayout().getAngle());
  }
}

void PlainMap(benchmark::State& state) {
  logic::Layout layout = Selection();
  mission::LayoutMapper mapper(g_ground, [](int32_t) { return 1; });
  mapper.SetLimits(layout, 250.0f, 200.0f, 9.0f + layout.getShape(1)->getSize().x + 0.0001f);
  layout.transform(500.0f, 500.0f, kPi / 2, true);
  mapper.Prepare(layout);
  int64_t step = 0;
  for (auto _ : state) {
    const kv::XPoint cursor = Cursor(step++);
    const float facing = std::atan2(float(cursor.y - kAnchor.y), float(cursor.x - kAnchor.x));
    mapper.Map(layout, 1, 500.0f, 500.0f, facing, false, 6, false);
    benchmark::DoNotOptimize(layout.getAngle());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("processor/DragTo", ProcessorDrag)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("plain/Map", PlainMap)->Unit(benchmark::kMicrosecond);
  bench::InitializeWithRepetitions(argc, argv, 9, true, 0.2);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  const double processor = reporter.Median("processor/DragTo");
  const double plain = reporter.Median("plain/Map");
  if (processor <= 0.0 || plain <= 0.0) return 1;
  std::printf("\ndrag of six companies, the facing turning 2 degrees a move: DragTo %.1f us, Map alone %.1f us, "
              "ratio %.2f (goal below 1.3)\n",
              processor * 1e6, plain * 1e6, processor / plain);
  return 0;
}
