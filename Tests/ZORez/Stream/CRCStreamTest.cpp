/*
 * Pins down a write-only stream that adds up the CRC-32 of each write, instead of running one CRC
 * over all the bytes. Its result therefore depends on how the data is cut into writes.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "zorez/Stream/kvCRCStream.h"

namespace {

uint32_t Crc(const char* s, uint32_t n) { return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s), n)); }

TEST(CRCStream, SumsTheChecksumOfEachWriteSoTheCutMatters) {
  kv::kvCRCStream whole;
  ASSERT_TRUE(whole.Write("abc", 3));
  // The CRC-32 of abc as a literal, so this check does not rest on the helper above.
  EXPECT_EQ(whole.checksum, 0x352441C2u);

  kv::kvCRCStream pieces;
  uint32_t done = 0;
  ASSERT_TRUE(pieces.Write("a", 1, &done));
  EXPECT_EQ(done, 1u);
  ASSERT_TRUE(pieces.Write("b", 1));
  ASSERT_TRUE(pieces.Write("c", 1));
  EXPECT_EQ(pieces.checksum, Crc("a", 1) + Crc("b", 1) + Crc("c", 1));
  EXPECT_NE(pieces.checksum, whole.checksum);

  char buf[1];
  EXPECT_FALSE(pieces.Read(buf, 1));
}

TEST(CRCStream, FreshZeroAndRepeatedAndEmptyWrites) {
  kv::kvCRCStream stream;
  EXPECT_EQ(stream.GetCRC(), 0u);

  const char data[] = "the quick brown fox";
  const uint32_t n = sizeof(data) - 1;
  ASSERT_TRUE(stream.Write(data, n));
  EXPECT_EQ(stream.GetCRC(), Crc(data, n));
  ASSERT_TRUE(stream.Write(data, n));
  // The sum wraps at 32 bits, hence the cast on the expected value.
  EXPECT_EQ(stream.GetCRC(), static_cast<uint32_t>(2u * Crc(data, n)));

  // Starts at 99 so that the 0 below must come from the call. The CRC-32 of no bytes is 0, so the
  // sum stays put.
  uint32_t done = 99;
  ASSERT_TRUE(stream.Write(data, 0, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(stream.GetCRC(), static_cast<uint32_t>(2u * Crc(data, n)));
}

TEST(CRCStream, ReadFailsAndTouchesNothing) {
  kv::kvCRCStream stream;
  ASSERT_TRUE(stream.Write("x", 1));
  const uint32_t before = stream.GetCRC();
  char buf[4] = {'a', 'b', 'c', 'd'};
  uint32_t done = 7;
  EXPECT_FALSE(stream.Read(buf, sizeof buf, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(stream.GetCRC(), before);
}

}  // namespace
