// The interface toolkit over a full screen of 200 controls (full_screen.lua): a frame as the
// engine runs it (the tree's Run with the root's hover test at the mouse, resting on a button,
// and the tree's drawing through
// kv::kvEffectualRenderer) into a renderer that only counts, against a plain loop issuing the same
// draws from a flat array into the same renderer; and the tree's Refresh against a plain loop
// computing the same rectangles from a flat array of offsets. Both pairs run interleaved in the
// same run; the summary gives the ratios and a steady frame's allocations. The frames are also
// set against the same draws handed through the renderer's interface (PlainDrawCalls): the plain
// loop's own draws are inlined by the compiler, a program's are calls.
// The sizes that once grew far faster than their input, each with its bound checked here: a 64 KiB
// text without spaces wrapped at 100 pixels (below 50 ms; against measuring it whole once), a
// screen file making 20,000 windows built and destroyed (below 0.5 s; against allocating and
// freeing as many named blocks) and one nesting 256 deep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "benchmarks/Support/AllocationCounter.h"
#include "benchmarks/Support/InstructionCounter.h"
#include "benchmarks/Support/RatioReport.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/kvGUIDrawList.h"
#include "zorez/XWin/kvLook.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

// Counts the draws that reach it; while recording, also keeps them. Fonts measure by fixed
// metrics (half the height per character, a line per height).
class CountingRenderer final : public kv::kvGUIRenderer {
 public:
  enum class Kind { Texture, Text, TextAt };
  struct Draw {
    Kind kind;
    int32_t id;
    std::u16string text;
    kv::kvGUIRect rect;
    kv::kvGUIRect source;
    uint32_t colour;
    int32_t mode;
  };

  ~CountingRenderer() override = default;

  void MeasureText(int32_t fontId, const char16_t* text, kv::kvGUIRect& rect) override {
    const auto* font = dynamic_cast<const Font*>(GetFont(fontId));
    if (font == nullptr || text == nullptr) return;
    int32_t longest = 0, length = 0, lines = 1;
    for (const char16_t* c = text; *c != u'\0'; ++c) {
      if (*c == u'\n') {
        ++lines;
        length = 0;
      } else {
        longest = std::max(longest, ++length);
      }
    }
    rect.right = rect.left + longest * (font->height / 2);
    rect.bottom = rect.top + lines * font->height;
  }
  // The draws each at a line's start, for the same reason as the timed loops (Timed): the frames
  // and the draws through the interface call them.
  [[gnu::aligned(64)]] void DrawText(int32_t fontId, const char16_t* text, const kv::kvGUIRect& rect,
                                     uint32_t colour, uint32_t format) override {
    ++draws;
    if (recording) recorded.push_back(Draw{Kind::Text, fontId, text, rect, {}, colour, static_cast<int32_t>(format)});
  }
  [[gnu::aligned(64)]] void DrawTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y,
                                       uint32_t colour) override {
    ++draws;
    if (recording) recorded.push_back(Draw{Kind::TextAt, fontId, text, kv::kvGUIRect{x, y, x, y}, {}, colour, 0});
  }
  std::unique_ptr<kv::kvFont> CreateFontObject(const kv::kvFontDesc& desc) override {
    return std::make_unique<Font>(m_fonts++, desc.height < 0 ? -desc.height : desc.height);
  }
  std::unique_ptr<kv::kvFont> CreateFontFromFile(const kv::kvString&) override { return nullptr; }
  int32_t GetTextureEngineId(int32_t textureId) override { return textureId; }
  void DrawTextureF(int32_t textureId, const kv::kvGUIRectF& destination, float, const kv::kvGUIRect& source,
                    uint32_t colour, int32_t mode) override {
    DrawTexture(textureId,
                kv::kvGUIRect{static_cast<int32_t>(destination.left), static_cast<int32_t>(destination.top),
                              static_cast<int32_t>(destination.right), static_cast<int32_t>(destination.bottom)},
                0.0f, source, colour, mode);
  }
  [[gnu::aligned(64)]] void DrawTexture(int32_t textureId, const kv::kvGUIRect& destination, float,
                                        const kv::kvGUIRect& source, uint32_t colour, int32_t mode) override {
    ++draws;
    if (recording) recorded.push_back(Draw{Kind::Texture, textureId, {}, destination, source, colour, mode});
  }
  void DrawTexture3D(int32_t, const float*, float, float, float, uint32_t, int32_t) override { ++draws; }
  // A run of kept draws in one call, each by the draws above bound directly (the class is final),
  // as the engine's renderer takes a run (crv::GUI_Renderer::DrawList): the same draws counted
  // the same way as one by one.
  [[gnu::aligned(64)]] void DrawList(const kv::kvGUIDrawList& list, size_t begin, size_t end) override {
    list.ForEachDraw(*this, begin, end);
  }

  uint64_t draws = 0;
  bool recording = false;
  std::vector<Draw> recorded;

 protected:
  kv::kvTexture* MakeTexture(int32_t width, int32_t height) override { return new Texture(width, height); }

 private:
  struct Font : kv::kvFont {
    Font(int32_t id, int32_t h) : kv::kvFont(id), height(h) {}
    int32_t height;
  };
  struct Texture : kv::kvTexture {
    using kv::kvTexture::kvTexture;
    bool Load(int32_t, const kv::kvDrawCommandList&, uint8_t) override { return true; }
  };
  int32_t m_fonts = 0;
};

// The application's side: the counting renderer as the engine's, a full-HD-ish screen, a clock
// and the screen files read from disk into one interface Lua state.
struct Services : kv::XWinServices {
  float GetTimeSeconds(bool) override { return now; }
  kv::kvGUIRect GetScreenRect() override { return kv::kvGUIRect{0, 0, 1280, 800}; }
  kv::kvGUIRenderer* GetGUIRenderer() override { return renderer; }
  void ExecScriptFile(const kv::kvString& path) override {
    std::ifstream file(path.ToUtf8(), std::ios::binary);
    if (!file) return;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    machine->ExecString(kv::kvString::FromUtf8(text));
  }
  void ExecScriptString(const kv::kvString& script) override { machine->ExecString(script); }
  float now = 10.0f;
  kv::kvGUIRenderer* renderer = nullptr;
  kv::kvLuaMachine* machine = nullptr;
};

// One window's place as the plain loop computes it: the parent's client rectangle (by index, -1
// the screen), the offset from it, the size and the padding.
struct Placement {
  int32_t parent;
  int32_t x, y, width, height;
  int32_t padLeft, padTop, padRight, padBottom;
};

struct Screen {
  Screen() {
    events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(events);
    kv::SubsystemRegistry::BootSubsystem(events);
    events->CreateQueue();
    services.renderer = &engine;
    services.machine = &machine;
    kv::XWinServices::Install(&services);
    kv::UICreator::Instance();
    kv::UICreator::OpenLua(machine.GetState());
    root = new kv::XWinMain(0);
    root->CreateRenderers();
    root->SetSize(1280, 800);
    screen = new kv::XWinLua(root, kv::kvString(u"Bench"));
    kv::UICreator::Instance().InitUI(screen, kv::kvString::FromUtf8(FIELDRUN_GUI_BENCH_SCREEN));
    mouse = FirstButtonCentre();
    MoveMouse(mouse);
    // The first frames compose every texture and make every font.
    for (int i = 0; i < 3; ++i) Frame();
    engine.recording = true;
    Frame();
    engine.recording = false;
    Collect(root, -1);
  }
  ~Screen() {
    root->Destroy();
    input.Unregister();
    kv::XWinServices::Install(nullptr);
    kv::SubsystemRegistry::DeactivateAll();
  }

  // The root's Run tests the hover at the mouse it last heard of.
  void Frame() {
    root->Run();
    root->onDraw();
  }
  // The mouse as the engine's input handler reports it.
  void MoveMouse(kv::XPoint point) {
    if (moved < 0) {
      input.SetName(&input, kv::kvString(u"Input"));
      moved = input.RegisterEvent(kv::kvString(u"OnMouseMove"));
    }
    kv::XMouseEvent event;
    event.kind = 0;
    event.x = point.x;
    event.y = point.y;
    events->PostEvent(moved, input.GetEventerId(), &event, sizeof event);
    events->ProcessQueue(0);
  }
  kv::XPoint FirstButtonCentre() const { return ButtonCentre(u"Button1"); }
  kv::XPoint ButtonCentre(const char16_t* name) const {
    const kv::XWin* button = screen->FindChildByName(kv::kvString(name), false);
    if (button == nullptr) return kv::XPoint{};
    const kv::XRect& r = button->GetRect();
    return kv::XPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Collect(const kv::XWin* window, int32_t parent) {
    const kv::XRect& r = window->GetRect();
    const kv::XRect origin = parent < 0 ? kv::XRect{} : windows[static_cast<size_t>(parent)]->GetClientRect();
    const int32_t index = static_cast<int32_t>(placements.size());
    placements.push_back(Placement{parent, r.left - origin.left, r.top - origin.top, r.right - r.left, r.bottom - r.top,
                                   window->GetProperty(4), window->GetProperty(6), window->GetProperty(5),
                                   window->GetProperty(7)});
    windows.push_back(window);
    for (const kv::XWin* child : window->GetChildren()) Collect(child, index);
  }
  size_t ControlCount() const { return windows.size(); }

  kv::kvEventManager* events = nullptr;
  struct Input : kv::kvEventer {};
  Input input;
  int32_t moved = -1;
  CountingRenderer engine;
  Services services;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  kv::XWinMain* root = nullptr;
  kv::XWinLua* screen = nullptr;
  kv::XPoint mouse;
  std::vector<Placement> placements;
  std::vector<const kv::XWin*> windows;
};

Screen& TheScreen() {
  static Screen* screen = new Screen();  // lives to the end: windows outlive no services
  return *screen;
}

// The recorded draws issued from the flat array, to the counting renderer as its own class (the
// compiler sees it and inlines its draws) or through the renderer's interface. Inlined into the
// loop that times it (and the one that counts it), as it always was.
template <class Renderer>
[[gnu::always_inline]] inline void IssueDraws(Renderer& to, const std::vector<CountingRenderer::Draw>& draws) {
  for (const CountingRenderer::Draw& d : draws) {
    switch (d.kind) {
      case CountingRenderer::Kind::Texture: to.DrawTexture(d.id, d.rect, 0.0f, d.source, d.colour, d.mode); break;
      case CountingRenderer::Kind::Text:
        to.DrawText(d.id, d.text.c_str(), d.rect, d.colour, static_cast<uint32_t>(d.mode));
        break;
      case CountingRenderer::Kind::TextAt: to.DrawTextAt(d.id, d.text.c_str(), d.rect.left, d.rect.top, d.colour); break;
    }
  }
}

// One step of each measured case (a frame, a pass of the plain loop), made for the screen and
// handed it at every step: the benchmarks below time them, CountSteps counts their instructions.
struct FrameStep {
  explicit FrameStep(Screen&) {}
  void operator()(Screen& s) { s.Frame(); }
};
// A frame after a change that no kept draw survives (a change heard outside every window).
struct NothingKeptStep {
  explicit NothingKeptStep(Screen&) {}
  void operator()(Screen& s) {
    kv::kvLook::NoteChange();
    s.Frame();
  }
};
// Frames with the mouse moving from one button to the next and back: two buttons change their
// look every frame, and the hover moves. Afterwards the mouse rests where it did.
struct MouseMovingStep {
  explicit MouseMovingStep(Screen& s) : screen(s), points{s.ButtonCentre(u"Button1"), s.ButtonCentre(u"Button2")} {}
  ~MouseMovingStep() {
    screen.MoveMouse(screen.mouse);
    screen.Frame();
  }
  MouseMovingStep(const MouseMovingStep&) = delete;
  MouseMovingStep& operator=(const MouseMovingStep&) = delete;
  void operator()(Screen& s) {
    at ^= 1;
    s.MoveMouse(points[at]);
    s.Frame();
  }
  Screen& screen;
  kv::XPoint points[2];
  size_t at = 0;
};
struct PlainDrawsStep {
  explicit PlainDrawsStep(Screen&) {}
  void operator()(Screen& s) { IssueDraws(s.engine, s.engine.recorded); }
};
// The same draws handed to the renderer through its interface, as the toolkit and any program hand
// theirs to the engine's renderer. The loop above calls no function: the compiler sees the counting
// renderer's class there and inlines its draws, so that each of its draws costs an increment where
// a program's costs a call.
struct PlainDrawCallsStep {
  explicit PlainDrawCallsStep(Screen& s) : engine(&s.engine) {
    // From here the class behind the pointer is not known: every draw is a call.
    benchmark::DoNotOptimize(engine);
  }
  void operator()(Screen& s) { IssueDraws(*engine, s.engine.recorded); }
  kv::kvGUIRenderer* engine;
};
// The tree's Refresh; afterwards a frame, for what it left for the next one (the re-arrangement
// and the sprites' composing).
struct RefreshStep {
  explicit RefreshStep(Screen& s) : screen(s) {}
  ~RefreshStep() { screen.Frame(); }
  RefreshStep(const RefreshStep&) = delete;
  RefreshStep& operator=(const RefreshStep&) = delete;
  void operator()(Screen& s) {
    s.root->Refresh();
    benchmark::ClobberMemory();
  }
  Screen& screen;
};
struct PlainRectanglesStep {
  explicit PlainRectanglesStep(Screen& s) : rects(s.placements.size()), clients(s.placements.size()) {}
  void operator()(Screen& s) {
    for (size_t i = 0; i < s.placements.size(); ++i) {
      const Placement& p = s.placements[i];
      const kv::XRect origin = p.parent < 0 ? kv::XRect{} : clients[static_cast<size_t>(p.parent)];
      const kv::XRect r{origin.left + p.x, origin.top + p.y, origin.left + p.x + p.width, origin.top + p.y + p.height};
      rects[i] = r;
      clients[i] = kv::XRect{r.left + p.padLeft, r.top + p.padTop, r.right - p.padRight, r.bottom - p.padBottom};
    }
    benchmark::DoNotOptimize(rects.data());
    benchmark::ClobberMemory();
  }
  std::vector<kv::XRect> rects;
  std::vector<kv::XRect> clients;
};

// Every case's timed loop is a function of its own at the start of a cache line: where the rest
// of the program's code happens to put it cannot move a loop across a line and make one build's
// baseline faster or slower than the next's (the plain loop, inlined into its benchmark as here,
// took 0.14 us in one build and 0.17 us in the next with its code shifted by 32 bytes).
template <class Step>
[[gnu::noinline, gnu::aligned(64)]] void Timed(benchmark::State& state) {
  Screen& s = TheScreen();
  Step step(s);
  for (auto _ : state) {
    step(s);
    benchmark::DoNotOptimize(s.engine.draws);
  }
}

// A measured case: its benchmark's name and its step.
template <class S>
struct Case {
  using Step = S;
  const char* name;
};
// The cases in the order they run, each frame beside the plain loop it is set against.
constexpr std::tuple kCases{Case<FrameStep>{"ToolkitFrame"},
                            Case<PlainDrawsStep>{"PlainDraws"},
                            Case<PlainDrawCallsStep>{"PlainDrawCalls"},
                            Case<NothingKeptStep>{"ToolkitFrameNothingKept"},
                            Case<MouseMovingStep>{"ToolkitFrameMouseMoving"},
                            Case<RefreshStep>{"ToolkitRefresh"},
                            Case<PlainRectanglesStep>{"PlainRectangles"}};
template <class Visit>
void ForEachCase(Visit&& visit) {
  std::apply([&](const auto&... c) { (visit(c), ...); }, kCases);
}
template <class C>
using StepOf = typename std::decay_t<C>::Step;

[[maybe_unused]] const bool g_casesRegistered = [] {
  ForEachCase([](const auto& c) { benchmark::RegisterBenchmark(c.name, &Timed<StepOf<decltype(c)>>); });
  return true;
}();

// Runs `steps` steps of the case (made as the benchmark makes it); the one function a count under
// callgrind collects in (--toggle-collect=*CountSteps*). The instructions the processor's counter
// saw, 0 without one.
template <class Step>
[[gnu::noinline]] uint64_t CountSteps(Screen& s, int steps, const bench::InstructionCounter& counter) {
  Step step(s);
  const uint64_t before = counter.read();
  for (int i = 0; i < steps; ++i) {
    step(s);
    benchmark::DoNotOptimize(s.engine.draws);
  }
  return counter.read() - before;
}

// Instructions per step of the case: the median of five counts of `steps` steps each, after as
// many steps to warm up; 0 without a counter.
template <class Step>
double InstructionsPerStep(Screen& s, const bench::InstructionCounter& counter, int steps) {
  CountSteps<Step>(s, steps, counter);
  std::vector<double> counts;
  for (int i = 0; i < 5; ++i) counts.push_back(static_cast<double>(CountSteps<Step>(s, steps, counter)) / steps);
  std::sort(counts.begin(), counts.end());
  return counts[2];
}

// ---- Sizes ----

kv::kvString LongText() {
  kv::kvString text;
  for (int32_t i = 0; i < 32768; ++i) text.push_back(static_cast<char16_t>(u'A' + i % 26));  // 64 KiB
  return text;
}

int32_t BenchFont() {
  static kv::kvFontRef* font = [] {
    auto* made = new kv::kvFontRef();
    made->SetSpecifier(kv::kvString(u"face:F, height:20"));
    return made;
  }();
  return font->Acquire();
}

void WrapLongText(benchmark::State& state) {
  Screen& s = TheScreen();
  const kv::kvString text = LongText();
  const int32_t font = BenchFont();
  for (auto _ : state) {
    kv::kvTextWrapper wrapper(s.root->GetEffectRenderer());
    benchmark::DoNotOptimize(wrapper.Wrap(text, 100, font, kv::kvTextWrapper::kLeft));
  }
}
BENCHMARK(WrapLongText)->Unit(benchmark::kMillisecond);

void MeasureLongText(benchmark::State& state) {
  Screen& s = TheScreen();
  const kv::kvString text = LongText();
  const int32_t font = BenchFont();
  for (auto _ : state) {
    kv::kvGUIRectF r{0, 0, 0, 0};
    s.root->GetEffectRenderer()->MeasureTextF(font, text.c_str(), r);
    kv::kvString copy = text;
    benchmark::DoNotOptimize(copy.data());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(MeasureLongText)->Unit(benchmark::kMillisecond);

// Builds a screen from a file under the root and destroys it.
void BuildAndDestroy(Screen& s, const char* file) {
  auto* screen = new kv::XWinLua(s.root, kv::kvString(u"Sized"));
  kv::UICreator::Instance().InitUI(screen, kv::kvString::FromUtf8(file));
  screen->Destroy();
  s.events->ProcessQueue(0);
}

void TwentyThousandWindows(benchmark::State& state) {
  Screen& s = TheScreen();
  for (auto _ : state) BuildAndDestroy(s, FIELDRUN_GUI_BENCH_MANY);
}
BENCHMARK(TwentyThousandWindows)->Unit(benchmark::kMillisecond);

void TwentyThousandNamedBlocks(benchmark::State& state) {
  struct Block {
    kv::kvString name;
    Block* parent;
    int32_t rect[4];
  };
  for (auto _ : state) {
    std::vector<std::unique_ptr<Block>> blocks;
    blocks.reserve(20000);
    for (int32_t i = 0; i < 20000; ++i) {
      blocks.push_back(std::make_unique<Block>(Block{kv::kvString::Format(u"l%d", i), nullptr, {0, 0, 0, 0}}));
    }
    benchmark::DoNotOptimize(blocks.data());
  }
}
BENCHMARK(TwentyThousandNamedBlocks)->Unit(benchmark::kMillisecond);

void DeepScreen(benchmark::State& state) {
  Screen& s = TheScreen();
  for (auto _ : state) BuildAndDestroy(s, FIELDRUN_GUI_BENCH_DEEP);
}
BENCHMARK(DeepScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Screen& s = TheScreen();
  for (int i = 0; i < 3; ++i) s.Frame();
  // --count <case> [steps]: only the case's steps, for a count under callgrind
  // (scripts/count_instructions.sh --gui).
  if (argc >= 3 && std::string(argv[1]) == "--count") {
    const bench::InstructionCounter counter;
    const int steps = argc >= 4 ? std::max(1, std::atoi(argv[3])) : 1000;
    uint64_t counted = 0;
    bool found = false;
    ForEachCase([&](const auto& c) {
      if (found || std::string(c.name) != argv[2]) return;
      found = true;
      counted = CountSteps<StepOf<decltype(c)>>(s, steps, counter);
    });
    if (!found) {
      std::fprintf(stderr, "no case named '%s'\n", argv[2]);
      return 2;
    }
    std::printf("%s: %d steps", argv[2], steps);
    if (counter.available()) std::printf(", %.0f instructions a step", static_cast<double>(counted) / steps);
    std::printf("\n");
    return 0;
  }
  // The instructions of a step of every case, counted before the times (the counts do not move with
  // the machine's load or the code's placement).
  const bench::InstructionCounter counter;
  std::map<std::string, double> instructions;
  if (counter.available()) {
    ForEachCase([&](const auto& c) { instructions[c.name] = InstructionsPerStep<StepOf<decltype(c)>>(s, counter, 200); });
  }
  // Steady frames: the mouse rests on a button, nothing changes.
  constexpr int kSteadyFrames = 100;
  uint64_t allocations = 0;
  {
    const bench::AllocationScope scope;
    for (int i = 0; i < kSteadyFrames; ++i) s.Frame();
    allocations = scope.made();
  }
  const uint64_t before = s.engine.draws;
  s.Frame();
  const uint64_t perFrame = s.engine.draws - before;

  bench::InitializeWithRepetitions(argc, argv, 20, true, 0.05);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double frame = reporter.Median("ToolkitFrame");
  const double plain = reporter.Median("PlainDraws");
  const double plainCalls = reporter.Median("PlainDrawCalls");
  const double refresh = reporter.Median("ToolkitRefresh");
  const double rectangles = reporter.Median("PlainRectangles");
  const double nothingKept = reporter.Median("ToolkitFrameNothingKept");
  const double mouseMoving = reporter.Median("ToolkitFrameMouseMoving");
  const double wrap = reporter.Median("WrapLongText");
  const double measure = reporter.Median("MeasureLongText");
  const double many = reporter.Median("TwentyThousandWindows");
  const double blocks = reporter.Median("TwentyThousandNamedBlocks");
  const double deep = reporter.Median("DeepScreen");
  if (frame <= 0.0 || plain <= 0.0 || plainCalls <= 0.0 || refresh <= 0.0 || rectangles <= 0.0 || wrap <= 0.0 || measure <= 0.0 ||
      many <= 0.0 || blocks <= 0.0 || deep <= 0.0 || nothingKept <= 0.0 || mouseMoving <= 0.0 || reporter.Failed())
    return 1;
  std::printf("\nfull screen of %zu windows, %llu draws a frame, %llu allocations in %d steady frames (goal 0)\n",
              s.ControlCount(), static_cast<unsigned long long>(perFrame), static_cast<unsigned long long>(allocations), kSteadyFrames);
  std::printf("frame (Run, hover, onDraw): toolkit %.2f us, plain draws %.2f us, ratio %.2f (goal below 3)\n",
              frame * 1e6, plain * 1e6, frame / plain);
  std::printf("frame after a change nothing kept survives: %.2f us, ratio %.2f (goal below 4)\n", nothingKept * 1e6,
              nothingKept / plain);
  std::printf("frame with the mouse moving between buttons: %.2f us, ratio %.2f (goal below 4)\n", mouseMoving * 1e6,
              mouseMoving / plain);
  std::printf("the plain draws as calls through the renderer's interface: %.2f us (%.2f as inlined above); against "
              "them: frame %.2f, nothing kept %.2f, mouse moving %.2f\n",
              plainCalls * 1e6, plain * 1e6, frame / plainCalls, nothingKept / plainCalls, mouseMoving / plainCalls);
  std::printf("Refresh of the tree: toolkit %.2f us, plain rectangles %.2f us, ratio %.2f (goal below 4)\n",
              refresh * 1e6, rectangles * 1e6, refresh / rectangles);
  std::printf("64 KiB without spaces wrapped at 100: %.2f ms (bound 50 ms), measured whole once %.3f ms, ratio %.1f\n",
              wrap * 1e3, measure * 1e3, wrap / measure);
  std::printf("20,000 windows of a screen file built and destroyed: %.1f ms (bound 500 ms), as many named blocks "
              "%.2f ms, ratio %.1f\n",
              many * 1e3, blocks * 1e3, many / blocks);
  std::printf("a screen file nesting 256 deep built and destroyed: %.2f ms\n", deep * 1e3);
  if (counter.available()) {
    const auto count = [&](const char* name) { return instructions[name]; };
    std::printf("instructions a step: frame %.0f, nothing kept %.0f, mouse moving %.0f, plain draws %.0f (as calls "
                "%.0f), Refresh %.0f, plain rectangles %.0f; ratios to the plain draws: frame %.2f, nothing kept %.2f, "
                "mouse moving %.2f; Refresh %.2f\n",
                count("ToolkitFrame"), count("ToolkitFrameNothingKept"), count("ToolkitFrameMouseMoving"),
                count("PlainDraws"), count("PlainDrawCalls"), count("ToolkitRefresh"), count("PlainRectangles"),
                count("ToolkitFrame") / count("PlainDraws"), count("ToolkitFrameNothingKept") / count("PlainDraws"),
                count("ToolkitFrameMouseMoving") / count("PlainDraws"),
                count("ToolkitRefresh") / count("PlainRectangles"));
  } else {
    std::printf("instructions not counted: %s; scripts/count_instructions.sh --gui counts them under callgrind\n",
                counter.why().c_str());
  }
  if (wrap > 0.050 || many > 0.5) {
    std::fprintf(stderr, "error: a size case is past its bound\n");
    return 3;
  }
  // A steady frame that allocates is a fault, not a slow figure: the run fails.
  if (allocations != 0) {
    std::fprintf(stderr, "error: steady frames allocated %llu times\n", static_cast<unsigned long long>(allocations));
    return 2;
  }
  return 0;
}
