// The one reader of hexadecimal digits and bytes: package and transport keys, chunk sizes and the
// registry profile's stored values all go through it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "zorez/Text/NumberText.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(HexText, DigitsOfEitherCaseHaveTheirValueAndNothingElseIsADigit) {
  EXPECT_EQ(kv::HexDigitValue(U'0'), 0);
  EXPECT_EQ(kv::HexDigitValue(U'9'), 9);
  EXPECT_EQ(kv::HexDigitValue(U'a'), 10);
  EXPECT_EQ(kv::HexDigitValue(U'F'), 15);
  for (const char32_t c : {U'g', U'G', U'/', U':', U'@', U'`', U' ', U'x', U'\0', U'\uFF10', U'\U0001F600'})
    EXPECT_EQ(kv::HexDigitValue(c), -1) << static_cast<uint32_t>(c);
}

TEST(HexText, BytesArePairsOfDigitsAndAnythingElseIsRefused) {
  struct Case {
    std::string text;
    std::optional<Bytes> bytes;
  };
  const Case cases[] = {
      {"", Bytes{}},
      {"00ff7F", Bytes{0x00, 0xFF, 0x7F}},
      {"aBcD", Bytes{0xAB, 0xCD}},
      {"0", std::nullopt},
      {"0g", std::nullopt},
      {" 01", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {"0x01", std::nullopt},
      {"01\xB0" "1", std::nullopt},  // a byte above 0x7F is no digit
      {std::string("0\0", 2), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::DecodeHexBytes(std::string_view(c.text)), c.bytes) << c.text;
    const std::u16string wide(c.text.begin(), c.text.end());
    EXPECT_EQ(kv::DecodeHexBytes(std::u16string_view(wide)), c.bytes) << c.text;
  }
  // Wide digits of other scripts are no hexadecimal digits.
  EXPECT_EQ(kv::DecodeHexBytes(std::u16string_view(u"\uFF10\uFF11")), std::nullopt);
  EXPECT_EQ(kv::DecodeHexBytes(std::u16string_view(u"\u0130\u0031")), std::nullopt);
}

}  // namespace
