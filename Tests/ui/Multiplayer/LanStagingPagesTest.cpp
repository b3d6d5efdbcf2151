// The LAN staging pages over a real LAN lobby in one process: the online engine's lobby server and
// client (the transport's in-process layers: "local" for the host's own route, "udp" for another
// machine's), the pages built from the sample's screen files on the LAN screen, and peers that
// speak the lobby protocol under any uid (to forge what another copy could send). The lobby
// server writes every storage's "sender" from the connection, so the pages act on that value.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Transport/hrxNetLayerLoopback.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsLobbyServer.h"
#include "tests/online/Online/LobbyTestSupport.h"
#include "tests/ui/Multiplayer/StagingPageFixture.h"
#include "ui/Multiplayer/UILANChat.h"
#include "ui/Multiplayer/UILANGame.h"
#include "ui/Multiplayer/UILANSlot.h"
#include "ui/Multiplayer/UILANSlotsContainer.h"
#include "ui/Multiplayer/UILAN_ClientPage.h"
#include "ui/Multiplayer/UILAN_HostPage.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Text/kvDataStorage.h"

namespace test {
namespace {

using kv::kvString;
namespace req = gs::cmd::server;

// An engine in the LAN mode without net layers, its lobby on the main queue.
class LanTestEngine : public gs::Engine {
 public:
  // Opens the engine's mode switch to the fixture, which enters the LAN mode in SetUp and kModeOff
  // in TearDown.
  void Enter(int32_t mode) { EnterMode(mode); }

 protected:
  std::unique_ptr<gs::LobbyClient> MakeLobbyClient() override { return std::make_unique<gs::LobbyClient>(0); }
  std::unique_ptr<gs::LobbyServer> MakeLobbyServer() override { return std::make_unique<gs::LobbyServer>(0); }
};

// What the logic hears of the screen: the texts of its "StartCombat".
struct StartListener : kv::kvEventer {
  // Reads the event that is being dispatched right now, so it is meaningful only as an event
  // callback. The payload is taken as UTF-16 text and stored as a string of the listener's own,
  // which lets a test look at it frames later.
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    starts.emplace_back(static_cast<const char16_t*>(event->payload));
  }
  // One entry per start heard, in order, so the size tells a start that never came from one that
  // came twice.
  std::vector<kvString> starts;
};

class LanStagingPages : public StagingPageFixture {
 protected:
  // The order matters: the transport becomes the instance before layers register, the engine
  // before the screen and its pages look for a lobby, and the screen exists before the listener
  // can ask it for its event number.
  void SetUp() override {
    StagingPageFixture::SetUp();
    m_transport = std::make_unique<hrxTransport>();
    m_transport->SetInstance(m_transport.get());
    // Register answers the layer's index. The checks pin the default loopback to 0 and "udp" to 1,
    // so a layer left over from an earlier test fails here and not somewhere inside a lobby test.
    ASSERT_EQ((new hrxNetLayerLoopback())->Register(), 0);
    ASSERT_EQ((new hrxNetLayerLoopback(u"udp"))->Register(), 1);
    m_engine = std::make_unique<LanTestEngine>();
    m_engine->SetInstance(m_engine.get());
    m_engine->Enter(app::OnlineSession::kModeLAN);
    // The uid "host" is the one every test uses for the stage's host. JoinAsHost later replaces it
    // when the engine is to play a client.
    m_engine->SetUniqueId(kvString(u"host"));
    screen = new UILANGame(1);
    root->AddChild(screen);
    // The id is kept beside the pointer because TearDown must find out whether the screen still
    // exists without touching a pointer that may be stale.
    m_screenId = screen->GetId();
    listener.SetName(&listener, kvString(u"LanStagingLogic"));
    kv::kvEventManager::Instance()->AddListener(screen->GetStartCombatEvent(), listener.GetEventerId(), &listener,
                                                &StartListener::Heard, 0);
  }
  // Undoes SetUp from the outside in: first the listener, so that closing windows can no longer
  // reach it, then pages and screen while the lobby still exists, then the peers, and last the
  // engine and the transport beneath it.
  void TearDown() override {
    listener.Unregister();
    // Pages are looked up by id, so one that a test or the screen has already destroyed is skipped
    // instead of being destroyed twice.
    for (int32_t id : m_pages)
      if (kv::XWin* page = kv::XWin::FindById(id)) page->Destroy();
    if (kv::XWin* live = kv::XWin::FindById(m_screenId)) live->Destroy();
    peers.clear();
    // The mode is left while the engine is still the instance and the transport still stands; only
    // then are the instance pointers cleared and the objects freed.
    m_engine->Enter(app::OnlineSession::kModeOff);
    m_engine->SetInstance(nullptr);
    m_engine.reset();
    m_transport->SetInstance(nullptr);
    m_transport.reset();
    StagingPageFixture::TearDown();
  }

  // The pages' own controls come from the pages; the fixture makes the panel's parts and the
  // LAN chat, as the LAN screen does.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& controlName) override {
    if (std::string(typeName) == "ctrlChat") return new UILANChat(parent, controlName);
    // Null leaves the rows to the page itself. That is what lets the tests check by dynamic_cast
    // that a host page and a client page each end up with a LAN container of their own.
    if (std::string(typeName) == "ctrlSlotsContainer") return nullptr;
    return CreateChatPanelPart(parent, typeName, controlName);
  }

  gs::LobbyClient& Lobby() { return *m_engine->GetLobbyClient(); }

  // The engine hosts: its server listens and its own client joins, ready.
  void HostStage(int32_t gameType, const char16_t* scenario) {
    // Game type and scenario go into the host page's profile section, so HostStage has to run
    // before MakeHostPage for the page to come up with the wanted stage.
    kv::kvProfile::Instance().WriteInt(UIMultiplayer_HostPage::ProfileSection(), kvString(u"GameType"), gameType);
    kv::kvProfile::Instance().WriteString(UIMultiplayer_HostPage::ProfileSection(), kvString(u"Scenario"),
                                          kvString(scenario));
    {
      // The engine is held only while the server starts and the client connects; the scope closes
      // before Step runs the engine's tick.
      gs::LocableGuard hold(*m_engine);
      ASSERT_TRUE(m_engine->GetLobbyServer()->Start());
      ASSERT_TRUE(Lobby().Connect(nullptr));
    }
    Step(3);
    // Ready is a key of the client's own entry, so it is written after the frames in which the
    // join completes. From here on the host counts as ready until a test writes something else.
    Lobby().SetClientKey(kvString(u"host"), kvString(u"Ready"), kvString(u"1"));
    Step(3);
  }
  // The engine's client joins the engine's lobby as the uid over "udp" (another machine's
  // route); the engine keeps the host's uid until the host has connected (JoinAsHost).
  void JoinAsClient(const char16_t* uid) {
    {
      gs::LocableGuard hold(*m_engine);
      ASSERT_TRUE(m_engine->GetLobbyServer()->Start());
      // Only the lobby client's uid changes here, not the engine's. Follow this call with
      // JoinAsHost, which needs the engine's uid still to be "host", and build the client page
      // after that.
      Lobby().SetLocalUid(kvString(uid));
      ASSERT_TRUE(Lobby().Connect(u"127.0.0.1"));
    }
    Step(3);
  }
  UILAN_HostPage* MakeHostPage() {
    auto* page = new UILAN_HostPage(root, UIMultiplayer_HostPage::kCreateFromButton);
    // The id is recorded before the frames below, since Step runs only the pages in this list and
    // TearDown destroys only those.
    m_pages.push_back(page->GetId());
    page->ModifyFlags(kv::XWin::kVisible, 0);
    page->OnStart();
    Step(4);
    return page;
  }
  UILAN_ClientPage* MakeClientPage() {
    auto* page = new UILAN_ClientPage(root);
    m_pages.push_back(page->GetId());
    page->ModifyFlags(kv::XWin::kVisible, 0);
    page->OnStart();
    Step(4);
    return page;
  }
  // A copy that speaks the lobby protocol under the uid (scheme "local": the host's own route).
  LobbyPeer& Join(const char16_t* uid, const char16_t* scheme = u"udp") {
    // Each peer sits behind its own pointer, so the reference a test holds stays good when a
    // further Join makes the vector grow.
    peers.push_back(std::make_unique<LobbyPeer>(uid, 0));
    EXPECT_TRUE(peers.back()->Connect(uid, scheme));
    Step(4);
    return *peers.back();
  }
  // The stage's host, a peer on the host's own route (the server takes the host's uid only
  // there, and only while it is the engine's); then the engine takes the client's uid.
  LobbyPeer& JoinAsHost(const char16_t* engineUid) {
    peers.push_back(std::make_unique<LobbyPeer>(u"host", 0));
    EXPECT_TRUE(peers.back()->Connect(u"host", u"local"));
    // This must come after the connect: with the uid changed first, the server would no longer
    // take "host" on the local route.
    m_engine->SetUniqueId(kvString(engineUid));
    Step(4);
    return *peers.back();
  }
  // The frames after the request give the server and the pages time to act, so a test can check
  // the outcome on its next line.
  void Send(LobbyPeer& peer, std::unique_ptr<req::Request> request) {
    EXPECT_TRUE(peer.Send(std::move(request)));
    Step(4);
  }
  // The peer that writes and the uid written to are separate arguments. Mostly they are the same
  // player, but the host's peer also uses this to write a client's "Cbt".
  void SetOwnKey(LobbyPeer& peer, const char16_t* uid, const char16_t* key, const char16_t* value) {
    Send(peer, std::make_unique<req::RequestSetClientKey>(kvString(uid), kvString(key), kvString(value)));
  }
  // A storage from the peer to the uid, claiming whatever sender the test likes.
  void SendCommand(LobbyPeer& peer, const char16_t* to, const char16_t* command, const char16_t* claimed,
                   const char16_t* params = u"") {
    kv::kvDataStorage storage;
    storage.Set(u"cmd", command);
    // The claimed sender travels in the storage, while the connection it is sent on belongs to the
    // peer. Tests make the two differ to see which one the pages believe.
    storage.Set(u"sender", claimed);
    storage.Set(u"params", params);
    Send(peer, std::make_unique<req::RequestSendStorage>(kvString(to), storage));
  }
  // Frames of the program with the engine's tick (its lobby) before each.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      m_engine->Think();
      Frame();
      // Ids are resolved anew on each pass, so a page that was destroyed during Frame is passed
      // over.
      for (int32_t id : m_pages)
        if (kv::XWin* page = kv::XWin::FindById(id)) page->Run();
    }
  }
  // The row as decimal text: "-1" stands for a player without a seat, and any other result can be
  // written back as the value of a "Cbt" key.
  std::string SeatOf(UISlotsContainer* slots, const char16_t* uid) {
    const int32_t row = slots->getPlayerRow(kvString(uid));
    return std::to_string(row);
  }
  // Matches a part of the line, not the whole, over all lines the peer has kept. Call ClearLines
  // first when earlier traffic could hold the same text.
  static int CountLines(const LobbyPeer& peer, const std::string& part) {
    const std::vector<std::string> lines = peer.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.find(part) != std::string::npos; }));
  }

  UILANGame* screen = nullptr;
  StartListener listener;
  std::vector<std::unique_ptr<LobbyPeer>> peers;

 private:
  std::unique_ptr<hrxTransport> m_transport;
  std::unique_ptr<LanTestEngine> m_engine;
  // Ids of the pages made by MakeHostPage and MakeClientPage; a page the screen makes itself is
  // not listed and gets no Run from Step.
  std::vector<int32_t> m_pages;
  int32_t m_screenId = -1;
};

TEST_F(LanStagingPages, AHostAloneStartsOnItsOwnReadyAndAnAbsentOrEmptyReadyBlocksLikeZero) {
  HostStage(0, u"plain_duel");
  UILAN_HostPage* page = MakeHostPage();
  ASSERT_NE(page->GetSlots(), nullptr) << "the sample's page is complete";
  EXPECT_NE(dynamic_cast<UILANSlotsContainerHost*>(page->GetSlots()), nullptr);
  EXPECT_EQ(SeatOf(page->GetSlots(), u"host"), "0");
  // With the host in row 0 and a computer in row 1 no seat waits for another player, which leaves
  // the host's own Ready as the only thing that can change canStart below.
  page->GetSlots()->setRowStatus(1, 3);  // a medium computer opposite
  Step(4);
  EXPECT_TRUE(page->canStart()) << "the host's own ready, the host seated, a computer opposite";
  for (const char16_t* blocking : {u"0", u""}) {
    Lobby().SetClientKey(kvString(u"host"), kvString(u"Ready"), kvString(blocking));
    Step(6);
    EXPECT_FALSE(page->canStart()) << "Ready \"" << kvString(blocking).ToUtf8() << "\"";
  }
  // Restoring "1" shows that the block was due to the value alone and lifts again.
  Lobby().SetClientKey(kvString(u"host"), kvString(u"Ready"), kvString(u"1"));
  Step(6);
  ASSERT_TRUE(page->canStart());
  page->startCombat();
  Step(2);
  ASSERT_EQ(listener.starts.size(), 1u) << "alone, the host starts without anyone to tell";
  // The event carries the storage as text, so it is parsed back before the host's uid is looked
  // for.
  const kv::kvDataStorage started(listener.starts[0].c_str());
  EXPECT_NE(started.Text().ToUtf8().find("host"), std::string::npos) << "row 0 is the host's";
}

TEST_F(LanStagingPages, EveryClientsReadyGatesTheStartAndTheStartTellsTheOthersFromTheHost) {
  HostStage(0, u"plain_duel");
  UILAN_HostPage* page = MakeHostPage();
  LobbyPeer& bert = Join(u"bert");
  EXPECT_EQ(SeatOf(page->GetSlots(), u"bert"), "1") << "a client that joins is seated";
  auto* chat = dynamic_cast<UILANChat*>(page->GetChat());
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->GetRecipients(), std::vector<kvString>{kvString(u"bert")}) << "the lobby's clients but the own copy";
  EXPECT_EQ(chat->GetRoom(), UILAN_HostPage::kChatRoom);
  EXPECT_FALSE(page->canStart()) << "bert's Ready is absent";
  // Ready passes through absent, "0" and "1" with nothing else changed, so only the last step may
  // open the start.
  SetOwnKey(bert, u"bert", u"Ready", u"0");
  EXPECT_FALSE(page->canStart());
  SetOwnKey(bert, u"bert", u"Ready", u"1");
  EXPECT_TRUE(page->canStart());

  // Sent while the start is allowed, so the silence that follows comes from the page ignoring the
  // command and not from a blocked stage.
  SendCommand(bert, u"host", u"GStart", u"bert");
  EXPECT_TRUE(listener.starts.empty()) << "a host page takes no GStart";

  // Drops the join traffic, so the two counts of 1 below belong to the start alone.
  bert.ClearLines();
  page->startCombat();
  Step(3);
  EXPECT_EQ(CountLines(bert, "cmd=GStart"), 1);
  EXPECT_EQ(CountLines(bert, "sender=host"), 1);
  EXPECT_EQ(listener.starts.size(), 1u);
}

TEST_F(LanStagingPages, ForgedCommandsActOnlyForTheirRealSenderAndANonHostsKickDoesNothing) {
  HostStage(1, u"sample_mp_teams");
  UILAN_HostPage* page = MakeHostPage();
  UISlotsContainer* slots = page->GetSlots();
  LobbyPeer& bert = Join(u"bert");
  LobbyPeer& mallory = Join(u"mallory");
  ASSERT_EQ(slots->getRowCount(), 4);
  const std::string bertRow = SeatOf(slots, u"bert");
  const std::string malloryRow = SeatOf(slots, u"mallory");
  ASSERT_NE(bertRow, "-1");
  ASSERT_NE(malloryRow, "-1");
  // Taken before the forged race request, because the check is that the race stays as it was,
  // whatever the stage gave row 0.
  const kvString hostRace = slots->GetSlot(0)->getRaceName();

  // Mallory names bert and then the host; the server writes mallory as the sender.
  SendCommand(mallory, u"host", u"RCbt", u"bert", u"3");
  EXPECT_EQ(SeatOf(slots, u"bert"), bertRow) << "bert is not moved by another's word";
  EXPECT_EQ(SeatOf(slots, u"mallory"), "3") << "the request was mallory's own";
  SendCommand(mallory, u"host", u"RRace0", u"host", u"ger");
  EXPECT_EQ(slots->GetSlot(0)->getRaceName(), hostRace) << "the host's row keeps its race";
  SendCommand(mallory, u"host", u"SW_ANS", u"host", u"0");
  SendCommand(mallory, u"host", u"SW_ANS", u"bert", u"0");
  EXPECT_EQ(SeatOf(slots, u"host"), "0");
  EXPECT_EQ(SeatOf(slots, u"bert"), bertRow) << "no exchange without an offer to the real sender";

  // The request is well formed and names a real client; what makes it fail is the connection it
  // arrives on.
  Send(mallory, std::make_unique<req::RequestKick>(kvString(u"bert"), kvString(u"$MSG_KICKED_BY_HOST")));
  EXPECT_FALSE(bert.Closed()) << "only the host's connection kicks";
  EXPECT_NE(page->GetSlots()->findRowByPlayer(kvString(u"bert")), nullptr);
}

TEST_F(LanStagingPages, ASelfWrittenCbtOfAnotherRowOrOfNoRowKeepsTheStartBlocked) {
  HostStage(0, u"plain_duel");
  UILAN_HostPage* page = MakeHostPage();
  LobbyPeer& bert = Join(u"bert");
  SetOwnKey(bert, u"bert", u"Ready", u"1");
  ASSERT_TRUE(page->canStart());
  // Bert sits in row 1. "0" is the host's row, "9" is no row at all, and "1x" begins with the
  // right number, so a reader that stopped at the first non-digit would wrongly accept it.
  for (const char16_t* forged : {u"0", u"9", u"1x"}) {
    SetOwnKey(bert, u"bert", u"Cbt", forged);
    EXPECT_FALSE(page->canStart()) << "Cbt " << kvString(forged).ToUtf8();
    EXPECT_EQ(SeatOf(page->GetSlots(), u"bert"), "1") << "the host's seating stays";
  }
  SetOwnKey(bert, u"bert", u"Cbt", u"1");
  EXPECT_TRUE(page->canStart()) << "its own row again";
}

TEST_F(LanStagingPages, TwoClientsExchangingTheirSelfWrittenRowsKeepTheStartBlocked) {
  HostStage(1, u"sample_mp_teams");
  UILAN_HostPage* page = MakeHostPage();
  LobbyPeer& bert = Join(u"bert");
  LobbyPeer& mallory = Join(u"mallory");
  // The stage has four rows: the host and two clients take three, and a computer fills the last,
  // so that the start depends only on the clients' keys.
  page->GetSlots()->setRowStatus(3, 3);
  Step(4);
  SetOwnKey(bert, u"bert", u"Ready", u"1");
  SetOwnKey(mallory, u"mallory", u"Ready", u"1");
  ASSERT_TRUE(page->canStart());
  const std::string bertRow = SeatOf(page->GetSlots(), u"bert");
  const std::string malloryRow = SeatOf(page->GetSlots(), u"mallory");
  // Every seated row still has a combatant, but of the other player.
  SetOwnKey(bert, u"bert", u"Cbt", kvString::FromUtf8(malloryRow).c_str());
  SetOwnKey(mallory, u"mallory", u"Cbt", kvString::FromUtf8(bertRow).c_str());
  // If bert sits in row 1 and mallory in row 2, they now claim 2 and 1. The set of claimed rows is
  // still complete, so the check has to compare each player's claim with the host's seating of
  // that same player.
  EXPECT_FALSE(page->canStart());
}

TEST_F(LanStagingPages, ALoweredCapacityDisconnectsTheSurplusClients) {
  HostStage(0, u"plain_duel");
  UILAN_HostPage* page = MakeHostPage();
  LobbyPeer& bert = Join(u"bert");
  ASSERT_FALSE(bert.Closed());
  // The host alone uses up a capacity of 1, so bert, seated until now, becomes the surplus client.
  EXPECT_TRUE(page->GetSlots()->publishMaxPlayers(1));
  Step(4);
  EXPECT_TRUE(bert.Closed());
  EXPECT_EQ(CountLines(bert, "disconnect $MSG_KICKED_THE_ROOM_IS_FULL"), 1);
}

TEST_F(LanStagingPages, AClientTakesGStartOnlyFromTheHostAndItsContainerWritesNoKey) {
  JoinAsClient(u"bert");
  // Built while bert is the only client in the lobby, so a command meant for the host has nobody
  // to go to and sendCommand must report that.
  auto* early = new UILANSlotsContainer(root, kvString(u"early"));
  EXPECT_FALSE(early->sendCommand(nullptr, kvString(u"RCbt"), kvString(u"1"))) << "no host in the table yet";
  early->Destroy();

  LobbyPeer& host = JoinAsHost(u"bert");
  UILAN_ClientPage* page = MakeClientPage();
  UISlotsContainer* slots = page->GetSlots();
  ASSERT_NE(dynamic_cast<UILANSlotsContainer*>(slots), nullptr);
  EXPECT_FALSE(slots->setStageKey(kvString(), kvString(u"SlSt1"), kvString(u"3"))) << "a client writes no stage key";
  EXPECT_EQ(CountLines(host, "SlSt1"), 0);
  for (auto [key, value] : {std::pair{u"MN", u"plain_duel"}, std::pair{u"Race0", u"usa"}, std::pair{u"Race1", u"ger"}})
    Send(host, std::make_unique<req::RequestSetKey>(kvString(key), kvString(value)));
  // Both seats are written over the host's connection, bert's included: on a client the seating
  // comes from the host.
  SetOwnKey(host, u"host", u"Cbt", u"0");
  SetOwnKey(host, u"bert", u"Cbt", u"1");
  EXPECT_TRUE(slots->sendCommand(nullptr, kvString(u"RCbt"), kvString(u"1"))) << "the host is found";

  LobbyPeer& mallory = Join(u"mallory");
  SendCommand(mallory, u"bert", u"GStart", u"host");
  EXPECT_TRUE(listener.starts.empty()) << "the sender is mallory, whatever it claims";
  // The text is the same as mallory's, claimed sender included; only the connection differs, and
  // this time the start is heard exactly once.
  SendCommand(host, u"bert", u"GStart", u"host");
  ASSERT_EQ(listener.starts.size(), 1u);
  const std::string text = listener.starts[0].ToUtf8();
  // The start text must name the client's own uid and the "MN" value the host set above.
  EXPECT_NE(text.find("bert"), std::string::npos);
  EXPECT_NE(text.find("plain_duel"), std::string::npos);
}

TEST_F(LanStagingPages, ARowWithoutPositionReadsKeysNoOneWrites) {
  HostStage(0, u"plain_duel");
  auto* row = new UILANSlot(root, kvString(u"loose"));
  // The row hangs directly on the root and not in a container, so it keeps position -1. The reads
  // below must then fall back to status 5 and an empty race instead of finding a real row's keys.
  EXPECT_EQ(row->getPosition(), -1);
  EXPECT_EQ(row->getRemoteStatus(), 5);
  EXPECT_EQ(row->getRemoteRace(), u"");
  EXPECT_FALSE(row->isReady()) << "no player";
  row->Destroy();
}

// A container that counts how often it reassigns its rows.
class CountingContainer : public UILANSlotsContainer {
 public:
  using UILANSlotsContainer::UILANSlotsContainer;
  // Counts without calling the base, so no row is reassigned and the count shows purely how often
  // the container asked for a refresh.
  void refreshFromStage() override { ++refreshes; }
  int refreshes = 0;
};

TEST_F(LanStagingPages, OnlyRowKeysAndTheClientTableRefreshTheRows) {
  HostStage(0, u"plain_duel");
  auto* rows = new CountingContainer(root, kvString(u"counting"));
  Step(6);  // the host's own Ready settles first
  const struct Case {
    const char16_t* key;
    int more;
  } cases[] = {{u"MN", 0}, {u"RI", 0}, {u"Race2", 1}, {u"SlSt1", 1}, {u"XSlSt1", 0}};
  for (const Case& c : cases) {
    // Taken anew for each case, so a refresh too many in one case does not spill over into the
    // next.
    const int before = rows->refreshes;
    Lobby().SetKey(kvString(c.key), kvString(u"2"));
    Step(6);
    EXPECT_EQ(rows->refreshes - before, c.more) << kvString(c.key).ToUtf8();
  }
  const int before = rows->refreshes;
  LobbyPeer& bert = Join(u"bert");
  // At least one refresh is asked for, not exactly one, as with the keys: what matters is that a
  // join is noticed at all.
  EXPECT_GE(rows->refreshes, before + 1) << "a client joining changes the table";
  (void)bert;
  rows->Destroy();
}

TEST_F(LanStagingPages, ShowHostPageTwiceMakesOnePage) {
  // The page place has to exist before ShowHostPage, which is why the screen's file is loaded
  // first.
  screen->onGUICreate();
  ASSERT_NE(screen->GetGuiPlace(), nullptr) << "the sample's screen file makes the page place";
  screen->ShowHostPage(0);
  kv::XWinLua* first = screen->GetCurrentPage();
  ASSERT_NE(dynamic_cast<UILAN_HostPage*>(first), nullptr);
  screen->ShowHostPage(0);
  // The same pointer, not just the same type: the second call must keep the page that is already
  // shown.
  EXPECT_EQ(screen->GetCurrentPage(), first);
  EXPECT_EQ(GetLANGame(), screen);
}

}  // namespace
}  // namespace test
