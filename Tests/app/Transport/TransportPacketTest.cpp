#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/Transport/TransportPacket.h"

namespace {

using namespace TransportPacket;

std::vector<uint8_t> Bytes(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i * 7);
  return bytes;
}

const uint8_t* Key() { return DefaultScrambleKey().data(); }

TEST(ScrambleBuffer, ScramblingTwiceWithTheDefaultKeyRestoresEveryLength) {
  for (size_t n : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 1000u}) {
    const std::vector<uint8_t> original = Bytes(n, 3);
    std::vector<uint8_t> data = original;
    ScrambleBuffer(Key(), kScrambleKeySize, data.data(), data.size());
    if (n > 0) {
      EXPECT_NE(data, original) << n;
    }
    ScrambleBuffer(Key(), kScrambleKeySize, data.data(), data.size());
    EXPECT_EQ(data, original) << n;
  }
}

TEST(ScrambleBuffer, KeyByteZeroCoversOnlyTheFirstByteAndTheKeyThenRepeatsFromByteOne) {
  std::vector<uint8_t> zeros(130, 0);
  ScrambleBuffer(Key(), kScrambleKeySize, zeros.data(), zeros.size());
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(zeros[i], Key()[i]) << i;
  EXPECT_EQ(zeros[64], Key()[1]);
  EXPECT_EQ(zeros[126], Key()[63]);
  EXPECT_EQ(zeros[127], Key()[1]);

  std::vector<uint8_t> exactly64(64, 0);
  ScrambleBuffer(Key(), kScrambleKeySize, exactly64.data(), exactly64.size());
  EXPECT_TRUE(std::equal(exactly64.begin(), exactly64.end(), Key()));
}

// The key position walk as peers define it, one byte at a time.
std::vector<uint8_t> ReferenceScramble(const std::vector<uint8_t>& key, std::vector<uint8_t> data) {
  size_t p = 0;
  for (uint8_t& byte : data) {
    byte ^= key[p];
    p = (p == key.size() - 1) ? (key.size() == 1 ? 0 : 1) : p + 1;
  }
  return data;
}

TEST(ScrambleBuffer, MatchesTheBytewiseKeyWalkForEveryKeyAndBufferLength) {
  for (size_t k : {1u, 2u, 3u, 7u, 64u}) {
    const std::vector<uint8_t> key = Bytes(k, 11);
    for (size_t n = 0; n < 300; ++n) {
      const std::vector<uint8_t> data = Bytes(n, 5);
      std::vector<uint8_t> fast = data;
      ScrambleBuffer(key.data(), key.size(), fast.data(), fast.size());
      ASSERT_EQ(fast, ReferenceScramble(key, data)) << "key " << k << ", length " << n;
    }
  }
}

TEST(ScrambleBuffer, AOneByteKeyCoversEveryByteWithoutReadingPastTheKey) {
  const uint8_t key = 0x5a;
  std::vector<uint8_t> data(5, 0);
  ScrambleBuffer(&key, 1, data.data(), data.size());
  EXPECT_EQ(data, std::vector<uint8_t>(5, 0x5a));
}

TEST(TransportPacket, BuildsTheHeaderUnscrambledAndScramblesOnlyACopyOfThePayload) {
  const std::vector<uint8_t> payload = Bytes(70, 1);
  const std::vector<uint8_t> untouched = payload;
  std::vector<uint8_t> packet = BuildPacket(42, payload.data(), payload.size(), DefaultScrambleKey());
  ASSERT_EQ(packet.size(), 78u);
  EXPECT_EQ(payload, untouched);
  EXPECT_EQ(ReadInt32(packet.data()), 1);
  EXPECT_EQ(ReadInt32(packet.data() + 4), 42);
  ScrambleBuffer(Key(), kScrambleKeySize, packet.data() + 8, packet.size() - 8);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), packet.begin() + 8));
}

TEST(TransportPacket, AnEmptyPayloadGivesAHeaderOnlyPacket) {
  const std::vector<uint8_t> packet = BuildPacket(-1, nullptr, 0, DefaultScrambleKey());
  EXPECT_EQ(packet, (std::vector<uint8_t>{1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));
}

TEST(ControlMessages, HaveTheirExactLayouts) {
  const std::vector<uint8_t> close = BuildClose(5, 0, u"");
  EXPECT_EQ(close, (std::vector<uint8_t>{2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0}));

  const std::vector<uint8_t> request = BuildConnectRequest(7, u"local://game_v1");
  ASSERT_EQ(request.size(), 44u);
  EXPECT_EQ(ReadInt32(request.data()), 1);
  EXPECT_EQ(ReadInt32(request.data() + 4), 7);
  EXPECT_EQ(ReadInt32(request.data() + 8), 12);
  EXPECT_EQ(request[12], 'l');
  EXPECT_EQ(request[13], 0);
  EXPECT_EQ(request[42], 0);
  EXPECT_EQ(request[43], 0);

  EXPECT_EQ(BuildAccept(3, 9), (std::vector<uint8_t>{3, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0}));
}

TEST(ControlMessages, ReadBackWhatWasBuilt) {
  const std::vector<uint8_t> request = BuildConnectRequest(7, u"udp://LobbyServer@h:1?\u00e9=1");
  const ConnectRequest read = ReadConnectRequest(request.data(), request.size());
  ASSERT_TRUE(read.requesterId && read.uri);
  EXPECT_EQ(*read.requesterId, 7);
  EXPECT_EQ(*read.uri, u"udp://LobbyServer@h:1?\u00e9=1");

  const std::vector<uint8_t> close = BuildClose(4, -3, u"$MSG_CONNECTION_TIMEOUT");
  const std::optional<CloseMessage> closeRead = ReadClose(close.data(), close.size());
  ASSERT_TRUE(closeRead);
  EXPECT_EQ(closeRead->target, 4);
  EXPECT_EQ(closeRead->code, -3);
  EXPECT_EQ(closeRead->text, u"$MSG_CONNECTION_TIMEOUT");

  const std::vector<uint8_t> accept = BuildAccept(2, 11);
  const std::optional<AcceptMessage> acceptRead = ReadAccept(accept.data(), accept.size());
  ASSERT_TRUE(acceptRead);
  EXPECT_EQ(acceptRead->target, 2);
  EXPECT_EQ(acceptRead->acceptingId, 11);
}

// A close message of the given length whose text offset field says `offset`, ending with a 0 unit.
std::vector<uint8_t> CloseWithOffset(size_t length, int32_t offset) {
  std::vector<uint8_t> message(length, 'x');
  WriteInt32(message.data(), kClose);
  WriteInt32(message.data() + 4, 1);
  WriteInt32(message.data() + 8, 0);
  if (length >= 16) WriteInt32(message.data() + 12, offset);
  message[length - 2] = 0;
  message[length - 1] = 0;
  return message;
}

TEST(ControlMessages, AreRefusedWhenShortOddUnterminatedOrTheirOffsetLiesOutside) {
  struct Case {
    const char* what;
    std::vector<uint8_t> message;
  };
  std::vector<uint8_t> unterminated = BuildClose(1, 0, u"ab");
  unterminated[unterminated.size() - 2] = 'c';
  const Case cases[] = {
      {"too short for the text", CloseWithOffset(16, 16)},
      {"odd length", CloseWithOffset(19, 16)},
      {"offset inside the fixed part", CloseWithOffset(20, 12)},
      {"offset past the end", CloseWithOffset(20, 20)},
      {"offset far past the end", CloseWithOffset(20, 0x7ffffff0)},
      {"negative offset", CloseWithOffset(20, -4)},
      {"odd offset", CloseWithOffset(22, 17)},
      {"unterminated", unterminated},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadClose(c.message.data(), c.message.size())) << c.what;
  }
  const std::vector<uint8_t> later = CloseWithOffset(22, 18);
  const std::optional<CloseMessage> read = ReadClose(later.data(), later.size());
  ASSERT_TRUE(read) << "an offset behind the fixed part that lies inside the message is fine";
  EXPECT_EQ(read->text, u"\x7878");
}

TEST(ControlMessages, AMalformedConnectRequestStillNamesItsRequesterWhenItHoldsOne) {
  std::vector<uint8_t> request = BuildConnectRequest(6, u"local://x");
  request.resize(13);
  ConnectRequest read = ReadConnectRequest(request.data(), request.size());
  EXPECT_EQ(read.requesterId, 6);
  EXPECT_FALSE(read.uri);

  read = ReadConnectRequest(request.data(), 7);
  EXPECT_FALSE(read.requesterId);
  EXPECT_FALSE(read.uri);

  request = BuildConnectRequest(6, u"local://x");
  WriteInt32(request.data() + 8, static_cast<int32_t>(request.size()));
  read = ReadConnectRequest(request.data(), request.size());
  EXPECT_EQ(read.requesterId, 6);
  EXPECT_FALSE(read.uri);
}

TEST(ControlMessages, AnAcceptMustHoldItsThreeFields) {
  const std::vector<uint8_t> accept = BuildAccept(1, 2);
  EXPECT_FALSE(ReadAccept(accept.data(), 11));
  EXPECT_FALSE(ReadAccept(accept.data(), 8));
  EXPECT_FALSE(ReadControlType(accept.data(), 3));
  EXPECT_EQ(ReadControlType(accept.data(), 4), 3);
}

}  // namespace
