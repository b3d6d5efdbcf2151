#pragma once
// crv::Input: the engine's view of the keyboard and the mouse. Every change of the mouse position,
// wheel or buttons is engine event 15 (its data the MouseState), every change of a key event 16
// (sub-command the DirectInput key code, data the 256-byte key table). Keys come from the system
// keyboard device, read once per frame (event 4) as at most 16 buffered changes; the mouse comes
// from the window's notifications (platform/Window/Mouse.h), whose callback the input registers.
// crvMain makes the one instance once the renderer's device exists and deletes it first.
// Rules: main thread only; no lock. The stored mouse position is in window coordinates, clamped to
// (0, 0, screen width, screen height), the maxima included.
#include <cstdint>
#include <memory>

#include "engine/Core/crvEventHandler.h"
#include "engine/Input/MouseState.h"

namespace platform {
class KeyboardDevice;
struct MouseNotification;
}  // namespace platform

namespace crv {

class Input : public crvEventHandler {
 public:
  // Mouse sub-commands of event 15.
  static constexpr int32_t kMouseX = 256;
  static constexpr int32_t kMouseY = 257;
  static constexpr int32_t kMouseWheel = 258;
  static constexpr int32_t kMouseLeft = 262;
  static constexpr int32_t kMouseRight = 263;
  static constexpr int32_t kMouseMiddle = 264;
  // The device buffer: key changes read in one frame.
  static constexpr size_t kKeyboardBuffer = 16;

  Input();
  ~Input() override;

  // Events 0, 1 and 19 take the renderer's screen size as the mouse rectangle; event 4 reads the
  // keyboard (keys held while the window lost the keyboard are released first).
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;

  // False for codes above 255.
  bool isKeyDown(int32_t code) const;
  // The stored position, converted to screen coordinates when `window` is false; each value
  // whose address is given is written.
  void getMousePosition(int32_t* x, int32_t* y, int32_t* wheel, bool window) const;
  // 0 x, 4 y, 8 wheel, 12 to 15 a button byte; anything else 0.
  int32_t getMouseValue(int32_t position) const;
  void getMouseState(MouseState* out) const;
  // Moves the cursor: (x, y) are window coordinates when `bLocal` is set, screen coordinates
  // otherwise; the clamped position is stored (events 15 for what changed) and becomes the system
  // cursor's. Answers 0.
  int32_t SetMousePosition(int32_t x, int32_t y, bool bLocal);

  // The framework's mouse callback (every window message, moves included): x and y change
  // (clamped), the wheel adds, then left, right and middle; side buttons are ignored. Nothing
  // without an instance.
  static void onWindowMouse(const platform::MouseNotification& notification);

  // The one instance, or null.
  static Input* pInput;

 private:
  void setMouseRectangle();
  void clampMouse();
  void releaseKey(int32_t code);
  void readKeyboardEvents();
  void readKeyboardState();
  void raiseMouse(int32_t subCommand);
  void storeX(int32_t x);
  void storeY(int32_t y);

  int32_t m_minX = 0;
  int32_t m_minY = 0;
  int32_t m_maxX = 0;
  int32_t m_maxY = 0;
  std::unique_ptr<platform::KeyboardDevice> m_keyboard;
  MouseState m_mouse{};
  uint8_t m_keys[256] = {};
  bool m_keyboardLost = true;
};

}  // namespace crv
