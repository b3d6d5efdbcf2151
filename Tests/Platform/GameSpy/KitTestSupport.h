#pragma once
// Shared pieces of the network kit's tests: a clock the tests drive, a recording side (one kit
// socket on 127.0.0.1 with everything its callbacks saw), a hand-driven peer on a plain socket
// that writes and reads frames itself, and the check that no callback runs outside Think.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/ReliableFrame.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/GameSpy/TestHooks.h"
#include "platform/System/MonotonicClock.h"
#include "tests/Platform/GameSpy/LanPortsLock.h"

namespace platform::gamespy::test {

class ManualClock : public platform::MonotonicClock {
 public:
  uint64_t Milliseconds() override { return micros / 1000; }
  uint64_t Microseconds() override { return micros; }
  void AdvanceMs(uint64_t ms) { micros += ms * 1000; }
  uint64_t micros = 1'000'000'000;
};

inline const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// Set while a test lets a socket (or the NAT negotiation) think; callbacks count the times they
// ran without it.
inline bool g_thinking = false;
inline int g_callbacksOutsideThink = 0;
inline void NoteCallback() {
  if (!g_thinking) ++g_callbacksOutsideThink;
}

struct Foreign {
  uint32_t ip;
  uint16_t port;
  std::vector<uint8_t> bytes;
};

// One kit socket and what its callbacks saw.
struct Side {
  KitSocket* socket = nullptr;
  bool accept = true;
  bool handleForeign = true;
  std::vector<KitConnection*> attempts;
  std::vector<std::pair<KitConnection*, Result>> connected;
  std::vector<std::pair<KitConnection*, CloseReason>> closed;
  std::vector<std::vector<uint8_t>> reliable;
  std::vector<std::vector<uint8_t>> unreliable;
  std::vector<Foreign> foreign;
  int socketErrors = 0;

  static Side& Of(KitSocket* socket) { return *static_cast<Side*>(GetSocketData(socket)); }
  static Side& Of(KitConnection* connection) { return Of(GetConnectionSocket(connection)); }

  static void OnConnected(KitConnection* c, Result result) {
    NoteCallback();
    Of(c).connected.emplace_back(c, result);
  }
  static void OnReceived(KitConnection* c, uint8_t* message, int32_t length, bool reliable) {
    NoteCallback();
    (reliable ? Of(c).reliable : Of(c).unreliable).emplace_back(message, message + length);
  }
  static void OnClosed(KitConnection* c, CloseReason reason) {
    NoteCallback();
    Of(c).closed.emplace_back(c, reason);
  }
  static void OnAttempt(KitSocket* s, KitConnection* c, uint32_t, uint16_t) {
    NoteCallback();
    Side& side = Of(s);
    side.attempts.push_back(c);
    if (side.accept) {
      EXPECT_TRUE(Accept(c, &Callbacks()));
    }
  }
  static void OnSocketError(KitSocket* s) {
    NoteCallback();
    ++Of(s).socketErrors;
  }
  static bool OnForeign(KitSocket* s, uint32_t ip, uint16_t port, const uint8_t* bytes, int32_t length) {
    NoteCallback();
    Of(s).foreign.push_back({ip, port, std::vector<uint8_t>(bytes, bytes + length)});
    return Of(s).handleForeign;
  }
  static const ConnectionCallbacks& Callbacks() {
    static const ConnectionCallbacks callbacks{&OnConnected, &OnReceived, &OnClosed};
    return callbacks;
  }

  // A socket on 127.0.0.1 at a port the system picks.
  void Open(const char* address = ":0") {
    ASSERT_EQ(CreateSocket(&socket, address, 0, 0, &OnSocketError), Result::kSuccess);
    SetSocketData(socket, this);
    Listen(socket, &OnAttempt);
    SetForeignDatagramHandler(socket, &OnForeign);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(GetLocalPort(socket)); }
  void Close() {
    CloseSocket(socket);
    socket = nullptr;
  }
};

inline void ThinkAll(std::initializer_list<Side*> sides) {
  g_thinking = true;
  for (Side* side : sides) Think(side->socket);
  g_thinking = false;
}

// A peer on a plain UDP socket on 127.0.0.1 that the test drives frame by frame.
class HandPeer {
 public:
  HandPeer() {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = kLoopback;
    bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
    m_port = ntohs(local.sin_port);
  }
  ~HandPeer() { close(m_fd); }
  HandPeer(const HandPeer&) = delete;
  HandPeer& operator=(const HandPeer&) = delete;

  uint16_t Port() const { return m_port; }
  void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = kLoopback;
    to.sin_port = htons(port);
    sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // Every datagram waiting.
  std::vector<std::vector<uint8_t>> Receive() const {
    std::vector<std::vector<uint8_t>> all;
    uint8_t buffer[65536];
    for (;;) {
      const ssize_t got = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got < 0) break;
      all.emplace_back(buffer, buffer + got);
    }
    return all;
  }
  static std::vector<uint8_t> Control(FrameType type, uint32_t session) {
    std::vector<uint8_t> frame(kHeaderBytes);
    WriteHeader(frame.data(), type, session);
    return frame;
  }
  static std::vector<uint8_t> PieceFrame(uint32_t session, uint32_t sequence, const std::vector<uint8_t>& payload,
                                         bool last = true) {
    std::vector<uint8_t> frame(kPieceHeaderBytes);
    WritePieceHeader(frame.data(), last, session, sequence);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
  }

 private:
  int m_fd = -1;
  uint16_t m_port = 0;
};

// The fixture: the test's clock, sockets on 127.0.0.1, the kit's records collected, and the
// check that the kit gave back every block it took.
class KitTest : public ::testing::Test {
 protected:
  ::test::LanPortsLock lanPorts;
  void SetUp() override {
    platform::SetMonotonicClock(&clock);
    KitSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.browseTargets = {"127.0.0.1"};  // a browser must never broadcast from a test
    SetKitSettings(settings);
    previousSink = SetLogSink([this](std::string_view record) { records.emplace_back(record); });
    SetDatagramFaults({});
    InstallServiceHub(nullptr);
    g_callbacksOutsideThink = 0;
  }
  void TearDown() override {
    for (Side* side : {&a, &b, &c}) {
      if (side->socket) side->Close();
    }
    FreeNatNegotiations();
    InstallServiceHub(nullptr);
    SetDatagramFaults({});
    SetKitSettings({});
    SetLogSink(previousSink);
    platform::SetMonotonicClock(nullptr);
    EXPECT_EQ(KitBlocksInUse(), 0);
    EXPECT_EQ(g_callbacksOutsideThink, 0);
  }
  // Both sockets think, then the clock moves on.
  void Step(uint64_t ms = 5) {
    ThinkAll({&a, &b});
    clock.AdvanceMs(ms);
  }
  template <typename Done>
  bool RunUntil(Done done, int steps = 2000, uint64_t ms = 5) {
    for (int i = 0; i < steps; ++i) {
      if (done()) return true;
      Step(ms);
    }
    return done();
  }
  // a connects to b; both sides see the connection up.
  KitConnection* ConnectAToB() {
    KitConnection* connection = nullptr;
    EXPECT_EQ(Connect(a.socket, &connection, b.Address().c_str(), 5000, &Side::Callbacks()), Result::kSuccess);
    EXPECT_TRUE(RunUntil([&] { return !a.connected.empty() && !b.attempts.empty(); }));
    return connection;
  }
  bool Logged(std::string_view text) const {
    for (const std::string& record : records) {
      if (record.find(text) != std::string::npos) return true;
    }
    return false;
  }

  ManualClock clock;
  Side a, b, c;
  std::vector<std::string> records;
  LogSink previousSink;
};

}  // namespace platform::gamespy::test
