// The renderer's draw queue per frame: 2,000 texts and 2,000 sprites queued and flushed to a
// renderer that only counts what it draws. The baseline, in the same run, keeps owned records (a
// std::u16string each) in std::vectors and walks them. Prints the times, the ratio (goal below 1)
// and the allocations of a steady-state frame (goal 0 for the queue).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/Support/AllocationCounter.h"
#include "benchmarks/Support/RatioReport.h"
#include "engine/StandIn/HeadlessRenderer.h"

namespace {

constexpr int kItems = 2000;

class CountingFont : public crv::renderFont {
 public:
  void create(crv::Renderer&) override {}
  void release(crv::Renderer&) override {}
  // Adds up the length in UTF-16 units, so a drawn text costs next to nothing here; the 2,000
  // labels of 19 units in a baseline frame add 38,000.
  void draw(crv::Renderer&, const crv::textOutputData& text) override { units += text.length; }
  void measure(crv::crvRect&, int32_t, const char16_t*) override {}
  int64_t units = 0;
};

class CountingRenderer : public crv::HeadlessRenderer {
 public:
  void drawInterface(const crv::r_SpriteData* sprite, bool) override { sprites += sprite->textureId >= 0 ? 1 : 0; }
  int64_t sprites = 0;
};

// The texts an interface frame shows: labels longer than a short-string buffer.
std::vector<std::u16string> Labels() {
  std::vector<std::u16string> labels;
  // Every label has 19 units, 12 before the letter and 6 after it; the letters repeat after 26
  // labels, so i = 27 gives 'B' again.
  for (int i = 0; i < kItems; ++i) labels.push_back(u"Rifle squad " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u" ready");
  return labels;
}

// Holds what both kinds of frame share. The renderer owns the font and `font` only borrows it, so
// the pointer is good for as long as the renderer keeps that font.
struct Queue {
  CountingRenderer renderer;
  CountingFont* font = nullptr;
  int32_t texture = -1;
  std::vector<std::u16string> labels = Labels();
  Queue() {
    auto made = std::make_unique<CountingFont>();
    // Taken before the move below, which leaves `made` null.
    font = made.get();
    renderer.addRenderFont(std::move(made));
    crv::TextureLayer layer{};
    crv::UpdatableTextureParams params;
    params.width = 64;
    params.height = 64;
    params.layers = &layer;
    params.layerCount = 1;
    texture = renderer.createUpdatableTexture(params);
    renderer.buildPendingTextures();
  }
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// Queues a text and a sprite in turn at the same rectangle, for i = 5 from (5, 5) to (105, 25).
// The flush is part of the frame, so drawing is timed together with queuing.
void QueueFrame(Queue& q) {
  for (int i = 0; i < kItems; ++i) {
    const crv::crvRect rect{i, i, i + 100, i + 20};
    q.renderer.drawText(q.labels[static_cast<size_t>(i)].c_str(), &rect, 0, crv::kDrawTextLeftNoClip, 0xFFFFFFFFu);
    q.renderer.drawSprite(q.texture, rect, 0.0f, rect, 0xFFFFFFFFu, 2);
  }
  q.renderer.flushDrawQueue();
}

// The baseline's records.
struct OwnedText {
  std::u16string text;
  crv::crvRect rect;
  int32_t fontId;
  uint32_t format;
  uint32_t colour;
};
// Filled by position in OwnedFrame, so the order of the members matters: the angle follows both
// rectangles here, while drawSprite takes it between them.
struct OwnedSprite {
  int32_t textureId;
  crv::crvRect destination;
  crv::crvRect source;
  float angle;
  uint32_t colour;
  int32_t blend;
};

void OwnedFrame(Queue& q) {
  // Static, so that the capacity reached in the first frame stays; after that a frame allocates
  // only for the copied strings, one for each label.
  static std::vector<OwnedText> texts;
  static std::vector<OwnedSprite> sprites;
  for (int i = 0; i < kItems; ++i) {
    const crv::crvRect rect{i, i, i + 100, i + 20};
    texts.push_back({q.labels[static_cast<size_t>(i)], rect, 0, crv::kDrawTextLeftNoClip, 0xFFFFFFFFu});
    sprites.push_back({q.texture, rect, rect, 0.0f, 0xFFFFFFFFu, 2});
  }
  for (const OwnedText& text : texts) {
    crv::textOutputData record;
    record.text = text.text.c_str();
    record.length = static_cast<int32_t>(text.text.size());
    record.rect = text.rect;
    q.font->draw(q.renderer, record);
  }
  for (const OwnedSprite& sprite : sprites) {
    crv::r_SpriteData record;
    record.textureId = sprite.textureId;
    q.renderer.drawInterface(&record, false);
  }
  // Frees the strings but keeps the vectors' capacity; without it the next frame would draw these
  // records again.
  texts.clear();
  sprites.clear();
}

void DrawQueueFrame(benchmark::State& state) {
  Queue& q = TheQueue();
  for (auto _ : state) QueueFrame(q);
}
void OwnedRecordsFrame(benchmark::State& state) {
  Queue& q = TheQueue();
  for (auto _ : state) OwnedFrame(q);
}
BENCHMARK(DrawQueueFrame);
BENCHMARK(OwnedRecordsFrame);

uint64_t SteadyAllocations(void (*frame)(Queue&)) {
  Queue& q = TheQueue();
  // The first frame lets buffers grow and runs uncounted; the scope then covers the second frame
  // alone.
  frame(q);
  const bench::AllocationScope allocations;
  frame(q);
  return allocations.made();
}

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double queue = reporter.Median("DrawQueueFrame");
  const double owned = reporter.Median("OwnedRecordsFrame");
  if (queue <= 0.0 || owned <= 0.0 || reporter.Failed()) return 1;
  // Each count warms up its own kind of frame first, so the order in which the two arguments are
  // evaluated does not matter.
  std::printf("\n%d texts and %d sprites a frame: allocations per steady frame: draw queue %llu, owned records %llu\n",
              kItems, kItems, static_cast<unsigned long long>(SteadyAllocations(QueueFrame)),
              static_cast<unsigned long long>(SteadyAllocations(OwnedFrame)));
  // The medians are in seconds: 0.0002 prints as 200.0 us, and against 0.00025 the ratio is 0.80.
  std::printf("draw queue %.1f us, owned records %.1f us, ratio %.2f (goal below 1)\n", queue * 1e6, owned * 1e6,
              queue / owned);
  return 0;
}
