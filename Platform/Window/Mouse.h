#pragma once
// The window's mouse as the window layer reports it: one notification per mouse message (moves
// included) with the button states, the wheel delta and the position in window coordinates, handed
// to the one registered callback (the engine's input registers it). Also the window's origin on
// the screen, for converting between window and screen coordinates, and the system cursor.
// Headless no mouse message arrives; tests inject them.
// Rules: main thread (the window's).
#include <cstdint>

namespace platform {

struct MouseNotification {
  bool left = false;
  bool right = false;
  bool middle = false;
  bool side1 = false;
  bool side2 = false;
  int32_t wheelDelta = 0;  // 120 a notch
  int32_t x = 0;           // window coordinates
  int32_t y = 0;
};

using MouseCallback = void (*)(const MouseNotification& notification);

// Null removes the callback; notifications then go nowhere.
void SetMouseCallback(MouseCallback callback);
MouseCallback GetMouseCallback();
// Delivers one notification to the callback (the window layer's side, and the tests').
void InjectMouse(const MouseNotification& notification);

struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Where the window's client area starts on the screen (headless: the origin).
void SetWindowOrigin(ScreenPoint origin);
ScreenPoint WindowToScreen(ScreenPoint window);
ScreenPoint ScreenToWindow(ScreenPoint screen);

// The system cursor, in screen coordinates.
void SetCursorPosition(ScreenPoint screen);
ScreenPoint GetCursorPosition();
// Whether anything has placed the cursor yet (the window's events, the engine, a test). Headless,
// nothing does, and its position (the origin) is no place the user put it.
bool CursorPositionKnown();

// The longest time between the two clicks of a double click, in milliseconds (the desktop's
// default; the interface's mouse hint waits as long).
constexpr uint32_t kDoubleClickMilliseconds = 500;
uint32_t GetDoubleClickTime();

// Back to a fresh process: no callback, origin and cursor at 0 (tests).
void ResetMouse();

}  // namespace platform
