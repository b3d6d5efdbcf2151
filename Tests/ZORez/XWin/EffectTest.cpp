// Timed effects, the active effect list and the effect renderer the root window draws through.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvEffectualRenderer.h"
#include "zorez/XWin/kvGUIDrawList.h"

namespace {

using kv::kvEffect;
using kv::kvGUIRect;

// The alpha byte an effect gives opaque white.
uint32_t AlphaOf(kvEffect& effect) {
  // White at full alpha makes the byte that comes back the effect's own factor times 255, with the
  // fraction cut off.
  uint32_t colour = 0xFFFFFFFFu;
  effect.Apply(colour);
  EXPECT_EQ(colour & 0x00FFFFFFu, 0x00FFFFFFu) << "red, green and blue stay";
  return colour >> 24;
}

// The effect comes back parsed but stopped, so a test that wants it to run calls Start, which
// takes the clock's time as the beginning.
kvEffect Parsed(const char16_t* text) {
  kvEffect effect;
  effect.Parse(kv::kvString(text));
  return effect;
}

using EffectTest = test::GuiFixtureWith<test::RecordingRenderer>;

TEST_F(EffectTest, AFadeInOverItsDurationHoldsWhenEndless) {
  kvEffect effect = Parsed(u"alpha_begin:0, alpha_end:1; duration:0.2; endless:1");
  EXPECT_EQ(effect.GetFlags(), kvEffect::kEndless | kvEffect::kHasAlpha);
  effect.Start();
  EXPECT_EQ(AlphaOf(effect), 0u);
  services.now = 0.1f;
  EXPECT_EQ(AlphaOf(effect), 127u) << "trunc(0.5 x 255)";
  // 0.2 is the very end and 30 is far past it; an endless effect keeps its end value at both and
  // does not count as stopped.
  for (float t : {0.2f, 0.5f, 30.0f}) {
    services.now = t;
    EXPECT_EQ(AlphaOf(effect), 255u);
    EXPECT_FALSE(effect.IsStopped());
  }
}

TEST_F(EffectTest, AnEndValueAloneFadesFromItsComplementAndNoAlphaKeyStaysOpaque) {
  // The alpha key sets the end value only and the begin becomes 1 - 0.30 = 0.7, so the alpha falls
  // from trunc(178.5) = 178 to trunc(76.5) = 76.
  kvEffect dim = Parsed(u"alpha: 0.30; duration:0.2; endless:1");
  dim.Start();
  EXPECT_EQ(AlphaOf(dim), 178u) << "from 0.7";
  EXPECT_FLOAT_EQ(dim.GetBegin(), 0.7f);
  services.now = 0.2f;
  EXPECT_EQ(AlphaOf(dim), 76u);
  services.now = 9.0f;
  EXPECT_EQ(AlphaOf(dim), 76u);

  kvEffect plain = Parsed(u"duration:1; color:0x102030");
  EXPECT_EQ(plain.GetColour(), 0x102030u);
  EXPECT_EQ(plain.GetFlags(), kvEffect::kHasColour);
  // The clock was left at 9, so the one second effect is half way at 9.5 and over at 11. Without
  // an alpha key Apply leaves the alpha byte as it was.
  plain.Start();
  for (float t : {9.0f, 9.5f, 11.0f}) {
    services.now = t;
    EXPECT_EQ(AlphaOf(plain), 255u);
  }
  EXPECT_TRUE(plain.IsStopped()) << "over and not endless";
}

TEST_F(EffectTest, KeysAreExactValuesClampedAndOthersSkipped) {
  // Alpha with a capital is not the key alpha and bogus is no key at all, so both are passed over
  // like the empty part between the semicolons. -3 is clamped to 0, 7 to 1, and the x reads as 0.
  kvEffect effect = Parsed(u"Alpha:0.2, alpha_begin:-3; alpha_end:7;;bogus:1, duration:x");
  EXPECT_FLOAT_EQ(effect.GetBegin(), 0.0f);
  EXPECT_FLOAT_EQ(effect.GetEnd(), 1.0f);
  EXPECT_FLOAT_EQ(effect.GetDuration(), 0.0f);
  // Parse resets: what the last string did not say is gone.
  effect.Parse(kv::kvString(u"endless:1"));
  EXPECT_FLOAT_EQ(effect.GetEnd(), -1.0f);
  EXPECT_EQ(effect.GetFlags(), kvEffect::kEndless);
  EXPECT_TRUE(effect.IsStopped()) << "parsing never starts";
}

TEST_F(EffectTest, AFinishedEffectIsNotPushedAndAStopRequestIsCarriedOut) {
  kvEffect once = Parsed(u"alpha_begin:0, alpha_end:1; duration:0.2");
  once.Start();
  {
    // The mark remembers how many effects are active, and Restore cuts the list back to that
    // number. The null push adds nothing, so the count goes 0, 1, 1, 0.
    kv::kvEffectStackMark mark;
    kvEffect::PushActive(&once);
    kvEffect::PushActive(nullptr);
    EXPECT_EQ(kvEffect::ActiveCount(), 1u);
    mark.Restore();
    EXPECT_EQ(kvEffect::ActiveCount(), 0u);
  }
  // At 0.3 the 0.2 second effect is past its end and not endless: it still gives its end value,
  // but a push now leaves the list as it was.
  services.now = 0.3f;
  EXPECT_EQ(AlphaOf(once), 255u);
  kvEffect::PushActive(&once);
  EXPECT_EQ(kvEffect::ActiveCount(), 0u);

  kvEffect endless = Parsed(u"alpha:0.5; endless:1");
  endless.Start();
  endless.RequestStop();
  kvEffect::PushActive(&endless);
  EXPECT_EQ(kvEffect::ActiveCount(), 0u);
  EXPECT_TRUE(endless.IsStopped());
}

TEST_F(EffectTest, StartFromAnotherContinuesWhereItStandsAndStopsIt) {
  services.now = 5.0f;
  kvEffect over = Parsed(u"alpha:0.6; endless:1");
  over.Start();
  ASSERT_EQ(AlphaOf(over), 153u);
  kvEffect normal = Parsed(u"alpha_begin:0.3, alpha_end:1; duration:1");
  // The start time is set back so that the new fade already stands at the old alpha: 0.6 lies (0.6
  // - 0.3) / (1 - 0.3) = 0.43 of the way, and with a duration of 1 the start is 5 - 0.43 = 4.57.
  normal.Start(&over);
  EXPECT_NEAR(normal.GetStartTime(), 5.0f - 0.3f / 0.7f, 1e-4f);
  EXPECT_NEAR(static_cast<float>(AlphaOf(normal)), 0.6f * 255.0f, 1.0f) << "no jump in brightness";
  EXPECT_TRUE(over.IsStopped());

  // Begin equal to end has no position: it starts now.
  kvEffect flat = Parsed(u"alpha_begin:0.5, alpha_end:0.5; duration:2");
  // The first hand-over stopped this effect, so it is started again to be a running source for the
  // second.
  over.Start();
  // The position would be divided by end minus begin, which is 0 here.
  flat.Start(&over);
  EXPECT_FLOAT_EQ(flat.GetStartTime(), 5.0f);
  EXPECT_EQ(AlphaOf(flat), 127u);
  flat.Start(nullptr);
  EXPECT_FLOAT_EQ(flat.GetStartTime(), 5.0f);
}

// A window that draws one sprite and one text through its renderer.
struct Painter : kv::XWin {
  Painter(kv::XWin* parent, const char16_t* name) : kv::XWin(parent, kv::kvString(name)) {}
  void onDraw() override {
    // Texture 7 and font 3 are not created by the test that uses this window; the recording
    // renderer notes the draw calls all the same.
    GetRenderer()->DrawTexture(7, kvGUIRect{10, 20, 30, 40}, 0.0f, kvGUIRect{0, 0, 16, 16}, 0xFFFF0000u, 1);
    GetRenderer()->DrawTextAt(3, u"hi", 2, 3, 0x80FFFFFFu);
    // The base onDraw draws the children, so calling it last puts a window's own two draws before
    // theirs.
    kv::XWin::onDraw();
  }
};

TEST_F(EffectTest, NestedWindowEffectsMultiplyAndTheRendererScales) {
  ASSERT_TRUE(root->CreateRenderers());
  ASSERT_NE(root->GetEffectRenderer(), nullptr);
  auto* parent = new Painter(root, u"parent");
  auto* child = new Painter(parent, u"child");
  auto* sibling = new Painter(root, u"sibling");
  // Only the parent and the child get an effect. With no duration each stands at 0.5 at once, and
  // the child is drawn under both, at 0.25.
  for (kv::XWin* window : {static_cast<kv::XWin*>(parent), static_cast<kv::XWin*>(child)}) {
    auto* effect = new kvEffect(Parsed(u"alpha:0.5; endless:1"));
    effect->Start();
    window->SetEffect(effect);
  }
  kv::kvGUIRenderer::PushScale(1.5f);
  root->onDraw();
  const auto& draws = engine.draws;
  ASSERT_EQ(draws.size(), 6u);
  EXPECT_EQ(draws[0].colour >> 24, 127u) << "the parent at a half";
  EXPECT_EQ(draws[2].colour >> 24, 63u) << "the child at a quarter";
  // The text starts from alpha 0x80 = 128: a half gives 64, a quarter 32.
  EXPECT_EQ(draws[1].colour >> 24, 64u);
  EXPECT_EQ(draws[3].colour >> 24, 32u) << "a half alpha at a quarter";
  EXPECT_EQ(draws[4].colour >> 24, 255u) << "the sibling outside both";
  EXPECT_EQ(draws[4].colour & 0xFFFFFFu, 0xFF0000u);
  // The sprite's 10, 20, 30, 40 times 1.5. The text's 2, 3 becomes 3 and 4.5, which rounds up to
  // 5.
  EXPECT_EQ(draws[4].rect.left, 15);
  EXPECT_EQ(draws[4].rect.top, 30);
  EXPECT_EQ(draws[4].rect.right, 45);
  EXPECT_EQ(draws[4].rect.bottom, 60);
  EXPECT_EQ(draws[4].source.right, 16) << "texels are not scaled";
  EXPECT_EQ(draws[5].rect.left, 3);
  EXPECT_EQ(draws[5].rect.top, 5);
  // A window's effect is active only while it and its children are drawn, which is why the sibling
  // came out opaque and the list ends empty.
  EXPECT_EQ(kvEffect::ActiveCount(), 0u);
  (void)sibling;
}

TEST_F(EffectTest, TheEffectRendererHandsFontsTexturesAndMeasuresToTheEngine) {
  kv::kvEffectualRenderer effects;
  kv::kvGUIRenderer::PushScale(2.0f);
  const int32_t font = effects.FontCreate(kv::kvString(u"face:fixed, size:10"));
  ASSERT_GT(font, 0);
  EXPECT_EQ(engine.GetFont(font), engine.GetFont(font));
  EXPECT_EQ(effects.GetFont(font), nullptr) << "the tables are the engine's";
  EXPECT_EQ(effects.GetFontSpecifierString(font), engine.FontGetSpecifier(font));
  EXPECT_EQ(engine.fontDescs.at(0).height, 20);
  kvGUIRect rect{4, 5, 0, 0};
  effects.MeasureText(font, u"abcd", rect);
  // Size 10 at scale 2 is a 20 pixel font, which the recording renderer measures at 10 pixels a
  // character: 4 x 10 = 40 pixels, or 20 in GUI coordinates, to the right of 4.
  EXPECT_EQ(rect.right, 4 + 4 * 5) << "measured at 2x, given back in GUI coordinates";
  EXPECT_EQ(rect.bottom, 5 + 10);

  kv::kvTextureCreator* recipe = effects.NewTextureCreatorScaled(10, 6);
  ASSERT_NE(recipe, nullptr);
  EXPECT_EQ(recipe->GetWidth(), 20);
  recipe->AddText(font, u"x", kvGUIRect{0, 0, 20, 12}, 0);
  const int32_t texture = effects.TextureCreate(recipe);
  ASSERT_GT(texture, 0);
  EXPECT_EQ(effects.GetTextureEngineId(texture), engine.GetTextureEngineId(texture));
  // The recipe names the existing texture as its target, so creating from it draws that texture
  // again under the same id. It adds no reference: the one release below removes the texture.
  kv::kvTextureCreator* redraw = effects.GetTextureCreator(texture);
  ASSERT_NE(redraw, nullptr);
  EXPECT_EQ(effects.TextureCreate(redraw), texture);
  effects.TextureRelease(texture);
  effects.FontRelease(font);
  EXPECT_EQ(engine.TextureCount(), 0u);
  EXPECT_EQ(engine.FontCount(), 0u);

  // Without an engine renderer nothing is made or drawn, and a recipe is still consumed.
  services.renderer = nullptr;
  EXPECT_EQ(effects.FontCreate(kv::kvString(u"face:arial")), -1);
  EXPECT_EQ(effects.TextureCreate(effects.NewTextureCreator(4, 4, 0)), -1);
  effects.DrawTexture(1, rect, 0.0f, rect, 0, 0);
  EXPECT_TRUE(engine.draws.empty());
}

// The controls' draws skip the effect renderer's own call where it would hand them on as they
// came: whatever the pass, the capture, the effects, the scale and the rectangle, they reach the
// engine and a capture as the effect renderer's own draws do. Each state is set within the pass,
// as the windows' drawing sets it, so that a route still open after a change would show here.
TEST_F(EffectTest, DrawsHandedOnStraightAreTheEffectRenderersWhateverThePassCaptureEffectOrScale) {
  kv::kvEffectualRenderer effects;
  kv::kvEffectualRenderer other;
  kvEffect fade = Parsed(u"alpha:0.5; endless:1");
  fade.Start();
  struct Case {
    const char* name;
    bool pass;
    bool through;  // the pass names the renderer drawn to
    bool other;    // drawn to another effect renderer than the pass names
    bool effect;
    float scale;
    bool capture;
    bool innerPass;  // a pass naming none opened within
    kvGUIRect rect;
  };
  const kvGUIRect on{2, 3, 30, 40};
  const Case cases[] = {
      {"straight", true, true, false, false, 1.0f, false, false, on},
      {"no pass", false, false, false, false, 1.0f, false, false, on},
      {"a pass naming no renderer", true, false, false, false, 1.0f, false, false, on},
      {"another effect renderer", true, true, true, false, 1.0f, false, false, on},
      {"an active effect", true, true, false, true, 1.0f, false, false, on},
      {"a scale of 2", true, true, false, false, 2.0f, false, false, on},
      {"a capture", true, true, false, false, 1.0f, true, false, on},
      {"a pass within naming none", true, true, false, false, 1.0f, false, true, on},
      {"a rectangle off the screen", true, true, false, false, 1.0f, false, false, kvGUIRect{-5, 3, 30, 40}},
      {"an unordered rectangle", true, true, false, false, 1.0f, false, false, kvGUIRect{30, 3, 2, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kv::kvGUIRenderer* target = c.other ? &other : &effects;
    // The three draws of every frame, by the controls' way or by the effect renderer's calls.
    const auto drawAll = [&](bool throughHelpers) {
      // Optionals let a case open a pass or not. They close on return in reverse order, the inner
      // pass before the outer, after the mark below has taken the effect off.
      std::optional<kv::kvEffectualRenderer::DrawPass> pass;
      if (c.pass) pass.emplace(c.through ? &effects : nullptr);
      std::optional<kv::kvEffectualRenderer::DrawPass> inner;
      if (c.innerPass) inner.emplace();
      const kv::kvEffectStackMark mark;
      if (c.effect) kvEffect::PushActive(&fade);
      if (c.scale != 1.0f) kv::kvGUIRenderer::PushScale(c.scale);
      kv::kvGUIDrawList list{true};
      if (c.capture) kv::kvEffectualRenderer::SetCapture(&list);
      if (throughHelpers) {
        kv::kvEffectualRenderer::DrawTextureThrough(target, 7, c.rect, 0.0f, kvGUIRect{0, 0, 16, 16}, 0xFF102030u, 1);
        kv::kvEffectualRenderer::DrawTextThrough(target, 3, u"text", c.rect, 0xFF405060u, 0);
        kv::kvEffectualRenderer::DrawTextAtThrough(target, 3, u"at", c.rect.left, c.rect.top, 0xFF708090u);
      } else {
        target->DrawTexture(7, c.rect, 0.0f, kvGUIRect{0, 0, 16, 16}, 0xFF102030u, 1);
        target->DrawText(3, u"text", c.rect, 0xFF405060u, 0);
        target->DrawTextAt(3, u"at", c.rect.left, c.rect.top, 0xFF708090u);
      }
      // The capture points at the local list, so it is cleared before the list goes out of scope.
      if (c.capture) kv::kvEffectualRenderer::SetCapture(nullptr);
      if (c.scale != 1.0f) kv::kvGUIRenderer::PopScale();
      return list.Size();
    };
    engine.draws.clear();
    const size_t capturedStraight = drawAll(true);
    const std::vector<test::RecordingRenderer::Draw> straight = engine.draws;
    engine.draws.clear();
    const size_t captured = drawAll(false);
    EXPECT_EQ(capturedStraight, captured);
    // A capture adds to the draws and does not replace them: the list gets 3 and the engine gets
    // its 3 as well.
    EXPECT_EQ(captured, c.capture ? 3u : 0u);
    ASSERT_EQ(straight.size(), engine.draws.size());
    ASSERT_EQ(straight.size(), 3u);
    for (size_t i = 0; i < straight.size(); ++i) {
      const test::RecordingRenderer::Draw& a = straight[i];
      const test::RecordingRenderer::Draw& b = engine.draws[i];
      EXPECT_EQ(a.call, b.call);
      EXPECT_EQ(a.text, b.text);
      EXPECT_EQ(a.rect, b.rect) << a.call;
      EXPECT_EQ(a.source, b.source);
      EXPECT_EQ(a.colour, b.colour) << a.call;
      EXPECT_EQ(a.mode, b.mode);
    }
    if (c.effect) {
      // Without this check a case where neither way faded the draws would pass, as the two would
      // still agree.
      EXPECT_EQ(straight[0].colour >> 24, 127u) << "faded";
    }
    if (c.scale == 2.0f) {
      EXPECT_EQ(straight[0].rect.right, 60) << "scaled";
    }
    EXPECT_EQ(kvEffect::ActiveCount(), 0u);
  }
}

}  // namespace
