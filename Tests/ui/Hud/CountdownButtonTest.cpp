// The countdown button on the recording renderer and the engine's fixed-rate clock: its clamps,
// the frames it runs down on, what it takes and draws while counting, and its bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Hud/UICountdownButton.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvVariant.h"

namespace {

struct ClickListener : kv::kvEventer {
  void Heard() { ++heard; }
  int heard = 0;
};

// Quarter-second frames of the engine clock; a button of 100 x 20 at (10, 10).
class CountdownButtonTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    services.renderer = &recorder;
    ASSERT_TRUE(main->CreateRenderers());
    corvidEngResetTimer();
    corvidEngSetTimeMode(4, 1.0f);
    listener.SetName(&listener, kv::kvString(u"CountdownListener"));
  }
  void TearDown() override {
    listener.Unregister();
    MainWindowFixture::TearDown();
    services.renderer = nullptr;
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
  }
  static void Set(kv::XWinLua* window, const char* key, const char* text) {
    window->InitValue(key, kv::variant::FromNarrow(text));
  }
  UICountdownButton* Make() {
    auto* button = new UICountdownButton(main, kv::kvString(u"actionAttack"));
    Set(button, "left", "10");
    Set(button, "top", "10");
    Set(button, "width", "100");
    Set(button, "height", "20");
    Set(button, "sprite_normal", "texture:normal.tga");
    Set(button, "sprite_disabled", "texture:disabled.tga");
    Set(button, "sprite_pressed", "texture:pressed.tga");
    Set(button, "sprite_over", "texture:over.tga");
    button->onGUICreate();
    kv::kvEventManager::Instance()->AddListener(button->GetEventerName() + u".OnClick", listener.GetEventerId(),
                                                &listener, &ClickListener::Heard, 0);
    return button;
  }
  // One engine frame, then the button's draw; the image files of the faces and bars it drew.
  std::vector<std::u16string> Draw(UICountdownButton* button) {
    crv::getEngineTimer()->update();
    recorder.draws.clear();
    button->onDraw();
    std::vector<std::u16string> files;
    for (const auto& draw : recorder.draws) {
      if (draw.call == "DrawTexture") files.push_back(FileOf(draw.id));
    }
    return files;
  }
  std::u16string FileOf(int32_t texture) {
    const int32_t serial = recorder.GetTextureEngineId(texture);
    for (const auto& build : recorder.builds) {
      if (build.textureSerial == serial && !build.commands.empty()) return build.commands[0].sprite.fileName;
    }
    return u"?";
  }
  const test::RecordingRenderer::Draw* BarDraw(const std::u16string& file) {
    for (const auto& draw : recorder.draws) {
      if (draw.call == "DrawTexture" && FileOf(draw.id) == file) return &draw;
    }
    return nullptr;
  }
  int Click(UICountdownButton* button) {
    button->onLeftButtonDown(kv::XPoint{20, 15});
    button->onLeftButtonUp(kv::XPoint{20, 15});
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return listener.heard;
  }

  test::RecordingRenderer recorder;
  ClickListener listener;
};

struct CountdownCase {
  float remaining, total;
  float wantRemaining, wantTotal;
};

TEST_F(CountdownButtonTest, SetCountdownClampsToTheTotalAndNegativesToZero) {
  auto* button = new UICountdownButton(main, kv::kvString(u"B"));
  EXPECT_EQ(button->GetClassName(), u"UICountdownButton");
  EXPECT_FLOAT_EQ(button->GetRemaining(), 0.0f);
  EXPECT_FLOAT_EQ(button->GetTotal(), 1.0f);
  EXPECT_FALSE(button->IsCountingDown());
  const CountdownCase cases[] = {
      {5.0f, 3.0f, 3.0f, 3.0f}, {1.5f, 4.0f, 1.5f, 4.0f}, {-1.0f, 3.0f, 0.0f, 3.0f},
      {2.0f, -1.0f, 0.0f, 0.0f}, {-2.0f, -1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f},
  };
  for (const CountdownCase& c : cases) {
    button->SetCountdown(c.remaining, c.total);
    EXPECT_FLOAT_EQ(button->GetRemaining(), c.wantRemaining) << c.remaining << ", " << c.total;
    EXPECT_FLOAT_EQ(button->GetTotal(), c.wantTotal) << c.remaining << ", " << c.total;
    EXPECT_EQ(button->IsCountingDown(), c.wantRemaining > 0.0f);
  }
}

TEST_F(CountdownButtonTest, ACountingButtonIgnoresClicksAndLooksDisabledUntilItsTimeIsUsedUp) {
  UICountdownButton* button = Make();
  button->SetCountdown(0.6f, 1.0f);
  std::vector<std::u16string> faces = Draw(button);
  ASSERT_FALSE(faces.empty());
  EXPECT_EQ(faces.front(), u"disabled.tga");
  EXPECT_FALSE(button->HasFlag(kv::XWin::kDisabled)) << "disabled for the draw only";
  EXPECT_NEAR(button->GetRemaining(), 0.35f, 1e-4f) << "one quarter-second frame";
  EXPECT_EQ(Click(button), 0);
  Draw(button);
  EXPECT_EQ(Click(button), 0) << "0.1 s left";
  faces = Draw(button);
  EXPECT_FALSE(button->IsCountingDown());
  EXPECT_FLOAT_EQ(button->GetRemaining(), 0.0f);
  ASSERT_FALSE(faces.empty());
  EXPECT_EQ(faces.front(), u"normal.tga");
  EXPECT_EQ(Click(button), 1) << "clickable again";

  // A button the panel left unbound (disabled) stays disabled through a countdown.
  button->ModifyFlags(kv::XWin::kDisabled, 0);
  button->SetCountdown(1.0f, 1.0f);
  Draw(button);
  EXPECT_TRUE(button->HasFlag(kv::XWin::kDisabled));
}

TEST_F(CountdownButtonTest, TheBarShrinksFromTheRightWithinTheMarginsCutNotScaled) {
  UICountdownButton* button = Make();
  Set(button, "sprite_progress", "texture:bar.tga");
  Set(button, "progress_margin", "2");
  Set(button, "progress_margin_left", "4");
  button->SetCountdown(4.25f, 5.0f);
  Draw(button);  // 4.0 of 5.0 left: the inner 94 x 16 at (14, 12), 75 wide
  const auto* bar = BarDraw(u"bar.tga");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->rect.left, 14);
  EXPECT_EQ(bar->rect.top, 12);
  EXPECT_EQ(bar->rect.right, 14 + 75);
  EXPECT_EQ(bar->rect.bottom, 28);
  EXPECT_EQ(bar->source.left, 0);
  EXPECT_EQ(bar->source.right, 75) << "cut to the bar's width";
  EXPECT_EQ(bar->source.bottom, 16);
  const int32_t composed = static_cast<int32_t>(recorder.builds.size());
  ASSERT_EQ(recorder.builds.back().width, 94) << "composed at the full inner size";
  ASSERT_EQ(recorder.builds.back().height, 16);
  Draw(button);
  bar = BarDraw(u"bar.tga");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->rect.left, 14) << "the left edge stays";
  EXPECT_LT(bar->rect.right, 14 + 75);
  EXPECT_EQ(static_cast<int32_t>(recorder.builds.size()), composed) << "composed once";
  button->SetCountdown(0.0f, 5.0f);
  Draw(button);
  EXPECT_EQ(BarDraw(u"bar.tga"), nullptr) << "no bar once the time is up";
}

TEST_F(CountdownButtonTest, WithoutABarPictureTheBarUsesTheNormalFace) {
  UICountdownButton* button = Make();
  button->SetCountdown(2.0f, 2.0f);
  Draw(button);
  int normals = 0;
  for (const auto& draw : recorder.draws) {
    if (draw.call == "DrawTexture" && FileOf(draw.id) == u"normal.tga") ++normals;
  }
  EXPECT_EQ(normals, 1) << "the bar, over the disabled face";
  // The bar's child takes no mouse: the button does.
  EXPECT_EQ(button->HitTest(kv::XPoint{50, 15}), button);
}

}  // namespace
