// The flash frame's animation on a test clock: the borders' emission, the blinking, the restart,
// the reverse and flash modes and a hidden ancestor.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "ui/Hud/UIFlashControl.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinServices.h"

namespace {

class FlashControlTest : public testing::Test {
 protected:
  void SetUp() override {
    kv::XWinServices::Install(&services);
    services.now = kStart;
    const kv::XRect rect{100, 100, 200, 140};
    button = new kv::XWin(nullptr, kv::kvString(u"button"), &rect);
    button->ModifyFlags(kv::XWin::kVisible, 0);
  }
  void TearDown() override {
    button->Destroy();
    kv::XWinServices::Install(nullptr);
  }

  UIFlashControl* Make(const char* mode, int32_t count = 3) {
    auto* frame = new UIFlashControl(button, nullptr);
    frame->ModifyFlags(kv::XWin::kVisible, 0);
    frame->InitValue("border_count", kv::variant::FromInt(count));
    frame->InitValue("border_size", kv::variant::FromInt(8));
    frame->InitValue("border_emit_time", kv::variant::FromDouble(0.5));
    frame->InitValue("border_life_time", kv::variant::FromDouble(1.0));
    frame->InitValue("border_flash_time", kv::variant::FromDouble(5.0));
    frame->InitValue("border_mode", kv::variant::FromNarrow(mode));
    frame->onGUICreate();
    return frame;
  }
  // Draws a frame at kStart + t.
  void At(UIFlashControl* frame, float t) {
    services.now = kStart + t;
    frame->DrawFlash();
  }

  static constexpr float kStart = 10.0f;
  static constexpr float kStep = 0.01f;
  test::GuiTestServices services;
  kv::XWin* button = nullptr;
};

TEST_F(FlashControlTest, NormalModeEmitsOneBorderPerIntervalThenBlinksThenRestarts) {
  UIFlashControl* frame = Make("normal");
  ASSERT_EQ(frame->GetBorders().size(), 3u);
  EXPECT_EQ(frame->GetOuterRect(), (kv::XRect{92, 92, 208, 148}));
  EXPECT_EQ(frame->GetRect(), button->GetRect());
  std::vector<float> emitted(3, -1.0f);
  float allDone = -1.0f;
  float restarted = -1.0f;
  bool opaqueWhileRunning = false;
  for (int i = 0; i <= 800 && restarted < 0.0f; ++i) {
    const float t = static_cast<float>(i) * kStep;
    At(frame, t);
    for (size_t b = 0; b < 3; ++b)
      if (emitted[b] < 0.0f && frame->GetBorders()[b].phase >= 0.0f) emitted[b] = t;
    if (allDone < 0.0f && frame->GetFinishedBorders() == 3) allDone = t;
    if (allDone >= 0.0f && frame->GetFinishedBorders() == 0) restarted = t;
    if (frame->GetFinishedBorders() > 0 && frame->GetFinishedBorders() < 3) {
      for (const UIFlashControl::Drawn& d : frame->GetLastDrawn())
        if (d.rect == frame->GetOuterRect() && (d.colour >> 24) == 255u) opaqueWhileRunning = true;
    }
  }
  EXPECT_NEAR(emitted[0], 0.0f, 0.05f);
  EXPECT_NEAR(emitted[1], 0.5f, 0.05f);
  EXPECT_NEAR(emitted[2], 1.0f, 0.06f);
  EXPECT_NEAR(allDone, 2.0f, 0.08f);
  EXPECT_NEAR(restarted, 7.0f, 0.1f);
  EXPECT_TRUE(opaqueWhileRunning);
  EXPECT_LT(frame->GetBorders()[0].phase, 0.0f);
}

TEST_F(FlashControlTest, AGrowingBorderMovesOutwardAndBrightens) {
  UIFlashControl* frame = Make("normal", 1);
  At(frame, 0.0f);
  At(frame, 0.1f);  // emitted with a tenth of its life behind it
  At(frame, 0.6f);
  ASSERT_EQ(frame->GetLastDrawn().size(), 1u);
  const UIFlashControl::Drawn& d = frame->GetLastDrawn()[0];
  EXPECT_NEAR(static_cast<double>(d.colour >> 24), 0.6 * 221, 2.0);
  EXPECT_EQ(d.colour & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_LT(d.rect.left, frame->GetStartRect().left);
  EXPECT_GT(d.rect.left, frame->GetOuterRect().left);
}

TEST_F(FlashControlTest, ReverseModeDrawsNoSteadyFrameWhileBordersRun) {
  UIFlashControl* frame = Make("reverse");
  for (int i = 0; i <= 300; ++i) {
    At(frame, static_cast<float>(i) * kStep);
    if (frame->GetFinishedBorders() == 3) break;
    for (const UIFlashControl::Drawn& d : frame->GetLastDrawn()) EXPECT_LE(d.colour >> 24, 221u) << i;
  }
  EXPECT_EQ(frame->GetFinishedBorders(), 3);
}

TEST_F(FlashControlTest, FlashModeSweepsDownAndUpInPointSevenSeconds) {
  UIFlashControl* frame = Make("flash");
  EXPECT_EQ(frame->GetFinishedBorders(), 3);
  float low = -1.0f;
  float high = -1.0f;
  for (int i = 0; i <= 200 && high < 0.0f; ++i) {
    const float t = static_cast<float>(i) * kStep;
    At(frame, t);
    if (low < 0.0f && frame->GetFlashAlpha() <= UIFlashControl::kFlashLow) low = t;
    if (low >= 0.0f && frame->GetFlashAlpha() >= UIFlashControl::kFlashHigh) high = t;
    ASSERT_EQ(frame->GetLastDrawn().size(), 1u);
    EXPECT_EQ(frame->GetLastDrawn()[0].rect, frame->GetOuterRect());
  }
  EXPECT_NEAR(low, 0.7f, 0.03f);
  EXPECT_NEAR(high, 1.4f, 0.05f);
  EXPECT_EQ(frame->GetFlashEnd(), 0.0f);  // never restarts
}

TEST_F(FlashControlTest, AHiddenAncestorStopsTheDrawingButNotTheClock) {
  UIFlashControl* frame = Make("normal");
  At(frame, 0.0f);
  At(frame, 0.1f);
  const float phase = frame->GetBorders()[0].phase;
  button->ModifyFlags(0, kv::XWin::kVisible);
  At(frame, 0.5f);
  EXPECT_TRUE(frame->GetLastDrawn().empty());
  EXPECT_EQ(frame->GetLastUpdate(), kStart + 0.5f);
  EXPECT_EQ(frame->GetBorders()[0].phase, phase);
  button->ModifyFlags(kv::XWin::kVisible, 0);
  At(frame, 0.6f);
  // One frame's worth on, not the hidden half second.
  EXPECT_NEAR(frame->GetBorders()[0].phase, phase + 0.1f, 0.01f);
}

TEST_F(FlashControlTest, AClickMarksTheFrameDoneAndTheEventNameQueryKnowsOnlyItsEvent) {
  UIFlashControl* frame = Make("flash");
  frame->SetClickText(u"next");
  EXPECT_FALSE(frame->IsDone());
  EXPECT_EQ(frame->onLeftButtonUp({150, 120}), 1);
  EXPECT_TRUE(frame->IsDone());
  EXPECT_EQ(frame->GetEventId(kv::kvString(u"OnClick")), -1);
}

TEST_F(FlashControlTest, CentredStartRectangleAndExplicitOffsets) {
  auto* centred = new UIFlashControl(button, nullptr);
  centred->SetLayoutSize(20, 10);
  centred->onGUICreate();
  EXPECT_EQ(centred->GetStartRect(), (kv::XRect{140, 115, 160, 125}));
  auto* placed = new UIFlashControl(button, nullptr);
  placed->InitValue("left", kv::variant::FromInt(5));
  placed->InitValue("top", kv::variant::FromInt(6));
  placed->SetLayoutSize(20, 10);
  placed->onGUICreate();
  EXPECT_EQ(placed->GetStartRect(), (kv::XRect{105, 106, 125, 116}));
}

}  // namespace
