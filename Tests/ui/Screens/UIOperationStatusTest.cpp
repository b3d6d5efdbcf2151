// The loading screen driven by status lines, without its Lua screen: the test builds the controls
// the screen's Lua would make, then writes status lines on channel 8 and runs frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "app/Hooks/GuiSoundPlayer.h"
#include "platform/System/NamedEvent.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Screens/UIFader.h"
#include "ui/Screens/UIOperationStatus.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/kvEffect.h"

namespace {

class LoadingScreenTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    screen = new UIOperationStatus(main);
    gauge = new kv::XGauge(screen, kv::kvString(u"progress_gauge"));
    gauge->SetRange(0, 10);
    new kv::XLabel(screen, kv::kvString(u"txtPromptMessage"));
    new kv::XLabel(screen, kv::kvString(u"log"));
    for (const char16_t* name : {u"wait_splash", u"presentation_gui", u"races_place"}) new kv::XWin(screen, kv::kvString(name));
    screen->onGUICreate();
  }
  void TearDown() override {
    UIOperationStatus::SetPlayerCanAnswer(false);
    MainWindowFixture::TearDown();
  }
  static void Status(const char16_t* line) { kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", line); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  UIOperationStatus* screen = nullptr;
  kv::XGauge* gauge = nullptr;
};

TEST_F(LoadingScreenTest, StartShowsTheScreenAndItsArgumentBeginsAtTheEighthCharacter) {
  EXPECT_FALSE(screen->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(UIOperationStatus::Get(), screen);
  Status(u"Start:  x");
  Frames(2);
  EXPECT_TRUE(screen->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(screen->HasFlag(UIAppMain::kBlocking));
  EXPECT_EQ(main->GetCurrentScreen(), screen);
  EXPECT_EQ(screen->GetLogLabel()->GetText(), u"Start:  x\r\n") << "the whole line joins the log";
}

TEST_F(LoadingScreenTest, LinesOfOneFrameAreReadOnePerFrameInOrder) {
  test::LogCapture log;
  Status(u"Start: op");
  Status(u"Title: one");
  Status(u"step");
  EXPECT_EQ(screen->GetPendingLineCount(), 3u);
  Frame();
  EXPECT_EQ(screen->GetPendingLineCount(), 2u);
  Frame();
  EXPECT_TRUE(screen->HasFlag(kv::XWin::kVisible)) << "shown by the main window a frame later";
  EXPECT_EQ(gauge->GetValue(), 0);
  Frame();
  EXPECT_EQ(gauge->GetValue(), 1);
  EXPECT_EQ(screen->GetPendingLineCount(), 0u);
}

TEST_F(LoadingScreenTest, TenProgressLinesFillAGaugeOfTenAndAMessageShowsThePrompt) {
  Status(u"Start: op");
  for (int i = 0; i < 10; ++i) Status(u"Units...");
  Frames(11);
  EXPECT_EQ(gauge->GetValue(), 10);
  gauge->SetValue(3, false);
  Status(u"Message: Press a key");
  Frame();
  EXPECT_EQ(gauge->GetValue(), 10);
  EXPECT_TRUE(screen->GetPromptLabel()->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(screen->GetPromptLabel()->GetText(), u"Press a key");
  // A key without a text shows the key itself (and is reported once).
  test::LogCapture log;
  Status(u"Message: $UI_TEST_NO_SUCH_KEY");
  Frame();
  EXPECT_EQ(screen->GetPromptLabel()->GetText(), u"UI_TEST_NO_SUCH_KEY");
}

TEST_F(LoadingScreenTest, TheReadyEventIsSetOnlyOnceTheScreenIsVisibleAndFadedIn) {
  platform::EventHandle ready = platform::CreateNamedEvent(u"Local\\LGameBase_StartCombat");
  Status(u"ReadyEvent: Local\\LGameBase_StartCombat");
  Frames(3);
  EXPECT_FALSE(ready->IsSet()) << "hidden";
  auto* fade = new kv::kvEffect();
  fade->Parse(kv::kvString(u"alpha: 1; duration: 100"));
  fade->Start();
  screen->SetEffect(fade);
  Status(u"Start: op");
  Frames(3);
  EXPECT_TRUE(screen->HasFlag(kv::XWin::kVisible));
  EXPECT_FALSE(ready->IsSet()) << "still fading in";
  screen->SetEffect(nullptr);
  Frame();
  EXPECT_TRUE(ready->IsSet());
  EXPECT_FALSE(screen->HoldsReadyEvent());
}

TEST_F(LoadingScreenTest, PromptsWaitForTheAnswerUnlessSkippedOrNobodyCanAnswer) {
  platform::EventHandle key = platform::CreateNamedEvent(u"Local\\PressAnyKey");
  Status(u"Start: op");
  Frame();
  // Headless, no player can answer: the prompt goes on at once.
  Status(u"PromptEvent: Local\\PressAnyKey");
  Status(u"Prompt:");
  Frames(2);
  EXPECT_TRUE(key->IsSet());
  key->Reset();
  UIOperationStatus::SetPlayerCanAnswer(true);
  Status(u"PromptEvent: Local\\PressAnyKey");
  Status(u"Prompt: SkIp");
  Frames(2);
  EXPECT_TRUE(key->IsSet()) << "skip in any case";
  key->Reset();
  // A click while no prompt is shown does nothing.
  Status(u"PromptEvent: Local\\PressAnyKey");
  Frame();
  screen->onLeftButtonUp(kv::XPoint{});
  EXPECT_FALSE(key->IsSet());
  Status(u"Prompt:");
  Frame();
  EXPECT_FALSE(key->IsSet()) << "waits for the player";
  EXPECT_TRUE(screen->GetPromptLabel()->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(screen->onKeyUp(0x1E, 1), 1) << "with a modifier no answer";
  EXPECT_FALSE(key->IsSet());
  screen->onKeyUp(0x1E, 0);
  EXPECT_TRUE(key->IsSet());
  EXPECT_FALSE(screen->HoldsPromptEvent());
}

TEST_F(LoadingScreenTest, AnEventNobodyHoldsIsLoggedAfterTheLine) {
  test::LogCapture log;
  Status(u"ReadyEvent: Local\\Nobody");
  Frame();
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: ReadyEvent: Local\\Nobody: OpenEvent failed."});
}

TEST_F(LoadingScreenTest, LongRecordsAreCutAtTheBuffersEnd) {
  Status(std::u16string(3000, u'x').c_str());
  ASSERT_EQ(screen->GetPendingLineCount(), 1u);
  Frame();
  EXPECT_EQ(screen->GetLogLabel()->GetText().size(), UIOperationStatusLogModule::kBufferChars - 1);
}

TEST_F(LoadingScreenTest, CloseReturnsToThePreviousScreen) {
  UICommon* before = Screen(u"Before");
  main->ScheduleShow(before, true);
  Frame();
  Status(u"Start: op");
  Frames(2);
  EXPECT_EQ(main->GetCurrentScreen(), screen);
  Status(u"Close:");
  Frames(3);
  main->FadeBetween(nullptr, nullptr, 0);  // the way back cross-fades: ended at once
  Frame();
  EXPECT_FALSE(screen->HasFlag(UIAppMain::kBlocking));
  EXPECT_EQ(main->GetCurrentScreen(), before);
}

// The logic holds a loaded battle until the loading screen is hidden: the closed event is set
// only once the screen's way back has hidden it, whether the "Close:" came before the event's
// line (a load writes it at the end of its file work) or after it, and never while it is shown.
// An operation that never showed the screen (no "Start:" line came first) has nothing to wait
// for: the screen is hidden, and its closed event is set at the next frame.
TEST_F(LoadingScreenTest, AClosedEventOfAnOperationThatNeverShowedTheScreenIsSetAtTheNextFrame) {
  platform::EventHandle closed = platform::CreateNamedEvent(u"Local\\Unshown");
  Status(u"ClosedEvent: Local\\Unshown");
  Frame();
  ASSERT_FALSE(screen->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(screen->HoldsClosedEvent());
  Frame();
  EXPECT_TRUE(closed->IsSet());
  EXPECT_FALSE(screen->HoldsClosedEvent());
}

TEST_F(LoadingScreenTest, TheClosedEventIsSetOnlyOnceTheScreenIsHidden) {
  UICommon* battle = Screen(u"Battle");
  for (const bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "Close: first" : "Close: after");
    main->ScheduleShow(battle, true);
    Frame();
    platform::EventHandle closed = platform::CreateNamedEvent(u"Local\\Closed");
    Status(u"Start: op");
    Frames(2);
    ASSERT_TRUE(screen->HasFlag(kv::XWin::kVisible));
    if (closeFirst) Status(u"Close:");
    Status(u"ClosedEvent: Local\\Closed");
    Frames(3);
    EXPECT_TRUE(screen->HoldsClosedEvent());
    EXPECT_FALSE(closed->IsSet()) << (closeFirst ? "still fading out" : "still shown");
    if (!closeFirst) {
      Status(u"Close:");
      Frames(2);
      EXPECT_TRUE(screen->HoldsClosedEvent()) << "the close does not let it go";
    }
    for (int frame = 0; frame < 10 && screen->HasFlag(kv::XWin::kVisible); ++frame) {
      EXPECT_FALSE(closed->IsSet()) << "set while the screen shows";
      main->FadeBetween(nullptr, nullptr, 0);  // every cross-fade ended at once
      Frame();
    }
    ASSERT_EQ(main->GetCurrentScreen(), battle);
    ASSERT_FALSE(screen->HasFlag(kv::XWin::kVisible));
    Frame();
    EXPECT_TRUE(closed->IsSet());
    EXPECT_FALSE(screen->HoldsClosedEvent());
  }
  // A screen destroyed first lets the waiting logic go too.
  platform::EventHandle closed = platform::CreateNamedEvent(u"Local\\Closed");
  Status(u"Start: op");
  Status(u"ClosedEvent: Local\\Closed");
  Frames(3);
  ASSERT_TRUE(screen->HoldsClosedEvent());
  screen->Destroy();
  EXPECT_TRUE(closed->IsSet());
}

// The sound system as the loading screen reaches it: the "effects" pauses it holds.
class CountingPauses : public kv::SubsystemImpl<CountingPauses>, public app::GuiSoundPlayer {
 public:
  static constexpr const char* kTypeName = app::GuiSoundPlayer::kTypeName;
  void PlayGuiSound(const char16_t* /*name*/) override {}
  void ChangeCategoryPause(const char16_t* category, bool up) override {
    if (kv::kvString(category) != u"effects") return;
    held += up ? 1 : -1;
    lowest = std::min(lowest, held);
  }
  int held = 0;
  int lowest = 0;
};

TEST_F(LoadingScreenTest, TheEffectsArePausedUnderTheScreenAndHeardAgainOnceTheBattleClosesIt) {
  auto* sound = static_cast<CountingPauses*>(kv::SubsystemRegistry::RegisterSubsystem(new CountingPauses()));
  Status(u"Start: op");
  Frames(2);
  EXPECT_EQ(sound->held, 1) << "the battle's sounds wait under the screen";
  Status(u"Start: again");
  Frames(2);
  EXPECT_EQ(sound->held, 1) << "one pause however often the screen is shown";
  // The battle starts with no screen beneath the loading screen (a start from the console): the
  // screen fades out by itself.
  Status(u"Close:");
  Frame();
  EXPECT_EQ(sound->held, 1) << "still shown while it fades out";
  for (int frame = 0; frame < 10 && screen->HasFlag(kv::XWin::kVisible); ++frame) {
    // Drawn as a frame would: the fader's frame count, then the window's effect at the clock.
    if (UIFader* fader = UIFader::GetRunning()) fader->onDraw();
    services.now += 0.1f;
    uint32_t colour = 0xFFFFFFFFu;
    if (kv::kvEffect* effect = screen->GetEffect()) effect->Apply(colour);
    Frame();
  }
  ASSERT_FALSE(screen->HasFlag(kv::XWin::kVisible)) << "the battle is not covered";
  Frame();
  EXPECT_EQ(sound->held, 0) << "the battle is not left silent";
  EXPECT_EQ(sound->lowest, 0);
  Frames(3);
  EXPECT_EQ(sound->held, 0) << "released once";

  // A screen destroyed while it holds the pause gives it back.
  Status(u"Start: op");
  Frames(2);
  ASSERT_EQ(sound->held, 1);
  screen->Destroy();
  EXPECT_EQ(sound->held, 0);
}

// A screen destroyed while a thread waits on its events lets the thread go.
TEST_F(LoadingScreenTest, DestroyedWhileHoldingEventsItSetsThem) {
  platform::EventHandle ready = platform::CreateNamedEvent(u"Local\\Ready");
  platform::EventHandle key = platform::CreateNamedEvent(u"Local\\Key");
  UIOperationStatus::SetPlayerCanAnswer(true);
  Status(u"ReadyEvent: Local\\Ready");
  Status(u"PromptEvent: Local\\Key");
  Status(u"Prompt:");
  Frames(3);
  ASSERT_TRUE(screen->HoldsReadyEvent());
  ASSERT_TRUE(screen->HoldsPromptEvent());
  std::thread waiter([&] { key->Wait(); });
  screen->Destroy();
  waiter.join();
  EXPECT_TRUE(ready->IsSet());
  EXPECT_EQ(UIOperationStatus::Get(), nullptr);
  Status(u"Start: op");  // nobody to take it
}

}  // namespace
