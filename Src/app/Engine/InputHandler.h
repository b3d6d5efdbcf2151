#pragma once
// crv::InputHandler: turns the engine's mouse and keyboard notifications into the framework's
// input events, posted with the eventer "Input" as sender to the queues their listeners run on (the
// interface's root window listens on queue 0, the main thread's), so that they are handled at the
// queue's next processing, not inside the engine's input notification:
//   "Input.OnMouseMove" and "Input.OnMouseButtonChange" (InputMouseEvent),
//   "Input.OnKeyChange" (InputKeyChangeEvent) and "Input.OnKeyChar" (one char16_t).
// Rules: main thread only (engine events arrive on the thread that runs the engine's frame).
// Constructing it registers it with the engine and the event manager; destroying it releases both.
#include <cstdint>

#include "engine/Core/crvEventHandler.h"
#include "engine/Input/Input.h"
#include "engine/Input/MouseState.h"
#include "zorez/Events/kvEventer.h"

namespace crv {

// Payload of "Input.OnMouseMove" and "Input.OnMouseButtonChange".
struct InputMouseEvent {
  enum What : int32_t { X = 0, Y = 1, Wheel = 2, Button0 = 3, Button1 = 4, Button2 = 5 };
  int32_t what;
  int32_t x;
  int32_t y;
  int32_t z;
  uint32_t buttons;  // button 0 in the low byte, then 1 and 2
  int32_t extra;
  // For X, Y and Wheel the change since the previous notification; for a button its new state.
  int32_t value;
};
static_assert(sizeof(InputMouseEvent) == 28);

// Payload of "Input.OnKeyChange".
struct InputKeyChangeEvent {
  int32_t keyCode;  // DirectInput code, 0-255 (Input/KeyCodes.h)
  int32_t pressed;  // 1 or 0
  // The 256 key bytes after the change, non-zero = down: a copy of the engine's that stays valid
  // until 63 more key changes have been posted.
  const uint8_t* keyState;
};

// For a listener of "Input.OnKeyChange" or the mouse events: the key change or mouse event the
// queue is dispatching now; false when none is being dispatched there or its payload is not one.
bool CurrentKeyChange(int32_t queue, InputKeyChangeEvent& change);
bool CurrentMouseEvent(int32_t queue, InputMouseEvent& mouse);

class InputHandler : public kv::kvEventer, public crvEventHandler {
 public:
  // Engine mouse sub-commands, as the engine input raises them.
  static constexpr int32_t kMouseX = Input::kMouseX;
  static constexpr int32_t kMouseY = Input::kMouseY;
  static constexpr int32_t kMouseWheel = Input::kMouseWheel;
  static constexpr int32_t kMouseButton0 = Input::kMouseLeft;
  static constexpr int32_t kMouseButton2 = Input::kMouseMiddle;

  InputHandler();
  ~InputHandler() override;

  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;

  int32_t MouseMoveEvent() const { return m_onMouseMove; }
  int32_t MouseButtonEvent() const { return m_onMouseButtonChange; }
  int32_t KeyChangeEvent() const { return m_onKeyChange; }
  int32_t KeyCharEvent() const { return m_onKeyChar; }

 private:
  void OnMouse(int32_t subCommand, const MouseState& state);
  void OnKey(int32_t keyCode, const uint8_t* keyState);
  void Send(int32_t eventId, const void* payload, uint32_t size);

  int32_t m_onMouseMove = -1;
  int32_t m_onMouseButtonChange = -1;
  int32_t m_onKeyChange = -1;
  int32_t m_onKeyChar = -1;
  // The mouse as the previous notification left it.
  MouseState m_previous{};
};

}  // namespace crv
