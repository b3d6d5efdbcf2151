// The kit's sockets and reliable connections over real datagrams on 127.0.0.1.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "tests/Platform/GameSpy/KitTestSupport.h"

namespace platform::gamespy::test {
namespace {

// A message whose bytes say which message it is and how long, so a damaged or misplaced one shows.
std::vector<uint8_t> Message(uint32_t index, size_t size) {
  // The last term makes blocks of 256 bytes differ, since i * 7 repeats after 256. In message 1,
  // byte 0 is 31, byte 1 is 38, and byte 256 is 32 where it would otherwise be 31 again.
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(index * 31 + i * 7 + (i >> 8));
  return bytes;
}

// Every 97th message, starting with 0, has 65536 bytes; every 13th has any size from 0 to 65536;
// the rest stay below 1500. Empty messages can occur in the last two groups.
size_t MessageSize(uint32_t index, std::mt19937& random) {
  if (index % 97 == 0) return 65536;
  if (index % 13 == 0) return random() % 65537;
  return random() % 1500;
}

using ReliableUdp = KitTest;

TEST_F(ReliableUdp, TwoSocketsConnectAcceptAndExchangeMessagesBothWays) {
  a.Open();
  b.Open();
  KitConnection* ab = ConnectAToB();
  ASSERT_EQ(a.connected.size(), 1u);
  EXPECT_EQ(a.connected[0], std::make_pair(ab, Result::kSuccess));
  // b's handle for the same connection, as its listener was given it. The two ends have separate
  // handles.
  KitConnection* ba = b.attempts.at(0);
  uint32_t ip = 0;
  uint16_t port = 0;
  GetRemoteAddress(ba, &ip, &port);
  EXPECT_EQ(ip, kLoopback);
  EXPECT_EQ(port, GetLocalPort(a.socket));
  EXPECT_EQ(GetConnectionState(ab), ConnectionState::kConnected);
  EXPECT_EQ(GetConnectionState(ba), ConnectionState::kConnected);

  const std::vector<uint8_t> hello = {'h', 'i'};
  EXPECT_EQ(Send(ab, hello.data(), 2, true), Result::kSuccess);
  // The temporary vector is gone at the end of this statement while the message is still on its
  // way, so Send must not keep the pointer.
  EXPECT_EQ(Send(ba, Message(1, 5000).data(), 5000, true), Result::kSuccess);
  // An empty reliable message may have a null pointer. It still counts as a message and arrives as
  // one of length 0.
  EXPECT_EQ(Send(ab, nullptr, 0, true), Result::kSuccess);
  EXPECT_EQ(Send(ab, hello.data(), 2, false), Result::kSuccess);
  ASSERT_TRUE(RunUntil([&] { return b.reliable.size() == 2 && a.reliable.size() == 1; }));
  EXPECT_EQ(b.reliable[0], hello);
  EXPECT_TRUE(b.reliable[1].empty());
  EXPECT_EQ(a.reliable[0], Message(1, 5000));
  EXPECT_EQ(b.unreliable, std::vector<std::vector<uint8_t>>{hello});
  // Connecting to the same address again is refused; so are messages the kit cannot carry.
  KitConnection* again = nullptr;
  EXPECT_EQ(Connect(a.socket, &again, b.Address().c_str(), 0, &Side::Callbacks()), Result::kDuplicateAddress);
  // One byte more than a frame carries. Unreliable messages are not split, so this is refused,
  // whereas the 5000 reliable bytes above went through.
  const std::vector<uint8_t> big(GetKitSettings().framePayload + 1);
  EXPECT_EQ(Send(ab, big.data(), static_cast<int32_t>(big.size()), false), Result::kInvalidMessage);
  EXPECT_EQ(Send(ab, big.data(), -1, true), Result::kInvalidMessage);
}

TEST_F(ReliableUdp, MessagesSentWhileConnectingLeaveOnceConnected) {
  a.Open();
  b.Open();
  KitConnection* ab = nullptr;
  ASSERT_EQ(Connect(a.socket, &ab, b.Address().c_str(), 5000, &Side::Callbacks()), Result::kSuccess);
  const auto first = Message(1, 3000);
  const auto second = Message(2, 10);
  ASSERT_EQ(Send(ab, first.data(), static_cast<int32_t>(first.size()), true), Result::kSuccess);
  ASSERT_EQ(Send(ab, second.data(), static_cast<int32_t>(second.size()), true), Result::kSuccess);
  // While connecting, reliable messages are queued and unreliable ones are refused: no one has
  // accepted them yet and they are not kept.
  EXPECT_EQ(Send(ab, second.data(), 1, false), Result::kInvalidConnection);
  ASSERT_TRUE(RunUntil([&] { return b.reliable.size() == 2; }));
  EXPECT_EQ(b.reliable[0], first);
  EXPECT_EQ(b.reliable[1], second);
}

TEST_F(ReliableUdp, ThousandsOfMessagesArriveCompleteAndInOrderUnderLossDuplicationAndReordering) {
  // Set before the sockets connect, so the handshake has to survive the faults too.
  SetDatagramFaults({20, 20, 20, 7});
  a.Open();
  b.Open();
  KitConnection* ab = ConnectAToB();
  ASSERT_EQ(a.connected.size(), 1u);
  ASSERT_EQ(a.connected[0].second, Result::kSuccess);
  KitConnection* ba = b.attempts.at(0);
  // A fixed seed gives the same message sizes on each run, so a failure by message number points
  // to the same message again.
  std::mt19937 random(11);
  constexpr uint32_t kMessages = 2500;
  std::vector<std::vector<uint8_t>> toB, toA;
  uint32_t unreliableSent = 0;
  for (uint32_t i = 0; i < kMessages; ++i) {
    const auto m = Message(i, MessageSize(i, random));
    // A full queue (its cap) waits for acknowledgements.
    Result sent = Result::kSendFailed;
    // Only kSendFailed leads to another try, after a step that lets acknowledgements in. Any other
    // result ends the loop at once and is judged by the check below.
    for (int tries = 0; tries < 2000 && (sent = Send(ab, m.data(), static_cast<int32_t>(m.size()), true)) == Result::kSendFailed; ++tries) {
      Step();
    }
    ASSERT_EQ(sent, Result::kSuccess) << i;
    toB.push_back(m);
    // Every fourth round sends one back, 625 in all, so data and acknowledgements cross in both
    // directions.
    if (i % 4 == 0) {
      const auto back = Message(i + 7, random() % 800);
      ASSERT_EQ(Send(ba, back.data(), static_cast<int32_t>(back.size()), true), Result::kSuccess);
      toA.push_back(back);
    }
    if (i % 10 == 0) {
      const auto loose = Message(100000 + i, 300);
      // The result is ignored on purpose of the count: unreliableSent is an upper bound for the
      // check below, not the number that arrived.
      Send(ab, loose.data(), 300, false);
      ++unreliableSent;
    }
    // Stepping only every 50 messages lets the queues build up, so many pieces are under way
    // together.
    if (i % 50 == 0) Step();
  }
  ASSERT_TRUE(RunUntil([&] { return b.reliable.size() == toB.size() && a.reliable.size() == toA.size(); }, 40000));
  // Compared as a whole, which covers completeness, order and content at once. A mismatch prints
  // no contents, which would be megabytes.
  EXPECT_TRUE(b.reliable == toB);
  EXPECT_TRUE(a.reliable == toA);
  // Unreliable messages may be lost or come twice, but never damaged.
  EXPECT_LE(b.unreliable.size(), unreliableSent * 2);
  for (const auto& m : b.unreliable) EXPECT_EQ(m.size(), 300u);
  const SocketStats sa = GetSocketStats(a.socket);
  const SocketStats sb = GetSocketStats(b.socket);
  // These three show that the faults really happened. Without them the test could pass on a clean
  // line and prove nothing.
  EXPECT_GT(sa.retransmissions, 0u);
  EXPECT_GT(sb.duplicatesDropped, 0u);
  EXPECT_GT(sb.outOfOrderStored, 0u);
  EXPECT_TRUE(a.closed.empty());
  EXPECT_TRUE(b.closed.empty());
}

TEST_F(ReliableUdp, APeerThatNeverAnswersTimesOut) {
  a.Open();
  b.Open();
  // Takes away b's listener, which the second half of the test needs. The silent peer, in
  // contrast, has an open port and simply does not answer.
  Listen(b.socket, nullptr);
  KitConnection* connection = nullptr;
  HandPeer silent;
  const std::string address = "127.0.0.1:" + std::to_string(silent.Port());
  ASSERT_EQ(Connect(a.socket, &connection, address.c_str(), 3000, &Side::Callbacks()), Result::kSuccess);
  EXPECT_EQ(GetConnectionState(connection), ConnectionState::kConnecting);
  ASSERT_TRUE(RunUntil([&] { return !a.connected.empty(); }, 1000, 50));
  EXPECT_EQ(a.connected[0], std::make_pair(connection, Result::kTimedOut));
  // The sum takes 1,000,000 ms as the clock's start: the timeout may not come before the 3000 ms
  // handed to Connect.
  EXPECT_GE(clock.Milliseconds(), 1'000'000u + 3000u);
  // An attempt that fails is reported through the connected callback with its result; the closed
  // callback is for connections that came to be.
  EXPECT_TRUE(a.closed.empty());
  // It asked more than once, each time later than the last.
  EXPECT_GE(silent.Receive().size(), 4u);
  // A socket without a listener refuses at once.
  KitConnection* refused = nullptr;
  ASSERT_EQ(Connect(a.socket, &refused, b.Address().c_str(), 3000, &Side::Callbacks()), Result::kSuccess);
  ASSERT_TRUE(RunUntil([&] { return a.connected.size() == 2; }, 10));
  EXPECT_EQ(a.connected[1].second, Result::kRejected);
}

TEST_F(ReliableUdp, ClosesCarryTheirReasons) {
  a.Open();
  b.Open();
  KitConnection* ab = ConnectAToB();
  KitConnection* ba = b.attempts.at(0);
  // A local close waits for what was sent reliably; the peer hears a remote close.
  const auto last = Message(3, 20000);
  // 20000 bytes are still unacknowledged when the close follows, and b must get them whole before
  // it hears of the close.
  ASSERT_EQ(Send(ab, last.data(), static_cast<int32_t>(last.size()), true), Result::kSuccess);
  CloseConnection(ab);
  EXPECT_EQ(GetConnectionState(ab), ConnectionState::kClosing);
  // From the close on nothing more is accepted, even though the connection still exists to finish
  // its sending.
  EXPECT_EQ(Send(ab, last.data(), 1, true), Result::kInvalidConnection);
  ASSERT_TRUE(RunUntil([&] { return !a.closed.empty() && !b.closed.empty(); }));
  EXPECT_EQ(a.closed[0], std::make_pair(ab, CloseReason::kLocalClose));
  EXPECT_EQ(b.closed[0], std::make_pair(ba, CloseReason::kRemoteClose));
  EXPECT_EQ(b.reliable, std::vector<std::vector<uint8_t>>{last});
  // The handles are freed in the Think after.
  Step();
  EXPECT_EQ(GetConnectionCount(a.socket), 0);
  EXPECT_EQ(GetConnectionCount(b.socket), 0);
}

TEST_F(ReliableUdp, AGarbledFrameClosesItsConnectionWithReasonTwo) {
  a.Open();
  b.Open();
  KitConnection* ab = ConnectAToB();
  const std::vector<std::vector<uint8_t>> garbled = {
      {kFrameMark},                                  // shorter than a header
      {kFrameMark, 99, 1, 2, 3, 4},                  // no such frame type
      {kFrameMark, 7, 1, 0, 0, 0, 1, 2},             // an acknowledgement of the wrong size
  };
  for (const auto& frame : garbled) {
    // The checks look at element 0 of these lists, so what the last round left has to go.
    a.closed.clear();
    b.closed.clear();
    b.attempts.clear();
    a.connected.clear();
    // From the second round on ab is closed but its handle can still be read. The step lets both
    // sides free the old handles; after it ab must not be used until ConnectAToB gives a new one.
    if (GetConnectionState(ab) != ConnectionState::kConnected) {
      Step();
      ab = ConnectAToB();
    }
    // The garbled frame comes from b's socket, the connection's own address.
    ASSERT_EQ(SendRawDatagram(b.socket, a.Address().c_str(), frame.data(), static_cast<int32_t>(frame.size())),
              Result::kSuccess);
    ASSERT_TRUE(RunUntil([&] { return !a.closed.empty() && !b.closed.empty(); }, 50));
    EXPECT_EQ(a.closed[0].second, CloseReason::kCommunicationError);
    // b did nothing wrong in its own eyes; it is told of the close and sees a remote one.
    EXPECT_EQ(b.closed[0].second, CloseReason::kRemoteClose);
    EXPECT_TRUE(Logged("KitSocket::Think: malformed frame from 127.0.0.1:"));
  }
  EXPECT_EQ(GetSocketStats(a.socket).malformedFrames, garbled.size());
  // The frames begin with the kit's mark, so even malformed they belong to the kit and are not
  // passed on as foreign datagrams.
  EXPECT_TRUE(a.foreign.empty());
}

TEST_F(ReliableUdp, BadAcknowledgementsAndOversizedMessagesFromAPeerCloseWithReasonTwo) {
  // The settings are replaced as a whole by a fresh object, so the bind address must be given
  // again along with the limit under test.
  SetKitSettings([] {
    KitSettings s;
    s.bindAddress = "127.0.0.1";
    s.maxMessageBytes = 3000;
    return s;
  }());
  a.Open();
  for (int round = 0; round < 2; ++round) {
    // A new peer in each round has its own port and session, so the second connection is
    // independent of the one closed before. The lists are not cleared, hence the expected sizes of
    // round + 1.
    HandPeer peer;
    const uint32_t session = 0x51000 + static_cast<uint32_t>(round);
    peer.SendTo(GetLocalPort(a.socket), HandPeer::Control(FrameType::kConnect, session));
    ThinkAll({&a});
    ASSERT_EQ(a.attempts.size(), static_cast<size_t>(round + 1));
    std::vector<uint8_t> bad(kAckBytes);
    if (round == 0) {
      // Claims that everything before piece 50 has arrived.
      WriteAck(bad.data(), session, 50, 0);  // nothing was sent yet
      peer.SendTo(GetLocalPort(a.socket), bad);
    } else {
      const std::vector<uint8_t> piece(1400, 1);
      // The pieces are marked as having more to follow, so they add up to one message: 1400, 2800,
      // then 4200 bytes, and the third passes the limit of 3000.
      for (uint32_t s = 1; s <= 3; ++s) peer.SendTo(GetLocalPort(a.socket), HandPeer::PieceFrame(session, s, piece, false));
    }
    ThinkAll({&a});
    ASSERT_EQ(a.closed.size(), static_cast<size_t>(round + 1));
    EXPECT_EQ(a.closed.back().second, CloseReason::kCommunicationError);
    // The peer was told.
    bool told = false;
    // A bare header of type 8 is the close frame. Other frames, such as acknowledgements, may have
    // come before it, so one match among them is enough.
    for (const auto& frame : peer.Receive()) told |= frame.size() == kHeaderBytes && frame[1] == 8;
    EXPECT_TRUE(told);
  }
}

TEST_F(ReliableUdp, APeerCannotGrowMemoryWithoutLimit) {
  SetKitSettings([] {
    KitSettings s;
    s.bindAddress = "127.0.0.1";
    s.outOfOrderCap = 16;
    s.pendingHandshakesCap = 2;
    s.queuedBytesCap = 10000;
    return s;
  }());
  a.Open();
  // Requests are recorded but not answered, so they stay pending and fill the cap of two.
  a.accept = false;
  // Requests beyond the cap of pending handshakes are not even recorded.
  HandPeer p1, p2, p3;
  p1.SendTo(GetLocalPort(a.socket), HandPeer::Control(FrameType::kConnect, 11));
  p2.SendTo(GetLocalPort(a.socket), HandPeer::Control(FrameType::kConnect, 12));
  p3.SendTo(GetLocalPort(a.socket), HandPeer::Control(FrameType::kConnect, 13));
  ThinkAll({&a});
  EXPECT_EQ(a.attempts.size(), 2u);
  EXPECT_EQ(GetSocketStats(a.socket).handshakesRefused, 1u);
  // Pieces far ahead of a gap: only the out-of-order cap is kept.
  ASSERT_TRUE(Accept(a.attempts[0], &Side::Callbacks()));
  // Piece 1 is missing, so nothing can be delivered and all that arrives has to be stored or
  // thrown away.
  for (uint32_t s = 2; s < 400; ++s) p1.SendTo(GetLocalPort(a.socket), HandPeer::PieceFrame(11, s, {1, 2, 3}));
  ThinkAll({&a});
  // The cap counts from the next expected piece: with 1 missing, the window is 1 to 16. Pieces 2
  // to 16 are stored, which makes 15, and 17 to 399 are dropped.
  EXPECT_EQ(GetSocketStats(a.socket).outOfOrderStored, 15u);
  p1.SendTo(GetLocalPort(a.socket), HandPeer::PieceFrame(11, 1, {0}));
  ThinkAll({&a});
  // Piece 1 closes the gap and releases the 15 stored ones, 16 messages in all.
  EXPECT_EQ(a.reliable.size(), 16u);
  // A peer that acknowledges nothing: the queue stops at its cap.
  const std::vector<uint8_t> chunk(4000, 9);
  EXPECT_EQ(Send(a.attempts[0], chunk.data(), 4000, true), Result::kSuccess);
  EXPECT_EQ(Send(a.attempts[0], chunk.data(), 4000, true), Result::kSuccess);
  // The first two make 8000 bytes; a third would make 12000, above the cap of 10000. It is refused
  // as a whole and the connection stays.
  EXPECT_EQ(Send(a.attempts[0], chunk.data(), 4000, true), Result::kSendFailed);
  // The unanswered request expires.
  clock.AdvanceMs(static_cast<uint64_t>(GetKitSettings().handshakeExpiryMs));
  ThinkAll({&a});
  // This request was never accepted. Its handle can still be read after the think that expired it.
  EXPECT_EQ(GetConnectionState(a.attempts[1]), ConnectionState::kClosed);
}

TEST_F(ReliableUdp, TheListeningSideAnswersFrameByFrameAsTheProtocolSays) {
  a.Open();
  HandPeer peer, stranger;
  const uint16_t port = GetLocalPort(a.socket);
  // Checks that exactly one frame came and returns it. With none it returns an empty vector, so
  // the comparison fails in place of an access past the end.
  const auto only = [](const std::vector<std::vector<uint8_t>>& frames) {
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? std::vector<uint8_t>() : frames[0];
  };
  // A request is accepted; a repeated request (the accept was lost) is accepted again.
  for (int i = 0; i < 2; ++i) {
    peer.SendTo(port, HandPeer::Control(FrameType::kConnect, 0x01020304));
    ThinkAll({&a});
    // The mark, type 2 for accept, and the session with its lowest byte first: 0x01020304 goes out
    // as 4, 3, 2, 1.
    EXPECT_EQ(only(peer.Receive()), (std::vector<uint8_t>{0xC7, 2, 4, 3, 2, 1}));
  }
  // The repeat had the same address and session, so it belongs to the known connection and the
  // listener was not asked again.
  EXPECT_EQ(a.attempts.size(), 1u);
  // A piece of another session is from an earlier connection: dropped, unanswered.
  peer.SendTo(port, HandPeer::PieceFrame(0x0A0B0C0D, 1, {9}));
  ThinkAll({&a});
  // The address has a connection, so the wrong session is passed over in silence; an address
  // without one gets a close, as at the end of this test.
  EXPECT_TRUE(peer.Receive().empty());
  // Pieces 2 and 1: both delivered in order, one acknowledgement of everything up to 3.
  peer.SendTo(port, HandPeer::PieceFrame(0x01020304, 2, {'b'}));
  peer.SendTo(port, HandPeer::PieceFrame(0x01020304, 1, {'a'}));
  ThinkAll({&a});
  EXPECT_EQ(a.reliable, (std::vector<std::vector<uint8_t>>{{'a'}, {'b'}}));
  // Type 7, the session, then the next piece expected, 3, and an empty bit field. Both pieces came
  // in one think, so one frame answers for both.
  EXPECT_EQ(only(peer.Receive()), (std::vector<uint8_t>{0xC7, 7, 4, 3, 2, 1, 3, 0, 0, 0, 0, 0, 0, 0}));
  // Piece 5 ahead of the gap at 4: kept and named in the acknowledgement's bits.
  peer.SendTo(port, HandPeer::PieceFrame(0x01020304, 5, {'e'}));
  ThinkAll({&a});
  // Piece 3 is still the next expected. The bits begin with the piece after it: bit 0 is piece 4
  // and bit 1 is piece 5, so having 5 alone gives 2.
  EXPECT_EQ(only(peer.Receive()), (std::vector<uint8_t>{0xC7, 7, 4, 3, 2, 1, 3, 0, 0, 0, 2, 0, 0, 0}));
  // A duplicate is dropped and acknowledged again.
  peer.SendTo(port, HandPeer::PieceFrame(0x01020304, 1, {'a'}));
  ThinkAll({&a});
  EXPECT_EQ(a.reliable.size(), 2u);
  // The repeat is answered because the peer may have missed the first acknowledgement and would
  // otherwise keep sending.
  EXPECT_EQ(only(peer.Receive()).size(), kAckBytes);
  EXPECT_EQ(GetSocketStats(a.socket).duplicatesDropped, 1u);
  // What the kit sends reliably: a piece of sequence 1.
  const uint8_t reply[] = {'o', 'k'};
  ASSERT_EQ(Send(a.attempts[0], reply, 2, true), Result::kSuccess);
  // No think lies between Send and this read, so the piece leaves inside Send itself.
  EXPECT_EQ(only(peer.Receive()), (std::vector<uint8_t>{0xC7, 4, 4, 3, 2, 1, 1, 0, 0, 0, 'o', 'k'}));
  // A frame from an address without a connection is answered with close.
  stranger.SendTo(port, HandPeer::PieceFrame(0x99, 1, {1}));
  ThinkAll({&a});
  EXPECT_EQ(only(stranger.Receive()), (std::vector<uint8_t>{0xC7, 8, 0x99, 0, 0, 0}));
}

TEST_F(ReliableUdp, RequestsBeyondTheCapOfConnectionsAreRefused) {
  SetKitSettings([] {
    KitSettings s;
    s.bindAddress = "127.0.0.1";
    // The requests here are accepted at once, so what refuses the third is the number of
    // connections and not the number of pending handshakes.
    s.connectionsCap = 2;
    return s;
  }());
  a.Open();
  HandPeer p1, p2, p3;
  for (HandPeer* p : {&p1, &p2, &p3}) {
    // The port doubles as the session id: nonzero and different for each peer. The close sent
    // below must name the same value.
    p->SendTo(GetLocalPort(a.socket), HandPeer::Control(FrameType::kConnect, p->Port()));
    ThinkAll({&a});
  }
  EXPECT_EQ(a.attempts.size(), 2u);
  EXPECT_EQ(GetConnectionCount(a.socket), 2);
  EXPECT_EQ(GetSocketStats(a.socket).handshakesRefused, 1u);
  // A closed one makes room.
  p1.SendTo(GetLocalPort(a.socket), HandPeer::Control(FrameType::kClose, p1.Port()));
  ThinkAll({&a});
  // The refused request left nothing behind, so p3 asks again with the same session and is treated
  // as new.
  p3.SendTo(GetLocalPort(a.socket), HandPeer::Control(FrameType::kConnect, p3.Port()));
  ThinkAll({&a});
  // The list keeps the attempts of closed connections too, so the third entry is p3's second try.
  EXPECT_EQ(a.attempts.size(), 3u);
}

TEST_F(ReliableUdp, ASilentPeerAfterTheHandshakeClosesWithASocketError) {
  a.Open();
  HandPeer peer;
  peer.SendTo(GetLocalPort(a.socket), HandPeer::Control(FrameType::kConnect, 77));
  ThinkAll({&a});
  ASSERT_EQ(a.attempts.size(), 1u);
  const uint8_t byte = 1;
  // The peer accepted nothing and acknowledges nothing, so this one byte is sent again and again
  // until the kit gives up.
  ASSERT_EQ(Send(a.attempts[0], &byte, 1, true), Result::kSuccess);
  // At most 400 rounds of 100 ms, that is 40 seconds on the test clock.
  for (int i = 0; i < 400 && a.closed.empty(); ++i) {
    clock.AdvanceMs(100);
    ThinkAll({&a});
  }
  ASSERT_EQ(a.closed.size(), 1u);
  EXPECT_EQ(a.closed[0].second, CloseReason::kSocketError);
  // Retransmissions backed off: far fewer than one per 100 ms.
  const SocketStats stats = GetSocketStats(a.socket);
  // The lower bound shows that it kept trying; the upper one that the pauses grow, since the loop
  // may run up to 400 rounds.
  EXPECT_GE(stats.retransmissions, 5u);
  EXPECT_LE(stats.retransmissions, 40u);
}

TEST_F(ReliableUdp, ForeignDatagramsReachTheHookUnchanged) {
  a.Open();
  b.Open();
  std::mt19937 random(3);
  std::vector<std::vector<uint8_t>> sent = {
      {0xFE, 0xFD, 0x00, 1, 2, 3, 4},
      {';', 'q', 'r'},
      {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2, 3, 1, 0, 0, 0, 0, 0},
      {0xFE, 0xFD},
      {},
  };
  for (int i = 0; i < 20; ++i) {
    std::vector<uint8_t> junk(1 + random() % 600);
    for (auto& x : junk) x = static_cast<uint8_t>(random());
    // A random first byte equal to the mark would make the kit read the datagram as its own frame,
    // find it malformed and close the connection.
    if (junk[0] == kFrameMark) junk[0] = 0;
    sent.push_back(junk);
  }
  // Kit traffic on the same socket never reaches the hook.
  KitConnection* ab = ConnectAToB();
  for (const auto& bytes : sent) {
    ASSERT_EQ(SendRawDatagram(a.socket, b.Address().c_str(), bytes.data(), static_cast<int32_t>(bytes.size())),
              Result::kSuccess);
    const uint8_t x = 5;
    // One kit message goes with each foreign datagram, so the two kinds are mixed on the same
    // socket: 25 of each.
    Send(ab, &x, 1, true);
  }
  b.handleForeign = false;
  ASSERT_TRUE(RunUntil([&] { return b.foreign.size() == sent.size() && b.reliable.size() == sent.size(); }));
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(b.foreign[i].bytes, sent[i]) << i;
    EXPECT_EQ(b.foreign[i].ip, kLoopback);
    EXPECT_EQ(b.foreign[i].port, GetLocalPort(a.socket));
  }
  // Equal to what was sent, so no kit frame was counted as foreign, and the empty datagram was
  // counted as well.
  EXPECT_EQ(GetSocketStats(b.socket).foreignDatagrams, sent.size());
  // Nothing is sent to a broadcast address or to address 0.
  EXPECT_EQ(SendRawDatagram(a.socket, "255.255.255.255:4000", sent[0].data(), 3), Result::kAddressError);
  EXPECT_EQ(SendRawDatagram(a.socket, "0.0.0.0:4000", sent[0].data(), 3), Result::kAddressError);
}

TEST_F(ReliableUdp, FiltersSeeEveryMessageAndPassItOn) {
  a.Open();
  b.Open();
  KitConnection* ab = ConnectAToB();
  KitConnection* ba = b.attempts.at(0);
  // The send filter cuts a message in halves, each behind a marker byte; the receive filter drops
  // the marker; a second receive filter counts.
  static int counted = 0;
  counted = 0;
  ASSERT_TRUE(AddSendFilter(ab, [](KitConnection* c, int32_t id, const uint8_t* m, int32_t n, bool r) {
    for (int32_t half = 0; half < 2; ++half) {
      std::vector<uint8_t> piece{static_cast<uint8_t>(0xA0 + half)};
      // For the five bytes n / 2 is 2: the first half takes 0 to 2, "ab", and the second 2 to 5,
      // "cde". An odd byte goes to the second half.
      const int32_t from = half == 0 ? 0 : n / 2;
      const int32_t to = half == 0 ? n / 2 : n;
      piece.insert(piece.end(), m + from, m + to);
      // The id tells the kit which filter is passing the message on. One call of Send leads to two
      // calls here, so two messages arrive.
      FilteredSend(c, id, piece.data(), static_cast<int32_t>(piece.size()), r);
    }
  }));
  ASSERT_TRUE(AddReceiveFilter(ba, [](KitConnection* c, int32_t id, uint8_t* m, int32_t n, bool r) {
    // The mask lets both markers, 0xA0 and 0xA1, through. A message without one is swallowed: a
    // filter that does not call FilteredReceive ends the message there.
    if (n >= 1 && (m[0] & 0xF0) == 0xA0) FilteredReceive(c, id, m + 1, n - 1, r);
  }));
  ASSERT_TRUE(AddReceiveFilter(ba, [](KitConnection* c, int32_t id, uint8_t* m, int32_t n, bool r) {
    ++counted;
    FilteredReceive(c, id, m, n, r);
  }));
  const std::vector<uint8_t> text = {'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(Send(ab, text.data(), 5, true), Result::kSuccess);
  ASSERT_TRUE(RunUntil([&] { return b.reliable.size() == 2; }));
  EXPECT_EQ(b.reliable[0], (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_EQ(b.reliable[1], (std::vector<uint8_t>{'c', 'd', 'e'}));
  EXPECT_EQ(counted, 2);
  // A failed send at the end of the filters is what Send answers.
  const std::vector<uint8_t> big(GetKitSettings().framePayload * 3);
  EXPECT_EQ(Send(ab, big.data(), static_cast<int32_t>(big.size()), false), Result::kInvalidMessage);
  // Only one send filter was added, so 5 names none, and the call is refused although the
  // connection is up.
  EXPECT_EQ(FilteredSend(ab, 5, text.data(), 5, true), Result::kInvalidConnection);
}

TEST_F(ReliableUdp, SocketsBindWhereTheyAreToldAndAPortInUseFails) {
  a.Open();
  KitSocket* other = nullptr;
  const std::string taken = ":" + std::to_string(GetLocalPort(a.socket));
  EXPECT_EQ(CreateSocket(&other, taken.c_str(), 0, 0, nullptr), Result::kNetworkError);
  // A failed create leaves the handle null, so the calls that follow start from the same state.
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(CreateSocket(&other, ("127.0.0.1" + taken).c_str(), 0, 0, nullptr), Result::kNetworkError);
  EXPECT_EQ(CreateSocket(&other, "nowhere:12", 0, 0, nullptr), Result::kAddressError);
  // Ports end at 65535. A text that cannot be read is an address error, unlike a port in use,
  // which is a network error.
  EXPECT_EQ(CreateSocket(&other, ":70000", 0, 0, nullptr), Result::kAddressError);
  // The bind address setting: the socket is on 127.0.0.1 only.
  sockaddr_in local{};
  socklen_t length = sizeof local;
  ASSERT_EQ(getsockname(GetSystemSocket(a.socket), reinterpret_cast<sockaddr*>(&local), &length), 0);
  // Both values are in network byte order, so they are compared without conversion.
  EXPECT_EQ(local.sin_addr.s_addr, kLoopback);
  KitConnection* connection = nullptr;
  // A port may be left out when the text is read, which gives 0, but Connect needs a real one. The
  // name below fails too: no lookup is made for it.
  EXPECT_EQ(Connect(a.socket, &connection, "127.0.0.1", 0, &Side::Callbacks()), Result::kAddressError);
  EXPECT_EQ(Connect(a.socket, &connection, "0.0.0.0:5", 0, &Side::Callbacks()), Result::kAddressError);
  EXPECT_EQ(Connect(a.socket, &connection, "host.example:5", 0, &Side::Callbacks()), Result::kAddressError);
}

TEST_F(ReliableUdp, ASocketErrorIsReportedOnceAndEndsItsConnections) {
  a.Open();
  b.Open();
  KitConnection* ab = ConnectAToB();
  KitConnection* pending = nullptr;
  HandPeer silent;
  ASSERT_EQ(Connect(a.socket, &pending, ("127.0.0.1:" + std::to_string(silent.Port())).c_str(), 0, &Side::Callbacks()),
            Result::kSuccess);
  FailNextReceive(a.socket, EBADF);
  // Drops the entry ConnectAToB left, so that element 0 below is the pending attempt's.
  a.connected.clear();
  Step();
  // The second step would show a report made twice.
  Step();
  EXPECT_EQ(a.socketErrors, 1);
  ASSERT_EQ(a.closed.size(), 1u);
  EXPECT_EQ(a.closed[0], std::make_pair(ab, CloseReason::kSocketError));
  ASSERT_EQ(a.connected.size(), 1u);
  // One error ends the two connections in different ways: the established one through closed, the
  // attempt through connected with its result.
  EXPECT_EQ(a.connected[0], std::make_pair(pending, Result::kNetworkError));
  EXPECT_TRUE(Logged("KitSocket::Think: socket error"));
  KitConnection* later = nullptr;
  // The error is lasting: the socket remains but takes no new connections.
  EXPECT_EQ(Connect(a.socket, &later, b.Address().c_str(), 0, &Side::Callbacks()), Result::kNetworkError);
}

TEST_F(ReliableUdp, ClosingFromInsideACallbackIsSafe) {
  a.Open();
  b.Open();
  KitConnection* ab = ConnectAToB();
  // b closes its whole socket when the first message arrives; a hears the close.
  KitConnection* ba = b.attempts.at(0);
  // A receive filter runs where the received callback would.
  ASSERT_TRUE(AddReceiveFilter(ba, [](KitConnection* c, int32_t, uint8_t*, int32_t, bool) {
    NoteCallback();
    // The side is looked up before the close, because afterwards the connection must not be used.
    Side& side = Side::Of(c);
    CloseSocket(side.socket);
    // Marks the socket as gone for the loop below, which must not think on it again.
    side.socket = nullptr;
  }));
  const uint8_t x = 1;
  ASSERT_EQ(Send(ab, &x, 1, true), Result::kSuccess);
  // A second message that may already be waiting when the first one closes the socket, so the kit
  // has to stop in the middle of its work.
  ASSERT_EQ(Send(ab, &x, 1, true), Result::kSuccess);
  for (int i = 0; i < 20 && a.closed.empty(); ++i) {
    g_thinking = true;
    Think(a.socket);
    // The socket can vanish in any round, so it is tested each time before it thinks.
    if (b.socket) Think(b.socket);
    g_thinking = false;
    clock.AdvanceMs(5);
  }
  EXPECT_EQ(b.socket, nullptr);
  ASSERT_EQ(a.closed.size(), 1u);
  EXPECT_EQ(a.closed[0].second, CloseReason::kRemoteClose);
}

TEST_F(ReliableUdp, ClosingAConnectionStillConnectingReportsALocalClose) {
  a.Open();
  HandPeer silent;
  KitConnection* connection = nullptr;
  ASSERT_EQ(Connect(a.socket, &connection, ("127.0.0.1:" + std::to_string(silent.Port())).c_str(), 0,
                    &Side::Callbacks()),
            Result::kSuccess);
  CloseConnection(connection);
  EXPECT_TRUE(a.closed.empty());  // only inside Think
  ThinkAll({&a});
  ASSERT_EQ(a.closed.size(), 1u);
  EXPECT_EQ(a.closed[0], std::make_pair(connection, CloseReason::kLocalClose));
  // The attempt ended by its owner's wish, so it is reported as closed, and no connect result
  // follows.
  EXPECT_TRUE(a.connected.empty());
}

// Memory routines that count and can be told to fail large blocks.
int64_t g_allocations = 0;
// 0 means no limit. Otherwise requests strictly above it fail, and failed requests are not
// counted.
size_t g_failAbove = 0;
void* CountingAllocate(size_t size) {
  if (g_failAbove != 0 && size > g_failAbove) return nullptr;
  ++g_allocations;
  return std::malloc(size);
}
void CountingRelease(void* block) { std::free(block); }
void* CountingReallocate(void* block, size_t size) {
  // Returning null without calling realloc leaves the old block valid and still owned by the
  // caller, as the contract of realloc has it.
  if (g_failAbove != 0 && size > g_failAbove) return nullptr;
  ++g_allocations;
  return std::realloc(block, size);
}

TEST_F(ReliableUdp, TheKitAllocatesThroughTheRoutinesHandedOverAndClosesWithReasonFourWhenTheyFail) {
  const MemoryRoutines before = GetMemoryRoutines();
  ASSERT_TRUE(SetMemoryRoutines({&CountingAllocate, &CountingRelease, &CountingReallocate}));
  g_allocations = 0;
  g_failAbove = 0;
  a.Open();
  b.Open();
  EXPECT_GT(g_allocations, 0);
  EXPECT_GT(KitBlocksInUse(), 0);
  // Not while the kit holds blocks of these routines.
  EXPECT_FALSE(SetMemoryRoutines(before));
  EXPECT_FALSE(SetMemoryRoutines({}));
  KitConnection* ab = ConnectAToB();
  const int64_t connected = g_allocations;
  const auto m = Message(9, 30000);
  // Sent while there is still no limit, so the sender's copy is already made when the limit comes
  // down and the failure falls on the receiver.
  ASSERT_EQ(Send(ab, m.data(), static_cast<int32_t>(m.size()), true), Result::kSuccess);
  EXPECT_GT(g_allocations, connected);
  g_failAbove = 10000;  // the receiving side cannot grow its message buffer
  ASSERT_TRUE(RunUntil([&] { return !b.closed.empty() && !a.closed.empty(); }));
  // The receiver has to gather 30000 bytes and fails once its buffer must grow past 10000. The
  // sender merely hears that the other side closed.
  EXPECT_EQ(b.closed[0].second, CloseReason::kNotEnoughMemory);
  EXPECT_EQ(a.closed[0].second, CloseReason::kRemoteClose);
  g_failAbove = 0;
  a.Close();
  b.Close();
  // Every block was given back, which is also what allows the old routines to be put back next.
  EXPECT_EQ(KitBlocksInUse(), 0);
  EXPECT_TRUE(SetMemoryRoutines(before));
}

TEST(KitAddresses, AddressTextsBecomeAddressesAndPorts) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t ip;  // host order
    uint16_t port;
  };
  // A missing part reads as 0, so the empty text is valid. A colon with nothing after it is not,
  // and "localhost" is the one name accepted here.
  const Case cases[] = {
      {"127.0.0.1:44497", true, 0x7F000001, 44497},
      {"192.168.1.20", true, 0xC0A80114, 0},
      {":44500", true, 0, 44500},
      {"localhost:80", true, 0x7F000001, 80},
      {"", true, 0, 0},
      {"10.0.0.1:65535", true, 0x0A000001, 65535},
      {"10.0.0.1:65536", false, 0, 0},
      {"10.0.0.256:1", false, 0, 0},
      {"10.0.0:1", false, 0, 0},
      {"10.0.0.1.5:1", false, 0, 0},
      {"10.0.0.1:", false, 0, 0},
      {"10.0.0.1:1x", false, 0, 0},
      {"1..2.3:1", false, 0, 0},
      {"0001.2.3.4", false, 0, 0},
      {"example.test:80", false, 0, 0},
      {"10.0.0.1:80:90", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Both start at 1, so an expected 0 must have been written by the call and is not just left
    // over.
    uint32_t ip = 1;
    uint16_t port = 1;
    EXPECT_EQ(StringToAddress(c.text, &ip, &port), c.ok) << c.text;
    if (c.ok) {
      // The address comes back in network order and the port in host order, hence a conversion for
      // one only.
      EXPECT_EQ(ntohl(ip), c.ip) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
  // The null pointers are fine here because the text is refused, so there is nothing to write.
  EXPECT_FALSE(StringToAddress(std::string(64, '1'), nullptr, nullptr));
  EXPECT_EQ(AddressToString(htonl(0xC0A80114)), "192.168.1.20");
}

TEST(KitFrames, FramesAreReadOnlyWhenEveryFieldFits) {
  Frame frame;
  std::vector<uint8_t> piece = HandPeer::PieceFrame(5, 9, {1, 2, 3}, false);
  ASSERT_EQ(ReadFrame(piece.data(), piece.size(), kMaxFramePayload, frame), ReadResult::kFrame);
  EXPECT_EQ(frame.type, FrameType::kPieceMore);
  EXPECT_EQ(frame.session, 5u);
  EXPECT_EQ(frame.sequence, 9u);
  EXPECT_EQ(frame.payloadSize, 3u);
  // The same piece with a limit of 2: its three bytes of payload no longer fit.
  EXPECT_EQ(ReadFrame(piece.data(), piece.size(), 2, frame), ReadResult::kMalformed);
  // A piece that promises more but carries nothing would make no progress, so it is malformed. An
  // empty last piece is another matter: empty messages do exist.
  const std::vector<uint8_t> emptyMore = HandPeer::PieceFrame(5, 9, {}, false);
  EXPECT_EQ(ReadFrame(emptyMore.data(), emptyMore.size(), kMaxFramePayload, frame), ReadResult::kMalformed);
  const std::vector<uint8_t> noSession = HandPeer::Control(FrameType::kClose, 0);
  EXPECT_EQ(ReadFrame(noSession.data(), noSession.size(), kMaxFramePayload, frame), ReadResult::kMalformed);
  // A close frame is a bare header, so one extra byte spoils it.
  std::vector<uint8_t> longClose = HandPeer::Control(FrameType::kClose, 3);
  longClose.push_back(0);
  EXPECT_EQ(ReadFrame(longClose.data(), longClose.size(), kMaxFramePayload, frame), ReadResult::kMalformed);
  // What shares the socket is never taken for a frame.
  for (const uint8_t first : {uint8_t{0xFE}, uint8_t{';'}, uint8_t{0xFD}}) {
    // Six bytes, as long as a kit header, so it is the first byte alone that decides.
    const uint8_t bytes[] = {first, 0xFD, 1, 0, 0, 0};
    EXPECT_EQ(ReadFrame(bytes, sizeof bytes, kMaxFramePayload, frame), ReadResult::kNotOurs);
  }
  // With no bytes there is no mark, so an empty datagram is someone else's and not a malformed
  // frame.
  EXPECT_EQ(ReadFrame(nullptr, 0, kMaxFramePayload, frame), ReadResult::kNotOurs);
}

}  // namespace
}  // namespace platform::gamespy::test
