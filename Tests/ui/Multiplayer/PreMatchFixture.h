#pragma once
// The pre-match jobs' tests: copies of the program in one process ("machines"), each an online
// engine in Internet mode with its own peer wrapper on the service hub, its statistics service on
// the hub's statistics face (in-process HTTP route), its own event queue for its session jobs and
// its peer-command listener, and a match players list of its own (the process has one game mode).
// The transport has the in-process layers "local" (a host's own route) and "udp" (the others').
// Raw clients play other players over "udp" with messages of the test's own. Clocks are the
// fixture's `now`.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/Transport/hrxTransport.h"
#include "app/Transport/hrxTransportConnector.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsJob.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Online/gsSessionJobs.h"
#include "platform/GameSpy/PeerHub.h"
#include "platform/GameSpy/ServiceHub.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "ui/Multiplayer/MatchPlayers.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace test {

// A match players list of one machine.
class ListedPlayers : public MatchPlayers {
 public:
  bool Set(const std::vector<Player>& players) override;
  bool Clear() override;
  std::optional<kv::kvString> ProfileIds() override;

  std::vector<Player> list;
  bool multiplayer = true;  // false: as if another game mode were current
};

class MachineEngine : public gs::Engine {
 public:
  explicit MachineEngine(const double& clock) : m_clock(clock) {}
  void Enter(int32_t mode) { EnterMode(mode); }

 protected:
  std::unique_ptr<gs::PeerWrapper> MakePeerWrapper() override;

 private:
  const double& m_clock;
};

struct Machine {
  Machine(const char16_t* nick, int32_t profileId, int32_t queue, const double& clock);

  kv::kvString nick;
  kv::kvString email;
  int32_t profileId;
  int32_t queue;
  MachineEngine engine;
  ListedPlayers players;
  // The copy whose match players list is the current game mode's (the process's one mode).
  bool modeList = false;
};

// A host job with the players the test names.
class SeededHost : public gs::JobHost {
 public:
  SeededHost(const char16_t* service, int32_t queue, std::initializer_list<const char16_t*> players);
  bool Send(const char16_t* text);
  void OnReceive() override;

  std::vector<kv::kvDataStorage> received;
};

// Another player over "udp": connects under a unique id and keeps what it receives.
class RawClient : public hrxTransportConnector {
 public:
  explicit RawClient(int32_t queue);
  int32_t GetEventQueue() const override { return m_queue; }
  // Opens "<scheme>://<service>?UniqueId=<uid>".
  bool Connect(const char16_t* service, const char16_t* uid, const char16_t* scheme = u"udp");
  bool Send(const char16_t* text);
  void Close();

  void OnConnect() override { connected = true; }
  void OnDisconnect() override;
  void OnReceive() override;

  int32_t session = -1;
  bool connected = false;
  std::u16string refusal;                // "<code> <text>" of the close that ended the session
  std::vector<kv::kvDataStorage> received;

 private:
  int32_t m_queue;
};

class PreMatchTest : public DataManagerTest {
 public:
  // The in-process layer "udp" stands for the other machines: its one connection is named by the
  // address every player of the service hub reports.
  static constexpr int32_t kUdpLayer = 1;
  static constexpr const char16_t* kUdpAddress = u"127.0.0.1:44497";

 protected:
  void SetUp() override;
  void TearDown() override;

  // A machine whose peer account and statistics account have the nick and profile id.
  Machine& AddMachine(const char16_t* nick, int32_t profileId);
  // Makes the machine the process's current copy: its engine and its match players list (the
  // game mode's for the copy that runs the mode).
  void Activate(Machine& machine);
  // Each machine's tick and queue, the raw clients' queue and queue 0 (the statistics replies).
  void Pump(int ticks = 1);
  // Pumps (with a short pause for the HTTP worker) until done holds; false after twenty seconds.
  bool PumpUntil(const std::function<bool()>& done);
  // Polls the processor with the machine current; true once it ended.
  bool Poll(Machine& machine, gs::JobProcessor& processor);

  // The machine's peer wrapper (made when missing).
  gs::PeerWrapper& Peer(Machine& machine);
  // Connects the machine's peer and statistics accounts and joins the title room.
  bool Connect(Machine& machine);
  bool HostStagingRoom(Machine& host);
  // Players of the hub (no program of theirs) join the host's staging room, reported on this
  // machine unless the hub knows them already; true once the host's wrapper lists them all.
  bool SeatActors(Machine& host, std::initializer_list<const char16_t*> nicks);
  bool JoinStagingRoom(Machine& client, const Machine& host);
  // The commands the machine's nick sent through the hub.
  std::vector<platform::gamespy::PeerHub::Sent> CommandsOf(const Machine& machine);

  platform::gamespy::PeerHub& Hub() { return m_hub.Peer(); }
  platform::gamespy::ServiceHub& Services() { return m_hub; }
  kv::kvEventManager& Events() { return *m_events; }
  hrxTransport& Transport() { return *m_transport; }
  std::u16string ErrorOf(Machine& machine) { return machine.engine.GetErrorText(); }

  double now = 1000.0;
  int32_t rawQueue = -1;
  std::vector<std::unique_ptr<Machine>> machines;

 private:
  platform::gamespy::ServiceHub m_hub;
  kv::kvEventManager* m_events = nullptr;
  std::unique_ptr<hrxTransport> m_transport;
};

}  // namespace test
