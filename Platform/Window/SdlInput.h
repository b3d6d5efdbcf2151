#pragma once
// The desktop window's input as the input layer takes it: SDL2's key, button, motion, wheel and
// focus events become the system keyboard's key and focus reports (platform/Input/InputDevice.h),
// its lock keys (platform/Input/Keyboard.h) and the window's mouse notifications (Mouse.h). The
// window's event pump (GlWindow::Swap) hands every event here; without a window nothing arrives
// and tests inject through the same reports.
// Rules: main thread (the window's).
#include <cstdint>

union SDL_Event;

namespace platform {

// The DirectInput key code (Input/KeyCodes.h) of an SDL scancode; 0 for a key without one.
uint8_t DirectInputKeyOfScancode(int32_t scancode);

// Reports the event when it is input; true when it was. Key repeats report nothing (the key is
// still down); the wheel reports 120 a notch.
bool DeliverSdlInputEvent(const SDL_Event& event);

// Forgets the buttons and position held between events (tests).
void ResetSdlInput();

}  // namespace platform
