#pragma once
// Keyboard layout: the character a key gives, as the system's layout would produce it. Only the
// US layout exists so far. The numeric keypad's digit keys and its divide key give no character
// here; their digits depend on Num Lock, which callers apply themselves.
// Rules: any thread for the translation; the lock states belong to the main thread.
#include <cstdint>

namespace platform {

// The modifiers and lock keys a translation depends on.
struct KeyboardState {
  bool shift = false;
  bool control = false;
  bool altGr = false;
  bool capsLock = false;
  bool numLock = false;
};

// The character the key code (DirectInput, Input/KeyCodes.h) gives in that state: writes at most
// one UTF-16 unit to `out` and returns how many it wrote (0: none).
int TranslateKey(uint32_t keyCode, const KeyboardState& state, char16_t* out);

// The toggle states of Caps Lock and Num Lock. Headless there is no keyboard LED to read: Num
// Lock starts on and Caps Lock off, and the window layer reports changes here.
struct KeyboardLocks {
  bool capsLock = false;
  bool numLock = true;
};
KeyboardLocks GetKeyboardLocks();
void SetKeyboardLocks(const KeyboardLocks& locks);

}  // namespace platform
