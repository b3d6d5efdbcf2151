/*
 * Checks a Base64 variant in both directions with fixed texts, round trips, a bounded output
 * buffer and malformed input. The fixed texts show '*' for the value 62, '-' for 63 and '[' as the
 * padding sign. Most decoding runs through a helper that trims its buffer to the returned count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/Transport/Base64Star.h"

namespace {

std::vector<uint8_t> Decode(const kv::kvString& text, size_t capacity) {
  std::vector<uint8_t> out(capacity, 0xee);
  out.resize(DecodeBase64Star(text.CStr(), text.size(), out.data(), out.size()));
  return out;
}

TEST(Base64Star, EncodesAndDecodesTheKnownTexts) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char16_t* text;
  };
  const Case cases[] = {
      {{'a', 'b', 'c'}, u"YWJj"},
      {{0}, u"AA[["},
      {{0xfb, 0xff}, u"*-8["},
      {{0xf8, 0x3e, 0xff, 0xff}, u"*D7--w[["},
      {{}, u""},
  };
  for (const Case& c : cases) {
    // The old text shows that encoding replaces the string, even for empty input.
    kv::kvString text = u"old";
    EncodeBase64Star(c.bytes.data(), c.bytes.size(), text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(Decode(text, 64), c.bytes) << text.ToUtf8();
  }
}

TEST(Base64Star, RoundTripsUtf16TextOfEveryLength) {
  std::u16string source;
  // Lengths run from 2 to 80 bytes in steps of two and so leave every remainder by three; 4 bytes
  // give (4 + 2) / 3 * 4 = 8 characters.
  for (char16_t c = 0x20; c < 0x20 + 40; ++c) {
    source.push_back(static_cast<char16_t>(c * 37));
    std::vector<uint8_t> bytes;
    for (char16_t unit : source) {
      bytes.push_back(static_cast<uint8_t>(unit));
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    kv::kvString text;
    EncodeBase64Star(bytes.data(), bytes.size(), text);
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_LE(bytes.size(), Base64StarDecodedBound(text.size()));
    EXPECT_EQ(Decode(text, Base64StarDecodedBound(text.size())), bytes);
  }
}

TEST(Base64Star, DecodingStopsAtTheCapacityOfItsOutput) {
  const kv::kvString text = u"YWJjYWJjYWJj";
  std::vector<uint8_t> buffer(8, 0);
  buffer.resize(5);  // the sanitizers catch a write past the capacity
  // Twelve characters hold nine bytes; the limit of five falls inside the second group, whose
  // first two bytes are still written.
  EXPECT_EQ(DecodeBase64Star(text.CStr(), text.size(), buffer.data(), buffer.size()), 5u);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{'a', 'b', 'c', 'a', 'b'}));
  EXPECT_EQ(DecodeBase64Star(text.CStr(), text.size(), buffer.data(), 0), 0u);
  EXPECT_EQ(DecodeBase64Star(nullptr, 4, buffer.data(), buffer.size()), 0u);
}

TEST(Base64Star, TreatsForeignCharactersAsZeroAndDropsAnIncompleteGroup) {
  EXPECT_EQ(Decode(u"A!AA", 8), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(Decode(u"YWJjYW", 8), (std::vector<uint8_t>{'a', 'b', 'c'}));
  // Padding ends the text, so YWJ[ gives two bytes and the rest is ignored.
  EXPECT_EQ(Decode(u"YWJ[trailing", 8), (std::vector<uint8_t>{'a', 'b'}));
}

}  // namespace
