#include "platform/Input/Keyboard.h"

#include <atomic>

#include "platform/Input/KeyCodes.h"

namespace platform {
namespace {

// The US layout: the plain and the shifted character of each key that types one.
struct LayoutKey {
  uint8_t code;
  char16_t plain;
  char16_t shifted;
};

constexpr LayoutKey kUsLayout[] = {
    {DIK_ESCAPE, 0x1B, 0x1B}, {DIK_1, u'1', u'!'}, {DIK_2, u'2', u'@'}, {DIK_3, u'3', u'#'},
    {DIK_4, u'4', u'$'}, {DIK_5, u'5', u'%'}, {DIK_6, u'6', u'^'}, {DIK_7, u'7', u'&'},
    {DIK_8, u'8', u'*'}, {DIK_9, u'9', u'('}, {DIK_0, u'0', u')'}, {DIK_MINUS, u'-', u'_'},
    {DIK_EQUALS, u'=', u'+'}, {DIK_BACK, u'\b', u'\b'}, {DIK_TAB, u'\t', u'\t'},
    {DIK_Q, u'q', u'Q'}, {DIK_W, u'w', u'W'}, {DIK_E, u'e', u'E'}, {DIK_R, u'r', u'R'},
    {DIK_T, u't', u'T'}, {DIK_Y, u'y', u'Y'}, {DIK_U, u'u', u'U'}, {DIK_I, u'i', u'I'},
    {DIK_O, u'o', u'O'}, {DIK_P, u'p', u'P'}, {DIK_LBRACKET, u'[', u'{'},
    {DIK_RBRACKET, u']', u'}'}, {DIK_RETURN, u'\r', u'\r'}, {DIK_A, u'a', u'A'},
    {DIK_S, u's', u'S'}, {DIK_D, u'd', u'D'}, {DIK_F, u'f', u'F'}, {DIK_G, u'g', u'G'},
    {DIK_H, u'h', u'H'}, {DIK_J, u'j', u'J'}, {DIK_K, u'k', u'K'}, {DIK_L, u'l', u'L'},
    {DIK_SEMICOLON, u';', u':'}, {DIK_APOSTROPHE, u'\'', u'"'}, {DIK_GRAVE, u'`', u'~'},
    {DIK_BACKSLASH, u'\\', u'|'}, {DIK_Z, u'z', u'Z'}, {DIK_X, u'x', u'X'}, {DIK_C, u'c', u'C'},
    {DIK_V, u'v', u'V'}, {DIK_B, u'b', u'B'}, {DIK_N, u'n', u'N'}, {DIK_M, u'm', u'M'},
    {DIK_COMMA, u',', u'<'}, {DIK_PERIOD, u'.', u'>'}, {DIK_SLASH, u'/', u'?'},
    {DIK_MULTIPLY, u'*', u'*'}, {DIK_SPACE, u' ', u' '}, {DIK_SUBTRACT, u'-', u'-'},
    {DIK_ADD, u'+', u'+'}, {DIK_OEM_102, u'\\', u'|'},
};

std::atomic<bool> g_capsLock{false};
std::atomic<bool> g_numLock{true};

}  // namespace

int TranslateKey(uint32_t keyCode, const KeyboardState& state, char16_t* out) {
  if (out == nullptr) return 0;
  for (const LayoutKey& key : kUsLayout) {
    if (key.code != keyCode) continue;
    // The US layout has no AltGr characters.
    if (state.altGr) return 0;
    const bool letter = key.plain >= u'a' && key.plain <= u'z';
    char16_t c = key.plain;
    if (letter) {
      c = (state.shift != state.capsLock) ? key.shifted : key.plain;
      // Control with a letter gives the control character (Ctrl+A = 1).
      if (state.control) c = static_cast<char16_t>(key.plain - u'a' + 1);
    } else if (key.plain < u' ') {
      // Escape, Backspace, Tab and Enter type their control character whatever the modifiers.
    } else if (state.control) {
      return 0;
    } else if (state.shift) {
      c = key.shifted;
    }
    *out = c;
    return 1;
  }
  return 0;
}

KeyboardLocks GetKeyboardLocks() { return KeyboardLocks{g_capsLock.load(), g_numLock.load()}; }

void SetKeyboardLocks(const KeyboardLocks& locks) {
  g_capsLock = locks.capsLock;
  g_numLock = locks.numLock;
}

}  // namespace platform
