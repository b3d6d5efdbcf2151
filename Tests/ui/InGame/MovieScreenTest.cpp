// The movie screen's stand-in and the screen hider: published while the screen exists, its modes,
// the skip that the player's Escape queues through the input layer (once per screen, in a
// scripted scene only), and the hider's fade, hold and fade counted on application time.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/Engine/InputHandler.h"
#include "app/Hooks/AppTime.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "ui/InGame/UIInGameScreens.h"
#include "ui/InGame/UIPlayMovie.h"
#include "ui/InGame/UIScreenHider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

// Covers two screens that depend on process-wide services. For the movie screen, a key event
// enters at the engine facade, passes through the input handler and event queue 0, and may end as
// a skip command in the command queue, where the tests count it. For the hider, a clock service
// hands the engine timer to the window toolkit and each frame advances it by a quarter second, so
// fade times become exact frame counts.
class MovieScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    dsp::CmdQueue::getInstance()->Clear();
    auto* events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(events);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(events));
    // Key processes queue 0 by number, so the main queue must be the first one created.
    ASSERT_EQ(events->CreateQueue(), 0);
    test::ResetEngineFacade();
    corvidEngCreateMain();
    m_input = std::make_unique<crv::InputHandler>();
    std::memset(m_keys, 0, sizeof m_keys);
  }
  void TearDown() override {
    // The screen is closed while the input handler and the event manager still exist. The handler
    // then goes before the facade is reset, and the subsystems are shut down after both.
    UIPlayMovie::CloseCurrent();
    m_input.reset();
    test::ResetEngineFacade();
    kv::SubsystemRegistry::DeactivateAll();
    dsp::CmdQueue::getInstance()->Clear();
  }
  // A key as the engine reports it, then the main thread's queue.
  void Key(int32_t code, bool down) {
    // The table keeps its state between calls, so a key stays down until it is released here. The
    // code indexes 256 entries and must be below that.
    m_keys[code] = down ? 0x80 : 0;
    corvidEngInvokeEvent(crv::EngineEvent::kKeyboard, code, m_keys);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  void Escape() {
    Key(UIPlayMovie::kEscapeKey, true);
    Key(UIPlayMovie::kEscapeKey, false);
  }
  static uint32_t QueuedSkips() {
    dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
    uint32_t count = 0;
    uint32_t skips = 0;
    // TakeAll empties the queue and leaves the commands to the caller, so each one is deleted
    // here, whatever its type. The count therefore covers only what was queued since the last
    // call.
    dsp::CmdBase* first = queue->TakeAll(count);
    for (dsp::CmdBase* command = first; command != nullptr;) {
      dsp::CmdBase* next = command->m_pNext;
      if (dynamic_cast<dsp::cmd::MOBSkipMovieBegin*>(command) != nullptr) ++skips;
      delete command;
      command = next;
    }
    return skips;
  }

  UIInGameScreens m_screens;
  std::unique_ptr<crv::InputHandler> m_input;
  uint8_t m_keys[256];
};

TEST_F(MovieScreenTest, EscapeInAScriptedSceneQueuesOneSkipPerScreen) {
  app::MovieScreen* screen = m_screens.OpenMovieScreen(app::MovieScreen::kModeScene);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(app::MovieScreen::Current(), screen);
  Key(57, true);  // another key
  EXPECT_EQ(QueuedSkips(), 0u);
  Escape();
  EXPECT_EQ(QueuedSkips(), 1u);
  Escape();
  EXPECT_EQ(QueuedSkips(), 0u) << "a second Escape asks nothing more";
  screen->PopUI();
  EXPECT_EQ(app::MovieScreen::Current(), nullptr) << "the last mode popped closes the screen";

  // The fancy camera is not skipped; a new screen may skip again once it shows a scene.
  screen = m_screens.OpenMovieScreen(app::MovieScreen::kModeFancy);
  Escape();
  EXPECT_EQ(QueuedSkips(), 0u);
  EXPECT_EQ(app::MovieScreen::Push(app::MovieScreen::kModeScene), screen) << "pushed onto the open screen";
  // The Escape pressed in the fancy mode queued nothing and did not use up the screen's one skip,
  // so this one still works.
  Escape();
  EXPECT_EQ(QueuedSkips(), 1u);
}

TEST_F(MovieScreenTest, ModesStackAndTheScreenKeepsWhatTheSceneSets) {
  auto* screen = static_cast<UIPlayMovie*>(m_screens.OpenMovieScreen(app::MovieScreen::kModeScene));
  EXPECT_TRUE(screen->IsTextShown());
  EXPECT_TRUE(screen->GetText().empty());
  screen->PushUI(app::MovieScreen::kModeScene);
  EXPECT_EQ(screen->GetModeStack().size(), 1u) << "the current mode again changes nothing";
  screen->PushUI(app::MovieScreen::kModeEndOfGame);
  EXPECT_EQ(screen->GetMode(), app::MovieScreen::kModeEndOfGame);
  EXPECT_FALSE(screen->IsTextShown());
  screen->PopUI();
  EXPECT_EQ(screen->GetMode(), app::MovieScreen::kModeScene);
  screen->ShowHeadText(u"texture: head.dds", u"$TEXT_1");
  EXPECT_FALSE(screen->IsTextCentred());
  EXPECT_TRUE(screen->IsPictureShown());
  screen->ShowText(u"$TEXT_2");
  EXPECT_TRUE(screen->IsTextCentred());
  EXPECT_FALSE(screen->IsPictureShown());
  EXPECT_EQ(screen->GetText(), u"$TEXT_2");
  screen->ShowBlackOverlay();
  screen->SetOverlayColor(0x7F000000u);
  screen->ShowSkipOverlay(true);
  EXPECT_TRUE(screen->IsBlackOverlayShown());
  EXPECT_EQ(screen->GetOverlayColor(), 0x7F000000u);
  EXPECT_TRUE(screen->IsSkipOverlayShown());
}

struct ClockServices : kv::XWinServices {
  // The leading colons pick the engine's global function; without them the method would call
  // itself.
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
    // The windows are destroyed while the clock and the services are still in place, and the
    // services are removed last.
    m_root->Destroy();
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    AppUseEngineTimer(false);
    kv::XWinServices::Install(nullptr);
  }
  // Searched afresh at each call, because the hider leaves the root's children when it closes and
  // a kept pointer would dangle. Null means that it is gone.
  UIScreenHider* Hider() const {
    for (kv::XWin* child : m_root->GetChildren())
      if (auto* hider = dynamic_cast<UIScreenHider*>(child)) return hider;
    return nullptr;
  }
  void Frame() {
    // The timer moves first, so the windows see the new time in the same frame.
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
  // The limit of 20 frames makes a hider that never closes fail the checks below instead of
  // hanging the run.
  while (Hider() != nullptr && frames < 20) {
    Frame();
    ++frames;
    if (fadeOutFrame < 0 && Hider() != nullptr && Hider()->IsFadingOut()) fadeOutFrame = frames;
  }
  corvidEngSetTimerPaused(false);
  // Five frames make 1.25 s, short of 1.3 s, so the fade out begins at the sixth. At 1.5 s the 1.6
  // s total is not reached either, which leaves the closing to the seventh.
  EXPECT_EQ(fadeOutFrame, 6) << "the hold of 1.3 s is over at 1.5 s";
  EXPECT_EQ(frames, 7) << "1.6 s in all: gone at 1.75 s";
}

TEST_F(ScreenHiderTest, AHiderHiddenBySomeoneElseGoesAtTheNextFrame) {
  // Ten seconds is far beyond the two frames run here, so the hider cannot have closed by running
  // out of time.
  m_screens.OpenScreenHider(10.0f, 0.3f, false, false);
  ASSERT_NE(Hider(), nullptr);
  Frame();
  ASSERT_NE(Hider(), nullptr);
  Hider()->ModifyFlags(0, kv::XWin::kVisible);
  Frame();
  EXPECT_EQ(Hider(), nullptr);
}

}  // namespace
