// The Steam layer: the default backend is "not running"; callbacks register while they live and
// run only inside RunCallbacks; the fake's users exchange packets in order, a first packet asks
// the receiver for a session once, and accepting it opens the session both ways.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Steam/FakeSteam.h"
#include "platform/Steam/Steam.h"

namespace {

namespace steam = platform::steam;

// Records what the two callbacks deliver, in order, so that a test can compare whole lists. It
// must outlive the callbacks, which hold a pointer to it.
struct Listener {
  std::vector<steam::SteamId> requests;
  std::vector<std::pair<steam::SteamId, uint8_t>> failures;
  bool accept = true;
  void OnRequest(const steam::P2PSessionRequest* request) {
    requests.push_back(request->remote);
    // The answer is given from inside the callback, so accepting a session has to work while
    // RunCallbacks is still running.
    if (accept) steam::GetNetworking()->AcceptP2PSessionWithUser(request->remote);
  }
  void OnFail(const steam::P2PSessionConnectFail* failure) { failures.emplace_back(failure->remote, failure->error); }
};

TEST(SteamTest, WithoutABackendSteamIsNotRunning) {
  // This holds only if no earlier test left a backend installed, which is why the fake has to
  // remove itself when destroyed.
  ASSERT_EQ(steam::InstalledBackend(), nullptr);
  EXPECT_FALSE(steam::Init());
  EXPECT_EQ(steam::GetNetworking(), nullptr);
  EXPECT_EQ(steam::GetUser(), nullptr);
  steam::RunCallbacks();  // nothing to run, nothing breaks
}

TEST(SteamTest, CallbacksRegisterWhileTheyLiveAndRunOnlyInsideRunCallbacks) {
  // Constructing the fake installs it as the backend, so no further setup is needed before the
  // free functions reach it.
  steam::FakeSteam fake;
  const steam::SteamId peer = fake.AddUser();
  Listener listener;
  {
    // The callback objects register on construction and unregister when the inner scope closes,
    // which the count after the scope checks.
    steam::Callback<Listener, steam::P2PSessionRequest> request(&listener, &Listener::OnRequest);
    steam::Callback<Listener, steam::P2PSessionConnectFail> fail(&listener, &Listener::OnFail);
    EXPECT_TRUE(request.IsRegistered());
    EXPECT_EQ(request.Id(), 1202);
    EXPECT_EQ(fail.Id(), 1203);
    EXPECT_EQ(steam::RegisteredCallbackCount(), 2);
    const uint8_t hello[] = {1, 2, 3};
    // Both packets go from the peer to the local user before any callback runs. The second finds a
    // request already waiting and must not add another.
    ASSERT_TRUE(fake.NetworkingOf(peer).SendP2PPacket(fake.LocalUser(), hello, 3, steam::kSendReliable));
    ASSERT_TRUE(fake.NetworkingOf(peer).SendP2PPacket(fake.LocalUser(), hello, 2, steam::kSendReliable));
    // The failure is queued like the request, and its code 7 must reach the listener unchanged.
    fake.FailSession(peer, 7);
    EXPECT_TRUE(listener.requests.empty()) << "nothing runs before RunCallbacks";
    steam::RunCallbacks();
    EXPECT_EQ(listener.requests, std::vector<steam::SteamId>{peer}) << "one request for the first packet only";
    EXPECT_EQ(listener.failures, (std::vector<std::pair<steam::SteamId, uint8_t>>{{peer, 7}}));
    // A second run delivers nothing again, because the first one used up the queued events.
    steam::RunCallbacks();
    EXPECT_EQ(listener.requests.size(), 1u);
  }
  EXPECT_EQ(steam::RegisteredCallbackCount(), 0);
  // The listener is still alive here but its callbacks are not, so the failure count must stay at
  // 1.
  fake.FailSession(peer, 1);
  steam::RunCallbacks();
  EXPECT_EQ(listener.failures.size(), 1u) << "an unregistered callback hears nothing";
}

TEST(SteamTest, UsersExchangePacketsInOrderWithTheirSender) {
  steam::FakeSteam fake;
  const steam::SteamId local = fake.LocalUser();
  // The fake numbers its users from 1, the local user first, and added users follow from 2.
  EXPECT_EQ(local, 1u);
  const steam::SteamId peer = fake.AddUser();
  EXPECT_EQ(peer, 2u);
  // With a working fake installed, Init succeeds, in contrast to the test without a backend.
  ASSERT_TRUE(steam::Init());
  steam::Networking* networking = steam::GetNetworking();
  ASSERT_NE(networking, nullptr);
  EXPECT_EQ(steam::GetUser()->GetSteamID(), local);

  const uint8_t first[] = {10, 11, 12, 13};
  const uint8_t second[] = {20};
  // The two sends use different send types, yet the receiver must read them in the order sent.
  EXPECT_TRUE(networking->SendP2PPacket(peer, first, 4, steam::kSendUnreliableNoDelay));
  EXPECT_TRUE(networking->SendP2PPacket(peer, second, 1, steam::kSendReliable));
  EXPECT_FALSE(networking->SendP2PPacket(99, first, 4, steam::kSendReliable)) << "no such user";
  EXPECT_FALSE(networking->SendP2PPacket(local, first, 4, steam::kSendReliable)) << "not to oneself";

  steam::Networking& theirs = fake.NetworkingOf(peer);
  uint32_t size = 0;
  // Asking for availability reports the size of the next packet and leaves it in the queue, so the
  // read below still finds it.
  ASSERT_TRUE(theirs.IsP2PPacketAvailable(&size));
  EXPECT_EQ(size, 4u);
  uint8_t buffer[8] = {};
  steam::SteamId from = 0;
  // Reading removes the whole packet even when the buffer is short. Of 10, 11, 12, 13 only the
  // first two bytes are copied, size becomes 2, and the rest is dropped, so the next read starts
  // at the second packet.
  ASSERT_TRUE(theirs.ReadP2PPacket(buffer, 2, &size, &from)) << "a short buffer takes what fits";
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(from, local);
  EXPECT_EQ(buffer[1], 11);
  ASSERT_TRUE(theirs.ReadP2PPacket(buffer, sizeof buffer, &size, &from));
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(buffer[0], 20);
  // Both packets are consumed, so asking and reading must both answer false.
  EXPECT_FALSE(theirs.IsP2PPacketAvailable(&size));
  EXPECT_FALSE(theirs.ReadP2PPacket(buffer, sizeof buffer, &size, &from));

  // The peer was asked for a session; accepting opens it, a second accept finds nothing asked.
  EXPECT_TRUE(theirs.AcceptP2PSessionWithUser(local));
  EXPECT_FALSE(theirs.AcceptP2PSessionWithUser(local));
  // Four sends were tried, but the two refused ones leave no record.
  const auto sent = fake.SentPackets();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].sendType, steam::kSendUnreliableNoDelay);
  EXPECT_EQ(sent[1].to, peer);
}

TEST(SteamTest, TheFakeTakesItselfOutWhenItGoes) {
  {
    steam::FakeSteam fake;
    EXPECT_EQ(steam::InstalledBackend(), &fake);
    // A backend can be installed and still refuse to start, which differs from having none.
    fake.SetInitFails(true);
    EXPECT_FALSE(steam::Init());
    fake.SetNoNetworking(true);
    // The networking interface can be absent on its own, so callers have to check the pointer even
    // with a backend installed.
    EXPECT_EQ(steam::GetNetworking(), nullptr);
  }
  // The fake was destroyed at the end of the scope, and the installed pointer must not go on
  // naming it.
  EXPECT_EQ(steam::InstalledBackend(), nullptr);
  EXPECT_FALSE(steam::Init());
}

}  // namespace
