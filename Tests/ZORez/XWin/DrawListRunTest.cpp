// A run of kept draws handed to a renderer in one call (kvGUIRenderer::DrawList): a renderer that
// takes the run by its own draws gets exactly the draws the list's calls one by one give, and the
// effect renderer hands a run on whole only where it would hand each of its draws on unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvEffectualRenderer.h"
#include "zorez/XWin/kvGUIDrawList.h"

namespace {

using kv::kvGUIRect;
using kv::kvGUIRectF;

// Takes a run in one call by its own draws, bound directly (the class is final), and counts the
// runs it was handed.
class RunTakingRenderer final : public test::RecordingRenderer {
 public:
  void DrawList(const kv::kvGUIDrawList& list, size_t begin, size_t end) override {
    ++runs;
    list.ForEachDraw(*this, begin, end);
  }
  int runs = 0;
};

// A list's adds under the renderer's draw names, so that one table fills a list or draws.
struct Keeper {
  kv::kvGUIDrawList& list;
  template <class... Args>
  void DrawText(const Args&... args) { list.AddText(args...); }
  template <class... Args>
  void DrawTextAt(const Args&... args) { list.AddTextAt(args...); }
  template <class... Args>
  void DrawTexture(const Args&... args) { list.AddTexture(args...); }
  template <class... Args>
  void DrawTextureF(const Args&... args) { list.AddTextureF(args...); }
  template <class... Args>
  void DrawTexture3D(const Args&... args) { list.AddTexture3D(args...); }
  template <class... Args>
  void DrawTexture3DCell(const Args&... args) { list.AddTexture3DCell(args...); }
};

// Draws of every kind, null texts and points among them. The first five are flat draws on the
// screen (the unit scale keeps them); from 5 on none is.
constexpr size_t kMixed = 12;
constexpr size_t kKeptByTheUnitScale = 5;
template <class To>
void IssueMixed(To& to, size_t which) {
  static const float point[3] = {1.5f, -2.0f, 30.0f};
  switch (which) {
    case 0: to.DrawTexture(7, kvGUIRect{1, 2, 30, 40}, 0.25f, kvGUIRect{0, 0, 16, 16}, 0xFF102030u, 1); break;
    case 1: to.DrawText(3, u"text", kvGUIRect{4, 5, 60, 20}, 0xFF405060u, 5u); break;
    case 2: to.DrawText(3, nullptr, kvGUIRect{4, 6, 60, 20}, 0xFF405061u, 0u); break;
    case 3: to.DrawTextAt(4, u"at", 9, 11, 0xFF708090u); break;
    case 4: to.DrawTextAt(4, nullptr, 9, 12, 0xFF708091u); break;
    case 5: to.DrawTextureF(8, kvGUIRectF{0.5f, 1.5f, 9.25f, 7.75f}, 0.0f, kvGUIRect{1, 1, 2, 2}, 0x80FFFFFFu, 2); break;
    case 6: to.DrawTexture3D(9, point, 4.0f, 5.0f, 0.5f, 0xFF0000FFu, 3); break;
    case 7: to.DrawTexture3D(9, nullptr, 4.0f, 5.0f, 0.5f, 0xFF0000FEu, 3); break;
    case 8: to.DrawTexture3DCell(10, point, kvGUIRect{0, 0, 12, 14}, kvGUIRect{2, 2, 4, 4}, 0xFF00FF00u, 0); break;
    case 9: to.DrawTexture3DCell(10, nullptr, kvGUIRect{0, 0, 13, 14}, kvGUIRect{2, 2, 4, 4}, 0xFF00FF01u, 0); break;
    case 10: to.DrawTexture(11, kvGUIRect{-5, 2, 30, 40}, 0.0f, kvGUIRect{}, 0xFFFFFFFFu, 0); break;  // off the screen
    case 11: to.DrawText(3, u"last", kvGUIRect{60, 5, 4, 20}, 0xFF405062u, 1u); break;               // unordered
    default: break;
  }
}

// The list's answer to the unit scale counted, as the windows' lists are.
kv::kvGUIDrawList MixedList() {
  kv::kvGUIDrawList list(true);
  Keeper keeper{list};
  for (size_t i = 0; i < kMixed; ++i) IssueMixed(keeper, i);
  return list;
}

struct Range {
  size_t begin, end;
};

TEST(DrawListRunTest, ARendererTakingARunByItsOwnDrawsGetsExactlyTheDrawsOneByOne) {
  const kv::kvGUIDrawList list = MixedList();
  ASSERT_EQ(list.Size(), kMixed);
  // Whole, parts, ends past the size, empty and reversed ranges.
  for (const Range r : {Range{0, kMixed}, Range{0, 1}, Range{1, 6}, Range{5, 10}, Range{3, 99}, Range{kMixed - 1, 2 * kMixed},
                        Range{4, 4}, Range{7, 3}, Range{kMixed, kMixed + 5}, Range{99, 120}}) {
    SCOPED_TRACE(testing::Message() << r.begin << ".." << r.end);
    // What the draws of the range give handed to a renderer straight.
    test::RecordingRenderer straight;
    for (size_t i = r.begin; i < std::min(r.end, kMixed); ++i) IssueMixed(straight, i);
    test::RecordingRenderer oneByOne;  // the base's way: each draw through the table
    list.Replay(oneByOne, r.begin, r.end);
    RunTakingRenderer run;
    list.Replay(run, r.begin, r.end);
    EXPECT_EQ(run.runs, 1) << "one call a run";
    EXPECT_EQ(test::Describe(oneByOne.draws), test::Describe(straight.draws));
    EXPECT_EQ(test::Describe(run.draws), test::Describe(straight.draws));
  }
}

using EffectRendererRunTest = test::GuiFixtureWith<RunTakingRenderer>;

// The effect renderer passes a run to the engine's batched entry only within a pass, with nothing
// capturing, no effect active, the scale 1 and every draw of the run one the unit scale keeps;
// otherwise it takes the run draw by draw. Either way the engine and a capture get what the
// effect renderer's own draws of the run give.
TEST_F(EffectRendererRunTest, ARunGoesWholeToTheEngineOnlyWhereEachDrawWouldGoUnchanged) {
  kv::kvEffectualRenderer effects;
  kv::kvEffect fade;
  fade.Parse(kv::kvString(u"alpha:0.5; endless:1"));
  fade.Start();
  struct Case {
    const char* name;
    bool pass;
    bool effect;
    float scale;
    bool capture;
    Range range;
    bool whole;  // the engine is handed the run in one call
  };
  const Range kept{0, kKeptByTheUnitScale};
  const Case cases[] = {
      {"straight", true, false, 1.0f, false, kept, true},
      {"a part kept by the unit scale", true, false, 1.0f, false, Range{1, 4}, true},
      {"outside a pass", false, false, 1.0f, false, kept, false},
      {"an active effect", true, true, 1.0f, false, kept, false},
      {"a scale of 2", true, false, 2.0f, false, kept, false},
      {"a capture", true, false, 1.0f, true, kept, false},
      {"a float rectangle and points in the run", true, false, 1.0f, false, Range{3, 10}, false},
      {"a rectangle off the screen in the run", true, false, 1.0f, false, Range{10, 11}, false},
      {"an unordered rectangle in the run", true, false, 1.0f, false, Range{11, 12}, false},
  };
  const kv::kvGUIDrawList list = MixedList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The range drawn by the list's run, or by the effect renderer's own draws one by one.
    const auto draw = [&](bool asRun) {
      engine.draws.clear();
      engine.runs = 0;
      std::optional<kv::kvEffectualRenderer::DrawPass> pass;
      if (c.pass) pass.emplace(&effects);
      const kv::kvEffectStackMark mark;
      if (c.effect) kv::kvEffect::PushActive(&fade);
      if (c.scale != 1.0f) kv::kvGUIRenderer::PushScale(c.scale);
      kv::kvGUIDrawList captured{true};
      if (c.capture) kv::kvEffectualRenderer::SetCapture(&captured);
      if (asRun) {
        list.Replay(effects, c.range.begin, c.range.end);
      } else {
        for (size_t i = c.range.begin; i < std::min(c.range.end, kMixed); ++i) IssueMixed(effects, i);
      }
      if (c.capture) kv::kvEffectualRenderer::SetCapture(nullptr);
      if (c.scale != 1.0f) kv::kvGUIRenderer::PopScale();
      // What the capture kept, as a renderer is handed it.
      test::RecordingRenderer keptDraws;
      captured.Replay(keptDraws);
      return keptDraws.draws;
    };
    const std::vector<test::RecordingRenderer::Draw> oneByOneCaptured = draw(false);
    const std::vector<test::RecordingRenderer::Draw> oneByOne = engine.draws;
    EXPECT_EQ(engine.runs, 0);
    const std::vector<test::RecordingRenderer::Draw> runCaptured = draw(true);
    EXPECT_EQ(engine.runs, c.whole ? 1 : 0);
    EXPECT_EQ(test::Describe(engine.draws), test::Describe(oneByOne));
    EXPECT_EQ(test::Describe(runCaptured), test::Describe(oneByOneCaptured));
    EXPECT_EQ(runCaptured.size(), c.capture ? kKeptByTheUnitScale : 0u);
    ASSERT_FALSE(engine.draws.empty());
    // The conversions were made where the run went draw by draw.
    if (c.effect) {
      EXPECT_EQ(engine.draws[0].colour >> 24, 127u) << "faded";
    }
    if (c.scale == 2.0f) {
      EXPECT_EQ(engine.draws[0].rect.right, 60) << "scaled";
    }
    EXPECT_EQ(kv::kvEffect::ActiveCount(), 0u);
  }
}

}  // namespace
