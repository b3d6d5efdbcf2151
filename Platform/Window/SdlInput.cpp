/*
 * Translates SDL events into keyboard reports, mouse notifications, cursor and origin updates and
 * activation calls. DeliverSdlInputEvent sorts the events; a mouse event first updates the mouse
 * state held here and then sends a copy of the whole state to the mouse callback. Pointer
 * positions are scaled from window pixels to picture pixels on the way in, by the sizes
 * SetWindowPictureSize and resize events leave behind. The WindowEvent builders write SDL's own
 * layout into a byte buffer, so built events take the same path as real ones. All state is plain
 * globals without locks.
 */
#include "platform/Window/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/Input/InputDevice.h"
#include "platform/Input/KeyCodes.h"
#include "platform/Input/Keyboard.h"
#include "platform/Window/Mouse.h"

namespace platform {
namespace {

struct ScancodeKey {
  SDL_Scancode scancode;
  uint8_t key;
};

// The keys of a 102-key keyboard; the codes are those of the key's position, not of its label.
constexpr ScancodeKey kKeys[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},   {SDL_SCANCODE_1, DIK_1},
    {SDL_SCANCODE_2, DIK_2},             {SDL_SCANCODE_3, DIK_3},
    {SDL_SCANCODE_4, DIK_4},             {SDL_SCANCODE_5, DIK_5},
    {SDL_SCANCODE_6, DIK_6},             {SDL_SCANCODE_7, DIK_7},
    {SDL_SCANCODE_8, DIK_8},             {SDL_SCANCODE_9, DIK_9},
    {SDL_SCANCODE_0, DIK_0},             {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS},   {SDL_SCANCODE_BACKSPACE, DIK_BACK},
    {SDL_SCANCODE_TAB, DIK_TAB},         {SDL_SCANCODE_Q, DIK_Q},
    {SDL_SCANCODE_W, DIK_W},             {SDL_SCANCODE_E, DIK_E},
    {SDL_SCANCODE_R, DIK_R},             {SDL_SCANCODE_T, DIK_T},
    {SDL_SCANCODE_Y, DIK_Y},             {SDL_SCANCODE_U, DIK_U},
    {SDL_SCANCODE_I, DIK_I},             {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P},             {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET}, {SDL_SCANCODE_RETURN, DIK_RETURN},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL},  {SDL_SCANCODE_A, DIK_A},
    {SDL_SCANCODE_S, DIK_S},             {SDL_SCANCODE_D, DIK_D},
    {SDL_SCANCODE_F, DIK_F},             {SDL_SCANCODE_G, DIK_G},
    {SDL_SCANCODE_H, DIK_H},             {SDL_SCANCODE_J, DIK_J},
    {SDL_SCANCODE_K, DIK_K},             {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE},     {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH}, {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},
    {SDL_SCANCODE_Z, DIK_Z},             {SDL_SCANCODE_X, DIK_X},
    {SDL_SCANCODE_C, DIK_C},             {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B},             {SDL_SCANCODE_N, DIK_N},
    {SDL_SCANCODE_M, DIK_M},             {SDL_SCANCODE_COMMA, DIK_COMMA},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD},   {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},   {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
    {SDL_SCANCODE_LALT, DIK_LMENU},      {SDL_SCANCODE_SPACE, DIK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL}, {SDL_SCANCODE_F1, DIK_F1},
    {SDL_SCANCODE_F2, DIK_F2},           {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4},           {SDL_SCANCODE_F5, DIK_F5},
    {SDL_SCANCODE_F6, DIK_F6},           {SDL_SCANCODE_F7, DIK_F7},
    {SDL_SCANCODE_F8, DIK_F8},           {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10},         {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL}, {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
    {SDL_SCANCODE_KP_8, DIK_NUMPAD8},    {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT}, {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5},    {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},     {SDL_SCANCODE_KP_1, DIK_NUMPAD1},
    {SDL_SCANCODE_KP_2, DIK_NUMPAD2},    {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0},    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102}, {SDL_SCANCODE_F11, DIK_F11},
    {SDL_SCANCODE_F12, DIK_F12},         {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL},  {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ}, {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE},     {SDL_SCANCODE_HOME, DIK_HOME},
    {SDL_SCANCODE_UP, DIK_UP},           {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_LEFT, DIK_LEFT},       {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END},         {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},   {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_DELETE, DIK_DELETE},   {SDL_SCANCODE_LGUI, DIK_LWIN},
    {SDL_SCANCODE_RGUI, DIK_RWIN},       {SDL_SCANCODE_APPLICATION, DIK_APPS},
    // The extra function keys, the Japanese and Brazilian keys and the keypad's extra keys.
    {SDL_SCANCODE_F13, DIK_F13},         {SDL_SCANCODE_F14, DIK_F14},
    {SDL_SCANCODE_F15, DIK_F15},         {SDL_SCANCODE_INTERNATIONAL1, DIK_ABNT_C1},
    {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA}, {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN},
    {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT}, {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS}, {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA},
    {SDL_SCANCODE_STOP, DIK_STOP},
    // The media, browser and power keys.
    {SDL_SCANCODE_AUDIOPREV, DIK_PREVTRACK}, {SDL_SCANCODE_AUDIONEXT, DIK_NEXTTRACK},
    {SDL_SCANCODE_AUDIOMUTE, DIK_MUTE},  {SDL_SCANCODE_MUTE, DIK_MUTE},
    {SDL_SCANCODE_CALCULATOR, DIK_CALCULATOR}, {SDL_SCANCODE_AUDIOPLAY, DIK_PLAYPAUSE},
    {SDL_SCANCODE_AUDIOSTOP, DIK_MEDIASTOP}, {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN},
    {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP}, {SDL_SCANCODE_AC_HOME, DIK_WEBHOME},
    {SDL_SCANCODE_POWER, DIK_POWER},     {SDL_SCANCODE_SLEEP, DIK_SLEEP},
    {SDL_SCANCODE_AC_SEARCH, DIK_WEBSEARCH}, {SDL_SCANCODE_AC_BOOKMARKS, DIK_WEBFAVORITES},
    {SDL_SCANCODE_AC_REFRESH, DIK_WEBREFRESH}, {SDL_SCANCODE_AC_STOP, DIK_WEBSTOP},
    {SDL_SCANCODE_AC_FORWARD, DIK_WEBFORWARD}, {SDL_SCANCODE_AC_BACK, DIK_WEBBACK},
    {SDL_SCANCODE_COMPUTER, DIK_MYCOMPUTER}, {SDL_SCANCODE_MAIL, DIK_MAIL},
    {SDL_SCANCODE_MEDIASELECT, DIK_MEDIASELECT},
};

// The key list turned round into an array indexed by scancode, so a lookup is one read. Scancodes
// missing from the list keep 0, which means no key. Several scancodes may share a key, as the two
// backslash positions do; were one scancode listed twice, the later entry would win.
struct KeyTable {
  uint8_t keys[SDL_NUM_SCANCODES] = {};
  constexpr KeyTable() {
    for (const ScancodeKey& entry : kKeys) keys[entry.scancode] = entry.key;
  }
};
// Filled at compile time, so it is ready before any code runs, and a scancode beyond the array
// would fail the build.
constexpr KeyTable kKeyTable;

// The mouse between events: SDL reports one change at a time, the notification carries all.
MouseNotification g_mouse;
WindowActivationCallback g_activation = nullptr;
// The picture's size and the window's, when they differ (a full-screen window shows the picture
// scaled to the desktop): 0 until the window says.
uint32_t g_pictureWidth = 0, g_pictureHeight = 0, g_windowWidth = 0, g_windowHeight = 0;

// Scales by to/from and drops the fraction: 960 in a 1920 wide window is 640 in a 1280 wide
// picture. The product is taken in 64 bits because a 32-bit one could overflow before the
// division. A size of 0 means not known yet; returning the value as it is also avoids dividing by
// zero.
int32_t Scale(int32_t value, uint32_t to, uint32_t from) {
  if (to == 0 || from == 0 || to == from) return value;
  return static_cast<int32_t>(static_cast<int64_t>(value) * to / from);
}

// The pointer's window position becomes the system cursor's screen position before the
// notification goes out, so that whoever hears it reads where the cursor now is.
void Moved(int32_t windowX, int32_t windowY) {
  // The cursor is the origin plus the picture position, so ScreenToWindow of it gives picture
  // pixels. With a 1600 wide window, an 800 wide picture and the origin at x 100, window x 400
  // becomes picture x 200 and cursor x 300.
  const ScreenPoint picture = WindowToPicture({windowX, windowY});
  g_mouse.x = picture.x;
  g_mouse.y = picture.y;
  SetCursorPosition(WindowToScreen(picture));
}

// The keyboard learns of the change first, so a listener that asks it for keys already meets the
// new focus state.
void Activated(bool active) {
  KeyboardDevice::ReportFocus(active);
  if (g_activation != nullptr) g_activation(active);
}

// Changes the held state and sends nothing; the caller does that. A button outside these five
// leaves the state alone, though its event still goes out as a notification with the new position.
void SetButton(uint8_t button, bool down) {
  switch (button) {
    case SDL_BUTTON_LEFT: g_mouse.left = down; break;
    case SDL_BUTTON_RIGHT: g_mouse.right = down; break;
    case SDL_BUTTON_MIDDLE: g_mouse.middle = down; break;
    case SDL_BUTTON_X1: g_mouse.side1 = down; break;
    case SDL_BUTTON_X2: g_mouse.side2 = down; break;
    default: break;
  }
}

// The lock state is taken from the modifiers of each key event, repeats and unmapped keys
// included, and is set before the key is reported so that both agree when the key is handled.
void DeliverKey(const SDL_KeyboardEvent& key) {
  const auto mod = static_cast<uint32_t>(key.keysym.mod);
  SetKeyboardLocks(KeyboardLocks{(mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0});
  // Stays below the lock update: a repeat is no new press, but its modifiers are still current.
  if (key.repeat != 0) return;
  const uint8_t code = DirectInputKeyOfScancode(key.keysym.scancode);
  if (code != 0) KeyboardDevice::ReportKey(code, key.state == SDL_PRESSED);
}

}  // namespace

// The range check guards the array read, since the number comes in as a plain integer; a negative
// or too large one gives 0, like a key without a code. Scancode 4 gives DIK_A.
uint8_t DirectInputKeyOfScancode(int32_t scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return kKeyTable.keys[scancode];
}

// True means the event was of a kind handled here, not that something was reported: a repeated key
// or a wheel event without vertical movement also returns true. Other events, among them window
// events not listed below, return false and are left to the caller.
bool DeliverSdlInputEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      DeliverKey(event.key);
      return true;
    case SDL_MOUSEMOTION:
      Moved(event.motion.x, event.motion.y);
      InjectMouse(g_mouse);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      Moved(event.button.x, event.button.y);
      // The position is already updated and the button follows before the one notification, so a
      // click arrives together with the place it happened.
      SetButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
      InjectMouse(g_mouse);
      return true;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign, so it is negated to give one meaning to both
      // directions: -1 flipped becomes 1 and is reported as 120.
      const int32_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      // Sideways scrolling alone has a vertical movement of 0 and sends no notification.
      if (notches == 0) return true;
      // The delta goes into a copy. Kept in the held state, it would be sent again with the next
      // motion or button event. The position and buttons are those of the last mouse event.
      MouseNotification turned = g_mouse;
      turned.wheelDelta = notches * 120;
      InjectMouse(turned);
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Activated(true);
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Buttons released outside the window are never reported.
          g_mouse.left = g_mouse.right = g_mouse.middle = g_mouse.side1 = g_mouse.side2 = false;
          // No mouse notification goes out for the cleared buttons; the callback sees them
          // released in the next one.
          Activated(false);
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Just the window's half of the scale changes; the picture keeps its size, so later
          // positions scale by the new ratio. A negative size becomes 0, which switches the
          // scaling off.
          g_windowWidth = static_cast<uint32_t>(std::max(event.window.data1, 0));
          g_windowHeight = static_cast<uint32_t>(std::max(event.window.data2, 0));
          return true;
        case SDL_WINDOWEVENT_MOVED:
          // SDL places windows by their client area, which is what the origin means.
          SetWindowOrigin({event.window.data1, event.window.data2});
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

void SetWindowActivationCallback(WindowActivationCallback callback) { g_activation = callback; }
WindowActivationCallback GetWindowActivationCallback() { return g_activation; }

// Takes effect from the next event: the position already held and the cursor are not scaled anew.
void SetWindowPictureSize(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t windowWidth, uint32_t windowHeight) {
  g_pictureWidth = pictureWidth;
  g_pictureHeight = pictureHeight;
  g_windowWidth = windowWidth;
  g_windowHeight = windowHeight;
}

// The axes scale separately, so a window of another shape than the picture still maps edge to
// edge. In a 1600x900 window showing an 800x600 picture, (800, 450) becomes (400, 300).
ScreenPoint WindowToPicture(ScreenPoint window) {
  return {Scale(window.x, g_pictureWidth, g_windowWidth), Scale(window.y, g_pictureHeight, g_windowHeight)};
}

// The inverse of WindowToPicture except for rounding: with a 1600 wide window and an 800 wide
// picture, window x 101 becomes picture x 50, and that comes back as 100.
ScreenPoint PictureToWindow(ScreenPoint picture) {
  return {Scale(picture.x, g_windowWidth, g_pictureWidth), Scale(picture.y, g_windowHeight, g_pictureHeight)};
}

// The window origin and the cursor live in the mouse's own record and stay until ResetMouse.
void ResetSdlInput() {
  g_mouse = MouseNotification{};
  SetWindowPictureSize(0, 0, 0, 0);
}

// Built events: the fields SDL itself fills for each kind, the rest zero.
static_assert(sizeof(SDL_Event) <= sizeof(WindowEvent::bytes) && alignof(SDL_Event) <= alignof(WindowEvent));

namespace {
// Views the event's bytes as SDL's union without copying; the assertion above keeps the buffer
// large and aligned enough for it. The reference points into the event and must not outlive it.
SDL_Event& Sdl(WindowEvent& event) { return *reinterpret_cast<SDL_Event*>(event.bytes); }
}  // namespace

// Sets what DeliverKey reads: Key(4, true) ends as a press of DIK_A. The keysym's symbol stays 0,
// so a consumer that goes by key symbols instead of scancodes finds none. lockMods replaces the
// lock state on delivery, so leaving it at 0 reports both locks as off.
WindowEvent WindowEvent::Key(int32_t scancode, bool down, bool repeat, uint16_t lockMods) {
  WindowEvent built;
  SDL_Event& event = Sdl(built);
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  event.key.keysym.mod = lockMods;
  return built;
}

// Takes window coordinates, which delivery scales to the picture. The relative movement stays 0.
WindowEvent WindowEvent::Motion(int32_t x, int32_t y) {
  WindowEvent built;
  SDL_Event& event = Sdl(built);
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return built;
}

// Delivery tells press from release by the event type; the state field is filled to match it.
WindowEvent WindowEvent::Button(int32_t button, bool down, int32_t x, int32_t y) {
  WindowEvent built;
  SDL_Event& event = Sdl(built);
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = static_cast<uint8_t>(button);
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  return built;
}

// Wheel(-2) arrives as a delta of -240, and Wheel(0) sends no notification.
WindowEvent WindowEvent::Wheel(int32_t notches) {
  WindowEvent built;
  SDL_Event& event = Sdl(built);
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return built;
}

// Focus and move events share SDL's one window event type and differ in the inner event code.
// Focus(false) also releases the held mouse buttons on delivery.
WindowEvent WindowEvent::Focus(bool gained) {
  WindowEvent built;
  SDL_Event& event = Sdl(built);
  event.type = SDL_WINDOWEVENT;
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return built;
}

// The two data fields carry the position: Moved(100, 50) sets the window origin to (100, 50).
WindowEvent WindowEvent::Moved(int32_t x, int32_t y) {
  WindowEvent built;
  SDL_Event& event = Sdl(built);
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_MOVED;
  event.window.data1 = x;
  event.window.data2 = y;
  return built;
}

// A default WindowEvent is all zero, which is no event type handled here, so it returns false.
bool DeliverWindowEvent(const WindowEvent& event) {
  return DeliverSdlInputEvent(*reinterpret_cast<const SDL_Event*>(event.bytes));
}

}  // namespace platform
