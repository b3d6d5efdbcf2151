#pragma once
// The game server's test bench: a fake clock, a data tree with battle descriptions, the server
// under a logic root on the transport test's queue, and small protocol-speaking client
// connectors that join over the loopback transport, send command containers and record what the
// server sends them.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Process/hrxLogicEntry.h"
#include "app/Transport/hrxTransportConnector.h"
#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Lockstep/ServerClock.h"
#include "tests/app/Transport/TransportTestSupport.h"
#include "tests/logic/Lockstep/ProtocolTestSupport.h"
#include "zorez/Data/kvDataManager.h"

namespace test {

// Both clocks start at 100 s; a sleep is recorded and moves both clocks on.
class FakeServerClock : public logic::ServerClock {
 public:
  FakeServerClock() { logic::SetServerClock(this); }
  ~FakeServerClock() override { logic::SetServerClock(nullptr); }
  double RealSeconds() override { return real; }
  double StepSeconds() override { return step; }
  void Sleep(uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    real += milliseconds / 1000.0;
    step += milliseconds / 1000.0;
  }
  // Moves both clocks on by the milliseconds.
  void Advance(int32_t milliseconds) {
    real += milliseconds / 1000.0;
    step += milliseconds / 1000.0;
  }

  double real = 100.0;
  double step = 100.0;
  std::vector<uint32_t> sleeps;
};

// A client's end of a session to "game_v1": what the server sends is applied to a recording
// client (the handshake's answers are kept), what the test gives it is sent as one packet.
class ClientConnector : public hrxTransportConnector {
 public:
  ClientConnector(int32_t queue, const char16_t* name);
  ~ClientConnector() override;

  int32_t GetEventQueue() const override { return m_queue; }
  void OnDisconnect() override { closed = true; }
  void OnReceive() override;

  // Opens a session to the URI; false when it is refused.
  bool Open(const char16_t* uri);
  // Sends one top-level command of the client family.
  bool Send(std::unique_ptr<logic::cmd::Command<logic::cmd::protocol::ServerParam>> command);
  // Sends the commands as one container.
  bool SendAll(std::vector<std::unique_ptr<logic::cmd::Command<logic::cmd::protocol::ServerParam>>> commands);
  // Sends a "join" handshake request with the uid and the application version.
  bool Join(const char16_t* uid);

  int32_t session = -1;
  bool closed = false;
  int32_t packets = 0;  // packets received
  RecordingClient client;
  std::vector<kv::kvDataStorage> answers;  // handshake answers, in order

 private:
  int32_t m_queue;
};

// A transport, a data tree with the scenarios "duel" (slots "host": combatant 1, and "guest":
// combatants 2 and 3), "trio" (the same and a slot "third": combatant 4) and "empty" (a server
// description without clients), a logic root on the test's queue and a fake clock.
class GameServerTest : public TransportTest {
 protected:
  GameServerTest();
  ~GameServerTest() override;

  // A started server under the root for the scenario's description (null when the start failed).
  logic::GameServer* StartServer(const char16_t* scenario);
  // Connects and joins the host over "local://" and the guest over "direct://".
  void JoinBoth();
  // The third client over "direct://" (scenario "trio"), then JoinBoth.
  void JoinThree();
  // Delivers everything queued, ticks the server once and delivers what it sent.
  void TickOnce();
  // Marks every slot acknowledged and loaded.
  void AllReady();

  FakeServerClock m_clock;
  std::unique_ptr<kv::kvDataManager> m_data;
  hrxLogicEntryMain* m_root = nullptr;
  logic::GameServer* m_server = nullptr;
  ClientConnector m_host{m_queue, u"TestHost"};
  ClientConnector m_guest{m_queue, u"TestGuest"};
  ClientConnector m_third{m_queue, u"TestThird"};
};

}  // namespace test
