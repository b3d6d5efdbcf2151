#include "ui/Tools/TypedKeys.h"

#include <string_view>

namespace ui {

namespace {

// The keys after the letters and digits, each with its plain and its shifted character.
struct SymbolKey {
  int32_t scancode;
  char plain, shifted;
};
constexpr SymbolKey kSymbols[] = {
    {44, ' ', ' '}, {45, '-', '_'}, {46, '=', '+'}, {47, '[', '{'}, {48, ']', '}'}, {49, '\\', '|'},
    {51, ';', ':'}, {52, '\'', '"'}, {53, '`', '~'}, {54, ',', '<'}, {55, '.', '>'}, {56, '/', '?'},
};
// The shifted characters of the digit row, 1 to 0.
constexpr std::string_view kShiftedDigits = "!@#$%^&*()";

}  // namespace

std::optional<TypedKey> KeyOfCharacter(char c) {
  if (c >= 'a' && c <= 'z') return TypedKey{4 + (c - 'a'), false};
  if (c >= 'A' && c <= 'Z') return TypedKey{4 + (c - 'A'), true};
  if (c >= '1' && c <= '9') return TypedKey{30 + (c - '1'), false};
  if (c == '0') return TypedKey{39, false};
  if (const size_t digit = kShiftedDigits.find(c); digit != std::string_view::npos)
    return TypedKey{30 + static_cast<int32_t>(digit), true};
  for (const SymbolKey& key : kSymbols) {
    if (c == key.plain) return TypedKey{key.scancode, false};
    if (c == key.shifted) return TypedKey{key.scancode, true};
  }
  return std::nullopt;
}

}  // namespace ui
