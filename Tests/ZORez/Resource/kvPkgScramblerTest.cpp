/*
 * Checks that scrambling combines each byte with the key byte for its position in the entry, for
 * different starts and lengths and for data handled in chunks. Apply takes a key index and returns
 * the one that follows, which is what lets a caller continue a run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "zorez/Resource/kvPkgScrambler.h"

namespace {

// Scrambling works a word at a time against the repeated key; every byte must still be
// exclusive-ored with key[entry position mod 50], wherever a read starts and however long it is.
TEST(kvPkgScrambler, EveryByteIsKeyedByItsEntryPositionWhateverTheStartAndLength) {
  const kv::kvPkgScrambler::Key& key = kv::kvPkgScrambler::BuiltInKey();
  const kv::kvPkgScrambler scrambler(key);
  struct Case {
    uint32_t position;
    uint32_t length;
  };
  // Start 49 with length 9 wraps after one byte and must return (49 + 9) mod 50 = 8. The long odd
  // lengths leave bytes over after whole words.
  const Case cases[] = {{0, 0}, {0, 1}, {7, 7}, {49, 9}, {13, 50}, {0, 2000}, {1, 2000}, {0, 2001},
                        {37, 4003}, {123456, 65536}};
  for (const Case& c : cases) {
    std::vector<uint8_t> data(c.length);
    for (uint32_t i = 0; i < c.length; ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
    const std::vector<uint8_t> plain = data;
    const uint32_t next = scrambler.Apply(data.data(), c.length, c.position % 50);
    EXPECT_EQ(next, (c.position + c.length) % 50) << "start " << c.position << " length " << c.length;
    for (uint32_t i = 0; i < c.length; ++i) {
      ASSERT_EQ(data[i], plain[i] ^ key[(c.position + i) % 50]) << "start " << c.position << " byte " << i;
    }
    scrambler.Apply(data.data(), c.length, c.position % 50);
    EXPECT_EQ(data, plain) << "the same call descrambles";
  }
}

TEST(kvPkgScrambler, ChunksCarryTheKeyIndexOnAsOneRunDoes) {
  const kv::kvPkgScrambler scrambler(kv::kvPkgScrambler::BuiltInKey());
  std::vector<uint8_t> whole(10007, 0xA5);
  std::vector<uint8_t> chunked = whole;
  scrambler.Apply(whole.data(), static_cast<uint32_t>(whole.size()), 0);
  uint32_t index = 0;
  // The steps grow as 1, 4, 13, 40 and so on, so chunks begin at offsets 0, 1, 5, 18 and 58, the
  // last at key index 8. The final chunk is cut to what is left.
  for (uint32_t at = 0, step = 1; at < chunked.size(); at += step, step = step * 3 + 1) {
    const uint32_t n = std::min<uint32_t>(step, static_cast<uint32_t>(chunked.size()) - at);
    index = scrambler.Apply(chunked.data() + at, n, index);
  }
  EXPECT_EQ(chunked, whole);
}

}  // namespace
