// The pause overlay's requests and counters, the main window's cross-fades and the screen hider,
// on the test fixture's clock (the toolkit's) and the engine timer stepped in fixed frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Hooks/GuiSoundPlayer.h"
#include "app/Hooks/PauseRequests.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Screens/UIFader.h"
#include "ui/Screens/UIGamePauser.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using test::MainWindowFixture;
constexpr uint32_t L = app::PauseRequests::kLabelBit;

// The sound system as the overlay reaches it: the holds on each category and the group's state.
class HoldingSound : public kv::SubsystemImpl<HoldingSound>, public app::GuiSoundPlayer {
 public:
  static constexpr const char* kTypeName = app::GuiSoundPlayer::kTypeName;
  void PlayGuiSound(const char16_t* /*name*/) override {}
  void ChangeCategoryPause(const char16_t* category, bool up) override {
    int& count = holds[kv::kvString(category).ToUtf8()];
    count = up ? count + 1 : (count > 0 ? count - 1 : 0);
  }
  void SetPauseGroupPaused(bool paused) override { groupPaused = paused; }
  std::map<std::string, int> holds;
  bool groupPaused = false;
};

class PauseOverlayTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    sound = static_cast<HoldingSound*>(kv::SubsystemRegistry::RegisterSubsystem(new HoldingSound()));
    corvidEngSetTimerPaused(false);
    pauser = new UIGamePauser(main);
  }
  void TearDown() override {
    corvidEngSetTimerPaused(false);
    MainWindowFixture::TearDown();
  }
  int32_t state_mode() const { return pauser->GetState().mode; }
  bool LabelShown() const { return pauser->GetLabel() != nullptr && pauser->GetLabel()->HasFlag(kv::XWin::kVisible); }

  UIGamePauser* pauser = nullptr;
  HoldingSound* sound = nullptr;
};

struct PauseStep {
  std::vector<uint32_t> requests;  // queued before the frame
  bool paused;                     // after the frame: overlay shown and engine timer stopped
  int32_t active;
  bool label;
  size_t entries;
};
struct PauseCase {
  const char* name;
  std::vector<PauseStep> steps;
};

TEST_F(PauseOverlayTest, RequestTable) {
  const std::vector<PauseCase> cases = {
      {"labelled push, push, pop shows the label", {{{1 | L, 1, 2}, true, 1, true, 1}}},
      {"more pops than pushes end at zero and run", {{{1, 1, 2, 2, 2}, false, 0, false, 0}}},
      {"a forced pause ignores pops until it ends",
       {{{6}, true, 0, false, 0}, {{2}, true, 0, false, 0}, {{8}, false, 0, false, 0}}},
      {"a forced run over three pauses keeps the count",
       {{{1, 1, 1}, true, 3, false, 3}, {{7}, false, 3, false, 0}, {{8}, true, 3, false, 0}}},
      {"pause once only when nothing is active", {{{5 | L, 5}, true, 1, true, 1}, {{4}, false, 0, false, 0}}},
      {"toggle pushes, then pops", {{{3 | L}, true, 1, true, 1}, {{3 | L}, false, 0, false, 0}}},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    app::PauseRequests::ClearRequests();
    app::PauseRequests::RequestPause(8, false);
    Frame();
    int step = 0;
    for (const PauseStep& s : c.steps) {
      SCOPED_TRACE(step++);
      for (uint32_t request : s.requests) app::PauseRequests::RequestPause(request & 0xFFFF, (request & L) != 0);
      Frame();
      EXPECT_EQ(pauser->HasFlag(kv::XWin::kVisible), s.paused);
      EXPECT_EQ(corvidEngIsTimerPaused(), s.paused);
      EXPECT_EQ(sound->holds["effects"], s.paused ? 1 : 0) << "one hold of the overlay's";
      EXPECT_EQ(sound->groupPaused, s.paused && state_mode() != 1) << "a forced pause keeps the events";
      EXPECT_EQ(app::PauseRequests::IsPaused(), s.active > 0);
      const UIGamePauser::State state = pauser->GetState();
      EXPECT_EQ(state.active, s.active);
      EXPECT_GE(state.labelled, 0);
      EXPECT_EQ(state.entries.size(), s.entries);
      if (s.paused) {
        EXPECT_EQ(LabelShown(), s.label);
      }
    }
  }
}

TEST_F(PauseOverlayTest, IsPausedAppliesPendingRequestsToCopies) {
  std::thread other([] { app::PauseRequests::RequestPause(1, false); });
  other.join();
  EXPECT_TRUE(app::PauseRequests::IsPaused()) << "before the next frame";
  EXPECT_EQ(pauser->GetState().active, 0) << "nothing of the overlay changed";
  Frame();
  EXPECT_TRUE(corvidEngIsTimerPaused());

  // One active request; 2 and 6 pending: false, and still nothing applied.
  app::PauseRequests::RequestPause(2, false);
  app::PauseRequests::RequestPause(6, false);
  EXPECT_FALSE(app::PauseRequests::IsPaused());
  EXPECT_EQ(pauser->GetState().active, 1);
  EXPECT_EQ(pauser->GetState().mode, 0);
  Frame();
  EXPECT_EQ(pauser->GetState().active, 0);
  EXPECT_EQ(pauser->GetState().mode, 1);
  EXPECT_TRUE(corvidEngIsTimerPaused()) << "paused by the forced mode alone";
  EXPECT_FALSE(LabelShown());
  app::PauseRequests::RequestPause(8, false);
  Frame();
  EXPECT_FALSE(corvidEngIsTimerPaused());
  EXPECT_FALSE(pauser->HasFlag(kv::XWin::kVisible));
}

TEST_F(PauseOverlayTest, WithoutOverlayRequestsAreLost) {
  pauser->Destroy();
  app::PauseRequests::RequestPause(1, true);
  EXPECT_FALSE(app::PauseRequests::IsPaused());
  EXPECT_EQ(UIGamePauser::Get(), nullptr);
  pauser = new UIGamePauser(main);
  EXPECT_FALSE(app::PauseRequests::IsPaused()) << "the earlier request is gone";
  EXPECT_NE(pauser->GetLabel(), nullptr);
  EXPECT_FALSE(pauser->HasFlag(kv::XWin::kVisible));
}

class FadeTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    AppUseEngineTimer(true);
    corvidEngResetTimer();
    corvidEngSetTimeMode(4, 1.0f);  // quarter-second frames
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    AppUseEngineTimer(false);
  }
  void Step() {
    crv::getEngineTimer()->update();
    Frame();
  }
  // Steps frames until the running fade ends (at most 40), the one scheduled screen held back
  // meanwhile; the frames stepped.
  int FramesUntilTheFadeEnds() {
    int frames = 0;
    while (UIFader::GetRunning() != nullptr && frames < 40) {
      EXPECT_EQ(main->GetPendingCount(), 1u) << "no switching while the fade runs";
      Step();
      ++frames;
    }
    return frames;
  }
  void DrawFader(int times) {
    for (int i = 0; i < times; ++i) UIFader::GetRunning()->onDraw();
  }
  static bool Shown(kv::XWin* w) { return w->HasFlag(kv::XWin::kVisible); }
  // Draws the window's effect as a frame would, at the fixture's clock.
  static void Apply(kv::XWin* w) {
    uint32_t colour = 0xFFFFFFFFu;
    w->GetEffect()->Apply(colour);
  }
  // Outlives the main window, which the fixture's end destroys.
  test::RecordingRenderer recorder;
};

TEST_F(FadeTest, ASecondFadeInTheSameFrameEndsTheFirst) {
  auto* w1 = Screen(u"W1");
  auto* w2 = Screen(u"W2");
  auto* w3 = Screen(u"W3");
  main->FadeBetween(w1, w2, 1);
  ASSERT_NE(UIFader::GetRunning(), nullptr);
  EXPECT_EQ(main->GetChildren().front(), UIFader::GetRunning()) << "drawn first";
  EXPECT_NE(w2->GetEffect(), nullptr) << "held transparent";
  main->FadeBetween(w2, w3, 1);
  EXPECT_FALSE(Shown(w1));
  EXPECT_EQ(w1->GetEffect(), nullptr);
  EXPECT_TRUE(Shown(w2));
  EXPECT_TRUE(Shown(w3));
  DrawFader(3);
  EXPECT_EQ(w2->GetEffect(), nullptr) << "fully visible until the fourth frame";
  DrawFader(1);
  ASSERT_NE(w2->GetEffect(), nullptr);
  EXPECT_FLOAT_EQ(w2->GetEffect()->GetDuration(), 0.3f);
  ASSERT_NE(w3->GetEffect(), nullptr);
  EXPECT_FLOAT_EQ(w3->GetEffect()->GetDuration(), 0.25f);
  services.now += 0.31f;
  Apply(w2);
  Step();
  EXPECT_EQ(UIFader::GetRunning(), nullptr) << "the outgoing fade has finished";
  EXPECT_FALSE(Shown(w2));
  EXPECT_TRUE(Alive(w2->GetId())) << "flag 1 hides";
  EXPECT_EQ(w3->GetEffect(), nullptr);
  EXPECT_TRUE(Shown(w3));
}

// The outgoing window takes no mouse while it fades out: a click goes to the screen coming in
// under it (a loading screen on top once took the menu's first clicks after a failed load). The
// end gives the flag back, and a window disabled before stays disabled.
TEST_F(FadeTest, TheOutgoingWindowLetsTheMouseThroughUntilTheFadeEnds) {
  auto* w1 = Screen(u"W1");
  auto* w2 = Screen(u"W2");
  w1->SetSize(100, 100);
  const kv::XPoint inside{w1->GetRect().left + 1, w1->GetRect().top + 1};
  ASSERT_EQ(w1->HitTest(inside), w1);
  main->FadeBetween(w1, w2, 1);
  EXPECT_EQ(w1->HitTest(inside), nullptr) << "the leaving window is passed through";
  EXPECT_TRUE(Shown(w1)) << "and still drawn";
  main->FadeBetween(w1, nullptr, 1);  // the first fade ends at once
  EXPECT_EQ(w1->HitTest(inside), nullptr) << "leaving again";
  w2->ModifyFlags(kv::XWin::kDisabled, 0);
  main->FadeBetween(w2, nullptr, 1);
  UIFader::GetRunning()->Destroy();
  EXPECT_FALSE(w1->HasFlag(kv::XWin::kDisabled)) << "the end gives the flag back";
  EXPECT_TRUE(w2->HasFlag(kv::XWin::kDisabled)) << "disabled before, disabled after";
  w2->ModifyFlags(0, kv::XWin::kDisabled);
}

TEST_F(FadeTest, AnUnfinishedFadeEndsAfterFourSecondsAndFreezesSwitching) {
  auto* w1 = Screen(u"W1");
  auto* w2 = Screen(u"W2");
  const int32_t w1Id = w1->GetId();
  main->FadeBetween(w1, w2, 0x101);
  main->ScheduleShow(w1, true);
  const int frames = FramesUntilTheFadeEnds();
  EXPECT_EQ(frames, 17) << "4 s of quarter-second frames, then the next";
  EXPECT_FALSE(Alive(w1Id)) << "flag 0x100 destroys the outgoing window";
  EXPECT_EQ(w2->GetEffect(), nullptr);
}

// The battle paused (the in-game menu open) stops the engine's game clock, not the wall clock the
// limit counts: a fade whose windows no longer draw (the menu's pages, gone with the menu after a
// save) still ends after 4 s and lets the switching show the screen held back behind it (the
// saving screen, whose ready event the logic waits for: it waited for ever). Nothing here draws,
// so no effect ever finishes; the outgoing window went, the incoming one is hidden under its parent.
TEST_F(FadeTest, AFadeEndsOnTheWallClockWhileTheBattleIsPaused) {
  auto* pages = Screen(u"Pages");
  auto* statistics = new kv::XWin(pages, kv::kvString(u"Statistics"));
  auto* save = new kv::XWin(pages, kv::kvString(u"Save"));
  auto* saving = Screen(u"Saving");
  corvidEngSetTimerPaused(true);
  main->FadeBetween(statistics, save, 1);
  DrawFader(4);
  statistics->Destroy();
  pages->ModifyFlags(0, kv::XWin::kVisible);
  main->ScheduleShow(saving, true);
  const int frames = FramesUntilTheFadeEnds();
  corvidEngSetTimerPaused(false);
  EXPECT_EQ(frames, 17) << "4 s of quarter-second frames, then the next";
  Step();
  EXPECT_EQ(main->GetCurrentScreen(), saving) << "the screen held back shows";
  EXPECT_TRUE(Shown(saving));
}

// A page that draws one text.
struct Page : kv::XWin {
  Page(kv::XWin* parent, bool shown) : kv::XWin(parent, kv::kvString(u"Page")) {
    if (!shown) ModifyFlags(0, kVisible);
  }
  void onDraw() override {
    GetRenderer()->DrawTextAt(0, u"page", 4, 4, 0xFFFFFFFFu);
    kv::XWin::onDraw();
  }
};

// Frames drawn in full, each a quarter second on both clocks: the fade-out starts on the fourth
// and has run its 0.3 s at the sixth's draw, so the seventh's frame work ends the fade. A screen
// drawn with nothing of its own to draw ends there too (the main menu once its page and background
// slid away for a battle started from a front page: its fade to the loading screen held the
// switching for the 4 s limit), as does one whose only page is hidden under it.
TEST_F(FadeTest, AnOutgoingScreenEndsWithItsFadeOutWhateverItDraws) {
  services.renderer = &recorder;
  ASSERT_TRUE(main->CreateRenderers());
  struct Case {
    const char* name;
    bool page;
    bool pageShown;
    size_t draws;  // of the outgoing screen while it fades
  };
  const Case cases[] = {
      {"its page shown", true, true, 6},
      {"its page hidden", true, false, 0},
      {"nothing under it", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* from = Screen(u"From");
    if (c.page) new Page(from, c.pageShown);
    auto* to = Screen(u"To");
    main->FadeBetween(from, to, 1);
    recorder.draws.clear();
    int frames = 0;
    while (UIFader::GetRunning() != nullptr && frames < 40) {
      services.now += 0.25f;
      Step();
      main->onDraw();
      ++frames;
    }
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(recorder.draws.size(), c.draws);
    if (!recorder.draws.empty()) {
      EXPECT_EQ(recorder.draws.front().colour >> 24, 255u) << "before the fade-out";
      EXPECT_EQ(recorder.draws.back().colour >> 24, 0u) << "its last frame at the fade-out's end, not back in full";
    }
    EXPECT_FALSE(Shown(from)) << "hidden at the end";
    EXPECT_EQ(to->GetEffect(), nullptr);
    from->Destroy();
    to->Destroy();
  }
  services.renderer = nullptr;
}

// A window under a hidden parent never draws, so a fade of it could only end at the 4 s limit,
// holding back the screens scheduled meanwhile. The main menu fading out to the loading screen of
// a loaded game is the parent: the loaded campaign fades its page frame in, which ends the menu's
// fade and hides the menu. That window takes its end state at once and the switching goes on.
TEST_F(FadeTest, AWindowUnderAHiddenParentTakesItsEndStateAtOnce) {
  struct Case {
    const char* name;
    bool incoming;  // the window under the menu comes in, else it goes out
    int32_t flags;
  };
  const Case cases[] = {
      {"coming in", true, 1},
      {"going out", false, 1},
      {"going out to be destroyed", false, 1 | UIFader::kDestroyFrom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* menu = Screen(u"Menu");
    auto* frame = new kv::XWin(menu, kv::kvString(u"Frame"));
    if (c.incoming) frame->ModifyFlags(0, kv::XWin::kVisible);
    const int32_t frameId = frame->GetId();
    auto* loading = Screen(u"Loading");
    auto* battle = Screen(u"Battle");
    main->FadeBetween(menu, loading, 1);
    main->ScheduleShow(battle, true);
    if (c.incoming) {
      main->FadeBetween(nullptr, frame, c.flags);
    } else {
      main->FadeBetween(frame, nullptr, c.flags);
    }
    EXPECT_FALSE(Shown(menu)) << "the menu's own fade ended";
    EXPECT_EQ(UIFader::GetRunning(), nullptr) << "no fade of a window nobody sees";
    if ((c.flags & UIFader::kDestroyFrom) != 0) {
      EXPECT_FALSE(Alive(frameId));
    } else {
      EXPECT_EQ(Shown(frame), c.incoming);
      EXPECT_EQ(frame->GetEffect(), nullptr);
    }
    Step();
    EXPECT_EQ(main->GetCurrentScreen(), battle) << "the screen scheduled meanwhile shows at the next frame";
    EXPECT_TRUE(Shown(battle));
    for (kv::XWin* w : {menu, loading, battle}) w->Destroy();
    Step();
  }
}

TEST_F(FadeTest, AFadeWhoseWindowsAreGoneEndsAtTheNextFrame) {
  auto* w1 = Screen(u"W1");
  main->FadeBetween(w1, nullptr, 1);
  EXPECT_EQ(UIFader::GetRunning()->GetFrames(), 3) << "no incoming window";
  DrawFader(1);
  EXPECT_NE(w1->GetEffect(), nullptr) << "the first frame starts the fade-out";
  w1->Destroy();
  Step();
  EXPECT_EQ(UIFader::GetRunning(), nullptr);
  main->FadeBetween(nullptr, nullptr, 1);
  EXPECT_EQ(UIFader::GetRunning(), nullptr) << "nothing to fade starts nothing";
}

TEST_F(FadeTest, ScreenHiderCoversBlocksAndGoes) {
  // Hold 0, fade 0.3, on quarter-second frames of the engine's real time.
  auto* hider = new UIScreenHider(main, 0.0f, 0.3f, false, false);
  const int32_t id = hider->GetId();
  EXPECT_TRUE(hider->HasFlag(UIAppMain::kBlocking));
  EXPECT_TRUE(hider->HasFlag(kv::XWin::kVisible)) << "shown at once";
  EXPECT_FALSE(hider->HasFlag(kv::XWin::kTransparent)) << "it takes the mouse";
  EXPECT_EQ(hider->GetCursorId(), 1);
  ASSERT_EQ(hider->GetChildren().size(), 1u) << "the black cover";
  EXPECT_EQ(hider->GetChildren().front()->GetCursorId(), 1);
  Step();
  EXPECT_TRUE(hider->HasFlag(UIAppMain::kBlocking)) << "still fading in";
  services.now += 0.31f;
  Apply(hider);
  Step();
  ASSERT_TRUE(Alive(id));
  EXPECT_FALSE(hider->HasFlag(UIAppMain::kBlocking)) << "faded in: switching may go on";
  EXPECT_TRUE(hider->IsFadingOut());
  EXPECT_FLOAT_EQ(hider->GetEffect()->GetBegin(), 1.0f);
  Step();
  EXPECT_FALSE(Alive(id)) << "0.6 s in all";

  auto* scheduled = new UIScreenHider(main, 4.0f, 0.3f, true, true);
  EXPECT_TRUE(scheduled->GetChildren().empty()) << "no cover";
  EXPECT_EQ(main->GetPendingCount(), 1u) << "shown through the switching";
}

}  // namespace
