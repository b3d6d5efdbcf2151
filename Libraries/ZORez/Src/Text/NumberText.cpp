#include "zorez/Text/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kv {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

size_t SkipSpace(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return i;
}

template <class Int>
Int ParseLeadingInt(std::u16string_view text) {
  size_t i = SkipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // Accumulate as a negative number so that the minimum of the range is reachable.
  Int value = 0;
  bool saturated = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const Int digit = static_cast<Int>(text[i] - u'0');
    if (value < (std::numeric_limits<Int>::min() + digit) / 10) {
      saturated = true;
      break;
    }
    value = value * 10 - digit;
  }
  if (saturated) return negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
  if (negative) return value;
  return value == std::numeric_limits<Int>::min() ? std::numeric_limits<Int>::max() : -value;
}

}  // namespace

double ParseLeadingDouble(std::u16string_view text) {
  size_t i = SkipSpace(text);
  std::string number;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') number.push_back('-');
    ++i;
  }
  bool anyDigit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true) number.push_back(char(text[i]));
  if (i < text.size() && text[i] == u'.') {
    number.push_back('.');
    for (++i; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true) number.push_back(char(text[i]));
  }
  if (!anyDigit) return 0.0;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent.push_back(char(text[j++]));
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) exponent.push_back(char(text[j]));
      number += exponent;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow gives the infinity of the sign, underflow zero, as strtod does.
    const bool negative = number[0] == '-';
    const bool tiny = number.find_first_of("123456789") == std::string::npos ||
                      number.find("e-") != std::string::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
  }
  return value;
}

int32_t ParseLeadingInt32(std::u16string_view text) { return ParseLeadingInt<int32_t>(text); }
int64_t ParseLeadingInt64(std::u16string_view text) { return ParseLeadingInt<int64_t>(text); }

uint32_t ParseHexDigits32(std::u16string_view digits) {
  uint32_t value = 0;
  for (char16_t c : digits) {
    uint32_t digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    value = value * 16u + digit;
  }
  return value;
}

int32_t TruncateToInt32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace kv
