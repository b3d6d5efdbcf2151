#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "zorez/Text/Format.h"
#include "zorez/Text/kvString.h"

namespace {

using kv::kvString;

struct Case {
  const char* what;
  kvString actual;
  std::u16string expected;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.actual, kvString(c.expected)) << c.what;
}

TEST(WideFormat, TextArgumentsFollowTheOriginalPlatformsWidthRules) {
  ExpectAll({
      {"%s is wide in a wide format", kvString::Format(u"[%s]", u"abc"), u"[abc]"},
      {"%S is narrow in a wide format", kvString::Format(u"[%S]", "abc"), u"[abc]"},
      {"%hs is narrow", kvString::Format(u"[%hs]", "abc"), u"[abc]"},
      {"%ls is wide", kvString::Format(u"[%ls]", u"abc"), u"[abc]"},
      {"%ws is wide", kvString::Format(u"[%ws]", u"abc"), u"[abc]"},
      {"narrow text goes through code page 1252", kvString::Format(u"%S", "caf\xE9 \x80"), u"caf\u00E9 \u20AC"},
      {"%c is a wide character", kvString::Format(u"%c", static_cast<int>(u'\u0416')), u"\u0416"},
      {"%C is a narrow character", kvString::Format(u"%C", '\xE9'), u"\u00E9"},
      {"null text prints (null)", kvString::Format(u"%s|%S", static_cast<const char16_t*>(nullptr),
                                                   static_cast<const char*>(nullptr)), u"(null)|(null)"},
      {"width pads on the left", kvString::Format(u"[%5s]", u"abc"), u"[  abc]"},
      {"minus pads on the right", kvString::Format(u"[%-5s]", u"abc"), u"[abc  ]"},
      {"precision cuts text", kvString::Format(u"[%.2s]", u"abcdef"), u"[ab]"},
      {"star width and precision", kvString::Format(u"[%*.*s]", 4, 2, u"abcdef"), u"[  ab]"},
      {"negative star width means left", kvString::Format(u"[%*s]", -4, u"ab"), u"[ab  ]"},
      {"zero flag pads text with zeros", kvString::Format(u"[%05s]", u"ab"), u"[000ab]"},
      {"percent sign", kvString::Format(u"100%%"), u"100%"},
  });
}

TEST(WideFormat, IntegersReadTheSizeTheFormatNames) {
  ExpectAll({
      {"%d", kvString::Format(u"%d", -42), u"-42"},
      {"%i", kvString::Format(u"%i", 42), u"42"},
      {"%u", kvString::Format(u"%u", 4000000000u), u"4000000000"},
      {"%x and %X", kvString::Format(u"%x %X", 255, 255), u"ff FF"},
      {"%o", kvString::Format(u"%o", 8), u"10"},
      {"%#x", kvString::Format(u"%#x", 255), u"0xff"},
      {"%05d", kvString::Format(u"%05d", -42), u"-0042"},
      {"%+d and % d", kvString::Format(u"%+d|% d", 5, 5), u"+5| 5"},
      {"%-4d|", kvString::Format(u"%-4d|", 7), u"7   |"},
      {"%*d", kvString::Format(u"%*d", 5, 42), u"   42"},
      {"%ld is 32 bits", kvString::Format(u"%ld", int32_t{-1}), u"-1"},
      {"%I64d is 64 bits", kvString::Format(u"%I64d", int64_t{-9000000000}), u"-9000000000"},
      {"%I64u", kvString::Format(u"%I64u", uint64_t{18446744073709551615u}), u"18446744073709551615"},
      {"%lld", kvString::Format(u"%lld", int64_t{1} << 40), u"1099511627776"},
      {"%I32d", kvString::Format(u"%I32d", int32_t{-3}), u"-3"},
      {"%Iu is pointer sized", kvString::Format(u"%Iu", size_t{1} << 33), u"8589934592"},
      {"%zu", kvString::Format(u"%zu", size_t{12}), u"12"},
      {"%hd narrows to 16 bits", kvString::Format(u"%hd", 65535), u"-1"},
      {"%hhu narrows to 8 bits", kvString::Format(u"%hhu", 257), u"1"},
      {"%I64X", kvString::Format(u"%I64X", uint64_t{0xABCDEF0123}), u"ABCDEF0123"},
      {"%p is 16 upper-case digits", kvString::Format(u"%p", reinterpret_cast<void*>(0xBEEF)),
       u"000000000000BEEF"},
  });
}

TEST(WideFormat, FloatingPointPrintsInTheCLocale) {
  ExpectAll({
      {"%f", kvString::Format(u"%f", 7.0), u"7.000000"},
      {"%.3f", kvString::Format(u"%.3f", 1.5), u"1.500"},
      {"%8.2f", kvString::Format(u"%8.2f", -3.14159), u"   -3.14"},
      {"%e", kvString::Format(u"%e", 12345.678), u"1.234568e+04"},
      {"%g", kvString::Format(u"%g", 0.0001), u"0.0001"},
      {"%G", kvString::Format(u"%G", 1e20), u"1E+20"},
      {"%.0f rounds", kvString::Format(u"%.0f", 2.5), u"2"},
      {"%+.1f", kvString::Format(u"%+.1f", 2.25), u"+2.2"},
  });
}

TEST(WideFormat, MixedArgumentsStayInStep) {
  EXPECT_EQ(kvString::Format(u"%s=%d (%S, %.2f, %I64d, %c)", u"key", 7, "n", 0.5, int64_t{5}, int{u'z'}),
            kvString(u"key=7 (n, 0.50, 5, z)"));
}

TEST(NarrowFormat, SwapsTheMeaningOfSAndUpperS) {
  ExpectAll({
      {"%s is narrow", kvString::FormatA("[%s]", "caf\xE9"), u"[caf\u00E9]"},
      {"%S is wide", kvString::FormatA("[%S]", u"\u20AC"), u"[\u20AC]"},
      {"%ls is wide", kvString::FormatA("[%ls]", u"w"), u"[w]"},
      {"numbers", kvString::FormatA("%d %I64d %.1f", 3, int64_t{4}, 0.25), u"3 4 0.2"},
      {"literal text is converted", kvString::FormatA("\xE9=%d", 1), u"\u00E9=1"},
  });
}

TEST(WideFormat, LongResultsGrowPastTheFirstBuffer) {
  const std::u16string text(300, u'x');
  EXPECT_EQ(kvString::Format(u"%s", text.c_str()), kvString(text));
  const std::u16string big(5000, u'y');
  EXPECT_EQ(kvString::Format(u"<%s>", big.c_str()).size(), 5002u);
}

TEST(WideFormat, RefusedFormatsGiveTheEmptyTextAndAnError) {
  test::LogCapture log;
  int count = 0;
  EXPECT_EQ(kvString::Format(kv::RuntimeFormat(u"abc%n"), &count), kvString());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(kvString::Format(kv::RuntimeFormat(u"abc%y")), kvString());
  EXPECT_EQ(kvString::Format(kv::RuntimeFormat(u"abc%")), kvString());
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], u"ERROR: kv::kvString::FormatV: invalid format");
}

TEST(WideFormat, ResultsBeyondTheCapAreEmptyAndLogged) {
  test::LogCapture log;
  const int tooWide = static_cast<int>(kv::kMaxFormattedLength) + 1;
  EXPECT_EQ(kvString::Format(u"%*d", tooWide, 1), kvString());
  const std::u16string half(kv::kMaxFormattedLength / 2 + 1, u'h');
  EXPECT_EQ(kvString::Format(u"%s%s", half.c_str(), half.c_str()), kvString());
  EXPECT_EQ(kvString::Format(u"%s", half.c_str()).size(), half.size());
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"ERROR: kv::kvString::FormatV: formatted text longer than 1048576 units");
}

TEST(WideFormat, NullFormatGivesTheEmptyText) {
  EXPECT_EQ(kvString::Format(kv::RuntimeFormat(static_cast<const char16_t*>(nullptr))), kvString());
}

}  // namespace

namespace {

// String objects never compile as printf arguments; their characters do.
static_assert(!kv::kAreFormatArguments<kv::kvString>);
static_assert(!kv::kAreFormatArguments<int, std::u16string>);
static_assert(kv::kAreFormatArguments<int, const char16_t*, const char (&)[4], double, char16_t, void*>);

// Literal formats are checked against their arguments while compiling.
using kv::format_check::Error;
using kv::format_check::Validate;
static_assert(Validate<char16_t, const char16_t*, const char*, int, int64_t, double>(u"%s %S %d %I64d %.2f") ==
              Error::None);
static_assert(Validate<char16_t, const char*>(u"%s") == Error::TextWidth);          // %s is wide here
static_assert(Validate<char, const char16_t*>("%s") == Error::TextWidth);           // and narrow here
static_assert(Validate<char16_t, const char16_t*>(u"%hs") == Error::TextWidth);
static_assert(Validate<char16_t, const char*>(u"%ls") == Error::TextWidth);
static_assert(Validate<char16_t, std::nullptr_t>(u"%s") == Error::None);
static_assert(Validate<char16_t, int64_t>(u"%d") == Error::IntegerSize);
static_assert(Validate<char16_t, int32_t>(u"%I64d") == Error::IntegerSize);
static_assert(Validate<char16_t, size_t>(u"%Iu") == Error::None);
static_assert(Validate<char16_t, int>(u"%f") == Error::Mismatch);
static_assert(Validate<char16_t, double>(u"%d") == Error::Mismatch);
static_assert(Validate<char16_t, int, const char16_t*>(u"%*s") == Error::None);
static_assert(Validate<char16_t, const char16_t*>(u"%*s") == Error::Mismatch);
static_assert(Validate<char16_t, int>(u"%d %d") == Error::TooFew);
static_assert(Validate<char16_t, int, int>(u"%d") == Error::TooMany);
static_assert(Validate<char16_t, int*>(u"%n") == Error::Conversion);
static_assert(Validate<char16_t>(u"100%") == Error::Conversion);
static_assert(Validate<char16_t>(u"100%%") == Error::None);
static_assert(Validate<char16_t, void*>(u"%p") == Error::None);

}  // namespace
