// The movie screen from its test screen (Tests/Data/EndGame) under the game's main window: the
// mode stack and what each mode shows, the end of the game (the surrender boxes, the briefing in
// the screen, "Quit" popping every mode and posting the stop to a fake logic process; no
// statistics: the stop at once), the skip of a scene (one display command for any number of
// Escapes), the fancy camera's keys, its console lines and its idle cursor, the cursor shown while
// another window is active, and the camera lock and cursor count balanced when the screen goes.
// Cursor calls are recorded; the clocks and frames are the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/FancyBuzzing.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "platform/System/MessageBox.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/FrontEnd/EndGameFixture.h"
#include "tests/ui/MovieScreen/MovieScreenFakes.h"
#include "ui/MovieScreen/UIEndGameBriefing.h"
#include "ui/MovieScreen/UIPlayMovie.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;
using app::MovieScreen;

// Drives the in-game movie screen through mode pushes and pops and compares what it shows with
// what it has taken: the camera lock and the hidden cursor. SetUp puts a camera handler, a queued
// logic process and a stop-counting game around it, so effects can be read as plain counts. Input
// enters as posted events, the clock moves in Frame and Settle, and display commands pile up until
// QueuedSkips drains them. Work for the logic thread waits for RunLogic. The cursor counters are
// global because the screen calls a plain function with no context, so SetUp zeroes them for each
// test.
struct CursorRecord {
  int hides = 0;
  int shows = 0;
};
CursorRecord g_cursor;

// The conditional yields a reference to one of the two counters, so a single increment serves both
// directions.
void RecordCursor(bool show) { ++(show ? g_cursor.shows : g_cursor.hides); }

class MovieScreenTest : public test::EndGameFixture {
 protected:
  void SetUp() override {
    EndGameFixture::SetUp();
    // The queue is a singleton, so commands left by an earlier test would be counted by
    // QueuedSkips.
    dsp::CmdQueue::getInstance()->Clear();
    g_cursor = {};
    // Installed before a screen exists, so the first hide is already recorded and CursorBalance
    // starts from zero.
    UIPlayMovie::SetCursorCall(&RecordCursor);
    ASSERT_NE(RegisterInGameScreens(), nullptr);
    camera = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(camera);
    // The static_cast does no check at run time: it relies on the registry handing back the very
    // object it was given.
    logic = static_cast<test::QueuedLogicProcess*>(kv::SubsystemRegistry::RegisterSubsystem(new test::QueuedLogicProcess()));
    // Plays the input device. Key and MoveMouse post the event ids registered here together with
    // this eventer's id.
    input.SetName(&input, kvString(u"Input"));
    keyEvent = input.RegisterEvent(kvString(u"OnKeyChange"));
    mouseEvent = input.RegisterEvent(kvString(u"OnMouseMove"));
    // Not handed to anything: constructing it is enough to make it the current game, which the
    // stop posted by the screen then reaches.
    game = new test::CountingStopGame();
  }
  void TearDown() override {
    // Closed before the recorder is removed, so the cursor calls made on closing still land in
    // RecordCursor. This matters when a failed ASSERT leaves a test with its screen open.
    UIPlayMovie::CloseCurrent();
    input.Unregister();
    UIPlayMovie::SetCursorCall(nullptr);
    // The environment is a singleton too, so a command set by one test would otherwise run when a
    // later one enters or leaves the fancy camera.
    kv::kvEnvironmentVariables::getInstance()->Set(u"fancy_post_processing_cmd_begin", u"");
    kv::kvEnvironmentVariables::getInstance()->Set(u"fancy_post_processing_cmd_end", u"");
    dsp::CmdQueue::getInstance()->Clear();
    EndGameFixture::TearDown();
  }

  static UIPlayMovie* Screen() { return UIPlayMovie::GetCurrent(); }
  // Returns whatever screen is current after the push. It is the same object while modes are
  // stacked, but a new one when the previous screen had already popped its last mode.
  UIPlayMovie* Push(int32_t mode, std::unique_ptr<app::GameStatusRecord> record = nullptr) {
    MovieScreen::Push(mode, std::move(record));
    return Screen();
  }
  // One frame at the clock (both clocks): the main window, then the main thread's queue.
  void Frame(float now) {
    // An absolute time, so callers add their step to services.now. The queue is processed after
    // Run, so events posted by the windows during the frame are delivered within it.
    services.now = now;
    main->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // Frames until the screen switching and its fades are over.
  void Settle() {
    // 40 steps of 0.25 s move the clock by 10 s. That is also longer than the 2 s after which the
    // fancy camera hides a still cursor, so tests of that mode move the mouse before they count.
    for (int i = 0; i < 40; ++i) Frame(services.now + 0.25f);
  }
  // One press and one release. The code indexes the 256-entry key state, so it must lie in 0 to
  // 255. Both events are delivered here without a frame, while the local payload is still alive,
  // so a reaction that needs the window to run is seen after the next Frame.
  void Key(int32_t code) {
    for (int down : {1, 0}) {
      keys[code] = down != 0 ? 0x80 : 0;
      const kv::XKeyEvent event{code, down, keys};
      kv::kvEventManager::Instance()->PostEvent(keyEvent, input.GetEventerId(), &event, sizeof event);
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
  }
  // Delivered at once without advancing the clock, so the move happens at the time of the last
  // frame.
  void MoveMouse(int32_t x, int32_t y) {
    kv::XMouseEvent event;
    event.kind = 0;
    event.x = x;
    event.y = y;
    kv::kvEventManager::Instance()->PostEvent(mouseEvent, input.GetEventerId(), &event, sizeof event);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // Counts by emptying: the whole queue is taken and deleted, whatever the commands are. A second
  // call returns 0 unless something was queued in between, so a call also serves as a reset before
  // the next key.
  static uint32_t QueuedSkips() {
    uint32_t count = 0;
    uint32_t skips = 0;
    for (dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count); command != nullptr;) {
      // Read before the delete, since the link lives in the command itself.
      dsp::CmdBase* next = command->m_pNext;
      if (dynamic_cast<dsp::cmd::MOBSkipMovieBegin*>(command) != nullptr) ++skips;
      delete command;
      command = next;
    }
    return skips;
  }
  // Runs what the screen posted to the logic process.
  void RunLogic() { logic->RunPosted(); }
  // An end with statistics, as a base for the tests to change. The mode is left as constructed,
  // which the end-of-game push accepts; the combatant and the deciding side are equal.
  static std::unique_ptr<app::GameStatusRecord> Won() {
    auto record = std::make_unique<app::GameStatusRecord>();
    record->combatantId = 0;
    record->resultSide = 0;
    record->missionRating = 0;
    record->medals.push_back(u"MEDAL_ONE");
    return record;
  }
  // False for no screen, no such child and a hidden child alike, so only a true result also proves
  // that the name exists.
  static bool Shown(const char16_t* name) {
    kv::XWin* window = Screen() != nullptr ? Screen()->FindChildByName(kvString(name), false) : nullptr;
    return window != nullptr && window->HasFlag(kv::XWin::kVisible);
  }
  // 1 means hidden once, 0 means given back. A doubled hide would read 2 and a surplus show -1, so
  // the exact value is compared rather than its sign.
  int CursorBalance() const { return g_cursor.hides - g_cursor.shows; }
  // Looked up again by id at each call, so a briefing that has gone gives null and not a stale
  // pointer. Null also comes back without a screen.
  UIEndGameBriefing* Briefing() {
    return Screen() != nullptr ? dynamic_cast<UIEndGameBriefing*>(kv::XWin::FindById(Screen()->GetBriefingId()))
                               : nullptr;
  }

  app::CameraHandler* camera = nullptr;
  test::QueuedLogicProcess* logic = nullptr;
  test::CountingStopGame* game = nullptr;
  kv::kvEventer input;
  int32_t keyEvent = -1;
  int32_t mouseEvent = -1;
  // Kept across calls of Key, which leaves the entry it used at 0 again.
  uint8_t keys[256] = {};
};

// Follows one stack from the first push to empty and then to a reopened screen. Modes are expected
// to share one window until the last pop, so the pointer is compared and not just the state.
TEST_F(MovieScreenTest, TheStackEntersLeavesAndRefusesAWrongRecord) {
  UIPlayMovie* screen = Push(MovieScreen::kModeScene);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(MovieScreen::Current(), screen);
  EXPECT_EQ(camera->GetLockCount(), 1);
  EXPECT_TRUE(Shown(u"lbText"));
  EXPECT_TRUE(Shown(u"headSprite"));
  EXPECT_FALSE(Shown(u"btFancy"));
  // The screen's own count beside the recorded calls: both at 1 shows that the hide it remembers
  // really went out.
  EXPECT_EQ(screen->GetCursorHideCount(), 1);
  EXPECT_EQ(CursorBalance(), 1) << "a scene hides the cursor";

  EXPECT_EQ(Push(MovieScreen::kModeScene), screen);
  EXPECT_EQ(screen->GetModeStack().size(), 1u) << "the current mode again changes nothing";

  {
    test::LogCapture log;
    auto wrong = Won();
    // The record names another mode than the one pushed. The refusal must come before anything is
    // changed, so the stack and the state are checked along with the message.
    wrong->mode = MovieScreen::kModeScene;
    Push(MovieScreen::kModeEndOfGame, std::move(wrong));
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"ERROR: UIPlayMovie::PushUI: Invalid parameter."), lines.end());
    EXPECT_EQ(screen->GetModeStack().size(), 1u);
    EXPECT_EQ(screen->GetState(), MovieScreen::kModeScene);
  }

  // The scripted fancy camera over the scene, and back.
  Push(MovieScreen::kModeScriptedFancy);
  EXPECT_EQ(screen->GetState(), MovieScreen::kModeScriptedFancy);
  EXPECT_FALSE(Shown(u"lbText"));
  EXPECT_FALSE(Shown(u"btFancy")) << "the scripted camera has no leave button";
  EXPECT_EQ(CursorBalance(), 0) << "the scene's hide is undone when it is left";
  // Popping enters the mode below afresh: the text returns and the cursor is hidden again, so the
  // balance goes 1, 0, 1 over this push and pop.
  screen->PopUI();
  EXPECT_EQ(screen->GetState(), MovieScreen::kModeScene);
  EXPECT_EQ(screen->GetModeStack(), std::vector<int32_t>({MovieScreen::kModeScene}));
  EXPECT_TRUE(Shown(u"lbText"));
  EXPECT_EQ(CursorBalance(), 1);

  // What the scene commands set.
  screen->ShowHeadText(u"texture: data/Pictures/medal.dds", u"MISSION_VICTOTY_CAPTION");
  auto* text = dynamic_cast<kv::XLabel*>(screen->FindChildByName(kvString(u"lbText"), false));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(Shown(u"headSprite"));
  // The layout holds more than the horizontal alignment, hence the mask. With a head picture the
  // text is left-aligned, without one it is centred.
  EXPECT_EQ(text->GetLayout() & kv::XLabel::kHAlignMask, kv::XLabel::kAlignLeft);
  screen->ShowText(u"MISSION_DEFEAT_CAPTION");
  EXPECT_FALSE(Shown(u"headSprite"));
  EXPECT_EQ(text->GetLayout() & kv::XLabel::kHAlignMask, kv::XLabel::kAlignCenter);
  screen->ShowFadePanel();
  screen->SetFadeColour(0x7F000000u);
  screen->ShowSkipAnimation(true);
  EXPECT_TRUE(screen->IsFadePanelShown());
  EXPECT_EQ(screen->GetFadeColour(), 0x7F000000u);
  EXPECT_TRUE(screen->IsSkipAnimationShown());
  screen->HideFadePanel();
  EXPECT_FALSE(screen->IsFadePanelShown());

  // The last pop closes the screen at its next frame; a scene starting before that opens a new
  // screen in its place.
  screen->PopUI();
  EXPECT_EQ(screen->GetState(), MovieScreen::kModeNone);
  EXPECT_EQ(MovieScreen::Current(), nullptr);
  // From here on the old pointer is not touched, because its window closes within the coming
  // frames.
  UIPlayMovie* again = Push(MovieScreen::kModeScene);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetState(), MovieScreen::kModeScene);
  // 1 and not 2: the first screen has given its lock back although no frame ran between the pop
  // and this push.
  EXPECT_EQ(camera->GetLockCount(), 1);
  EXPECT_EQ(CursorBalance(), 1);
  // The pending close of the old screen falls into these frames and must not take the new screen
  // with it.
  Settle();
  EXPECT_EQ(MovieScreen::Current(), again);
  EXPECT_EQ(again->GetState(), MovieScreen::kModeScene);
  // Everything the screen took is given back when it goes.
  again->PopUI();
  Settle();
  EXPECT_EQ(MovieScreen::Current(), nullptr);
  EXPECT_EQ(camera->GetLockCount(), 0);
  EXPECT_EQ(CursorBalance(), 0);
}

TEST_F(MovieScreenTest, TheEndDuringTheFancyCameraShowsTheBriefingAndQuitStopsTheGame) {
  // The two variables hold console lines run on entering and on leaving the fancy camera. Here
  // they set a third variable, so reading it back shows which line ran last: "begun" after the
  // push, "ended" once the end of the game covers the mode.
  kv::kvEnvironmentVariables::getInstance()->Set(u"fancy_post_processing_cmd_begin", u"set movie_test_state begun");
  kv::kvEnvironmentVariables::getInstance()->Set(u"fancy_post_processing_cmd_end", u"set movie_test_state ended");
  UIPlayMovie* screen = Push(MovieScreen::kModeFancy);
  ASSERT_NE(screen, nullptr);
  Settle();
  EXPECT_TRUE(Shown(u"btFancy"));
  EXPECT_EQ(kv::kvEnvironmentVariables::getInstance()->Get(u"movie_test_state", u""), u"begun");

  Push(MovieScreen::kModeEndOfGame, Won());
  EXPECT_EQ(screen->GetState(), MovieScreen::kModeEndOfGame);
  EXPECT_EQ(kv::kvEnvironmentVariables::getInstance()->Get(u"movie_test_state", u""), u"ended");
  EXPECT_FALSE(Shown(u"panelTop"));
  EXPECT_FALSE(Shown(u"panelBottom"));
  EXPECT_FALSE(Shown(u"btFancy"));
  ASSERT_NE(screen->GetGameStatus(), nullptr);
  UIEndGameBriefing* briefing = Briefing();
  ASSERT_NE(briefing, nullptr);
  // Being a child of the screen, the briefing goes away together with it.
  EXPECT_EQ(briefing->GetParent(), screen);
  EXPECT_TRUE(briefing->HasFlag(kv::XWin::kVisible));

  // The briefing has a reward page; its last "btnNext" ends it, and "Quit" ends the screen.
  kv::XWin* next = briefing->FindChildByName(kvString(u"btnNext"), false);
  ASSERT_NE(next, nullptr);
  // Clicks the same button through the pages, four times at most so that a stuck briefing ends in
  // a failed check and not in an endless loop. Current is tested first, so the screen is not asked
  // for its state once it has left.
  for (int click = 0; click < 4 && MovieScreen::Current() != nullptr && screen->GetState() != 0; ++click) {
    kv::kvEventManager::Instance()->PostEventByName(kvString::Format(u"%s.OnClick", next->GetEventerName().c_str()),
                                                    next->GetEventerId(), nullptr, 0);
    // The click is delivered at the end of this frame; the next one, 3 s later, gives the page
    // change its time.
    Frame(services.now + 0.5f);
    Frame(services.now + 3.0f);
  }
  EXPECT_EQ(screen->GetModeStack().size(), 0u) << "every mode is popped";
  // Still 0 after the screen has quit, then 1 after RunLogic: this proves that the stop was posted
  // and not called from the window's thread.
  EXPECT_EQ(game->stops, 0) << "the stop runs on the logic thread";
  RunLogic();
  EXPECT_EQ(game->stops, 1);
  Settle();
  EXPECT_EQ(MovieScreen::Current(), nullptr);
  EXPECT_EQ(camera->GetLockCount(), 0);
  EXPECT_EQ(CursorBalance(), 0);
}

TEST_F(MovieScreenTest, AnEndWithoutStatisticsStopsAtOnceAndSurrendersShowTheirBox) {
  auto record = Won();
  record->statistic = false;
  Push(MovieScreen::kModeEndOfGame, std::move(record));
  // The window can still be reached although its stack is already empty, as checked below; Settle
  // then lets it close.
  ASSERT_NE(Screen(), nullptr);
  EXPECT_EQ(Screen()->GetBriefingId(), -1);
  EXPECT_TRUE(Screen()->GetModeStack().empty());
  RunLogic();
  EXPECT_EQ(game->stops, 1);
  Settle();
  EXPECT_EQ(MovieScreen::Current(), nullptr);

  // combatant and deciding become the record's combatantId and resultSide. Among the defeats, ids
  // 0 and 1 differ and give the ally text, while 1 and 1 are equal and give no box. The victory
  // row has its own text.
  struct Case {
    bool victory;
    int32_t combatant, deciding;
    const char* text;  // null: no box
  };
  std::vector<std::string> boxes;
  const platform::MessageBoxSink before = platform::GetMessageBoxSink();
  platform::SetMessageBoxEcho(false);
  // The sink writes into a local vector by reference, so the previous one has to be back in place
  // before this test returns.
  platform::SetMessageBoxSink([&boxes](std::string_view line) { boxes.emplace_back(line); });
  for (const Case& c : {Case{true, 0, 1, "[MISSION_SURRENDER_CAPTION] MISSION_SURRENDER_TEXT"},
                        Case{false, 0, 1, "[MISSION_ALLY_SURRENDER_CAPTION] MISSION_ALLY_SURRENDER_TEXT"},
                        Case{false, 1, 1, nullptr}}) {
    boxes.clear();
    auto surrender = Won();
    surrender->surrender = true;
    surrender->victory = c.victory;
    surrender->combatantId = c.combatant;
    surrender->resultSide = c.deciding;
    surrender->statistic = false;
    Push(MovieScreen::kModeEndOfGame, std::move(surrender));
    // An ASSERT because the first entry is read below.
    ASSERT_EQ(boxes.size(), c.text != nullptr ? 1u : 0u) << c.victory << c.combatant;
    if (c.text != nullptr) {
      EXPECT_EQ(boxes[0], std::string("MessageBox (information) ") + c.text);
    }
    // Lets the screen close, so the next case starts with a new one and an empty stack.
    Settle();
    EXPECT_EQ(MovieScreen::Current(), nullptr);
  }
  platform::SetMessageBoxSink(before);
  platform::SetMessageBoxEcho(true);
  RunLogic();
  // One stop from the first part and three from the cases, which waited together for this single
  // RunLogic. The fake's StopGame just counts, so one game object can take all four.
  EXPECT_EQ(game->stops, 4);
  EXPECT_EQ(camera->GetLockCount(), 0);
  EXPECT_EQ(CursorBalance(), 0);
}

TEST_F(MovieScreenTest, EscapeSkipsASceneOnceAndLeavesTheFancyCamera) {
  Push(MovieScreen::kModeScene);
  Settle();
  Key(57);
  // Another key queues nothing. The call also drains the queue, so the count below belongs to the
  // two Escapes alone.
  EXPECT_EQ(QueuedSkips(), 0u);
  Key(UIPlayMovie::kEscapeKey);
  Key(UIPlayMovie::kEscapeKey);
  EXPECT_EQ(QueuedSkips(), 1u) << "two presses, one skip";
  // Cleared by the first Escape, which is why the second adds no command.
  EXPECT_FALSE(Screen()->IsSkipAllowed());
  Screen()->PopUI();
  Settle();
  ASSERT_EQ(MovieScreen::Current(), nullptr);

  Push(MovieScreen::kModeFancy);
  Settle();
  Key(UIPlayMovie::kEscapeKey);
  EXPECT_EQ(QueuedSkips(), 0u);
  // Key runs no frame, so the window may still exist with no mode left; both outcomes mean that
  // the mode was left.
  EXPECT_TRUE(Screen() == nullptr || Screen()->GetState() == MovieScreen::kModeNone) << "Escape leaves the fancy camera";
  Settle();
  EXPECT_EQ(MovieScreen::Current(), nullptr);

  // The button of the top bar leaves it too.
  Push(MovieScreen::kModeFancy);
  Settle();
  auto* button = dynamic_cast<kv::XButton*>(Screen()->FindChildByName(kvString(u"btFancy"), false));
  ASSERT_NE(button, nullptr);
  kv::kvEventManager::Instance()->PostEventByName(kvString::Format(u"%s.OnClick", button->GetEventerName().c_str()),
                                                  button->GetEventerId(), nullptr, 0);
  Settle();
  EXPECT_EQ(MovieScreen::Current(), nullptr);
  EXPECT_EQ(camera->GetLockCount(), 0);
  EXPECT_EQ(CursorBalance(), 0);
}

// Keys pass on to the windows below the screen (1: not handled) unless the scene is being skipped
// or its pause runs; a key up passes unless the scene is being skipped.
TEST_F(MovieScreenTest, KeysPassOnUnlessTheSceneIsSkippedOrPaused) {
  // Registered because the flags that decide about the keys live in the display's MOBEntity, which
  // the other tests do without.
  auto* display = new dsp::CmdDispatcher();
  kv::SubsystemRegistry::RegisterSubsystem(display);
  UIPlayMovie* screen = Push(MovieScreen::kModeScene);
  ASSERT_NE(screen, nullptr);
  dsp::MOBEntity& scene = *display->GetMOBEntity();
  struct Case {
    bool paused, skipped;
    int32_t down, up;
  };
  // The handlers are called directly, since a posted event would not give their result back. The
  // paused row tells the two apart: the key down is kept (0) while the key up passes (1).
  for (const Case& c : {Case{false, false, 1, 1}, Case{true, false, 0, 1}, Case{false, true, 0, 0}}) {
    scene.m_isPauseRuning = c.paused;
    scene.m_isSkipedMovie = c.skipped;
    EXPECT_EQ(screen->onKeyDown(57, 0), c.down) << c.paused << c.skipped;
    EXPECT_EQ(screen->onKeyUp(57, 0), c.up) << c.paused << c.skipped;
  }
  scene.m_isPauseRuning = false;
  scene.m_isSkipedMovie = true;
  // The skipped flag is still set, so 0 is the answer for any key; the queue shows that Escape was
  // handled as well.
  EXPECT_EQ(screen->onKeyDown(UIPlayMovie::kEscapeKey, 0), 0);
  EXPECT_EQ(QueuedSkips(), 1u) << "Escape asks for the skip and is kept while the skip runs";
  scene.m_isSkipedMovie = false;
}

// With the display's switch on, the top bar names the scripted camera maneuver that flies now
// (the executor made last), and nothing is named with the switch off.
TEST_F(MovieScreenTest, TheManeuverNameLabelShowsTheFlyingScriptedManeuver) {
  UIPlayMovie* screen = Push(MovieScreen::kModeScene);
  Settle();
  auto* label = dynamic_cast<kv::XLabel*>(screen->FindChildByName(kvString(u"lbManeuverName"), false));
  ASSERT_NE(label, nullptr);
  // Emptied first, so a text found later must have come from a frame and not from the screen file.
  label->SetText(kvString());
  dsp::GetGameTweakables().m_bShowManeuverName = 0;
  // Made while the switch is off and kept alive, so turning the switch on must find a maneuver
  // that already flies.
  auto first = std::make_unique<dsp::cmd::ManeuverExecutor>(nullptr, kvString(u"tank_closeup"));
  Frame(services.now + 0.1f);
  EXPECT_EQ(label->GetText(), u"") << "the switch is off";
  dsp::GetGameTweakables().m_bShowManeuverName = 1;
  Frame(services.now + 0.1f);
  EXPECT_EQ(label->GetText(), u"tank_closeup");
  {
    // Lives to the end of this block beside the first one, so the label has two to choose from.
    dsp::cmd::ManeuverExecutor second(nullptr, kvString(u"bridge_pan"));
    Frame(services.now + 0.1f);
    EXPECT_EQ(label->GetText(), u"bridge_pan") << "the last one made";
  }
  // The tweakables are global, so the switch is put back for the tests that follow.
  dsp::GetGameTweakables().m_bShowManeuverName = 0;
  first.reset();
}

TEST_F(MovieScreenTest, TheFancyCameraHidesAStillCursorAndAnotherActiveWindowShowsIt) {
  UIPlayMovie* screen = Push(MovieScreen::kModeFancy);
  Settle();
  ASSERT_TRUE(screen->HasFlag(kv::XWin::kVisible));
  ASSERT_TRUE(screen->HasFlag(kv::XWin::kActive));
  // Settle may have let the cursor go idle; this move brings it back and restarts the idle time at
  // moved.
  MoveMouse(100, 100);
  const float moved = services.now;
  EXPECT_EQ(CursorBalance(), 0);
  Frame(moved + 1.5f);
  EXPECT_EQ(CursorBalance(), 0);
  Frame(moved + 2.5f);
  EXPECT_EQ(CursorBalance(), 1) << "hidden after 2 s still";
  EXPECT_TRUE(screen->IsIdleHidden());
  // 5 s after the move the idle time is long over, yet the balance stays 1: a hide repeated in
  // each frame would make it 2.
  Frame(moved + 5.0f);
  EXPECT_EQ(CursorBalance(), 1) << "once";
  MoveMouse(120, 100);
  EXPECT_EQ(CursorBalance(), 0) << "back on a move";

  // A scene: the cursor is hidden; another window active shows it, back again hides it.
  Push(MovieScreen::kModeScene);
  EXPECT_EQ(CursorBalance(), 1);
  screen->SetActive(false);
  EXPECT_EQ(CursorBalance(), 0);
  screen->SetActive(true);
  EXPECT_EQ(CursorBalance(), 1);
  // Two modes are still stacked here. Closing must undo the lock and the hide at once, without
  // pops and without a frame.
  UIPlayMovie::CloseCurrent();
  EXPECT_EQ(MovieScreen::Current(), nullptr);
  EXPECT_EQ(camera->GetLockCount(), 0);
  EXPECT_EQ(CursorBalance(), 0);
}

}  // namespace
