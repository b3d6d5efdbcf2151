// The main window's screen switching: the pending requests, the history, blocking and no-history
// screens, closing a screen, the screen's music; the interface scale of the back buffer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/Hooks/GuiSoundPlayer.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIFader.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

using Lines = std::vector<std::string>;

// Checks that show and back requests are queued by ScheduleShow and ScheduleBack and take effect
// when a later Frame() runs, so the tests look at the pending count, the current screen and the
// history between frames. Screens come from the fixture's Screen(), and the events they handle are
// noted in the shared log, which a test clears before the part it wants to compare. ShowInTurn
// builds a history: after A, B and C the current screen is C and the history holds A and B.
class AppMainSwitching : public test::MainWindowFixture {
 protected:
  // Each screen shown in turn, a frame each.
  void ShowInTurn(std::initializer_list<test::NotingScreen*> screens) {
    for (test::NotingScreen* screen : screens) {
      // The test at the fade below shows what false does for a close; with true the switch is
      // finished after one frame.
      main->ScheduleShow(screen, true);
      Frame();
    }
  }
};

TEST_F(AppMainSwitching, AScheduledScreenBecomesCurrentAtTheNextFrameAndTheCurrentOneIsNotQueuedAgain) {
  test::NotingScreen* a = Screen(u"A");
  main->ScheduleShow(a, true);
  EXPECT_FALSE(a->HasFlag(kv::XWin::kVisible)) << "hidden while pending";
  EXPECT_EQ(main->GetCurrentScreen(), nullptr);
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), a);
  EXPECT_TRUE(a->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(main->GetChildren().back(), a);

  // A request for the screen already current must leave no trace. Had it been queued, A would have
  // been hidden while pending, and showing it again could have put A in its own history.
  main->ScheduleShow(a, true);
  EXPECT_EQ(main->GetPendingCount(), 0u);
  EXPECT_TRUE(a->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(main->GetHistoryCount(), 0u);
}

TEST_F(AppMainSwitching, AScreenThatClosesItselfBringsBackTheLastOneOfTheHistoryWithAnUpdateFirst) {
  test::NotingScreen* a = Screen(u"A");
  test::NotingScreen* b = Screen(u"B");
  test::NotingScreen* c = Screen(u"C");
  ShowInTurn({a, b, c});
  ASSERT_EQ(main->GetCurrentScreen(), c);
  // Two entries for three screens: nothing was current when A was shown, so A pushed nothing; B
  // pushed A and C pushed B.
  ASSERT_EQ(main->GetHistoryCount(), 2u);
  EXPECT_FALSE(a->HasFlag(kv::XWin::kVisible));
  EXPECT_FALSE(b->HasFlag(kv::XWin::kVisible));

  log.clear();
  // The event is only queued here and is handled by C during the next frame, which is why the
  // return to B takes two frames.
  c->QueueEvent(UICommon::kEventClose, 0);
  Frame();  // C closes itself while its frame runs
  Frame();  // the main window finds no current screen and goes back
  EXPECT_EQ(main->GetCurrentScreen(), b);
  EXPECT_TRUE(b->HasFlag(kv::XWin::kVisible));
  // The update was queued before B was activated, and B handled it in its first frame back.
  EXPECT_EQ(log, (Lines{"C.close 0", "B.update 0"}));
}

TEST_F(AppMainSwitching, AScreenGoneFromTheHistoryIsSkippedAndTheOneBelowTriedAFrameLater) {
  test::NotingScreen* a = Screen(u"A");
  test::NotingScreen* b = Screen(u"B");
  test::NotingScreen* c = Screen(u"C");
  ShowInTurn({a, b, c});
  // The history still has entries for A and B after the windows are gone. The first frame uses up
  // the entry of B and finds no window, so the count drops from 2 to 1; the second frame reaches
  // A.
  b->Destroy();
  c->Destroy();
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), nullptr) << "B is gone: nothing this frame, A not tried yet";
  EXPECT_EQ(main->GetHistoryCount(), 1u);
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), a);
}

TEST_F(AppMainSwitching, BackClosesTheCurrentScreenOnlyAndReturnsToThePreviousOne) {
  test::NotingScreen* a = Screen(u"A");
  test::NotingScreen* b = Screen(u"B");
  ShowInTurn({a, b});

  // A is in the history but not current. Neither this request nor the null one may close B or use
  // up the history entry, hence the unchanged count of 1 below.
  main->ScheduleBack(a, true);  // not the current screen: dropped
  main->ScheduleBack(nullptr, true);
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), b);
  EXPECT_EQ(main->GetPendingCount(), 0u);
  EXPECT_EQ(main->GetHistoryCount(), 1u);

  // Going back takes A out of the history as it becomes current, and B is not pushed in exchange,
  // so the count ends at 0.
  main->ScheduleBack(b, true);
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), a);
  EXPECT_FALSE(b->HasFlag(kv::XWin::kVisible)) << "hidden, not destroyed";
  EXPECT_TRUE(Alive(b->GetId()));
  EXPECT_EQ(main->GetHistoryCount(), 0u);
}

// The battle's root asks to show while the loading screen still blocks the switching; the loading
// screen then closes: the root shows, not the screen below the loading screen.
TEST_F(AppMainSwitching, AScreenAskedForBehindABlockingScreenShowsWhenThatScreenCloses) {
  test::NotingScreen* menu = Screen(u"Menu");
  test::NotingScreen* loading = Screen(u"Loading");
  test::NotingScreen* battle = Screen(u"Battle");
  ShowInTurn({menu});
  // ModifyFlags sets the bits of its first argument and clears those of its second.
  loading->ModifyFlags(UIAppMain::kNoHistory | UIAppMain::kBlocking, 0);
  main->ScheduleShow(loading, true);
  Frame();
  ASSERT_EQ(main->GetCurrentScreen(), loading);
  main->ScheduleShow(battle, true);
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), loading) << "blocked";
  // The blocking bit has to go before the close, as the battle's request is still waiting behind
  // it. In the next frame that pending request wins over the menu in the history, so the menu's
  // entry is not used up.
  loading->ModifyFlags(0, UIAppMain::kBlocking);
  main->ScheduleBack(loading, true);
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), battle);
  EXPECT_TRUE(battle->HasFlag(kv::XWin::kVisible));
  EXPECT_FALSE(loading->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(main->GetPendingCount(), 0u);
  EXPECT_EQ(main->GetHistoryCount(), 1u) << "the menu below, the loading screen never";
}

TEST_F(AppMainSwitching, AScreenClosedWithNothingToReturnToGoesByItself) {
  // The loading screen of a battle started from the console: no screen below it.
  test::NotingScreen* loading = Screen(u"Loading");
  loading->ModifyFlags(UIAppMain::kNoHistory, 0);
  main->ScheduleShow(loading, true);
  Frame();
  ASSERT_EQ(main->GetCurrentScreen(), loading);
  // The history is empty: nothing was current before the loading screen. The close must still hide
  // it and leave no current screen, instead of waiting for a successor.
  main->ScheduleBack(loading, true);
  Frame();
  EXPECT_FALSE(loading->HasFlag(kv::XWin::kVisible)) << "closed at once, not left drawn";
  EXPECT_TRUE(Alive(loading->GetId())) << "hidden, not destroyed";
  EXPECT_EQ(main->GetCurrentScreen(), nullptr);
  // The loading screen is no longer current, so this request is dropped like one for a screen that
  // was never shown.
  main->ScheduleBack(loading, true);
  Frame();
  EXPECT_EQ(main->GetPendingCount(), 0u) << "a second close is dropped";

  // Shown again, then closed through a fade: hidden once the fade-out has run.
  main->ScheduleShow(loading, true);
  Frame();
  ASSERT_EQ(main->GetCurrentScreen(), loading);
  // With false the close goes through a fade, so the screen is still visible after the first
  // frame.
  main->ScheduleBack(loading, false);
  Frame();
  EXPECT_TRUE(loading->HasFlag(kv::XWin::kVisible)) << "fading out";
  // Frame() alone does not draw, so the loop does the drawing steps the fade depends on. The limit
  // of six passes, 0.6 s on the clock, makes a fade that never ends fail the check below instead
  // of hanging the test.
  for (int frame = 0; frame < 6 && loading->HasFlag(kv::XWin::kVisible); ++frame) {
    // Drawn as a frame would: the fader's frame count, then the window's effect at the clock.
    if (UIFader* fader = UIFader::GetRunning()) fader->onDraw();
    services.now += 0.1f;
    // A scratch colour: the effect is applied for its progress, and the resulting colour is not
    // looked at.
    uint32_t colour = 0xFFFFFFFFu;
    if (kv::kvEffect* effect = loading->GetEffect()) effect->Apply(colour);
    Frame();
  }
  EXPECT_FALSE(loading->HasFlag(kv::XWin::kVisible));
}

TEST_F(AppMainSwitching, ABlockingScreenHoldsLaterRequestsUntilItClearsItsBit) {
  test::NotingScreen* a = Screen(u"A");
  test::NotingScreen* loading = Screen(u"Loading");
  test::NotingScreen* b = Screen(u"B");
  main->ScheduleShow(a, true);
  Frame();
  loading->ModifyFlags(UIAppMain::kBlocking, 0);
  main->ScheduleShow(loading, true);
  // Both requests are queued before a frame runs. The loading screen is taken from the queue and
  // becomes current, which stops the queue with B still in it: one pending.
  main->ScheduleShow(b, true);
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), loading) << "the queue stops behind a blocking screen";
  EXPECT_EQ(main->GetPendingCount(), 1u);
  // Time alone must not release the queue; B moves up only after the bit is cleared.
  for (int frame = 0; frame < 3; ++frame) Frame();
  EXPECT_EQ(main->GetCurrentScreen(), loading);
  loading->ModifyFlags(0, UIAppMain::kBlocking);
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), b);
}

TEST_F(AppMainSwitching, ANoHistoryScreenIsNeverReturnedTo) {
  test::NotingScreen* a = Screen(u"A");
  test::NotingScreen* movie = Screen(u"Movie");
  test::NotingScreen* b = Screen(u"B");
  movie->ModifyFlags(UIAppMain::kNoHistory, 0);
  ShowInTurn({a, movie, b});
  // The movie pushed A when it was shown, but was not pushed itself when B replaced it. The
  // history is therefore A alone, and going back from B passes over the movie.
  EXPECT_EQ(main->GetHistoryCount(), 1u);
  main->ScheduleBack(b, true);
  Frame();
  EXPECT_EQ(main->GetCurrentScreen(), a);
}

TEST_F(AppMainSwitching, AWindowThatIsNoScreenOfTheMainWindowIsRefused) {
  test::NotingScreen* a = Screen(u"A");
  // A child of screen A, not of the main window, which is what makes it unfit to be switched to.
  auto* nested = new test::NotingScreen(a, u"Nested", &log);
  // Has to exist before the request, so that the error line is caught.
  test::LogCapture capture;
  main->ScheduleShow(nested, true);
  EXPECT_EQ(main->GetPendingCount(), 0u);
  EXPECT_EQ(capture.Lines(), std::vector<std::u16string>{
                                 u"ERROR: UIAppMain::ScheduleShow: window 'Nested' is not a screen of the main window"});
}

TEST_F(AppMainSwitching, AnEventTwoFadesTheScreenOutAndDestroysIt) {
  test::NotingScreen* a = Screen(u"A");
  // Kept because the pointer must not be used once the screen is destroyed; Alive() then asks by
  // id.
  const int32_t id = a->GetId();
  // Both events are queued before the frame. The second one is still handled after the first has
  // started the fade, which shows that a fading screen goes on receiving events.
  a->QueueEvent(UICommon::kEventFadeOutAndClose, 0);
  a->QueueEvent(UICommon::kEventUpdateContent, 0);
  Frame();
  EXPECT_TRUE(Alive(id)) << "fading out";
  EXPECT_EQ(log, Lines{"A.update 0"}) << "the screen lives on while it fades";
  main->FadeBetween(nullptr, nullptr, 0);  // ends the fade at once
  EXPECT_FALSE(Alive(id));
}

// The sound system's music switch as the main window reaches it, noting the names it is given.
class NotingMusic : public kv::SubsystemImpl<NotingMusic>, public app::GuiSoundPlayer {
 public:
  // Uses the type name of the interface, so that the main window, which knows GuiSoundPlayer,
  // reaches this object in the registry.
  static constexpr const char* kTypeName = app::GuiSoundPlayer::kTypeName;
  void PlayGuiSound(const char16_t* /*name*/) override {}
  bool PlayMusic(const kv::kvString& name) override {
    // Stored as UTF-8 to compare with plain string literals. Empty names are noted too, since the
    // test has to see that a screen without music still makes its request.
    names.push_back(name.ToUtf8());
    return true;
  }
  std::vector<std::string> names;
};

TEST_F(AppMainSwitching, AScreenThatBecomesCurrentAsksForItsMusicAndOneWithoutKeepsTheMusicOn) {
  // Registered before the first screen is shown; otherwise the menu's first request would not be
  // noted.
  auto* music = static_cast<NotingMusic*>(kv::SubsystemRegistry::RegisterSubsystem(new NotingMusic()));
  test::NotingScreen* menu = Screen(u"Menu");
  test::NotingScreen* options = Screen(u"Options");
  menu->music = u"menu_theme";
  ShowInTurn({menu, options});
  main->ScheduleBack(options, true);
  Frame();
  EXPECT_EQ(music->names, (Lines{"menu_theme", "", "menu_theme"})) << "an empty name lets the music go on";
  // The value returned is not the cursor just set: -1 comes back, while GetLastCursor() gives 3
  // afterwards.
  EXPECT_EQ(main->SetCursor(3), -1);
  EXPECT_EQ(main->GetLastCursor(), 3);
}

// A back buffer size in pixels and the interface scale expected for it.
struct ScaleCase {
  int32_t width;
  int32_t height;
  float scale;
};

TEST_F(AppMainSwitching, TheInterfaceScaleFollowsTheBackBuffer) {
  // The cases fit the smaller of width / 1280 and height / 800. 640 x 480 gives 0.5 and 0.6, so
  // 0.5; 3840 x 2160 gives 3.0 and 2.7, so 2.7. Near the base size the scale stays 1.0, as for
  // 0.96 at 1366 x 768 and 1.125 at 1440 x 900. The ends are limited: 0.05 is raised to 0.1 and
  // 78.125 is lowered to 10.
  for (const ScaleCase& c : {ScaleCase{1280, 800, 1.0f}, ScaleCase{1366, 768, 1.0f}, ScaleCase{640, 480, 0.5f},
                             ScaleCase{3840, 2160, 2.7f}, ScaleCase{1440, 900, 1.0f}, ScaleCase{64, 48, 0.1f},
                             ScaleCase{100000, 100000, 10.0f}}) {
    EXPECT_FLOAT_EQ(UIAppMain::InterfaceScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
  }
  services.screen = kv::kvGUIRect{0, 0, 640, 480};
  // Refresh() reads the screen rectangle again and sets the scale from it, so the rectangle has to
  // change first.
  main->Refresh();
  EXPECT_FLOAT_EQ(kv::kvGUIRenderer::GetScale(), 0.5f);
  services.screen = kv::kvGUIRect{0, 0, 3840, 2160};
  main->Refresh();
  EXPECT_FLOAT_EQ(kv::kvGUIRenderer::GetScale(), 2.7f) << "the previous scale is replaced, not stacked on";
  // Popping empties the renderer's scale stack to count its entries: the first pop returns the 2.7
  // of the second Refresh(), the next one -1.0 because nothing is left.
  EXPECT_FLOAT_EQ(kv::kvGUIRenderer::PopScale(), 2.7f);
  EXPECT_FLOAT_EQ(kv::kvGUIRenderer::PopScale(), -1.0f) << "only one entry of the main window's";
}

}  // namespace
