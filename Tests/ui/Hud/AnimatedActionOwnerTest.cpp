// The sliding row of order buttons on the toolkit's clock: where bound buttons line up for each
// direction, how they slide, unbound buttons going home, and which children are drawn.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Hud/UIAnimatedActionOwner.h"
#include "zorez/Text/kvVariant.h"
#include "zorez/XWin/XButton.h"

namespace {

// A row owner at (100, 100), 200 x 40, with three 30 x 20 buttons at (110, 105), (150, 105) and
// (190, 105); frames of the given seconds.
class AnimatedRow : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    services.renderer = &recorder;
    ASSERT_TRUE(main->CreateRenderers());
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    services.renderer = nullptr;
  }
  void Make(const char* direction) {
    row = new UIAnimatedActionOwner(main, kv::kvString(u"row"));
    Place(row, 100, 100, 200, 40);
    row->InitValue("direction", kv::variant::FromNarrow(direction));
    for (int32_t i = 0; i < 3; ++i) {
      auto* button = new kv::XButton(row, kv::kvString::Format(u"b%d", i));
      Place(button, 10 + 40 * i, 5, 30, 20);
      buttons.push_back(button);
    }
    row->onGUICreate();
  }
  static void Place(kv::XWinLua* window, int32_t left, int32_t top, int32_t width, int32_t height) {
    window->InitValue("left", kv::variant::FromInt(left));
    window->InitValue("top", kv::variant::FromInt(top));
    window->InitValue("width", kv::variant::FromInt(width));
    window->InitValue("height", kv::variant::FromInt(height));
  }
  void Frame(float seconds) {
    services.now += seconds;
    row->Run();
    row->onDraw();
  }
  int32_t X(int32_t i) const { return buttons[static_cast<size_t>(i)]->GetRect().left; }
  int32_t Y(int32_t i) const { return buttons[static_cast<size_t>(i)]->GetRect().top; }

  test::RecordingRenderer recorder;
  UIAnimatedActionOwner* row = nullptr;
  std::vector<kv::XButton*> buttons;
};

TEST_F(AnimatedRow, WithRightTheBoundButtonsLineUpFromTheRightEdgeAndSlowAsTheyArrive) {
  Make("right");
  EXPECT_EQ(row->GetDirection(), 1);
  EXPECT_EQ(row->GetClassName(), u"UIAnimatedActionOwner");
  buttons[1]->ModifyFlags(kv::XWin::kDisabled, 0);  // unbound: stays home
  Frame(0.01f);
  // A hundredth of a second: a third of the way (0.01 x 32) to the target.
  const int32_t first = X(0);
  EXPECT_GT(first, 110);
  EXPECT_LT(first, 300);
  EXPECT_NEAR(first, 110 + 0.32f * (300 - 110), 1.0f);
  EXPECT_EQ(X(1), 150);
  for (int32_t i = 0; i < 40; ++i) Frame(0.01f);
  EXPECT_EQ(X(0), 300) << "the first sits at the owner's right edge";
  EXPECT_EQ(X(2), 330) << "the next follows to the right";
  EXPECT_EQ(Y(0), 100);
  EXPECT_EQ(Y(2), 100);
  EXPECT_EQ(X(1), 150);
  EXPECT_EQ(Y(1), 105);
  // Unbound now: the first slides home, the third takes its place.
  buttons[0]->ModifyFlags(kv::XWin::kDisabled, 0);
  for (int32_t i = 0; i < 40; ++i) Frame(0.01f);
  EXPECT_EQ(X(0), 110);
  EXPECT_EQ(Y(0), 105);
  EXPECT_EQ(X(2), 300);
}

TEST_F(AnimatedRow, AnyOtherDirectionLinesThemUpLeftwardsFromTheLeftEdge) {
  Make("left");
  EXPECT_EQ(row->GetDirection(), -1);
  for (int32_t i = 0; i < 60; ++i) Frame(0.01f);
  EXPECT_EQ(X(0), 100 - 30);
  EXPECT_EQ(X(1), 100 - 60);
  EXPECT_EQ(X(2), 100 - 90);
  // Moving the owner moves the row with it, homes included.
  row->MoveTo(200, 100);
  for (int32_t i = 0; i < 60; ++i) Frame(0.01f);
  EXPECT_EQ(X(0), 200 - 30);
  buttons[0]->ModifyFlags(kv::XWin::kDisabled, 0);
  for (int32_t i = 0; i < 60; ++i) Frame(0.01f);
  EXPECT_EQ(X(0), 210);
}

TEST_F(AnimatedRow, RestingUnboundButtonsAreNotDrawnMovingOnesAre) {
  Make("right");
  for (kv::XButton* button : buttons) {
    button->NormalFace().Set(kv::kvString(u"texture:face.tga"));
    button->DisabledFace().Set(kv::kvString(u"texture:face.tga"));
  }
  for (int32_t i = 0; i < 60; ++i) Frame(0.01f);
  const auto draws = [this] {
    recorder.draws.clear();
    row->onDraw();
    size_t count = 0;
    for (const auto& draw : recorder.draws) count += draw.call == "DrawTexture" ? 1 : 0;
    return count;
  };
  EXPECT_EQ(draws(), 3u);
  buttons[0]->ModifyFlags(kv::XWin::kDisabled, 0);
  buttons[0]->ModifyFlags(0, kv::XWin::kVisible);  // the panel hides what it unbinds
  services.now += 0.01f;
  row->Run();
  EXPECT_EQ(draws(), 3u) << "on its way home it is still seen";
  for (int32_t i = 0; i < 60; ++i) Frame(0.01f);
  EXPECT_EQ(draws(), 2u) << "home, it is not drawn";
  // An owner whose parent carries an effect draws none of them.
  main->ModifyFlags(kv::XWin::kHasEffect, 0);
  EXPECT_EQ(draws(), 0u);
  main->ModifyFlags(0, kv::XWin::kHasEffect);
}

}  // namespace
