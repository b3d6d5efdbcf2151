// NAT negotiation without a service (the programs) and through the in-process service hub (tests).
#include <gtest/gtest.h>

#include "tests/Platform/GameSpy/KitTestSupport.h"

namespace platform::gamespy::test {
namespace {

struct Outcome {
  NatOutcome outcome;
  int systemSocket;
  uint32_t ip;
  uint16_t port;
  // The number handed to the kit as callback data, which tells several negotiations apart in one
  // list.
  int32_t cookie;
};
// The callbacks are plain functions, so what they hear is kept in globals. SetUp empties them, or
// one test's outcomes would show up in the next.
std::vector<Outcome> g_outcomes;
int g_progress = 0;

void OnProgress(int32_t state, void*) {
  NoteCallback();
  // Only state 1 is counted; a report of another state passes without a trace.
  if (state == 1) ++g_progress;
}
void OnCompleted(NatOutcome outcome, int systemSocket, uint32_t ip, uint16_t port, void* data) {
  NoteCallback();
  g_outcomes.push_back({outcome, systemSocket, ip, port, static_cast<int32_t>(reinterpret_cast<intptr_t>(data))});
}

// The cookie travels as the pointer value itself and is never dereferenced: 777 becomes a pointer
// holding 777 and OnCompleted turns it back. Nothing has to stay alive until the callback runs.
void* Data(int32_t cookie) { return reinterpret_cast<void*>(static_cast<intptr_t>(cookie)); }

class NatNegotiation : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    g_outcomes.clear();
    g_progress = 0;
  }
  // One think without moving the clock, so a test that wants a timeout advances the time itself.
  void NatStep() {
    g_thinking = true;
    NatThink();
    g_thinking = false;
  }
};

TEST_F(NatNegotiation, WithoutAServiceHubEveryNegotiationFailsAtOnceAndTheLogSaysSoOnce) {
  a.Open();
  const int fd = GetSystemSocket(a.socket);
  EXPECT_EQ(StartNatNegotiation(fd, 1234, 1, &OnProgress, &OnCompleted, Data(1234)), NatStartResult::kNoService);
  EXPECT_EQ(StartNatNegotiation(fd, 1235, 1, &OnProgress, &OnCompleted, Data(1235)), NatStartResult::kNoService);
  int said = 0;
  // rfind with position 0 matches only at the start of a record, so this counts the records that
  // begin with the prefix. Two failed starts must leave just one.
  for (const std::string& record : records) said += record.rfind("NatNegotiation::Start:", 0) == 0 ? 1 : 0;
  EXPECT_EQ(said, 1);
  // Think and freeing the list work all the same.
  NatStep();
  FreeNatNegotiations();
  EXPECT_EQ(NatNegotiationCount(), 0);
  EXPECT_TRUE(g_outcomes.empty());
  // There is still no hub, yet the answer is not kNoService: a bad socket or a cookie of 0 is
  // refused before the hub is looked for.
  EXPECT_EQ(StartNatNegotiation(-1, 5, 1, nullptr, &OnCompleted, nullptr), NatStartResult::kInvalidArguments);
  EXPECT_EQ(StartNatNegotiation(fd, 0, 1, nullptr, &OnCompleted, nullptr), NatStartResult::kInvalidArguments);
}

TEST_F(NatNegotiation, TheServiceHubPairsTwoSocketsThatThenConnect) {
  ServiceHub hub;
  InstallServiceHub(&hub);
  a.Open();
  b.Open();
  const int fa = GetSystemSocket(a.socket);
  const int fb = GetSystemSocket(b.socket);
  // The host's side first; alone it waits.
  ASSERT_EQ(StartNatNegotiation(fa, 777, 0, &OnProgress, &OnCompleted, Data(777)), NatStartResult::kSuccess);
  NatStep();
  EXPECT_TRUE(g_outcomes.empty());
  EXPECT_EQ(hub.NegotiationsWaiting(), 1);
  ASSERT_EQ(StartNatNegotiation(fb, 777, 1, &OnProgress, &OnCompleted, Data(777)), NatStartResult::kSuccess);
  // Both sides live in the same process, so the one list holds both halves of the negotiation.
  EXPECT_EQ(NatNegotiationCount(), 2);
  NatStep();
  ASSERT_EQ(g_outcomes.size(), 2u);
  EXPECT_EQ(g_progress, 2);
  EXPECT_EQ(hub.NegotiationsWaiting(), 0);
  EXPECT_EQ(hub.NegotiationsStarted(), 2);
  for (const Outcome& o : g_outcomes) {
    EXPECT_EQ(o.outcome, NatOutcome::kSuccess);
    EXPECT_EQ(o.ip, kLoopback);
    EXPECT_EQ(o.cookie, 777);
    // Both outcomes carry cookie 777, so the socket tells whose outcome it is; each side must have
    // been handed the other's port.
    EXPECT_EQ(o.port, GetLocalPort(o.systemSocket == fa ? b.socket : a.socket));
  }
  // Each side's punch reaches the other's hook, which the negotiation recognises.
  ASSERT_TRUE(RunUntil([&] { return !a.foreign.empty() && !b.foreign.empty(); }, 20));
  const Foreign& punch = a.foreign[0];
  EXPECT_EQ(punch.port, GetLocalPort(b.socket));
  EXPECT_TRUE(ProcessNatDatagram(punch.bytes.data(), punch.bytes.size(), punch.ip, punch.port));
  // The same punch cut to 5 bytes is not recognised, so a short datagram is not mistaken for one.
  EXPECT_FALSE(ProcessNatDatagram(punch.bytes.data(), 5, punch.ip, punch.port));
  // The connecting side connects to what it was handed.
  const Outcome& mine = g_outcomes[0].systemSocket == fb ? g_outcomes[0] : g_outcomes[1];
  KitConnection* connection = nullptr;
  const std::string address = AddressToString(mine.ip) + ":" + std::to_string(mine.port);
  ASSERT_EQ(Connect(b.socket, &connection, address.c_str(), 180000, &Side::Callbacks()), Result::kSuccess);
  ASSERT_TRUE(RunUntil([&] { return !b.connected.empty(); }));
  EXPECT_EQ(b.connected[0].second, Result::kSuccess);
  FreeNatNegotiations();
  EXPECT_EQ(NatNegotiationCount(), 0);
}

TEST_F(NatNegotiation, PairedCookiesMeetAndALonelyNegotiationTimesOut) {
  ServiceHub hub;
  InstallServiceHub(&hub);
  // Lets two sides meet that were started with different cookies. Cookie 30 has no partner and
  // stays waiting.
  hub.PairCookies(10, 20);
  a.Open();
  b.Open();
  c.Open();
  ASSERT_EQ(StartNatNegotiation(GetSystemSocket(a.socket), 10, 0, nullptr, &OnCompleted, Data(10)), NatStartResult::kSuccess);
  ASSERT_EQ(StartNatNegotiation(GetSystemSocket(b.socket), 20, 1, nullptr, &OnCompleted, Data(20)), NatStartResult::kSuccess);
  ASSERT_EQ(StartNatNegotiation(GetSystemSocket(c.socket), 30, 1, nullptr, &OnCompleted, Data(30)), NatStartResult::kSuccess);
  NatStep();
  ASSERT_EQ(g_outcomes.size(), 2u);
  // The first outcome holds b's port, so it is a's: outcomes come in the order the negotiations
  // were started.
  EXPECT_EQ(g_outcomes[0].port, GetLocalPort(b.socket));
  EXPECT_EQ(g_outcomes[1].port, GetLocalPort(a.socket));
  // Advancing by exactly the timeout is enough; the limit itself already counts as expired.
  clock.AdvanceMs(static_cast<uint64_t>(GetKitSettings().natTimeoutMs));
  NatStep();
  ASSERT_EQ(g_outcomes.size(), 3u);
  EXPECT_EQ(g_outcomes[2].outcome, NatOutcome::kTimedOut);
  EXPECT_EQ(g_outcomes[2].cookie, 30);
  EXPECT_EQ(NatNegotiationCount(), 0);
}

TEST_F(NatNegotiation, FreeingTheListFromACompletionCallbackEndsTheOthersWithoutReports) {
  ServiceHub hub;
  InstallServiceHub(&hub);
  a.Open();
  b.Open();
  c.Open();
  // Captures nothing, so it converts to the plain function pointer the kit takes. It frees the
  // whole list while NatThink is still walking it.
  const auto freeing = [](NatOutcome outcome, int fd, uint32_t ip, uint16_t port, void* data) {
    OnCompleted(outcome, fd, ip, port, data);
    FreeNatNegotiations();
  };
  ASSERT_EQ(StartNatNegotiation(GetSystemSocket(c.socket), 5, 0, nullptr, &OnCompleted, Data(5)), NatStartResult::kSuccess);
  ASSERT_EQ(StartNatNegotiation(GetSystemSocket(a.socket), 8, 0, nullptr, freeing, Data(8)), NatStartResult::kSuccess);
  ASSERT_EQ(StartNatNegotiation(GetSystemSocket(b.socket), 8, 1, nullptr, &OnCompleted, Data(8)), NatStartResult::kSuccess);
  NatStep();
  // a was started before b and reports first. Its callback frees the list, so b, although paired,
  // and c, still waiting, end without a word.
  EXPECT_EQ(g_outcomes.size(), 1u);
  EXPECT_EQ(NatNegotiationCount(), 0);
  // Freeing also withdrew c's half from the hub, so a later start with cookie 5 would not meet a
  // dead partner.
  EXPECT_EQ(hub.NegotiationsWaiting(), 0);
  // Closing a socket ends its negotiations too.
  ASSERT_EQ(StartNatNegotiation(GetSystemSocket(c.socket), 6, 0, nullptr, &OnCompleted, Data(6)), NatStartResult::kSuccess);
  c.Close();
  EXPECT_EQ(NatNegotiationCount(), 0);
}

}  // namespace
}  // namespace platform::gamespy::test
