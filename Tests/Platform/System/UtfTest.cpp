/*
 * Checks the UTF-8 and UTF-16 conversions in both directions on well-formed text, then on broken
 * input, which must yield U+FFFD in place of the bad units.
 */
#include <gtest/gtest.h>

#include "platform/System/Utf.h"

namespace {

struct UtfCase {
  std::u16string wide;
  std::string utf8;
};

TEST(Utf, ConvertsBothWaysIncludingSurrogatePairs) {
  const UtfCase cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
      {u"\u20ac", "\xe2\x82\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ToUtf8(c.wide), c.utf8);
    EXPECT_EQ(platform::FromUtf8(c.utf8), c.wide);
  }
}

TEST(Utf, BrokenInputBecomesReplacementCharacters) {
  // The expected bytes are U+FFFD in UTF-8.
  EXPECT_EQ(platform::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
  // The lead byte \xc3 lacks its continuation byte, so it becomes one U+FFFD.
  EXPECT_EQ(platform::FromUtf8("a\xc3"), u"a\uFFFD");
  EXPECT_EQ(platform::FromUtf8("\xff" "b"), u"\uFFFDb");
  EXPECT_EQ(platform::FromUtf8("\xc0\xaf"), u"\uFFFD\uFFFD");  // overlong '/'
  EXPECT_EQ(platform::FromUtf8("\xed\xa0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
}

}  // namespace
