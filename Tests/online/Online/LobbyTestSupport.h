#pragma once
// The lobby tests' pieces: an event manager with one queue that the test thread runs, a transport
// with the in-process layer for "local" (the host's own route) and a second in-process layer for
// "udp" (another machine's route, as far as the server can tell), an online engine whose unique id
// is "host", and peers that speak the lobby protocol under any uid and write one line per reply.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Transport/hrxTransport.h"
#include "app/Transport/hrxTransportConnector.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsLobbyProtocol.h"
#include "online/Online/gsLobbyServer.h"
#include "zorez/Events/kvEventManager.h"

namespace test {

// Bytes of the wire, little-endian.
using Bytes = std::vector<uint8_t>;
void PutInt32(Bytes& out, uint32_t value);
void PutText(Bytes& out, const std::u16string& text);
// A packet as a session receives it: the header {1, session}, then the message.
Bytes LobbyPacket(const Bytes& message, int32_t session = 7);

// A lobby client of the test's own: connects under a uid, sends request containers as they are
// built and writes each reply it applies as one line:
// "clients <uid>:<flags>[<key>=<value>...] ...", "joined <uid>", "key <key>=<value>",
// "clientkey <uid> <key>=<value>", "storage <key>=<value>;...", "disconnect <reason>".
class LobbyPeer : public hrxTransportConnector, public gs::LobbyClientOperations {
 public:
  LobbyPeer(const char16_t* name, int32_t queue);
  ~LobbyPeer() override;

  int32_t GetEventQueue() const override { return m_queue; }
  // Opens "<scheme>://LobbyServer?uid=<uid>"; false when the transport refuses at once.
  bool Connect(const std::u16string& uid, const char16_t* scheme = u"udp");
  // Sends one container of the requests (false when it cannot be sent).
  bool Send(std::vector<std::unique_ptr<gs::cmd::server::Request>> requests);
  bool Send(std::unique_ptr<gs::cmd::server::Request> request);
  // Raw message bytes on the session.
  bool SendRaw(const Bytes& message);
  int32_t Session() const { return m_session; }
  bool Joined() const { return m_joined; }
  bool Closed() const { return m_closed; }

  std::vector<std::string> Lines() const;
  void ClearLines();

  void OnConnect() override;
  void OnDisconnect() override;
  void OnReceive() override;

  void ApplyKeyChange(const kv::kvString& key, const kv::kvString& value) override;
  void ApplyClientKeyChange(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value) override;
  void ApplyClients(const gs::LobbyClientTable& clients) override;
  void ApplyClientJoined(const gs::BaseClientInfo& client) override;
  void ApplyStorage(const kv::kvDataStorage& storage) override;

 private:
  void Add(std::string line);

  int32_t m_queue;
  int32_t m_session = -1;
  bool m_joined = false;
  bool m_closed = false;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

// A table's text as LobbyPeer writes it.
std::string DescribeClients(const gs::LobbyClientTable& clients);

class LobbyTest : public testing::Test {
 public:
  // The in-process layer "udp" stands for the other machines: its one connection is named by the
  // address every player of the service hub reports.
  static constexpr int32_t kUdpLayer = 1;
  static constexpr const char16_t* kUdpAddress = u"127.0.0.1:44497";

 protected:
  static constexpr const char16_t* kHostUid = u"host";

  LobbyTest();
  // With an engine of the test's own (null: a plain one).
  explicit LobbyTest(std::unique_ptr<gs::Engine> engine);
  ~LobbyTest() override;

  // Delivers what is queued for the test's queue.
  void Process();
  // One server tick between deliveries: a message sent before takes effect in it.
  void Round();
  // Two rounds: a message sent before has been answered and the answer applied.
  void Settle();

  std::unique_ptr<kv::kvEventManager> m_events;
  int32_t m_queue = -1;
  std::unique_ptr<hrxTransport> m_transport;
  std::unique_ptr<gs::Engine> m_engine;
  std::unique_ptr<gs::LobbyServer> m_server;
};

}  // namespace test
