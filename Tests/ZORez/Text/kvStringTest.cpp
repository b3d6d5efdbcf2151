/*
 * Pins down how kvString holds text as UTF-16 units, converts it to and from narrow and UTF-8
 * text, and edits, splits and escapes it. Each test builds its own strings and shares no state
 * with the others. The tokenizer is the one part that runs over several calls: the caller keeps
 * the position and hands it back until an empty token comes. The last test checks a free function
 * that cuts a class name out of a qualified method name.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "zorez/Text/kvString.h"

namespace {

using kv::kvString;

TEST(KvString, NullPointersGiveTheEmptyString) {
  EXPECT_EQ(kvString(static_cast<const char16_t*>(nullptr)), kvString());
  EXPECT_EQ(kvString(static_cast<const char*>(nullptr)), kvString());
  EXPECT_EQ(kvString::FromNarrow(""), kvString());
}

TEST(KvString, NarrowTextConvertsWithTheProcessCodePage) {
  // Byte E9 becomes U+00E9 only under a code page that maps it so, such as Windows-1252; UTF-8
  // needs two bytes for the same character.
  const kvString s("caf\xE9");
  EXPECT_EQ(s, u"caf\u00E9");
  EXPECT_EQ(s.ToNarrow(), "caf\xE9");
  EXPECT_EQ(s.ToUtf8(), "caf\xC3\xA9");
  EXPECT_EQ(kvString::FromUtf8("caf\xC3\xA9"), s);
  EXPECT_EQ(s.CStr()[4], u'\0');
}

TEST(KvString, BehavesAsAStringOfUtf16Units) {
  kvString a(u"abc");
  const kvString b = a + u"def";
  EXPECT_EQ(b, u"abcdef");
  EXPECT_EQ(b.find(u"cd"), 2u);
  EXPECT_EQ(kvString(b.substr(1, 2)), u"bc");
  // Order goes by unit value, not by alphabet: B is 0x42 and a is 0x61.
  EXPECT_LT(kvString(u"B"), kvString(u"a"));
  kvString copy = a;
  copy += u"!";
  EXPECT_EQ(a, u"abc");
  // A character above U+FFFF takes a surrogate pair, so size counts units, not characters.
  EXPECT_EQ(kvString(u"\U0001F600").size(), 2u);
}

TEST(KvString, CaseConversionCoversMoreThanAscii) {
  kvString s(u"Ab\u00C4\u0416\u03A3z");
  EXPECT_EQ(kvString(s).MakeLower(), u"ab\u00E4\u0436\u03C3z");
  EXPECT_EQ(kvString(s).MakeUpper(), u"AB\u00C4\u0416\u03A3Z");
}

TEST(KvString, TrimRemovesTheSetAtBothEnds) {
  EXPECT_EQ(kvString(u" \t x y \n").Trim(u" \t\n"), u"x y");
  EXPECT_EQ(kvString(u"   ").Trim(u" "), u"");
  EXPECT_EQ(kvString(u"abc").Trim(u" "), u"abc");
}

TEST(KvString, TokenizeSkipsRunsOfSeparators) {
  const kvString text(u",a,,b");
  std::vector<kvString> tokens;
  size_t position = 0;
  // An empty token marks the end and is pushed before the break, hence the third expected entry.
  // The position then stands at 5, the length of the text.
  for (;;) {
    kvString token;
    text.Tokenize(token, u",", position);
    tokens.push_back(token);
    if (token.empty()) break;
  }
  EXPECT_EQ(tokens, (std::vector<kvString>{u"a", u"b", u""}));
  EXPECT_EQ(position, text.size());
}

TEST(KvString, TokenizeWithInvertTakesTheSetAsTheTokensCharacters) {
  const kvString text(u"12ab345");
  size_t position = 0;
  kvString token;
  text.Tokenize(token, u"0123456789", position, true);
  EXPECT_EQ(token, u"12");
  text.Tokenize(token, u"0123456789", position, true);
  EXPECT_EQ(token, u"345");  // the run "ab" between the tokens is skipped
}

TEST(KvString, InsertBeyondTheEndThrowsOutOfRange) {
  kvString s(u"ab");
  s.Insert(1, u"X");
  EXPECT_EQ(s, u"aXb");
  // An index equal to the length is still valid and appends; only an index past it throws.
  s.Insert(3, u"!");
  EXPECT_EQ(s, u"aXb!");
  try {
    s.Insert(9, u"?");
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "basic_string");
  }
}

TEST(KvString, HexEncodingEscapesTheSeparatorsOfKeyValueText) {
  // The percent sign is escaped too, as 25, so that decoding can tell a literal one from the start
  // of an escape.
  EXPECT_EQ(kvString::HexEncode(u"a=b\nc\rd%e"), u"a%3Db%0Ac%0Dd%25e");
  EXPECT_EQ(kvString::HexDecode(u"a%3Db%0Ac%0Dd%25e"), u"a=b\nc\rd%e");
  EXPECT_EQ(kvString::HexDecode(u"x%4"), u"x%4");           // too short: unchanged
  EXPECT_EQ(kvString::HexDecode(u"%41%zz%41"), u"A%zz%41");  // stops at the first bad escape
  EXPECT_EQ(kvString::HexDecode(u"%4a"), u"%4a");            // lower-case digits are not decoded
}

TEST(ExtractClassName, DropsAShortNamespaceAndTheMethod) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"app::MainProcess::Initialize", "MainProcess"},
      {"logic::Combat::Start", "logic::Combat"},
      {"kv::kvResourceManager::Open", "kvResourceManager"},
      {"Foo::Bar", "Bar"},  // a short first part counts as a namespace
      {"Plain", "Plain"},
      {"a::b::c::d", "b::c"},
  };
  // In "a::b::c::d" the short first part and the last part go, leaving "b::c"; "logic" is too long
  // to be dropped as a namespace.
  for (const Case& c : cases) EXPECT_EQ(kv::ExtractClassName(c.in), c.out) << c.in;
}

}  // namespace
