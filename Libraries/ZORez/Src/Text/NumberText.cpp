/*
 * Parses decimal and hexadecimal numbers from text without consulting the locale. The
 * leading-number readers skip white space, take the longest usable prefix and ignore what follows,
 * whereas the Try variant reports failure and the byte decoder requires the whole input to match.
 * Integers are accumulated by hand with a range check at each digit; doubles are first copied into
 * a plain ASCII string for std::from_chars. Both hexadecimal readers rely on HexDigitValue
 * returning -1 for a non-digit.
 */
#include "zorez/Text/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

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
    // Division truncates toward zero, which makes this test exact for negative values. With 32
    // bits and value -214748364, digit 8 gives the limit -214748364 and is accepted, while digit 9
    // gives -214748363 and saturates.
    if (value < (std::numeric_limits<Int>::min() + digit) / 10) {
      saturated = true;
      break;
    }
    value = value * 10 - digit;
  }
  if (saturated) return negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
  if (negative) return value;
  // Text such as "2147483648" reaches the 32-bit minimum without saturating, and that value cannot
  // be negated, so it is capped here.
  return value == std::numeric_limits<Int>::min() ? std::numeric_limits<Int>::max() : -value;
}

}  // namespace

double ParseLeadingDouble(std::u16string_view text) {
  size_t i = SkipSpace(text);
  std::string number;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    // Only the minus is copied, because std::from_chars does not accept a leading plus.
    if (text[i] == u'-') number.push_back('-');
    ++i;
  }
  bool anyDigit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true) number.push_back(char(text[i]));
  if (i < text.size() && text[i] == u'.') {
    number.push_back('.');
    for (++i; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true) number.push_back(char(text[i]));
  }
  // A lone sign or point is not a number; ".5" and "5." both pass, as one digit on either side is
  // enough.
  if (!anyDigit) return 0.0;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent.push_back(char(text[j++]));
    // The exponent is added only if it has a digit, so "2e+x" reads as 2.
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) exponent.push_back(char(text[j]));
      number += exponent;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // std::from_chars leaves value unchanged on a range error, so without this branch "1e999" would
  // return 0.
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

bool TryParseLeadingInt32(std::u16string_view text, int32_t& value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) ++i;
  int64_t magnitude = 0;
  const size_t firstDigit = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - u'0');
    // Allows one more than the maximum, since -2147483648 is valid; the positive case is refused
    // below. Stopping here also keeps the 64-bit magnitude from overflowing on long input.
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (i == firstDigit) return false;
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<int32_t>::max()) return false;
  // Written only after every check has passed, so a failed call leaves the caller's value alone.
  // Text behind the digits is accepted: "12ab" gives 12.
  value = static_cast<int32_t>(signedValue);
  return true;
}

uint32_t ParseHexDigits32(std::u16string_view digits) {
  uint32_t value = 0;
  for (char16_t c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) break;
    // Unsigned arithmetic drops the high digits: "123456789" leaves 0x23456789.
    value = value * 16u + static_cast<uint32_t>(digit);
  }
  return value;
}

int HexDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

namespace {

// Empty input yields an empty vector, not nullopt, so callers can tell it from malformed text.
// "4aF0" gives the bytes 0x4A and 0xF0.
template <class Char>
std::optional<std::vector<uint8_t>> DecodeHex(std::basic_string_view<Char> digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes(digits.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Characters are compared as unsigned code units: a negative char is no digit.
    const int high = HexDigitValue(static_cast<std::make_unsigned_t<Char>>(digits[2 * i]));
    const int low = HexDigitValue(static_cast<std::make_unsigned_t<Char>>(digits[2 * i + 1]));
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> DecodeHexBytes(std::string_view digits) { return DecodeHex(digits); }
std::optional<std::vector<uint8_t>> DecodeHexBytes(std::u16string_view digits) { return DecodeHex(digits); }

int32_t TruncateToInt32(double value) {
  // The bounds are exclusive and one beyond the minimum, so -2147483648.9 still truncates
  // normally. The negated form also catches NaN, for which both comparisons are false; the test
  // must precede the cast, which is undefined for values out of range.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace kv
