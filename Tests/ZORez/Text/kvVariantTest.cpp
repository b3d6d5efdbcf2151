/*
 * Checks a variant that holds an integer, a double or a pointer to text and converts it when
 * asked. A table drives the numeric conversions; the later tests look at text forms, pointer
 * identity and copying. Text given to a variant is kept by pointer, while converted text belongs
 * to the variant that made it, so several checks compare addresses and not characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "zorez/Text/kvVariant.h"

namespace {

using kv::variant;

struct Case {
  // Printed when a check of the row fails, since the three checks share one loop.
  const char* what;
  variant value;
  int32_t asInt;
  float asFloat;
  bool asBool;
};

TEST(KvVariant, ConvertsNumbersAndTextOnRequest) {
  const char16_t* wideHex = u"0x1f";
  const Case cases[] = {
      {"integer 7", variant::FromInt(7), 7, 7.0f, true},
      {"integer 0", variant::FromInt(0), 0, 0.0f, false},
      {"double 12.9 truncates", variant::FromDouble(12.9), 12, 12.9f, true},
      {"double -12.9 truncates toward zero", variant::FromDouble(-12.9), -12, -12.9f, true},
      {"double 0.5 is false", variant::FromDouble(0.5), 0, 0.5f, false},
      {"narrow hex", variant::FromNarrow("0x1f"), 31, 31.0f, true},
      {"wide hex", variant::FromWide(wideHex), 31, 31.0f, true},
      {"hex stops at the first non-digit", variant::FromNarrow("0x1fz9"), 31, 31.0f, true},
      {"hex wraps in 32 bits", variant::FromNarrow("0xFFFFFFFF"), -1, -1.0f, true},
      {"decimal text", variant::FromNarrow("12.9"), 12, 12.9f, true},
      {"text 0.5 is false", variant::FromNarrow("0.5"), 0, 0.5f, false},
      {"leading blanks, sign and exponent", variant::FromNarrow("  -1.5e2xyz"), -150, -150.0f, true},
      {"capital X is no hex prefix", variant::FromNarrow("0X1F"), 0, 0.0f, false},
      {"text that is no number", variant::FromNarrow("abc"), 0, 0.0f, false},
      {"empty text", variant::FromNarrow(""), 0, 0.0f, false},
      {"null text", variant::FromNarrow(nullptr), 0, 0.0f, false},
      {"no value", variant(), 0, 0.0f, false},
      {"out of range gives the minimum", variant::FromDouble(1e12), INT32_MIN, 1e12f, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.AsInt(), c.asInt) << c.what;
    EXPECT_FLOAT_EQ(c.value.AsFloat(), c.asFloat) << c.what;
    // Truth follows the integer form, not the float: 0.5 truncates to 0 and is false, while 1e12
    // becomes INT32_MIN and is true.
    EXPECT_EQ(c.value.AsBool(), c.asBool) << c.what;
  }
}

TEST(KvVariant, TextFormsOfNumbers) {
  EXPECT_STREQ(variant::FromInt(7).AsNarrow(), "7");
  EXPECT_EQ(std::u16string(variant::FromInt(-7).AsWide()), u"-7");
  EXPECT_STREQ(variant::FromDouble(7).AsNarrow(), "7.000000");
  EXPECT_EQ(std::u16string(variant::FromDouble(7).AsWide()), u"7.000000");
  EXPECT_EQ(variant::FromDouble(-0.25).AsString(), u"-0.250000");
  // Written in full, 1e40 has 41 digits before the point and would need 48 characters with its six
  // decimals.
  EXPECT_EQ(std::string(variant::FromDouble(1e40).AsNarrow()).size(), 31u);  // cut to 31
  EXPECT_STREQ(variant().AsNarrow(), "");
  EXPECT_EQ(variant().AsString(), u"");
}

TEST(KvVariant, TextKeepsItsPointerAndConvertsBetweenWidths) {
  const char* narrow = "caf\xE9";
  const variant n = variant::FromNarrow(narrow);
  EXPECT_EQ(n.AsNarrow(), narrow);  // the same pointer, not a copy
  EXPECT_EQ(std::u16string(n.AsWide()), u"caf\u00E9");
  EXPECT_EQ(n.AsWide(), n.AsWide());  // made once and kept

  const char16_t* wide = u"\u20AC5";
  const variant w = variant::FromWide(wide);
  EXPECT_EQ(w.AsWide(), wide);
  // The literal is split because a hex escape would otherwise take the 5 as one more digit.
  EXPECT_STREQ(w.AsNarrow(), "\x80" "5");
}

TEST(KvVariant, CopiesShareTheGivenTextButNotTheConversions) {
  const char16_t* wide = u"42";
  variant original = variant::FromWide(wide);
  const char* converted = original.AsNarrow();
  variant copy(original);
  EXPECT_EQ(copy.AsWide(), wide);
  // The copy makes its own narrow text, so neither variant depends on the other's buffer.
  EXPECT_NE(copy.AsNarrow(), converted);
  EXPECT_STREQ(copy.AsNarrow(), "42");
  copy = variant::FromInt(3);
  EXPECT_EQ(copy.GetKind(), variant::Int);
  // The conversion "42" made before the assignment must not survive it.
  EXPECT_STREQ(copy.AsNarrow(), "3");
  // Self-assignment must not release the value before it is copied.
  copy = copy;
  EXPECT_STREQ(copy.AsNarrow(), "3");
}

}  // namespace
