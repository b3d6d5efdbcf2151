/*
 * Pins how a Variant converts between integer, float, text and empty values, and who holds the
 * text behind a text value. The first two tests build values and read them back as another kind.
 * The last two pass a flag to the raw constructor that decides whether text is copied or shared,
 * and compare text pointers to tell the cases apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "zorez/Data/Variant.h"

namespace {

using kv::kvString;

// Only a lower-case 0x starts a hexadecimal number, so 0X1F gives 0. 0xFFFFFFFF keeps its 32 bits
// and reads as -1, while decimals beyond the range stop at the int32 limits.
TEST(SettingsVariant, TextReadsAsIntegerByTheOriginalRules) {
  struct Case {
    const char16_t* text;
    int32_t value;
  } cases[] = {
      {u"0x1f", 31}, {u"0x1F", 31}, {u"0x", 0},      {u"0xg1", 0},     {u"0X1F", 0},
      {u"12abc", 12}, {u"  -7", -7}, {u"abc", 0},     {u"", 0},          {u"0xFFFFFFFF", -1},
      {u"+5", 5},     {u"99999999999", INT32_MAX},   {u"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Variant::fromWString(c.text).toInt(), c.value) << kvString(c.text).ToUtf8();
  }
}

TEST(SettingsVariant, ConvertsBetweenKinds) {
  EXPECT_EQ(Variant::fromFloat(2.7f).toInt(), 2);
  EXPECT_EQ(Variant::fromFloat(-2.7f).toInt(), -2);
  EXPECT_FLOAT_EQ(Variant::fromInt(-3).toFloat(), -3.0f);
  EXPECT_FLOAT_EQ(Variant::fromWString(u"0x10").toFloat(), 16.0f);
  EXPECT_FLOAT_EQ(Variant::fromWString(u"1.25e1m").toFloat(), 12.5f);
  // Parsing needs a number at the front: 1.25e1m drops the trailing m, but m1 gives 0.
  EXPECT_FLOAT_EQ(Variant::fromWString(u"m1").toFloat(), 0.0f);
  EXPECT_EQ(Variant::fromInt(-5).toWString(), u"-5");
  EXPECT_EQ(Variant::fromFloat(0.1f).toWString(), u"0.100");
  EXPECT_EQ(Variant::fromFloat(1.5f).toWString(), u"1.500");
  EXPECT_EQ(Variant::fromWString(u"text").toWString(), u"text");
  EXPECT_EQ(Variant().toWString(), u"");
  EXPECT_EQ(Variant().toInt(), 0);
  EXPECT_FLOAT_EQ(Variant().toFloat(), 0.0f);
}

TEST(SettingsVariant, TheConstructorCopiesFourBytesOrTheTextAsTold) {
  const int32_t i = 42;
  EXPECT_EQ(Variant(Variant::Int, &i, 0).toInt(), 42);
  const float f = 0.5f;
  EXPECT_FLOAT_EQ(Variant(Variant::Float, &f, 1).toFloat(), 0.5f);
  // An unknown kind reads as empty, whatever the pointer refers to.
  const Variant unknownKind(7, &i, 0);
  EXPECT_EQ(unknownKind.toInt(), 0);
  EXPECT_EQ(unknownKind.toWString(), u"");

  kvString text(u"shared");
  const Variant owned(Variant::Text, &text, 1);
  const Variant shared(Variant::Text, &text, 0);
  const Variant flagTwo(Variant::Text, &text, 2);  // only 1 means owned
  EXPECT_TRUE(owned.isOwned());
  EXPECT_FALSE(flagTwo.isOwned());
  EXPECT_NE(owned.text(), &text);
  EXPECT_EQ(shared.text(), &text);
  text = u"changed";
  EXPECT_EQ(owned.toWString(), u"shared");
  EXPECT_EQ(shared.toWString(), u"changed");
}

TEST(SettingsVariant, CopyingAnOwnedTextCopiesItAndAnUnownedTextSharesIt) {
  auto* first = new Variant(Variant::fromWString(u"owned"));
  Variant copy(*first);
  EXPECT_NE(copy.text(), first->text());
  // The source is deleted first, so the copy must have its own text.
  delete first;
  EXPECT_EQ(copy.toWString(), u"owned");

  kvString text(u"elsewhere");
  const Variant unowned(Variant::Text, &text, 0);
  Variant alias;
  alias.assign(unowned);
  EXPECT_EQ(alias.text(), &text);
  alias = Variant::fromInt(1);
  EXPECT_EQ(alias.kind(), Variant::Int);
  Variant moved(std::move(alias));
  EXPECT_EQ(moved.toInt(), 1);
}

}  // namespace
