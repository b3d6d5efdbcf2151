#include <gtest/gtest.h>

#include <zlib.h>

#include "zorez/Stream/kvCRCStream.h"

namespace {

uint32_t Crc(const char* s, uint32_t n) { return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s), n)); }

TEST(CRCStream, SumsTheChecksumOfEachWriteSoTheCutMatters) {
  kv::kvCRCStream whole;
  ASSERT_TRUE(whole.Write("abc", 3));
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

}  // namespace
