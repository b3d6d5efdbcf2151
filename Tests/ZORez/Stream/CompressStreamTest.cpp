/*
 * Sends data through a compressing stream laid over a memory stream and reads it back with a
 * second one. The writer sits in a block of its own: once it is destroyed the compressed data is
 * complete, and the inner stream must then be rewound before a reader is put on it. The remaining
 * tests cover reads that run short, data that is not zlib's, and the check for a whole, unchanged
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

TEST(CompressStream, WritesNothingWhenNothingWasWritten) {
  kv::kvMemStream inner;
  { kv::kvCompressStream z(&inner); }
  // Even an empty zlib stream takes 8 bytes, so the writer must not have started one.
  EXPECT_TRUE(inner.ToBytes().empty());
}

TEST(CompressStream, SeveralWritesReadBackWholeAndReadingPastTheEndFails) {
  kv::kvMemStream inner;
  std::string big;
  for (int i = 0; i < 50000; ++i) big += static_cast<char>('a' + (i * 7919) % 23);
  {
    kv::kvCompressStream z(&inner);
    ASSERT_TRUE(z.Write("hello ", 6));
    ASSERT_TRUE(z.Write(big.data(), static_cast<uint32_t>(big.size())));
    ASSERT_TRUE(z.Write("!", 1));
    // The writer is still open here, so what it counts has already reached the inner stream.
    EXPECT_EQ(z.CompressedSize(), inner.ToBytes().size());
    uint32_t pos;
    EXPECT_FALSE(z.Tell(pos));
  }
  inner.Seek(0, kv::kvSeekBegin);
  kv::kvCompressStream z(&inner);
  std::string back(6 + big.size() + 1, '\0');
  uint32_t done = 0;
  ASSERT_TRUE(z.Read(back.data(), static_cast<uint32_t>(back.size()), &done));
  EXPECT_EQ(done, back.size());
  EXPECT_EQ(back, "hello " + big + "!");
  char extra[4];
  EXPECT_FALSE(z.Read(extra, 4, &done));
  EXPECT_EQ(done, 0u);
}

TEST(CompressStream, AReadPastTheEndGivesWhatThereIsAndFalse) {
  kv::kvMemStream inner;
  {
    kv::kvCompressStream z(&inner);
    ASSERT_TRUE(z.Write("abc", 3));
    ASSERT_TRUE(z.Write("defg", 4));
  }
  inner.Seek(0, kv::kvSeekBegin);
  kv::kvCompressStream z(&inner);
  char out[16] = {};
  uint32_t done = 0;
  // Sixteen bytes are asked for and 3 + 4 = 7 exist. They are delivered, and false tells the
  // caller that the request was not met.
  EXPECT_FALSE(z.Read(out, sizeof out, &done));
  EXPECT_EQ(done, 7u);
  EXPECT_EQ(std::string(out, done), "abcdefg");
}

TEST(CompressStream, AWriteLargerThanOnePieceOfOutputReadsBackInSmallReads) {
  // Data that does not compress: one write gives several 16384-byte pieces of output.
  std::string noise(100000, '\0');
  uint32_t seed = 1;
  for (char& c : noise) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  kv::kvMemStream inner;
  {
    kv::kvCompressStream z(&inner);
    ASSERT_TRUE(z.Write(noise.data(), static_cast<uint32_t>(noise.size())));
    EXPECT_GT(z.CompressedSize(), 3u * 16384u);
  }
  inner.Seek(0, kv::kvSeekBegin);
  kv::kvCompressStream z(&inner);
  std::string back;
  char piece[777];
  uint32_t done = 0;
  while (z.Read(piece, sizeof piece, &done)) back.append(piece, done);
  // The read that ends the loop returns false but still delivers bytes: 128 reads of 777 give
  // 99456, and the last brings the other 544.
  back.append(piece, done);
  EXPECT_EQ(back, noise);
}

TEST(CompressStream, DamagedDataIsAFalseResult) {
  uint8_t junk[64];
  // The first byte is 11, whose low four bits are not the 8 that zlib's header requires for
  // deflate, so the data fails at once.
  for (int i = 0; i < 64; ++i) junk[i] = static_cast<uint8_t>(i * 37 + 11);
  kv::kvMemStream inner(junk, sizeof junk, true);
  kv::kvCompressStream z(&inner);
  char out[128];
  EXPECT_FALSE(z.Read(out, sizeof out));
}

}  // namespace

// A reader that stops once it has what it needs learns from the rest of the data, and zlib's
// checksum at its end, whether the file it read was whole and unchanged.
TEST(CompressStream, TheIntactEndIsFoundOnlyWhenTheDataIsWholeAndItsChecksumHolds) {
  kv::kvMemStream written;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>('a' + (i * 31) % 26);
  {
    kv::kvCompressStream z(&written);
    ASSERT_TRUE(z.Write(text.data(), static_cast<uint32_t>(text.size())));
  }
  const std::vector<uint8_t> good = written.ToBytes();
  ASSERT_GT(good.size(), 8u);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t readFirst;
    bool intact;
  };
  std::vector<uint8_t> checksumChanged = good;
  // Changes the stored checksum and leaves the compressed data alone, so the text itself still
  // reads correctly.
  checksumChanged.back() ^= 0x01;
  // Takes three of the four checksum bytes, again without touching the compressed text.
  std::vector<uint8_t> cut(good.begin(), good.end() - 3);
  const Case cases[] = {
      {"whole, read in part", good, 100, true},
      {"whole, read completely", good, static_cast<uint32_t>(text.size()), true},
      {"whole, nothing read", good, 0, true},
      {"checksum changed", checksumChanged, 100, false},
      {"end cut off", cut, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kv::kvMemStream inner;
    ASSERT_TRUE(inner.Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
    inner.Seek(0, kv::kvSeekBegin);
    kv::kvCompressStream z(&inner);
    std::string head(c.readFirst, '\0');
    if (c.readFirst > 0) {
      // The first 100 bytes must read well in the two bad cases too; the damage shows only in the
      // end check below.
      ASSERT_TRUE(z.Read(head.data(), c.readFirst));
    }
    EXPECT_EQ(head, text.substr(0, c.readFirst));
    EXPECT_EQ(z.ReachedIntactEnd(), c.intact);
  }
}
