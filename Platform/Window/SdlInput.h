#pragma once
// The desktop window's input as the input layer takes it: SDL2's key, button, motion, wheel and
// focus events become the system keyboard's key and focus reports (platform/Input/InputDevice.h),
// its lock keys (platform/Input/Keyboard.h), the window's mouse notifications, the system cursor's
// position and the window's origin (Mouse.h), and the window's activation for whoever listens
// (the Direct3D 9 layer's frame state). The window's event pump (GlWindow::Swap) hands every
// event here; without a window nothing arrives and tests build the same events (WindowEvent) and
// hand them to the same function.
// Rules: main thread (the window's).
#include <cstdint>

#include "platform/Window/Mouse.h"

union SDL_Event;

namespace platform {

// The DirectInput key code (Input/KeyCodes.h) of an SDL scancode; 0 for a key without one.
uint8_t DirectInputKeyOfScancode(int32_t scancode);

// Reports the event when it is input; true when it was. Key repeats report nothing (the key is
// still down); the wheel reports 120 a notch.
bool DeliverSdlInputEvent(const SDL_Event& event);

// Hears the window gaining (true) and losing the focus, after the keyboard has. One listener; null
// removes it.
using WindowActivationCallback = void (*)(bool active);
void SetWindowActivationCallback(WindowActivationCallback callback);
WindowActivationCallback GetWindowActivationCallback();

// The picture the window shows and the window's own size: a full-screen window scales the
// picture to the desktop, and the mouse is reported in the picture's pixels. Equal sizes (or 0)
// leave positions alone. The window sets it when made; its size changes update it.
void SetWindowPictureSize(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t windowWidth, uint32_t windowHeight);
ScreenPoint WindowToPicture(ScreenPoint window);
ScreenPoint PictureToWindow(ScreenPoint picture);

// Forgets the buttons and position held between events and the picture size (tests); the
// activation listener stays.
void ResetSdlInput();

// An SDL event built without SDL's headers, for callers that may not include them (tests above
// the platform layer): the same bytes the event pump takes from SDL's queue. Scancodes and buttons
// are SDL's numbers (scancodes are the USB keyboard usages: A 4, S 22, left Ctrl 224).
struct alignas(8) WindowEvent {
  unsigned char bytes[64] = {};

  // `lockMods`: SDL's modifier bits of Caps Lock (0x2000) and Num Lock (0x1000).
  static WindowEvent Key(int32_t scancode, bool down, bool repeat = false, uint16_t lockMods = 0);
  static WindowEvent Motion(int32_t x, int32_t y);
  // Buttons: 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
  static WindowEvent Button(int32_t button, bool down, int32_t x, int32_t y);
  static WindowEvent Wheel(int32_t notches);
  static WindowEvent Focus(bool gained);
  static WindowEvent Moved(int32_t x, int32_t y);
};
// DeliverSdlInputEvent of a built event.
bool DeliverWindowEvent(const WindowEvent& event);

}  // namespace platform
