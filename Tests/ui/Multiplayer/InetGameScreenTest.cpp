// The Internet game screen on the service hub's peer and statistics faces, built from the sample's
// screen file, with other engines as the other players: one page per request, the "TS" key
// (forced once, then only on change, withdrawn once), a host leaving its staging room (its guests
// kicked, its description keys cleared in order), typed hints, the lost peer connection (message
// and the game's end on the logic thread, ignored during a battle), the client keep-connection
// job's stop, and the battle's start with the players' display nicks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"
#include "platform/System/MessageBox.h"
#include "tests/logic/Game/EndedGameMode.h"
#include "tests/logic/Game/LogicThreadStandIn.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Multiplayer/DelayedKeepConnectionClient.h"
#include "ui/Multiplayer/KeepConnectionJobs.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInet_ClientPage.h"
#include "ui/Multiplayer/UIInet_HostPage.h"
#include "ui/Multiplayer/UIInet_Leaderboard.h"
#include "ui/Multiplayer/UIInet_MainPage.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

using gs::PeerWrapper;
using kv::kvString;
using platform::gamespy::PeerHub;

// Hears one event of any sender on queue 0: the payloads in order.
struct Heard : kv::kvEventer {
  // The listener is registered under the name given here, so two of them in one test should get
  // different names.
  explicit Heard(const char16_t* name) { SetName(this, kvString(name)); }
  // Takes the listener out of the event manager, which would otherwise still hold a member
  // function of a dead object.
  ~Heard() override { Unregister(); }
  // May be called for several events; their payloads then share one list in the order of delivery.
  void Listen(int32_t eventId) {
    kv::kvEventManager::Instance()->AddListener(eventId, GetEventerId(), this, &Heard::On, 0);
  }
  void On() {
    // The queue number must be the one Listen() registers with, as the current event is kept per
    // queue.
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    payloads.push_back(kv::kvDataStorage(event->payload, event->size));
  }
  std::vector<kv::kvDataStorage> payloads;
};

class InetGameScreenTest : public test::MultiplayerJobsTest {
 protected:
  void SetUp() override {
    MultiplayerJobsTest::SetUp();
    app::ResetLocalization();
    // The published skill is kept by the class and not by the screen, so it outlives a test.
    // Without the reset here and in TearDown() a value left over could change which writes the
    // next case sees.
    UIInetGame::ResetPublishedSkill();
    scripts = std::make_unique<test::ChatPanelScripts>(true);
    screen = new UIInetGame(2);
    scripts->root->AddChild(screen);
    // Called by hand, as no script engine opens the screen here. The screen has its parent by
    // then.
    screen->onGUICreate();
  }
  void TearDown() override {
    // The screen is a child of scripts->root, so it goes before scripts is released.
    screen->Destroy();
    screen = nullptr;
    scripts.reset();
    UIInetGame::ResetPublishedSkill();
    app::ResetLocalization();
    MultiplayerJobsTest::TearDown();
  }
  // Counts the direct children of the page area only. A class derived from Page counts too,
  // because the test is a dynamic_cast.
  template <class Page>
  int PagesOf() const {
    int count = 0;
    for (kv::XWin* child : screen->GetGuiPlace()->GetChildren())
      if (dynamic_cast<Page*>(child) != nullptr) ++count;
    return count;
  }
  // The own player keys sent to the group room since the mark, in order (key, value).
  std::vector<std::pair<std::u16string, std::u16string>> OwnGroupKeys(size_t mark) {
    // mark is an index into the hub's whole history of key writes: take KeySets().size() before
    // the step under test, or pass 0 for everything since the start.
    std::vector<std::pair<std::u16string, std::u16string>> keys;
    const std::vector<PeerHub::KeySet> sets = Hub().KeySets();
    for (size_t i = mark; i < sets.size(); ++i) {
      if (sets[i].from != u"Ann" || sets[i].roomType != PeerWrapper::kGroupRoom) continue;
      // One write can carry several keys, and each becomes an entry of its own. The prefix is cut
      // so that "b_TS" and "TS" compare alike.
      for (const auto& [key, value] : sets[i].keys)
        keys.emplace_back(key.starts_with(u"b_") ? key.substr(2) : key, value);
    }
    return keys;
  }
  // Engine ticks until the condition holds, 40 at most; the transport's session events are
  // delivered after each (its thread's queue in the program).
  bool TickUntil(const std::function<bool()>& done) {
    // The condition is tested before each tick, so one that already holds costs none, and once
    // more after the last tick. A condition that is always false simply lets 40 ticks pass.
    for (int i = 0; i < 40; ++i) {
      if (done()) return true;
      Pump();
      kv::kvEventManager::Instance()->ProcessQueue(transport->GetQueueId());
    }
    return done();
  }
  // The values of "TS" over the whole test; an empty string stands for a withdrawal.
  std::vector<std::u16string> SkillWrites() {
    std::vector<std::u16string> values;
    for (const auto& [key, value] : OwnGroupKeys(0))
      if (key == u"TS") values.push_back(value);
    return values;
  }
  // Ann hosts a staging room from the group room.
  void AnnHosts() {
    ASSERT_TRUE(OwnInGroup());
    // The result 1 only says that the request was taken; the room is entered during later ticks,
    // hence the wait.
    ASSERT_EQ(OwnPeer().CreateStagingRoom(4, u""), 1);
    ASSERT_TRUE(TickUntil([&] { return OwnPeer().IsInRoom(PeerWrapper::kStagingRoom); }));
  }
  // Another copy whose player joins Ann's staging room.
  PeerWrapper& Guest(const char16_t* email, int32_t profile, const char16_t* nick) {
    Hub().AddAccount(email, u"pw", profile);
    // Each guest gets an engine of its own, so its peer connection is separate from Ann's. The
    // checks below are EXPECT because ASSERT cannot be used in a function that returns a value.
    PeerWrapper& peer = *AddOtherEngine().GetPeerWrapper();
    EXPECT_TRUE(ConnectAs(peer, email, nick));
    EXPECT_EQ(peer.JoinGroupRoom(kGroupId), 1);
    Pump(2);
    EXPECT_EQ(peer.StartListingGames(), 1);
    // The join goes by the host's nick, so Ann's game has to be in the guest's list first. The
    // list is read under the peer's lock.
    EXPECT_TRUE(TickUntil([&] {
      gs::LocableGuard hold(peer);
      return peer.LookupGame(u"Ann");
    }));
    EXPECT_EQ(peer.JoinStagingRoom(u"Ann", u""), 1);
    EXPECT_TRUE(TickUntil([&] { return peer.IsInRoom(PeerWrapper::kStagingRoom); }));
    return peer;
  }
  // Raises the event in the name of the own peer and delivers it at once. What its listeners hand
  // on to the main process or the logic thread still needs Step() or Tick(). An empty error stands
  // for no reason given.
  void PostDisconnected(const char16_t* error) {
    kv::kvDataStorage payload;
    payload.Set(u"err", error);
    kv::kvEventManager::Instance()->PostEvent(OwnPeer().GetEvent(PeerWrapper::kDisconnected), OwnPeer().GetEventerId(),
                                              payload.Data(), payload.ByteSize());
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }

  std::unique_ptr<test::ChatPanelScripts> scripts;
  UIInetGame* screen = nullptr;
};

TEST_F(InetGameScreenTest, AskingForTheCurrentPageAgainMakesNoSecondPage) {
  ASSERT_NE(screen->GetGuiPlace(), nullptr) << "the sample's screen file makes the page area";
  EXPECT_EQ(PagesOf<UIInet_MainPage>(), 1) << "the screen opens on the main page";
  struct Case {
    const char* name;
    std::function<void()> show;
    std::function<int()> count;
  };
  // The main page is already open, so for it even the first call is a repeat; the other three
  // really switch.
  const std::vector<Case> cases = {
      {"main", [&] { screen->ShowMainPage(); }, [&] { return PagesOf<UIInet_MainPage>(); }},
      {"client", [&] { screen->ShowClientPage(); }, [&] { return PagesOf<UIInet_ClientPage>(); }},
      {"host", [&] { screen->ShowHostPage(1); }, [&] { return PagesOf<UIInet_HostPage>(); }},
      {"leaderboard", [&] { screen->ShowLeaderboardPage(); }, [&] { return PagesOf<UIInet_Leaderboard>(); }},
  };
  for (const Case& c : cases) {
    c.show();
    // Counted after the first call, so that the jobs of the real switch are in the number and only
    // a repeated switch could raise it.
    const size_t jobs = screen->GetJobCount();
    c.show();
    EXPECT_EQ(c.count(), 1) << c.name;
    EXPECT_EQ(screen->GetJobCount(), jobs) << c.name << ": no second switch";
  }
  EXPECT_EQ(screen->GetCurrentPage()->GetWindowName(), u"InetLeaderboard");
}

TEST_F(InetGameScreenTest, TheSkillKeyIsForcedOnceThenWrittenOnChangeAndWithdrawnOnce) {
  EXPECT_FALSE(UIInetGame::PublishTacticalSkill(true)) << "outside the group room nothing is written";
  ASSERT_TRUE(OwnInGroup());
  ASSERT_TRUE(OwnProfileLoaded(50.7f));
  // This unforced call makes the first "50", since nothing has been published yet; 50.7 loses its
  // fraction. The second "50" comes from the screen's first frame, and the two frames after it
  // write nothing.
  EXPECT_TRUE(UIInetGame::PublishTacticalSkill(false)) << "a record not yet published";
  // Each write travels with the next tick.
  const auto frame = [&] {
    screen->Run();
    Pump(2);
  };
  Pump(2);
  frame();  // forced although unchanged
  frame();
  frame();
  EXPECT_EQ(SkillWrites(), (std::vector<std::u16string>{u"50", u"50"}));

  Services().SetStatSkill(kAnnProfile, 61.9f);
  // Moves the fixture's clock instead of waiting. With no valid record the next call writes the
  // empty value, and the one after it finds that already written.
  now += 601.0;  // the record expires: a new request is under way
  EXPECT_TRUE(UIInetGame::PublishTacticalSkill(false)) << "withdrawn";
  EXPECT_FALSE(UIInetGame::PublishTacticalSkill(false)) << "once";
  Pump(2);
  EXPECT_EQ(SkillWrites(), (std::vector<std::u16string>{u"50", u"50", u""})) << "withdrawn once";
  // The result 3 is the one that comes with the record at hand. No frame runs during this wait, so
  // the withdrawal remains the last write until the frames below turn 61.9 into a single "61".
  ASSERT_TRUE(PumpUntil([&] {
    gs::StatService& stats = own.GetStatService();
    std::lock_guard<std::recursive_mutex> hold(stats.GetLock());
    const gs::StatData::ProfileData* profile = nullptr;
    return stats.RequestProfileData(kAnnProfile, &profile, false) == 3;
  }));
  frame();
  frame();
  EXPECT_EQ(SkillWrites(), (std::vector<std::u16string>{u"50", u"50", u"", u"61"}));
}

TEST_F(InetGameScreenTest, AHostLeavingKicksExactlyItsGuestsThenClearsItsRoomKeysInOrder) {
  AnnHosts();
  std::vector<PeerWrapper*> guests = {&Guest(u"bob@example.test", 202, u"Bob"),
                                      &Guest(u"cid@example.test", 303, u"Cid"),
                                      &Guest(u"dee@example.test", 404, u"Dee")};
  Heard kicked(u"KickedHeard");
  // A set, because the peers may share one event id: listening twice to the same id would count
  // each kick twice. The own peer is included so that a kick of the host would show as a fourth
  // payload.
  std::set<int32_t> kickedEvents;
  for (PeerWrapper* peer : {&OwnPeer(), guests[0], guests[1], guests[2]})
    kickedEvents.insert(peer->GetEvent(PeerWrapper::kKicked));
  for (int32_t id : kickedEvents) kicked.Listen(id);
  // The keys get a value first, and it is sent before the mark is taken, so that what follows the
  // mark can only come from leaving.
  for (const char16_t* key : {u"GN", u"MN", u"NPl", u"MPl", u"TSA"})
    OwnPeer().SetKey(PeerWrapper::kGroupRoom, u"Ann", key, u"x");
  Pump(2);
  const size_t mark = Hub().KeySets().size();

  screen->LeaveSession();
  Pump(4);
  ASSERT_EQ(kicked.payloads.size(), 3u) << "every guest, not the host";
  for (const kv::kvDataStorage& payload : kicked.payloads)
    EXPECT_EQ(payload.Get(u"reason"), app::LocalizeIfKey(kvString(u"$MSG_LOBBY_SHUTDOWN")));
  for (PeerWrapper* guest : guests) EXPECT_FALSE(guest->IsInRoom(PeerWrapper::kStagingRoom));
  EXPECT_FALSE(OwnPeer().IsInRoom(PeerWrapper::kStagingRoom));
  // The five clears travel together with the next tick (sent sorted by name).
  const std::vector<std::pair<std::u16string, std::u16string>> keys = OwnGroupKeys(mark);
  // The number is checked on the list, since the map below would merge a key that was cleared
  // twice.
  EXPECT_EQ(keys.size(), 5u);
  const std::map<std::u16string, std::u16string> cleared(keys.begin(), keys.end());
  EXPECT_EQ(cleared, (std::map<std::u16string, std::u16string>{
                         {u"GN", u""}, {u"MN", u""}, {u"NPl", u""}, {u"MPl", u""}, {u"TSA", u""}}));
}

TEST_F(InetGameScreenTest, OnlyAHashHintOfAKnownTypeOpensAHintWindow) {
  const int32_t award = screen->ShowHint(u"#type=award\nname=Medal", kv::XPoint{0, 0});
  ASSERT_NE(award, -1);
  EXPECT_EQ(screen->FindChildById(award, true)->GetWindowName(), u"_InetHintAward");
  EXPECT_TRUE(screen->FindChildById(award, true)->HasFlag(kv::XWin::kTopmost));
  // Each text breaks one rule: no "#" at the start, a type in the wrong case, an unknown type, no
  // type at all. The result -1 means that no window was opened.
  for (const char16_t* plain : {u"type=award", u"#type=Award", u"#type=medal", u"#name=x"})
    EXPECT_EQ(screen->ShowHint(plain, kv::XPoint{0, 0}), -1) << kvString(plain).ToUtf8();
}

TEST_F(InetGameScreenTest, ALostConnectionOutsideABattleSaysSoAndEndsTheGameOnTheLogicThread) {
  ASSERT_TRUE(OwnInGroup());
  std::vector<std::u16string> shown;
  app::MainProcess mainProcess(u"Test.Maker", u"InetGameScreen");
  mainProcess.SetInstance(&mainProcess);
  // The handler answers Ok at once, so no real box waits for a user. It writes into a local list
  // and therefore has to be removed before the test ends.
  platform::SetMessageBoxHandler([&](std::u16string_view text, std::u16string_view caption, platform::MessageBoxIcon,
                                     platform::MessageBoxButtons) {
    shown.push_back(std::u16string(text) + u"|" + std::u16string(caption));
    return std::optional<platform::MessageBoxResult>(platform::MessageBoxResult::Ok);
  });
  test::LogicThreadStandIn logicThread;
  bool ended = false;
  // The mode reports its end through the flag. It is not kept in a variable, as the test reaches
  // it only as the current game, which must be null afterwards.
  new test::EndedMode(&ended);

  {
    // The battle lasts as long as this block. Step() and Tick() run here too, so that a message or
    // an end posted by mistake would come out before the checks.
    logic::GameClient battle;  // a battle runs: the event is not this screen's
    PostDisconnected(u"");
    mainProcess.Step();
    logicThread.Tick();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(ended);
  }
  PostDisconnected(u"");
  EXPECT_FALSE(ended) << "the end is posted to the logic thread";
  mainProcess.Step();
  logicThread.Tick();
  const kvString lost = app::Localize(kvString(u"MSG_YOU_ARE_DISCONNECTED_FROM_GAMESERVER"));
  EXPECT_NE(lost, u"MSG_YOU_ARE_DISCONNECTED_FROM_GAMESERVER") << "the sample's text";
  EXPECT_EQ(shown, (std::vector<std::u16string>{std::u16string(lost) + u"|" +
                                                std::u16string(app::Localize(kvString(u"MSG_ERROR_CAPTION")))}));
  EXPECT_TRUE(ended);
  EXPECT_EQ(logic::GetCurrentGame(), nullptr);
  // No game is left by now, so this also shows that the message does not depend on one.
  PostDisconnected(u"Server maintenance");
  mainProcess.Step();
  logicThread.Tick();
  ASSERT_EQ(shown.size(), 2u);
  // Takes the part before the "|" that the handler puts between text and caption.
  EXPECT_EQ(shown[1].substr(0, shown[1].find(u'|')), u"Server maintenance") << "the reason given is shown";

  platform::SetMessageBoxHandler(nullptr);
  mainProcess.SetInstance(nullptr);
}

TEST_F(InetGameScreenTest, AStoppedClientKeepConnectionJobEndsSuccessfullyAtItsNextTest) {
  ASSERT_TRUE(OwnInGroup());
  UIInetGame::SetKeepConnection(true, false);
  auto* job = dynamic_cast<JobDelayedKeepConnectionClient*>(own.GetJob(JobKeepConnectionClient::kJobName));
  ASSERT_NE(job, nullptr);
  UIInetGame::SetKeepConnection(true, false);
  // Compares the pointers: a restarted job would have the same name but lose the session it holds.
  EXPECT_EQ(own.GetJob(JobKeepConnectionClient::kJobName), job) << "a running job is kept";
  UIInetGame::SetKeepConnection(false, false);
  // Asked before any tick: the stop shows as soon as the job is tested. The following tick takes
  // it out of the engine, after which the pointer must not be used.
  EXPECT_TRUE(job->IsFinished());
  EXPECT_FALSE(job->IsFailed());
  Pump();
  EXPECT_EQ(own.GetJob(JobKeepConnectionClient::kJobName), nullptr);
}

TEST_F(InetGameScreenTest, TheClientJobHoldsASessionToItsRoomsHostUntilStoppedAndEndsSuccessfully) {
  // Bob's copy hosts a staging room and listens for its players' sessions.
  Hub().AddAccount(u"bob@example.test", u"pw", 202);
  test::MultiplayerEngine& bob = AddOtherEngine();
  PeerWrapper& host = *bob.GetPeerWrapper();
  ASSERT_TRUE(ConnectAs(host, u"bob@example.test", u"Bob"));
  ASSERT_EQ(host.JoinGroupRoom(kGroupId), 1);
  Pump(2);
  ASSERT_EQ(host.CreateStagingRoom(4, u""), 1);
  ASSERT_TRUE(TickUntil([&] { return host.IsInRoom(PeerWrapper::kStagingRoom); }));
  // The host's side has to listen before Ann's job starts, or her session would find nobody to
  // answer.
  bob.RunJob(JobKeepConnectionHost::kJobName, new JobKeepConnectionHost(0));
  // Ann joins it.
  ASSERT_TRUE(OwnInGroup());
  ASSERT_EQ(OwnPeer().StartListingGames(), 1);
  ASSERT_TRUE(TickUntil([&] {
    gs::LocableGuard hold(OwnPeer());
    return OwnPeer().LookupGame(u"Bob");
  }));
  ASSERT_EQ(OwnPeer().JoinStagingRoom(u"Bob", u""), 1);
  ASSERT_TRUE(TickUntil([&] { return OwnPeer().IsInRoom(PeerWrapper::kStagingRoom); }));

  UIInetGame::SetKeepConnection(true, false);
  auto* job = dynamic_cast<JobDelayedKeepConnectionClient*>(own.GetJob(JobKeepConnectionClient::kJobName));
  ASSERT_NE(job, nullptr);
  // The job's root is asked for anew each time, since it need not be the session job from the
  // start; until then the cast gives null.
  ASSERT_TRUE(TickUntil([&] {
    auto* session = dynamic_cast<JobKeepConnectionClient*>(job->GetRoot());
    return session != nullptr && session->IsConnected();
  })) << "the host's address came from the room's game record";
  // Lets 40 ticks pass, so that a job which ended by itself soon after connecting would be
  // noticed.
  TickUntil([] { return false; });
  EXPECT_EQ(own.GetJob(JobKeepConnectionClient::kJobName), job) << "held while the room waits";

  UIInetGame::SetKeepConnection(false, false);
  EXPECT_TRUE(job->IsFinished());
  EXPECT_FALSE(job->IsFailed()) << "a stop is a success";
  Pump();
  EXPECT_EQ(own.GetJob(JobKeepConnectionClient::kJobName), nullptr);
}

TEST_F(InetGameScreenTest, TheBattleStartsWithTheStagingRoomsDisplayNicks) {
  AnnHosts();
  PeerWrapper& bob = Guest(u"bob@example.test", 202, u"Bob-gs");
  ASSERT_EQ(std::u16string(bob.GetNick()), u"Bob-gs");
  Heard logicSide(u"LogicHeard");
  logicSide.Listen(screen->GetStartCombatEvent());

  // A reference to the screen's own parameters, so the comparisons at the end see them as
  // StartCombat() left them.
  logic::COMBAT_PARAMS& params = screen->m_CombatParams;
  params.mode = logic::COMBAT_PARAMS::kModeHost;
  params.scenario = u"sample_mp_duel";
  params.combatants = {{0, u"uid-ann"}, {1, u"uid-bob"}, {2, u"uid-zed"}};
  params.races = {{0, u"usa"}, {1, u"ger"}, {2, u"rus"}};
  // Slot 3 has no player. Its entry must not reach the battle, which shows that the names are
  // built anew and not added to the old ones.
  params.nicks = {{3, u"stale"}};
  // Slots map to the full peer nicks, which are looked up in the staging room. Nobody named Zed-gs
  // ever joined, so slot 2 gets no name.
  screen->m_SlotPlayers = {{0, u"Ann"}, {1, u"Bob-gs"}, {2, u"Zed-gs"}};
  screen->StartCombat();
  Pump(2);

  ASSERT_EQ(logicSide.payloads.size(), 1u);
  const logic::COMBAT_PARAMS sent(logicSide.payloads[0]);
  const logic::COMBAT_PARAMS::SlotTexts nicks = {{0, u"Ann"}, {1, u"Bob"}};
  EXPECT_EQ(sent.nicks, nicks) << "only players found in the room, '-gs' trimmed, the old names gone";
  // Only the names are filtered by the room: the combatants go out unchanged, slot 2 included.
  EXPECT_EQ(sent.combatants, params.combatants);
  EXPECT_EQ(sent.scenario, u"sample_mp_duel");
}

}  // namespace
