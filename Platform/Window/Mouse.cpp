/*
 * Keeps the mouse callback, the window origin and the cursor in one process-wide record without a
 * lock; a notification goes straight to the callback and changes none of them, so whoever reports
 * a move sets the cursor first.
 */
#include "platform/Window/Mouse.h"

namespace platform {
namespace {

struct MouseState {
  MouseCallback callback = nullptr;
  ScreenPoint origin;
  ScreenPoint cursor;
  bool cursorKnown = false;
};

MouseState& State() {
  static MouseState state;
  return state;
}

}  // namespace

void SetMouseCallback(MouseCallback callback) { State().callback = callback; }
MouseCallback GetMouseCallback() { return State().callback; }

void InjectMouse(const MouseNotification& notification) {
  if (MouseCallback callback = State().callback) callback(notification);
}

void SetWindowOrigin(ScreenPoint origin) { State().origin = origin; }

// With the origin at (100, 50), window point (10, 20) is screen point (110, 70); ScreenToWindow
// subtracts the same origin.
ScreenPoint WindowToScreen(ScreenPoint window) {
  const ScreenPoint origin = State().origin;
  return {window.x + origin.x, window.y + origin.y};
}

ScreenPoint ScreenToWindow(ScreenPoint screen) {
  const ScreenPoint origin = State().origin;
  return {screen.x - origin.x, screen.y - origin.y};
}

uint32_t GetDoubleClickTime() { return kDoubleClickMilliseconds; }

void SetCursorPosition(ScreenPoint screen) {
  State().cursor = screen;
  State().cursorKnown = true;
}
// Reads (0, 0) until a position is set; CursorPositionKnown tells that from a real (0, 0).
ScreenPoint GetCursorPosition() { return State().cursor; }
bool CursorPositionKnown() { return State().cursorKnown; }

void ResetMouse() { State() = MouseState(); }

}  // namespace platform
