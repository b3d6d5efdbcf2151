// The multiplayer game screen on the main window, with quarter-second frames of the engine's
// clock: page switches queued one after another (the second from the first's new page), a switch
// to no page and on from there, OnStart once per page, an old page destroyed by someone else; the
// battle's start with incomplete and complete parameters (the payload compared byte for byte);
// the game client's state event handed over by the game mode and followed until the battle ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Localization/Localization.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Multiplayer/UIPagelessGame.h"
#include "ui/Multiplayer/UIStartOnSwitch.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XWinLua.h"

namespace {

using kv::kvString;

// A page that notes its start ("A.start").
class Page : public kv::XWinLua, public UIStartOnSwitch {
 public:
  // The log belongs to the fixture and is only borrowed here. Pages and screen write to the same
  // one, so their entries can be compared for order as well as number.
  Page(kv::XWin* parent, const char16_t* name, std::vector<std::string>* log)
      : kv::XWinLua(parent, kvString(name)), m_log(log), m_tag(kvString(name).ToUtf8()) {}
  void OnStart() override { m_log->push_back(m_tag + ".start"); }

 private:
  std::vector<std::string>* m_log;
  std::string m_tag;
};

// A multiplayer screen noting when it leaves its session.
class LanScreen : public UIPagelessGame {
 public:
  explicit LanScreen(std::vector<std::string>* log) : UIPagelessGame(kvString(u"UILANGame")), m_log(log) {}
  void LeaveSession() override { m_log->push_back("leave"); }

 private:
  std::vector<std::string>* m_log;
};

// What the logic hears of the screen: the payloads of its "StartCombat".
struct Logic : kv::kvEventer {
  // Runs while queue 0 is handing out the event, which is when GetCurrentEvent(0) has something to
  // return. The bytes are copied with their explicit size, so a zero byte inside the payload does
  // not cut the text short and the copy can be read after the event is gone.
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    payloads.emplace_back(static_cast<const char*>(event->payload), event->size);
  }
  std::vector<std::string> payloads;
};

// A fixture that puts one LanScreen on the main window and a listener on its start event. Tests
// ask the screen for something, then let Step or Settle run time, frames and queue 0, and read the
// results from `log`, from `logic.payloads` and from the screen's own getters.
class MultiplayerScreenTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The engine's clock replaces the real one before the screen exists, so fades advance by a
    // fixed amount per frame and frame counts do not depend on the machine's speed.
    AppUseEngineTimer(true);
    corvidEngResetTimer();
    corvidEngSetTimeMode(4, 1.0f);  // quarter-second frames
    app::ResetLocalization();
    screen = new LanScreen(&log);
    main->AddChild(screen);
    screen->ModifyFlags(kv::XWin::kVisible, 0);
    // The screen is hung under the main window before it is created. MakePage needs this call to
    // have succeeded, because pages are made under the place that GetGuiPlace returns.
    screen->onGUICreate();
    logic.SetName(&logic, kvString(u"MultiplayerTestLogic"));
    kv::kvEventManager::Instance()->AddListener(screen->GetStartCombatEvent(), logic.GetEventerId(), &logic,
                                                &Logic::Heard, 0);
  }
  void TearDown() override {
    // The event manager was given a pointer to `logic`, so the listener is taken off first, before
    // the base fixture takes down what it set up. Time mode and timer are put back last, after the
    // windows that run on them.
    logic.Unregister();
    MainWindowFixture::TearDown();
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    AppUseEngineTimer(false);
    app::ResetLocalization();
  }
  // The caller gets a plain pointer and does not delete it: the page hangs under the page place
  // and goes with Destroy, whether called by a test or by a switch that removes its old page.
  Page* MakePage(const char16_t* name) { return new Page(screen->GetGuiPlace(), name, &log); }
  // The order matters: the clock moves first so the frame sees the new time, and queue 0 is
  // emptied last so events posted during the frame are delivered within the same step.
  void Step() {
    crv::getEngineTimer()->update();
    Frame();
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // Frames until the screen's switches are done; how many it took.
  int Settle() {
    // The limit of 60 frames is 15 seconds of engine time (60 x 0.25). A switch that never ends
    // therefore shows up as a failed expectation instead of a hanging test. With no job waiting
    // the result is 0.
    int frames = 0;
    while (screen->GetJobCount() > 0 && frames < 60) {
      Step();
      ++frames;
    }
    return frames;
  }
  // Complete parameters of a host's battle of two players and two other rows.
  void FillParams() {
    // Only these fields are written; `modes` and `uri` keep what they had. Calling it again
    // restores the mode, scenario, combatants and races that a test has spoiled.
    logic::COMBAT_PARAMS& p = screen->m_CombatParams;
    p.mode = logic::COMBAT_PARAMS::kModeHost;
    p.scenario = u"sample_mp_duel";
    p.combatants = {{0, u"1001"}, {1, u"1002"}};
    p.races = {{0, u"usa"}, {1, u"ger"}};
    p.nicks = {{0, u"Hans"}, {1, u"Fritz"}};
  }
  // Counts direct children of the main window only; a hider nested deeper would not be found.
  int Hiders() const {
    int count = 0;
    for (kv::XWin* child : main->GetChildren())
      if (dynamic_cast<UIScreenHider*>(child) != nullptr) ++count;
    return count;
  }
  // Posts one state change on queue 0 and delivers it before returning, so the caller can check
  // the effect on the next line. The new state is always one above the old: `from` 5 is sent with
  // `to` 6.
  void PostState(int32_t eventId, int32_t from) {
    kv::kvDataStorage state;
    state.SetInt(u"from", from);
    state.SetInt(u"to", from + 1);
    kv::kvEventManager::Instance()->PostEvent(eventId, 0, state.Data(), state.ByteSize());
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }

  // Owned by the main window, not by the fixture. A test that destroys the screen leaves this
  // pointer dangling until it assigns null or a new screen.
  LanScreen* screen = nullptr;
  Logic logic;
};

// Two getters are told apart here: the current page is the one last asked for, set at once, while
// the active page follows only when that page's switch has finished.
TEST_F(MultiplayerScreenTest, SwitchesRunInTheOrderAskedAndEachPageStartsOnceItsSwitchIsDone) {
  ASSERT_NE(screen->GetGuiPlace(), nullptr);
  Page* a = MakePage(u"A");
  Page* b = MakePage(u"B");
  // The id is taken while the page lives, because the pointer may not be touched after the switch
  // has destroyed the page; Alive looks the window up by id.
  const int32_t aId = a->GetId();
  screen->SwitchTo(a, UIMultiplayerGame::kSwitchFlags);
  screen->SwitchTo(b, UIMultiplayerGame::kSwitchFlags);
  EXPECT_EQ(screen->GetCurrentPage(), b) << "current at once";
  EXPECT_EQ(screen->GetActivePage(), nullptr);
  Step();
  EXPECT_EQ(log, std::vector<std::string>{"A.start"}) << "no old page: A's switch ends at once";
  EXPECT_EQ(screen->GetActivePage(), a);
  EXPECT_GT(Settle(), 1) << "B waits for A's fade";
  EXPECT_EQ(log, (std::vector<std::string>{"A.start", "B.start"}));
  EXPECT_FALSE(Alive(aId)) << "the second switch faded from A, destroyed with 0x100";
  EXPECT_EQ(screen->GetActivePage(), b);

  // To no page: B fades out and goes; the next switch has nothing to wait for.
  const int32_t bId = b->GetId();
  // A null page is a valid target: the old page still fades and is destroyed, and the active page
  // then reads as null. C's switch afterwards needs a single step, like A's at the start.
  screen->SwitchTo(nullptr, UIMultiplayerGame::kSwitchFlags);
  Settle();
  EXPECT_FALSE(Alive(bId));
  EXPECT_EQ(screen->GetActivePage(), nullptr);
  Page* c = MakePage(u"C");
  screen->SwitchTo(c, UIMultiplayerGame::kSwitchFlags);
  Step();
  EXPECT_EQ(log.back(), "C.start");
  EXPECT_EQ(screen->GetActivePage(), c);
}

TEST_F(MultiplayerScreenTest, APageSwitchedToTwiceStartsOnceAndAnOldPageGoneIsNotWaitedFor) {
  Page* a = MakePage(u"A");
  Page* b = MakePage(u"B");
  screen->SwitchTo(a, 0x001);  // the old pages are only hidden
  screen->SwitchTo(b, 0x001);
  // With flag 0x001 A is still alive after B's switch and can be shown again. Three switches (A,
  // B, A) give two starts, since a page that has started is not started a second time.
  screen->SwitchTo(a, 0x001);
  Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"A.start", "B.start"}));
  EXPECT_EQ(screen->GetActivePage(), a);

  Page* c = MakePage(u"C");
  screen->SwitchTo(c, UIMultiplayerGame::kSwitchFlags);
  // C's switch is already queued with A as its old page when A disappears. The job must notice
  // that and finish in its first frame, not wait for a fade that can no longer end.
  a->Destroy();  // by someone else, before the switch's first frame
  Step();
  EXPECT_EQ(screen->GetJobCount(), 0u) << "nothing to wait for";
  EXPECT_EQ(screen->GetActivePage(), c);
  EXPECT_EQ(screen->GetCurrentPage(), c);

  // A page destroyed while current reads as none.
  c->Destroy();
  // Both getters must answer null once the window is gone; a stored raw pointer would dangle here.
  EXPECT_EQ(screen->GetCurrentPage(), nullptr);
  EXPECT_EQ(screen->GetActivePage(), nullptr);
}

TEST_F(MultiplayerScreenTest, IncompleteParametersStartNothing) {
  Page* a = MakePage(u"A");
  screen->SwitchTo(a, UIMultiplayerGame::kSwitchFlags);
  Settle();
  // Each case breaks one requirement of otherwise complete parameters, so a start that slips
  // through points to the check that failed. The lambdas capture nothing and therefore convert to
  // plain function pointers.
  const struct {
    const char* what;
    void (*spoil)(logic::COMBAT_PARAMS&);
  } cases[] = {
      {"no combatants", [](logic::COMBAT_PARAMS& p) { p.combatants.clear(); }},
      {"no races", [](logic::COMBAT_PARAMS& p) { p.races.clear(); }},
      {"a host without scenario", [](logic::COMBAT_PARAMS& p) { p.scenario.clear(); }},
      {"a client without uri",
       [](logic::COMBAT_PARAMS& p) {
         // The mode has to change along with the uri: a host is judged by its scenario, a joining
         // client by its uri, so an empty uri alone would not spoil the host's parameters.
         p.mode = logic::COMBAT_PARAMS::kModeJoin;
         p.uri.clear();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled anew in each round, because the previous case has emptied a field or changed the
    // mode.
    FillParams();
    c.spoil(screen->m_CombatParams);
    screen->StartCombat();
    // Delivers queue 0, so a start event posted by mistake would reach `logic` before the check.
    Step();
    EXPECT_TRUE(logic.payloads.empty());
    EXPECT_EQ(Hiders(), 0);
    EXPECT_EQ(screen->GetCurrentPage(), a) << "the page stays";
  }
}

TEST_F(MultiplayerScreenTest, StartingFillsTheOtherRowsNicksAndPostsTheParametersText) {
  Page* a = MakePage(u"A");
  const int32_t aId = a->GetId();
  screen->SwitchTo(a, UIMultiplayerGame::kSwitchFlags);
  Settle();
  FillParams();
  // Rows 0 and 1 have no mode and keep their nicks. The other four get one derived from the mode:
  // neutral gives SLOT_CLOSED, ai_hard gives SLOT_AI_HARD, the unrecognised bogus gives UNKNOWN
  // and an empty mode gives SLOT_OPENED.
  screen->m_CombatParams.modes = {{2, u"neutral"}, {3, u"ai_hard"}, {4, u"bogus"}, {5, u""}};
  screen->StartCombat();
  // Without language tables a key is its own text.
  logic::COMBAT_PARAMS expected;
  expected.mode = logic::COMBAT_PARAMS::kModeHost;
  expected.scenario = u"sample_mp_duel";
  expected.combatants = {{0, u"1001"}, {1, u"1002"}};
  expected.races = {{0, u"usa"}, {1, u"ger"}};
  expected.modes = {{2, u"neutral"}, {3, u"ai_hard"}, {4, u"bogus"}, {5, u""}};
  expected.nicks = {{0, u"Hans"}, {1, u"Fritz"}, {2, u"SLOT_CLOSED"}, {3, u"SLOT_AI_HARD"}, {4, u"UNKNOWN"},
                    {5, u"SLOT_OPENED"}};
  kv::kvDataStorage text;
  // The expected bytes come from the same Write that COMBAT_PARAMS offers, so the comparison
  // covers every field it writes, not just the nicks.
  expected.Write(text);
  // The queue is processed without a frame. The hiders and the cleared current page are thus seen
  // as StartCombat left them, before the old page's fade has moved on.
  kv::kvEventManager::Instance()->ProcessQueue(0);
  ASSERT_EQ(logic.payloads.size(), 1u);
  EXPECT_EQ(logic.payloads[0], std::string(reinterpret_cast<const char*>(text.Data()), text.ByteSize()));
  // The bytes are also read back through the constructor, which shows that the filled-in nicks
  // survive the trip through text.
  const kv::kvDataStorage heard(logic.payloads[0].data(), static_cast<uint32_t>(logic.payloads[0].size()));
  EXPECT_EQ(logic::COMBAT_PARAMS(heard).nicks, expected.nicks) << "what the game mode reads";
  EXPECT_EQ(Hiders(), 2);
  EXPECT_EQ(screen->GetCurrentPage(), nullptr);
  Settle();
  EXPECT_FALSE(Alive(aId)) << "the page faded out and went";
}

TEST_F(MultiplayerScreenTest, TheClientsStateIsFollowedUntilItLeavesItsRunningState) {
  struct Client : kv::kvEventer {} client;
  client.SetName(&client, kvString(u"MultiplayerTestClient"));
  const int32_t stateChanged = client.RegisterEvent(kvString(u"StateChanged"));
  // The event id travels as the argument of a queued event, so the screen listens only after the
  // next Step has handled it.
  screen->QueueEvent(UIMultiplayerGame::kEventClientStateEvent, stateChanged);
  Step();
  EXPECT_EQ(screen->GetClientStateListener(), stateChanged);
  PostState(stateChanged, 4);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(screen->GetClientStateListener(), stateChanged) << "kept for another state";
  // Leaving state 5 ends the following, while leaving state 4 did not. The listener id falls back
  // to -1, and the third post shows that a repeated change no longer reaches the screen.
  PostState(stateChanged, 5);
  EXPECT_EQ(log, std::vector<std::string>{"leave"});
  EXPECT_EQ(screen->GetClientStateListener(), -1);
  PostState(stateChanged, 5);
  EXPECT_EQ(log, std::vector<std::string>{"leave"}) << "handled once";
  // `client` is a local object, so it leaves the event manager before its scope ends.
  client.Unregister();
}

// The messenger as the screen reaches it: the calls, in order.
class CallsMessenger : public IMMessenger {
 public:
  // Takes the single messenger slot for its lifetime, and the destructor empties it again. A
  // messenger already in the slot has to be destroyed beforehand.
  CallsMessenger() { SetInstance(this); }
  ~CallsMessenger() override { SetInstance(nullptr); }
  void SetOpened(bool opened) override { calls.push_back(opened ? "open" : "close"); }
  void SetSuspended(bool suspended) override { calls.push_back(suspended ? "suspend" : "resume"); }
  void ReturnFromBattle() override { calls.push_back("return"); }
  bool IsBodyOpen() const override { return false; }
  void ShowStandaloneSend() override {}
  std::vector<std::string> calls;
};

// The battle's end puts the messenger away (closed, suspended, no window to give the focus to:
// nothing over the briefing); the network page after the battle takes it back over the pages.
TEST_F(MultiplayerScreenTest, TheBattlesEndPutsTheMessengerAwayAndThePagesAfterTheBattleTakeItBack) {
  // Setting up the screen has already made a messenger. The interface is not itself a window, so a
  // cast across to XWin is needed to destroy it.
  if (kv::XWin* made = dynamic_cast<kv::XWin*>(IMMessenger::GetInstance())) made->Destroy();
  ASSERT_EQ(IMMessenger::GetInstance(), nullptr);
  // Being a local, it is gone and the slot is empty before TearDown destroys the screen.
  CallsMessenger messenger;
  // Any value but -1 would do; it makes the reset to -1 visible.
  messenger.m_nFocusWindowId = 7;
  struct Client : kv::kvEventer {} client;
  client.SetName(&client, kvString(u"MultiplayerTestClient"));
  const int32_t stateChanged = client.RegisterEvent(kvString(u"StateChanged"));
  screen->QueueEvent(UIMultiplayerGame::kEventClientStateEvent, stateChanged);
  Step();
  PostState(stateChanged, 5);
  EXPECT_EQ(messenger.calls, (std::vector<std::string>{"close", "suspend"}));
  EXPECT_EQ(messenger.m_nFocusWindowId, -1);
  // The same queued event stands for the return to the pages in the next test too; here its effect
  // on the messenger is checked, there its effect on session and parameters.
  screen->QueueEvent(app::FrontEndScreen::kEventUpdateContent, 0);
  Step();
  EXPECT_EQ(messenger.calls, (std::vector<std::string>{"close", "suspend", "return"}));
  client.Unregister();
}

TEST_F(MultiplayerScreenTest, AfterABattleTheScreenLeavesItsSessionAndResetsTheParameters) {
  FillParams();
  screen->QueueEvent(app::FrontEndScreen::kEventUpdateContent, 0);
  Step();
  EXPECT_EQ(log, std::vector<std::string>{"leave"});
  EXPECT_TRUE(screen->m_CombatParams.combatants.empty());
  // The reset restores defaults rather than zeroing: victory must come back as kDefaultVictory
  // while the combatants are emptied.
  EXPECT_EQ(screen->m_CombatParams.victory, UIMultiplayerGame::kDefaultVictory);
  kvString music;
  EXPECT_TRUE(screen->GetMusicName(music));
  EXPECT_EQ(music, u"main_menu");
}

// A screen whose screen file has no page place.
class PlacelessScreen : public UIMultiplayerGame {
 public:
  // The overrides do nothing and no control can be created, which leaves the missing page place as
  // the thing under test.
  PlacelessScreen() : UIMultiplayerGame(kvString(u"Placeless")) {}
  void ShowClientPage() override {}
  void ShowHostPage(int32_t) override {}
  void LeaveSession() override {}
  kv::XWinLua* CreateControl(kv::XWinLua*, const char*, const kvString&) override { return nullptr; }
};

TEST_F(MultiplayerScreenTest, AScreenWithoutItsPagePlaceSaysSoOnceAndStaysUncreated) {
  // The fixture's screen goes first, so that GetInstance can only mean the new one.
  screen->Destroy();
  test::LogCapture records;
  auto* placeless = new PlacelessScreen();
  main->AddChild(placeless);
  EXPECT_EQ(UIMultiplayerGame::GetInstance(), placeless) << "the live screen";
  // Creation is tried three times because an uncreated screen may be asked again; the error must
  // be written on the first failure and not repeated.
  for (int i = 0; i < 3; ++i) {
    placeless->onGUICreate();
    Step();
  }
  int found = 0;
  for (const std::u16string& line : records.Lines())
    if (line.find(u"UIInit: control not found - gui_place") != std::u16string::npos) ++found;
  EXPECT_EQ(found, 1);
  EXPECT_FALSE(placeless->IsCreated());
  EXPECT_EQ(placeless->GetGuiPlace(), nullptr);
  placeless->Destroy();
  EXPECT_EQ(UIMultiplayerGame::GetInstance(), nullptr);
  screen = new LanScreen(&log);  // for the fixture's end
  main->AddChild(screen);
}

}  // namespace

namespace {

TEST_F(MultiplayerScreenTest, TheScreenMakesTheMessengerAndDestroysItWithItself) {
  IMMessenger* messenger = IMMessenger::GetInstance();
  ASSERT_NE(messenger, nullptr);
  // SetUp has already created the screen once, so this is the second call and must keep the same
  // messenger object.
  screen->onGUICreate();
  EXPECT_EQ(IMMessenger::GetInstance(), messenger) << "one messenger: a second set-up makes none";
  screen->Destroy();
  // The destroyed screen must not be reachable through the fixture any longer.
  screen = nullptr;
  EXPECT_EQ(IMMessenger::GetInstance(), nullptr);
}

}  // namespace
