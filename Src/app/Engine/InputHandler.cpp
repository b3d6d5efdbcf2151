/*
 * Turns the engine's mouse and keyboard notifications into posted events. The constructor names
 * the eventer and obtains four event ids; handleEvent sorts notifications by kind, OnMouse and
 * OnKey build the records, and Send posts them. A key record points into a file-wide ring of
 * key-state copies, while a mouse record carries all its values itself. Listeners read the record
 * being dispatched through CurrentKeyChange and CurrentMouseEvent, which compare its size before
 * copying it.
 */
#include "app/Engine/InputHandler.h"

#include <cstring>

#include "zorez/Events/kvEventManager.h"
#include "platform/Input/KeyCodes.h"
#include "platform/Input/Keyboard.h"

namespace crv {
namespace {

// One byte for each button, button 3 in the top one: buttons 0 and 2 at 1 give 0x00010001.
uint32_t PackButtons(const MouseState& state) {
  return static_cast<uint32_t>(state.buttons[0]) | static_cast<uint32_t>(state.buttons[1]) << 8 |
         static_cast<uint32_t>(state.buttons[2]) << 16 | static_cast<uint32_t>(state.buttons[3]) << 24;
}

// The character a numeric-keypad key gives while Num Lock is on, 0 for other keys.
char16_t KeypadCharacter(int32_t keyCode) {
  // Used by OnKey only when the key's translation did not give exactly one character. The decimal
  // key gives a point whatever the keyboard layout.
  switch (keyCode) {
    case platform::DIK_NUMPAD7: return u'7';
    case platform::DIK_NUMPAD8: return u'8';
    case platform::DIK_NUMPAD9: return u'9';
    case platform::DIK_NUMPAD4: return u'4';
    case platform::DIK_NUMPAD5: return u'5';
    case platform::DIK_NUMPAD6: return u'6';
    case platform::DIK_NUMPAD1: return u'1';
    case platform::DIK_NUMPAD2: return u'2';
    case platform::DIK_NUMPAD3: return u'3';
    case platform::DIK_NUMPAD0: return u'0';
    case platform::DIK_DECIMAL: return u'.';
    case platform::DIK_DIVIDE: return u'/';
    default: return 0;
  }
}

bool Down(const uint8_t* keyState, int32_t code) { return keyState[code] != 0; }

// The key states that posted key records point to. A record is read at the queue's next
// processing, after later changes, and possibly after the handler went: each record points to a
// copy of its own that stays valid for the rest of the run, in a ring long enough for every key
// change one frame can bring (the engine reads at most 16 a frame).
constexpr size_t kKeyStateCopies = 64;
uint8_t g_keyStates[kKeyStateCopies][256];
size_t g_nextKeyState = 0;

const uint8_t* CopyKeyState(const uint8_t* keyState) {
  uint8_t* copy = g_keyStates[g_nextKeyState];
  // After slot 63 comes slot 0 again. A copy in slot 0 survives the next 63 changes, which fill
  // slots 1 to 63, and the 64th overwrites it.
  g_nextKeyState = (g_nextKeyState + 1) % kKeyStateCopies;
  std::memcpy(copy, keyState, 256);
  return copy;
}

}  // namespace

InputHandler::InputHandler() {
  // When the name is refused the ids keep their initial -1, and Send then drops every event.
  if (!SetName(this, kv::kvString(u"Input"))) return;
  m_onMouseMove = RegisterEvent(kv::kvString(u"OnMouseMove"));
  m_onMouseButtonChange = RegisterEvent(kv::kvString(u"OnMouseButtonChange"));
  m_onKeyChange = RegisterEvent(kv::kvString(u"OnKeyChange"));
  m_onKeyChar = RegisterEvent(kv::kvString(u"OnKeyChar"));
}

InputHandler::~InputHandler() = default;

void InputHandler::handleEvent(int32_t kind, int32_t subCommand, void* userData) {
  if (userData == nullptr) return;
  if (kind == EngineEvent::kMouse) {
    OnMouse(subCommand, *static_cast<const MouseState*>(userData));
  } else if (kind == EngineEvent::kKeyboard) {
    // The code indexes the 256 key bytes, so 255 is the last one allowed.
    if (subCommand < 0 || subCommand > 255) return;
    OnKey(subCommand, static_cast<const uint8_t*>(userData));
  }
}

void InputHandler::OnMouse(int32_t subCommand, const MouseState& state) {
  InputMouseEvent event{};
  event.x = state.x;
  event.y = state.y;
  event.z = state.wheel;
  event.buttons = PackButtons(state);
  event.extra = state.extra;
  int32_t eventId = -1;
  // Differences wrap as the engine's 32-bit counters do.
  auto difference = [](int32_t now, int32_t before) {
    // Unsigned subtraction wraps where signed overflow would be undefined: from 2147483647 to
    // -2147483648 the change is 1.
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(before));
  };
  switch (subCommand) {
    case kMouseX:
      event.what = InputMouseEvent::X;
      event.value = difference(state.x, m_previous.x);
      eventId = m_onMouseMove;
      break;
    case kMouseY:
      event.what = InputMouseEvent::Y;
      event.value = difference(state.y, m_previous.y);
      eventId = m_onMouseMove;
      break;
    case kMouseWheel:
      event.what = InputMouseEvent::Wheel;
      event.value = difference(state.wheel, m_previous.wheel);
      eventId = m_onMouseMove;
      break;
    case kMouseButton0:
    case kMouseButton0 + 1:
    case kMouseButton2: {
      // Gives 0 to 2, used both as index into the buttons and as offset from Button0, so the
      // engine's three button codes must stay consecutive.
      const int32_t button = subCommand - kMouseButton0;
      event.what = InputMouseEvent::Button0 + button;
      event.value = state.buttons[button];
      eventId = m_onMouseButtonChange;
      break;
    }
    default:
      break;
  }
  if (eventId != -1) Send(eventId, &event, sizeof event);
  // Kept after every notification, including sub-commands that send nothing, so the next
  // difference starts from the latest state.
  m_previous = state;
}

void InputHandler::OnKey(int32_t keyCode, const uint8_t* keyState) {
  const bool pressed = Down(keyState, keyCode);
  const InputKeyChangeEvent change{keyCode, pressed ? 1 : 0, CopyKeyState(keyState)};
  Send(m_onKeyChange, &change, sizeof change);
  // A release sends only the key change; characters come from presses alone.
  if (!pressed) return;

  // The key bytes tell only which keys are held, not whether a lock is switched on, so the locks
  // are asked for separately.
  const platform::KeyboardLocks locks = platform::GetKeyboardLocks();
  platform::KeyboardState keyboard;
  keyboard.shift = Down(keyState, platform::DIK_LSHIFT) || Down(keyState, platform::DIK_RSHIFT);
  keyboard.control = Down(keyState, platform::DIK_LCONTROL) || Down(keyState, platform::DIK_RCONTROL);
  keyboard.altGr = Down(keyState, platform::DIK_RMENU);
  keyboard.capsLock = locks.capsLock;
  keyboard.numLock = locks.numLock;

  char16_t character = 0;
  const int produced = platform::TranslateKey(static_cast<uint32_t>(keyCode), keyboard, &character);
  if (produced != 1) {
    // Replaces whatever the translation left in the character. Keypad 7 gives '7' with Num Lock
    // on; with it off the result is 0 and no OnKeyChar is sent.
    character = locks.numLock ? KeypadCharacter(keyCode) : 0;
  }
  if (character != 0) Send(m_onKeyChar, &character, sizeof character);
}

void InputHandler::Send(int32_t eventId, const void* payload, uint32_t size) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || eventId == -1) return;
  events->PostEvent(eventId, GetEventerId(), payload, size);
}

namespace {

// The payload of the event the queue dispatches now, copied when it has exactly the record's size.
template <class Record>
bool CurrentPayload(int32_t queue, Record& record) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr) return false;
  const kv::kvEventManager::CurrentEvent* current = events->GetCurrentEvent(queue);
  // Only the size is compared, not the event's kind, so a listener must ask for the record that
  // belongs to its event. On false the caller's record is left unchanged.
  if (current == nullptr || current->payload == nullptr || current->size != sizeof record) return false;
  std::memcpy(&record, current->payload, sizeof record);
  return true;
}

}  // namespace

bool CurrentKeyChange(int32_t queue, InputKeyChangeEvent& change) { return CurrentPayload(queue, change); }

bool CurrentMouseEvent(int32_t queue, InputMouseEvent& mouse) { return CurrentPayload(queue, mouse); }

}  // namespace crv
