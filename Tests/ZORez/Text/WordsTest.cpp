#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "zorez/Text/NumberText.h"
#include "zorez/Text/Words.h"

namespace {

using Words = std::vector<std::u16string_view>;

TEST(SplitWords, RunsOfSeparatorsCountAsOne) {
  const struct {
    std::u16string_view text;
    Words words;
  } cases[] = {
      {u"", {}},
      {u", ;", {}},
      {u"1", {u"1"}},
      {u",1,4", {u"1", u"4"}},
      {u"1; 4", {u"1", u"4"}},
      {u"  alpha  beta,gamma;; ", {u"alpha", u"beta", u"gamma"}},
  };
  for (const auto& c : cases) EXPECT_EQ(kv::SplitWords(c.text, u", ;"), c.words) << std::string(c.text.begin(), c.text.end());
}

TEST(TryParseLeadingInt32, TakesTheNumberAtTheVeryStartOnly) {
  const struct {
    std::u16string_view text;
    bool ok;
    int32_t value;
  } cases[] = {
      {u"42", true, 42},          {u"+7", true, 7},
      {u"-12abc", true, -12},     {u"3x", true, 3},
      {u"2147483647", true, 2147483647},
      {u"-2147483648", true, INT32_MIN},
      {u"2147483648", false, 99}, {u"-2147483649", false, 99},
      {u"99999999999999999999", false, 99},
      {u"", false, 99},           {u"+", false, 99},
      {u" 5", false, 99},         {u"x5", false, 99},
  };
  for (const auto& c : cases) {
    int32_t value = 99;
    EXPECT_EQ(kv::TryParseLeadingInt32(c.text, value), c.ok) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(value, c.value) << std::string(c.text.begin(), c.text.end());
  }
}

}  // namespace
