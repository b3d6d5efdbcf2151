#include <gtest/gtest.h>

#include <string>

#include "tests/Support/LogCapture.h"
#include "zorez/Text/CodePage.h"

namespace {

TEST(CodePage, WesternTableMapsTheSpecialBytesBothWays) {
  EXPECT_EQ(kv::NarrowToWide("\x80\x8A\x9F\xE9", 1252), u"\u20AC\u0160\u0178\u00E9");
  EXPECT_EQ(kv::WideToNarrow(u"\u20AC\u0160\u0178\u00E9", 1252), "\x80\x8A\x9F\xE9");
}

TEST(CodePage, EveryWesternByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(kv::WideToNarrow(kv::NarrowToWide(all, 1252), 1252), all);
}

TEST(CodePage, CharactersOutsideTheTargetBecomeQuestionMarks) {
  EXPECT_EQ(kv::WideToNarrow(u"a\u0416b", 1252), "a?b");
  EXPECT_EQ(kv::WideToNarrow(u"a\u4E2Db", 1251), "a?b");
}

TEST(CodePage, OtherPagesConvertThroughTheSystem) {
  EXPECT_EQ(kv::NarrowToWide("\xC0\xFF", 1251), u"\u0410\u044F");
  EXPECT_EQ(kv::WideToNarrow(u"\u0410\u044F", 1251), "\xC0\xFF");
  EXPECT_EQ(kv::NarrowToWide("\xE2\x82\xAC", 65001), u"\u20AC");
  EXPECT_EQ(kv::WideToNarrow(u"\u20AC", 65001), "\xE2\x82\xAC");
}

TEST(CodePage, TheProcessWidePageStartsAsWesternAndRefusesUnknownPages) {
  test::LogCapture log;
  EXPECT_EQ(kv::GetCodePage(), 1252u);
  EXPECT_FALSE(kv::SetCodePage(4242424));
  EXPECT_EQ(kv::GetCodePage(), 1252u);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"ERROR: kv::SetCodePage: code page 4242424 cannot be converted; keeping 1252");

  ASSERT_TRUE(kv::SetCodePage(1251));
  EXPECT_EQ(kv::NarrowToWide("\xC0"), u"\u0410");
  ASSERT_TRUE(kv::SetCodePage(1252));
  EXPECT_EQ(kv::NarrowToWide("\xC0"), u"\u00C0");
}

}  // namespace
