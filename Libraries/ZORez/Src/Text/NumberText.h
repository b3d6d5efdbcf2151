#pragma once
// Reading numbers from the start of a text the way the original C runtime did, whatever the
// user's locale: leading white space, an optional sign, decimal digits, and for doubles a decimal
// point and an exponent. No hexadecimal floats, no "inf" or "nan". Also the one reader of
// hexadecimal digits and bytes (keys, chunk sizes, stored binary values). Nothing here throws.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

// The decimal floating-point number at the start of the text; 0 when there is none.
double ParseLeadingDouble(std::u16string_view text);
// The base-10 integer at the start of the text, saturated to the 32-bit range; 0 when none.
int32_t ParseLeadingInt32(std::u16string_view text);
// The same for 64-bit integers.
int64_t ParseLeadingInt64(std::u16string_view text);
// The base-10 integer at the very start of the text (no leading space, an optional sign, then
// digits) in value; false, value unchanged, when there are no digits or it does not fit 32 bits.
bool TryParseLeadingInt32(std::u16string_view text, int32_t& value);
// Hexadecimal digits (either case) up to the first other character, accumulated in 32 bits that
// wrap; "" gives 0.
uint32_t ParseHexDigits32(std::u16string_view digits);
// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char32_t c);
// Bytes written as pairs of hexadecimal digits (either case), high digit first, nothing else in
// between; nullopt for an odd count or any other character.
std::optional<std::vector<uint8_t>> DecodeHexBytes(std::string_view digits);
std::optional<std::vector<uint8_t>> DecodeHexBytes(std::u16string_view digits);
// Converts a double to a 32-bit integer by truncation toward zero. NaN and values outside the
// range give INT32_MIN, as the original platform's conversion instruction does.
int32_t TruncateToInt32(double value);

}  // namespace kv
