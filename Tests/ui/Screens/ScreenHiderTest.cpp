// The screen hider: its fade, hold and fade counted on application time. (The movie screen's own
// tests are with the briefing it shows, Tests/ui/MovieScreen/MovieScreenTest.cpp.)
#include <gtest/gtest.h>

#include "app/Hooks/AppTime.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

struct ClockServices : kv::XWinServices {
  float GetTimeSeconds(bool wallClock) override { return ::GetTimeSeconds(wallClock); }
};

class ScreenHiderTest : public testing::Test {
 protected:
  void SetUp() override {
    kv::XWinServices::Install(&m_services);
    AppUseEngineTimer(true);
    corvidEngResetTimer();
    corvidEngSetTimeMode(4, 1.0f);  // quarter-second frames
    m_root = new kv::XWinMain(0);
  }
  void TearDown() override {
    m_root->Destroy();
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    AppUseEngineTimer(false);
    kv::XWinServices::Install(nullptr);
  }
  UIScreenHider* Hider() const {
    for (kv::XWin* child : m_root->GetChildren())
      if (auto* hider = dynamic_cast<UIScreenHider*>(child)) return hider;
    return nullptr;
  }
  void Frame() {
    crv::getEngineTimer()->update();
    m_root->Run();
  }

  ClockServices m_services;
  kv::XWinMain* m_root = nullptr;
  UIInGameScreens m_screens;
};

TEST_F(ScreenHiderTest, FadesHoldsFadesOnApplicationTimeAndCloses) {
  // A screen fade of one second: 0.3 s in, 1 s black, 0.3 s out.
  m_screens.OpenScreenHider(1.0f, 0.3f, false, false);
  ASSERT_NE(Hider(), nullptr);
  EXPECT_TRUE(Hider()->HasCover());
  corvidEngSetTimerPaused(true);  // the game's pause does not hold the hider
  int frames = 0;
  int fadeOutFrame = -1;
  while (Hider() != nullptr && frames < 20) {
    Frame();
    ++frames;
    if (fadeOutFrame < 0 && Hider() != nullptr && Hider()->IsFadingOut()) fadeOutFrame = frames;
  }
  corvidEngSetTimerPaused(false);
  EXPECT_EQ(fadeOutFrame, 6) << "the hold of 1.3 s is over at 1.5 s";
  EXPECT_EQ(frames, 7) << "1.6 s in all: gone at 1.75 s";
}

TEST_F(ScreenHiderTest, AHiderHiddenBySomeoneElseGoesAtTheNextFrame) {
  m_screens.OpenScreenHider(10.0f, 0.3f, false, false);
  ASSERT_NE(Hider(), nullptr);
  Frame();
  ASSERT_NE(Hider(), nullptr);
  Hider()->ModifyFlags(0, kv::XWin::kVisible);
  Frame();
  EXPECT_EQ(Hider(), nullptr);
}

}  // namespace
