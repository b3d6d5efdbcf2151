#pragma once
// The key that types a character on a US keyboard, for the input script's "type" step: the SDL
// scancode (the USB keyboard usage) and whether Shift is held with it. Printable ASCII only.
// Rules: any thread.
#include <cstdint>
#include <optional>

namespace ui {

inline constexpr int32_t kScancodeLeftShift = 225;

struct TypedKey {
  int32_t scancode = 0;
  bool shift = false;
};

// Null for a character no key of the layout types (controls, non-ASCII).
std::optional<TypedKey> KeyOfCharacter(char character);

}  // namespace ui
