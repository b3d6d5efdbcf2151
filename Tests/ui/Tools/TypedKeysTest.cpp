// The keys the input script's "type" step presses: a US keyboard's, with Shift where the layout
// needs it, and none for what no key types.
#include <gtest/gtest.h>

#include "ui/Tools/TypedKeys.h"

namespace {

TEST(TypedKeysTest, LettersDigitsAndSymbolsTakeTheirUsKeysWithShiftWhereTheLayoutNeedsIt) {
  const struct Case {
    char character;
    int32_t scancode;
    bool shift;
  } cases[] = {
      {'a', 4, false}, {'z', 29, false}, {'A', 4, true},   {'Z', 29, true},  {'1', 30, false}, {'9', 38, false},
      {'0', 39, false}, {'!', 30, true}, {')', 39, true},  {' ', 44, false}, {'-', 45, false}, {'_', 45, true},
      {'.', 55, false}, {'>', 55, true}, {'/', 56, false}, {'?', 56, true},  {'@', 31, true},  {'~', 53, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.character));
    const std::optional<ui::TypedKey> key = ui::KeyOfCharacter(c.character);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->scancode, c.scancode);
    EXPECT_EQ(key->shift, c.shift);
  }
}

TEST(TypedKeysTest, ControlAndNonAsciiCharactersHaveNoKey) {
  for (char c : {'\n', '\t', '\0', '\x7f', static_cast<char>(0xC3)}) EXPECT_FALSE(ui::KeyOfCharacter(c).has_value());
}

}  // namespace
