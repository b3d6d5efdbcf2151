/*
 * Keyboard input is polled and mouse input is pushed, and both end as engine events raised through
 * the engine services. The frame event compares the device with m_keys and raises one event per
 * buffered key change, while the window callback updates m_mouse field by field and raises one
 * event per changed field. The event data points at the live m_keys or m_mouse, so handlers see
 * the state as it is at that moment. A handler can bring about the destruction of the input, which
 * is why the callback keeps comparing pInput.
 */
#include "engine/Input/Input.h"

#include <vector>

#include "engine/Core/EngineServices.h"
#include "engine/Renderer/Renderer.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/Input/InputDevice.h"
#include "platform/Window/GlWindow.h"
#include "platform/Window/Mouse.h"

namespace crv {

namespace {
constexpr uint8_t kButtonDown = 0xFF;
}  // namespace

Input* Input::pInput = nullptr;

Input::Input() : m_keyboard(std::make_unique<platform::KeyboardDevice>(kKeyboardBuffer)) {
  // Set before the callback is registered, because onWindowMouse drops notifications while pInput
  // is null.
  pInput = this;
  m_keyboard->Acquire();
  // Every mouse message, moves included, as the framework hands them on.
  platform::d3d9::SetCallbackMouse(&Input::onWindowMouse, true);
  setMouseRectangle();
}

Input::~Input() {
  // Both tests leave a different instance that has since taken over pInput with its callback and
  // pointer intact.
  if (pInput == this) platform::d3d9::SetCallbackMouse(nullptr, false);
  m_keyboard->Unacquire();
  if (pInput == this) pInput = nullptr;
}

void Input::setMouseRectangle() {
  const Renderer* renderer = EngineServices::pRenderer;
  m_minX = 0;
  m_minY = 0;
  // Without a renderer the rectangle is empty and every newly stored position clamps to (0, 0).
  m_maxX = renderer != nullptr ? static_cast<int32_t>(renderer->getScreenWidth()) : 0;
  m_maxY = renderer != nullptr ? static_cast<int32_t>(renderer->getScreenHeight()) : 0;
}

void Input::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  switch (kind) {
    case EngineEvent::kDeviceCreated:
    case EngineEvent::kDeviceReset:
    case EngineEvent::kResourcesRecreated:
      setMouseRectangle();
      break;
    case EngineEvent::kFrameMove:
      // The releases must come before readKeyboardEvents: a failed state read there zeroes the
      // table, and no held key would be left to report.
      if (!m_keyboard->Acquire()) {
        // The window lost the keyboard: whatever was held is up now.
        for (int32_t code = 0; code < 256; ++code) {
          if ((m_keys[code] & 0x80) != 0) releaseKey(code);
        }
      }
      readKeyboardEvents();
      break;
    default:
      break;
  }
}

void Input::releaseKey(int32_t code) {
  if (m_keys[code] == 0) return;
  // Cleared before the event is raised, so handlers already find the key up in the table.
  m_keys[code] = 0;
  crv::EngineServices::callHeld<&crv::EngineServices::invokeEvent>(u"invokeEvent(cur_event, sub_command, pUserData)",
                                                                   EngineEvent::kKeyboard, code, m_keys);
}

void Input::readKeyboardState() {
  // A failed read leaves every key up instead of keeping stale ones, and m_keyboardLost keeps its
  // value; only a successful read clears it.
  if (!m_keyboard->ReadState(m_keys)) {
    for (uint8_t& key : m_keys) key = 0;
    return;
  }
  m_keyboardLost = false;
}

void Input::readKeyboardEvents() {
  std::vector<platform::InputEvent> events;
  const bool acquired = m_keyboard->Acquire();
  const platform::InputResult result =
      acquired ? m_keyboard->Read(events, kKeyboardBuffer) : platform::InputResult::NotAcquired;
  if (result != platform::InputResult::Ok) {
    // An overflow counts as a failed read: this frame's changes are dropped.
    if (!m_keyboardLost) readKeyboardState();
    m_keyboardLost = true;
    return;
  }
  // The first good read after a loss only takes a fresh snapshot. The changes buffered meanwhile
  // are not raised as events, and if the snapshot fails too, the next frame tries again.
  if (m_keyboardLost) {
    readKeyboardState();
    return;
  }
  readKeyboardState();
  // Changes are replayed in order over the snapshot, so a key pressed and released within one
  // frame still gives two events, each with its own byte in the table.
  for (const platform::InputEvent& event : events) {
    const int32_t code = static_cast<int32_t>(event.code & 0xFF);
    m_keys[code] = static_cast<uint8_t>(event.data & 0xFF);
    crv::EngineServices::callHeld<&crv::EngineServices::invokeEvent>(u"invokeEvent(cur_event, sub_command, pUserData)",
                                                                     EngineEvent::kKeyboard, code, m_keys);
  }
}

bool Input::isKeyDown(int32_t code) const { return code >= 0 && code <= 255 && m_keys[code] != 0; }

void Input::getMousePosition(int32_t* x, int32_t* y, int32_t* wheel, bool window) const {
  platform::ScreenPoint point{m_mouse.x, m_mouse.y};
  if (!window) point = platform::WindowToScreen(point);
  if (x != nullptr) *x = point.x;
  if (y != nullptr) *y = point.y;
  if (wheel != nullptr) *wheel = m_mouse.wheel;
}

int32_t Input::getMouseValue(int32_t position) const {
  // Positions are byte offsets into MouseState: 13 gives buttons[1], the right button.
  switch (position) {
    case 0: return m_mouse.x;
    case 4: return m_mouse.y;
    case 8: return m_mouse.wheel;
    case 12:
    case 13:
    case 14:
    case 15: return m_mouse.buttons[position - 12];
    default: return 0;
  }
}

void Input::getMouseState(MouseState* out) const {
  if (out != nullptr) *out = m_mouse;
}

void Input::clampMouse() {
  if (m_mouse.x < m_minX) m_mouse.x = m_minX;
  if (m_mouse.x > m_maxX) m_mouse.x = m_maxX;
  if (m_mouse.y < m_minY) m_mouse.y = m_minY;
  if (m_mouse.y > m_maxY) m_mouse.y = m_maxY;
}

void Input::raiseMouse(int32_t subCommand) {
  crv::EngineServices::callHeld<&crv::EngineServices::invokeEvent>(u"invokeEvent(cur_event, sub_command, pUserData)",
                                                                   EngineEvent::kMouse, subCommand, &m_mouse);
}

void Input::storeX(int32_t x) {
  if (x == m_mouse.x) return;
  // A position beyond the edge is stored clamped, and reported again on every such notification.
  m_mouse.x = x;
  clampMouse();
  raiseMouse(kMouseX);
}

void Input::storeY(int32_t y) {
  if (y == m_mouse.y) return;
  m_mouse.y = y;
  clampMouse();
  raiseMouse(kMouseY);
}

int32_t Input::SetMousePosition(int32_t x, int32_t y, bool bLocal) {
  platform::ScreenPoint point{x, y};
  if (!bLocal) point = platform::ScreenToWindow(point);
  storeX(point.x);
  storeY(point.y);
  // Uses the stored position rather than the argument, so the system cursor lands on the clamped
  // point: x 900 on an 800-wide screen puts it at 800.
  platform::SetCursorPosition(platform::WindowToScreen({m_mouse.x, m_mouse.y}));
  // In a window the desktop's pointer goes there too (nothing without one).
  platform::WarpWindowCursor(m_mouse.x, m_mouse.y);
  return 0;
}

void Input::onWindowMouse(const platform::MouseNotification& notification) {
  Input* input = pInput;
  if (input == nullptr) return;
  input->storeX(notification.x);
  // The x event's handlers may have shut the engine down.
  if (pInput != input) return;
  input->storeY(notification.y);
  if (pInput != input) return;
  if (notification.wheelDelta != 0) {
    // The sum wraps as the 32-bit word it is, never overflowing into undefined behaviour.
    input->m_mouse.wheel = static_cast<int32_t>(static_cast<uint32_t>(input->m_mouse.wheel) +
                                                static_cast<uint32_t>(notification.wheelDelta));
    input->raiseMouse(kMouseWheel);
  }
  // Both arrays follow the order of MouseState::buttons. Buttons come after the position, so a
  // click handler reads where the click happened.
  const bool down[3] = {notification.left, notification.right, notification.middle};
  const int32_t events[3] = {kMouseLeft, kMouseRight, kMouseMiddle};
  // pInput is tested before each pass because the wheel event or the previous button's event may
  // have ended this instance.
  for (int button = 0; button < 3 && pInput == input; ++button) {
    if (down[button] == (input->m_mouse.buttons[button] != 0)) continue;
    input->m_mouse.buttons[button] = down[button] ? kButtonDown : 0;
    input->raiseMouse(events[button]);
  }
}

}  // namespace crv
