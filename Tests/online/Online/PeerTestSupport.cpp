/*
 * Builds the world the peer wrapper's tests run in and moves it forward by hand. Pump ticks the
 * wrappers and the added engines, then hands out queue 0, so a test decides when answers and
 * events arrive. MakePeer keeps a wrapper and its recorder at the same index of two vectors, and
 * EventsOf relies on that pairing. ConnectAs and the Enter helpers start an operation, pump a
 * fixed number of ticks and report the state reached.
 */
#include "tests/online/Online/PeerTestSupport.h"

#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

namespace gsk = platform::gamespy;

TestPeer::TestPeer(bool withSocket) {
  // Port 0 lets the system choose a free port, so several peers can have sockets on the loopback
  // address at the same time.
  if (withSocket) gsk::CreateSocket(&m_socket, "127.0.0.1:0", 0, 0, nullptr);
}

TestPeer::~TestPeer() {
  // Runs here rather than being left to the base destructor: the socket is still open, and
  // GetGameSocket still resolves to this class's override.
  Shutdown();
  if (m_socket != nullptr) gsk::CloseSocket(m_socket);
}

namespace {
// The bound comes from the wrapper, so one name too many does not compile, while one too few
// leaves a null pointer at the end.
constexpr const char16_t* kPeerEventNames[gs::PeerWrapper::kEventCount] = {
    u"PlayersUpdated", u"PlayerJoined", u"PlayerLeft", u"StagesUpdated", u"RoomsUpdated", u"Message",
    u"RoomKeyUpdated", u"Disconnected", u"Kicked",     u"GameStarted",   u"Command",
};
}  // namespace

PeerEvents::PeerEvents(const gs::PeerWrapper& peer) : WrapperEvents(peer, kPeerEventNames) {}

void PeerTest::SetUp() {
  DataManagerTest::SetUp();
  app::ResetLocalization();
  app::ParseLocalizationText(
      u"MSG_GAMESPY_GSIACUnavailable\tNot available\n"
      u"MSG_ERROR_OCCURRED_DURING_CONNECTION_TO_SERVER\tConnection error\n"
      u"MSG_CONNECTION_WAS_CLOSED_REMOTELY\tClosed remotely\n"
      u"MSG_GAMESPY_PEER_NICK_ERROR\tNick error\n"
      u"MSG_GAMESPY_PEER_LOGIN_FAILED\tLogin failed\n"
      u"MSG_GAMESPY_PEERFullRoom\tRoom full\n"
      u"MSG_GAMESPY_PEERJoinFailed\tJoin failed\n"
      u"MSG_GAMESPY_TXT_BANNED\tYou are banned\n");
  m_events = new kv::kvEventManager();
  kv::SubsystemRegistry::RegisterSubsystem(m_events);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(m_events));
  // Pump processes queue 0 by number, so the queue made here has to get exactly that number.
  ASSERT_EQ(m_events->CreateQueue(), 0);
  engine.SetInstance(&engine);
  gsk::InstallServiceHub(&m_hub);
  Hub().AddAccount(kAnnMail, u"pw", 101);
  Hub().AddAccount(kBobMail, u"pw", 202);
  Hub().AddGroupRoom(7, u"room3");
  Hub().AddGroupRoom(8, u"room4");
}

void PeerTest::TearDown() {
  // The recorders were built on references to the wrappers, so they go first. The wrappers then
  // shut down while the hub, the published engine and the event manager are still in place.
  m_engines.clear();
  m_recorders.clear();
  m_peers.clear();
  gsk::InstallServiceHub(nullptr);
  engine.SetInstance(nullptr);
  kv::SubsystemRegistry::DeactivateAll();
  app::ResetLocalization();
  DataManagerTest::TearDown();
}

TestPeer& PeerTest::MakePeer(bool withSocket) {
  m_peers.push_back(std::make_unique<TestPeer>(withSocket));
  TestPeer& peer = *m_peers.back();
  // The clock reads the fixture's now at each call, so a test that raises now moves the time of
  // the wrappers made here together.
  peer.SetClock([this] { return now; });
  m_recorders.push_back(std::make_unique<PeerEvents>(peer));
  return peer;
}

PeerEvents& PeerTest::EventsOf(gs::PeerWrapper& peer) {
  for (size_t i = 0; i < m_peers.size(); ++i) {
    if (m_peers[i].get() == &peer) return *m_recorders[i];
  }
  ADD_FAILURE() << "no recorder";
  // A reference must be returned even after the recorded failure; what it holds belongs to another
  // peer.
  return *m_recorders.front();
}

// The queue is processed once, after the last tick, so events queued during several ticks are
// delivered together. Pump(0) delivers without ticking.
void PeerTest::Pump(int32_t ticks) {
  for (int32_t i = 0; i < ticks; ++i) {
    for (auto& peer : m_peers) peer->Think();
    for (gs::Engine* other : m_engines) other->Think();
  }
  m_events->ProcessQueue(0);
}

bool PeerTest::ConnectAs(gs::PeerWrapper& peer, const char16_t* email, const char16_t* nick) {
  const gs::LoginInfo account{kv::kvString(email), kv::kvString(u"pw"), kv::kvString(nick), {}};
  // A 1 only says that the connection was started; whether it succeeded shows after the ticks.
  if (peer.Connect(account, false, true) != 1) return false;
  Pump(4);
  return peer.IsConnected();
}

bool PeerTest::EnterTitle(gs::PeerWrapper& peer) {
  if (peer.JoinTitleRoom() != 1) return false;
  Pump(2);
  return peer.IsInRoom(gs::PeerWrapper::kTitleRoom);
}

bool PeerTest::EnterGroup(TestPeer& peer, int32_t group) {
  if (peer.JoinGroupRoom(group) != 1) return false;
  Pump(2);
  return peer.IsInRoom(gs::PeerWrapper::kGroupRoom);
}

bool PeerTest::EnterOwnStaging(TestPeer& peer) {
  if (peer.CreateStagingRoom(4, u"") != 1) return false;
  Pump(2);
  return peer.IsInRoom(gs::PeerWrapper::kStagingRoom);
}

}  // namespace test
