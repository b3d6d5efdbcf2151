/*
 * Checks a stream held in memory as a row of chunks, some starting on a buffer the caller
 * supplies. Writes replace bytes at the position and append chunks once the existing ones are
 * full, while reads, seeks and sizes treat the row as one run of bytes. Several tests use sizes
 * that cross a chunk border, where position arithmetic is easiest to get wrong.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "zorez/Stream/kvMemStream.h"

namespace {

TEST(MemStream, WritingPastABorrowedBufferChangesItInPlaceAndAppendsAChunk) {
  uint8_t borrowed[10] = {};
  // With false the stream works on the caller's own bytes, so the buffer must outlive it.
  kv::kvMemStream s(borrowed, sizeof borrowed, false);
  std::vector<uint8_t> data(12);
  std::iota(data.begin(), data.end(), uint8_t{1});
  uint32_t done = 0;
  ASSERT_TRUE(s.Write(data.data(), 12, &done));
  EXPECT_EQ(done, 12u);
  // Twelve bytes go into a buffer of ten: 1 to 10 land here, and 11 and 12 in the new chunk.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(borrowed[i], i + 1);
  uint32_t size = 0;
  ASSERT_TRUE(s.GetSize(size));
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(s.ToBytes(), data);
}

// Reading in place hands out the rest of each chunk in turn, moves the position as Read does,
// and ends with no bytes; Read goes on from where it stopped.
TEST(MemStream, ReadsInPlaceChunkByChunkAndMovesOnLikeRead) {
  kv::kvMemStream s;  // a first chunk of 4096 bytes, then chunks appended as writes need them
  std::vector<uint8_t> data(10000);
  std::iota(data.begin(), data.end(), uint8_t{0});
  ASSERT_TRUE(s.Write(data.data(), static_cast<uint32_t>(data.size())));
  ASSERT_TRUE(s.Seek(100, kv::kvSeekBegin));
  std::vector<uint8_t> seen;
  const uint8_t* at = nullptr;
  uint32_t done = 0;
  ASSERT_TRUE(s.ReadInPlace(at, 50000, done));
  EXPECT_EQ(done, 4096u - 100u);  // the first chunk's rest
  seen.insert(seen.end(), at, at + done);
  ASSERT_TRUE(s.ReadInPlace(at, 1000, done));
  EXPECT_EQ(done, 1000u);  // at most what was asked
  seen.insert(seen.end(), at, at + done);
  uint32_t position = 0;
  ASSERT_TRUE(s.Tell(position));
  // 100 skipped, 3996 from the first chunk and 1000 from the next make 5096.
  EXPECT_EQ(position, 5096u);
  uint8_t more[10] = {};
  ASSERT_TRUE(s.Read(more, 10, &done));
  EXPECT_EQ(done, 10u);
  seen.insert(seen.end(), more, more + 10);
  while (s.ReadInPlace(at, 65536, done) && done != 0) seen.insert(seen.end(), at, at + done);
  EXPECT_EQ(seen, std::vector<uint8_t>(data.begin() + 100, data.end()));
  // The end is reported as true with no bytes, so a loop must test the count as well as the
  // result, or it would not stop.
  EXPECT_TRUE(s.ReadInPlace(at, 10, done));
  EXPECT_EQ(done, 0u);
}

TEST(MemStream, ReadsStopAtTheEndOfTheData) {
  uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  kv::kvMemStream s(bytes, 6, true);
  uint8_t out[10] = {};
  // Preset to a count no read here can give, so that the 6 must have been stored by the call.
  uint32_t done = 99;
  EXPECT_TRUE(s.Read(out, 10, &done));
  EXPECT_EQ(done, 6u);
  EXPECT_TRUE(s.Read(out, 10, &done));
  EXPECT_EQ(done, 0u);
}

TEST(MemStream, SeeksLandExactlyOrStopAtTheEndsAlsoAcrossChunks) {
  uint8_t first[60] = {};
  kv::kvMemStream s(first, 60, true);  // one chunk of 60, then a new chunk for the rest
  std::vector<uint8_t> data(100);
  std::iota(data.begin(), data.end(), uint8_t{0});
  // Values 0 to 59 fill the first chunk and 60 to 99 the second, so each byte equals its position.
  ASSERT_TRUE(s.Write(data.data(), 100));
  uint32_t pos = 0;
  ASSERT_TRUE(s.Seek(100, kv::kvSeekBegin, &pos));
  EXPECT_EQ(pos, 100u);
  ASSERT_TRUE(s.Seek(-30, kv::kvSeekCurrent, &pos));
  EXPECT_EQ(pos, 70u);
  ASSERT_TRUE(s.Seek(-15, kv::kvSeekCurrent, &pos));  // back into the first chunk
  EXPECT_EQ(pos, 55u);
  uint8_t b[10];
  uint32_t done = 0;
  // Five bytes, 55 to 59, come from the first chunk and five, 60 to 64, from the second.
  ASSERT_TRUE(s.Read(b, 10, &done));
  EXPECT_EQ(done, 10u);
  EXPECT_EQ(b[0], 55);
  EXPECT_EQ(b[9], 64);
  // An offset beyond either end is not an error: the position stops at 0 or at the size, 100, and
  // the reported position tells the caller so.
  ASSERT_TRUE(s.Seek(-1000, kv::kvSeekEnd, &pos));
  EXPECT_EQ(pos, 0u);
  ASSERT_TRUE(s.Seek(5000, kv::kvSeekCurrent, &pos));
  EXPECT_EQ(pos, 100u);
  // An unknown origin, on the other hand, is refused.
  EXPECT_FALSE(s.Seek(0, 3, &pos));
}

TEST(MemStream, ClearLeavesAnEmptyStreamThatWritesFromTheStart) {
  kv::kvMemStream s;
  std::vector<uint8_t> data(10000, 7);
  // More than the first chunk holds, so clearing has to deal with appended chunks too.
  ASSERT_TRUE(s.Write(data.data(), 10000));
  s.Clear();
  uint32_t size = 1, pos = 1;
  ASSERT_TRUE(s.GetSize(size));
  ASSERT_TRUE(s.Tell(pos));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(pos, 0u);
  ASSERT_TRUE(s.Write("ab", 2));
  EXPECT_EQ(s.ToBytes(), (std::vector<uint8_t>{'a', 'b'}));
}

TEST(MemStream, OverwritesInTheMiddleKeepTheSize) {
  kv::kvMemStream s;
  ASSERT_TRUE(s.Write("abcdef", 6));
  ASSERT_TRUE(s.Seek(2, kv::kvSeekBegin));
  ASSERT_TRUE(s.Write("XY", 2));
  uint32_t pos = 0;
  ASSERT_TRUE(s.Tell(pos));
  // Two bytes written from position 2 leave the position at 4, with e and f untouched behind it.
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(s.ToBytes(), (std::vector<uint8_t>{'a', 'b', 'X', 'Y', 'e', 'f'}));
}

}  // namespace
