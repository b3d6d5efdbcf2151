/*
 * Checks a buffer that serves small reads from larger fills of a source. The fill function is
 * passed with each read, and bytes read ahead stay in the buffer between calls. The source's own
 * position is therefore ahead of the reader's by the unread count, which a caller must undo when
 * it drops the buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "zorez/Stream/ReadAheadBuffer.h"

namespace {

// A source that hands out its bytes in pieces of at most `piece` and can be told to fail.
struct Source {
  std::string bytes;
  uint32_t piece = 0;
  size_t position = 0;
  int fills = 0;
  bool fail = false;

  // The end of the data is a success with a count of 0, which sets it apart from a failure, which
  // returns false.
  bool operator()(void* data, uint32_t capacity, uint32_t* got) {
    ++fills;
    *got = 0;
    if (fail) return false;
    // The position never passes the size, so the subtraction can't wrap.
    const size_t n = std::min<size_t>({capacity, piece, bytes.size() - position});
    std::memcpy(data, bytes.data() + position, n);
    position += n;
    *got = static_cast<uint32_t>(n);
    return true;
  }
};

std::string Pattern(size_t size) {
  std::string s(size, '\0');
  // 7 and 26 share no factor, so all 26 letters come up before the pattern repeats.
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i * 7 % 26);
  return s;
}

TEST(ReadAheadBuffer, ReadsAcrossRefillsAndShortPiecesComeBackInOrder) {
  Source source{Pattern(10000), 1000};
  // Captured by reference so that the position and the fill count change in the test's own source.
  auto fill = [&source](void* data, uint32_t capacity, uint32_t* got) { return source(data, capacity, got); };
  kv::ReadAheadBuffer buffer;
  std::string out;
  // The first three reads take 1 + 4095 + 4097 = 8193 bytes. The last asks for 5000, gets the
  // remaining 1807 and still returns true.
  for (uint32_t want : {1u, 4095u, 4097u, 5000u}) {
    std::string piece(want, '\0');
    uint32_t done = 0;
    EXPECT_TRUE(buffer.Read(piece.data(), want, &done, fill));
    out.append(piece, 0, done);
  }
  EXPECT_EQ(out, source.bytes);  // the last read stopped at the end of the source
  EXPECT_EQ(buffer.Unread(), 0u);
}

TEST(ReadAheadBuffer, UnreadCountsWhatWasReadAheadAndDropEmptiesIt) {
  Source source{Pattern(100), 4096};
  auto fill = [&source](void* data, uint32_t capacity, uint32_t* got) { return source(data, capacity, got); };
  kv::ReadAheadBuffer buffer;
  char c = 0;
  ASSERT_TRUE(buffer.Read(&c, 1, nullptr, fill));
  EXPECT_EQ(c, source.bytes[0]);
  // One fill brought all 100 bytes and one has been handed out.
  EXPECT_EQ(buffer.Unread(), 99u);
  // The result is how far the source must step back: from 100 by 99, to position 1.
  EXPECT_EQ(buffer.Drop(), 99u);
  EXPECT_EQ(buffer.Unread(), 0u);
  source.position = 1;  // the stream steps its source back over what was dropped
  ASSERT_TRUE(buffer.Read(&c, 1, nullptr, fill));
  EXPECT_EQ(c, source.bytes[1]);
  EXPECT_EQ(source.fills, 2);
}

TEST(ReadAheadBuffer, AFailingSourceReportsFalseWithTheBytesCopiedBeforeIt) {
  Source source{Pattern(5000), 3000};
  kv::ReadAheadBuffer buffer;
  std::string out(5000, '\0');
  uint32_t done = 99;
  auto failSecond = [&source](void* data, uint32_t capacity, uint32_t* got) {
    // One fill has been made by then, so the second fails after 3000 bytes were already copied
    // out.
    if (source.fills == 1) source.fail = true;
    return source(data, capacity, got);
  };
  EXPECT_FALSE(buffer.Read(out.data(), 5000, &done, failSecond));
  EXPECT_EQ(done, 3000u);
  EXPECT_EQ(out.substr(0, 3000), source.bytes.substr(0, 3000));
}

}  // namespace
