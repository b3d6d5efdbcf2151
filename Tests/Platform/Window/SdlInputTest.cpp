// The desktop window's SDL2 events as the input layer's key, focus and mouse reports.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "platform/Input/InputDevice.h"
#include "platform/Input/KeyCodes.h"
#include "platform/Input/Keyboard.h"
#include "platform/Window/Mouse.h"
#include "platform/Window/SdlInput.h"

namespace {

// The mouse callback is a plain function pointer and can't carry the fixture, so the notifications
// are collected in a global that SetUp empties.
std::vector<platform::MouseNotification> g_mouse;
void Record(const platform::MouseNotification& n) { g_mouse.push_back(n); }

class SdlInputTest : public testing::Test {
 protected:
  // Keyboard, mouse and window state are shared by the process, so they are reset before the
  // device is acquired. g_mouse is cleared after the resets so that a test counts only its own
  // notifications. If Acquire fails, the ASSERT keeps the test body from running.
  void SetUp() override {
    platform::KeyboardDevice::ResetSystemKeyboard();
    platform::ResetMouse();
    platform::ResetSdlInput();
    platform::SetMouseCallback(&Record);
    g_mouse.clear();
    ASSERT_TRUE(m_keyboard.Acquire());
  }
  // Delivered key events also set the lock states, so those are put back to their defaults along
  // with the devices.
  void TearDown() override {
    platform::ResetMouse();
    platform::ResetSdlInput();
    platform::KeyboardDevice::ResetSystemKeyboard();
    platform::SetKeyboardLocks({});
  }
  // Fills in only the fields named here; the rest stay zero, including the keysym's sym. The tests
  // therefore depend on the key's scancode, its place on the keyboard, and not on the character it
  // would type.
  static SDL_Event KeyEvent(SDL_Scancode scancode, bool down, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
  }
  // Takes the waiting events out of the device, at most 64 of them. A second call answers only
  // what was delivered since the first, which the tests that read in a loop rely on.
  std::vector<platform::InputEvent> Keys() {
    std::vector<platform::InputEvent> events;
    m_keyboard.Read(events, 64);
    return events;
  }
  platform::KeyboardDevice m_keyboard;
};

TEST_F(SdlInputTest, ScancodesMapToTheKeysAtTheirPlace) {
  struct Case {
    SDL_Scancode scancode;
    uint8_t key;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, platform::DIK_A},           {SDL_SCANCODE_Q, platform::DIK_Q},
      {SDL_SCANCODE_Z, platform::DIK_Z},           {SDL_SCANCODE_1, platform::DIK_1},
      {SDL_SCANCODE_0, platform::DIK_0},           {SDL_SCANCODE_UP, platform::DIK_UP},
      {SDL_SCANCODE_DOWN, platform::DIK_DOWN},     {SDL_SCANCODE_LEFT, platform::DIK_LEFT},
      {SDL_SCANCODE_RIGHT, platform::DIK_RIGHT},   {SDL_SCANCODE_KP_7, platform::DIK_NUMPAD7},
      {SDL_SCANCODE_KP_0, platform::DIK_NUMPAD0},  {SDL_SCANCODE_KP_ENTER, platform::DIK_NUMPADENTER},
      {SDL_SCANCODE_KP_DIVIDE, platform::DIK_DIVIDE}, {SDL_SCANCODE_LCTRL, platform::DIK_LCONTROL},
      {SDL_SCANCODE_RCTRL, platform::DIK_RCONTROL}, {SDL_SCANCODE_LSHIFT, platform::DIK_LSHIFT},
      {SDL_SCANCODE_RSHIFT, platform::DIK_RSHIFT}, {SDL_SCANCODE_LALT, platform::DIK_LMENU},
      {SDL_SCANCODE_RALT, platform::DIK_RMENU},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::DirectInputKeyOfScancode(c.scancode), c.key) << c.scancode;
  // 0 means no key. Both -1 and SDL_NUM_SCANCODES lie just outside SDL's range of scancodes, one
  // at each end, and must give 0 as well.
  EXPECT_EQ(platform::DirectInputKeyOfScancode(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(platform::DirectInputKeyOfScancode(-1), 0);
  EXPECT_EQ(platform::DirectInputKeyOfScancode(SDL_NUM_SCANCODES), 0);
}

TEST_F(SdlInputTest, KeysAreReportedOnceWithTheirLockStates) {
  EXPECT_TRUE(platform::DeliverSdlInputEvent(KeyEvent(SDL_SCANCODE_A, true, KMOD_CAPS)));
  platform::DeliverSdlInputEvent(KeyEvent(SDL_SCANCODE_A, true, KMOD_CAPS, 1));  // a repeat
  // The release carries Num Lock but no Caps Lock. The lock states follow the latest event, so the
  // Caps Lock set by the press is off again afterwards.
  platform::DeliverSdlInputEvent(KeyEvent(SDL_SCANCODE_A, false, KMOD_NUM));
  const std::vector<platform::InputEvent> keys = Keys();
  // Three events went in and two come out, since the repeat is dropped. Data is 0x80 for a press
  // and 0 for a release.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].code, platform::DIK_A);
  EXPECT_EQ(keys[0].data, 0x80u);
  EXPECT_EQ(keys[1].data, 0u);
  EXPECT_FALSE(platform::GetKeyboardLocks().capsLock);
  EXPECT_TRUE(platform::GetKeyboardLocks().numLock);
}

TEST_F(SdlInputTest, FocusChangesReachTheKeyboard) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(platform::DeliverSdlInputEvent(event));
  EXPECT_FALSE(platform::KeyboardDevice::HasFocus());
  // Losing the focus also takes the acquisition away from a device that held it.
  EXPECT_FALSE(m_keyboard.IsAcquired());
  event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  platform::DeliverSdlInputEvent(event);
  EXPECT_TRUE(platform::KeyboardDevice::HasFocus());
  // An exposed window concerns neither keys, focus nor mouse, and the call answers false for it.
  event.window.event = SDL_WINDOWEVENT_EXPOSED;
  EXPECT_FALSE(platform::DeliverSdlInputEvent(event));
}

TEST_F(SdlInputTest, MouseEventsCarryTheButtonsHeldAndTheWheelIn120ANotch) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = 30;
  event.motion.y = 40;
  platform::DeliverSdlInputEvent(event);
  // SDL_Event is a union, so the motion's fields share memory with the button's. Starting from an
  // empty event keeps stale bytes of the previous one out of the next.
  event = SDL_Event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = 31;
  event.button.y = 41;
  platform::DeliverSdlInputEvent(event);
  event = SDL_Event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = -2;
  platform::DeliverSdlInputEvent(event);
  event = SDL_Event{};
  event.type = SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = 32;
  event.button.y = 41;
  platform::DeliverSdlInputEvent(event);
  ASSERT_EQ(g_mouse.size(), 4u);
  EXPECT_EQ(g_mouse[0].x, 30);
  EXPECT_FALSE(g_mouse[0].left);
  EXPECT_TRUE(g_mouse[1].left);
  // Two notches the other way give -2 * 120 = -240. The wheel event was given no position or
  // button, so x = 31 and the held left button are remembered from the press before it.
  EXPECT_EQ(g_mouse[2].wheelDelta, -240);
  EXPECT_TRUE(g_mouse[2].left) << "the wheel keeps the buttons held";
  EXPECT_EQ(g_mouse[2].x, 31);
  EXPECT_FALSE(g_mouse[3].left);
  // Unlike the buttons, the wheel's movement isn't carried over into the next notification.
  EXPECT_EQ(g_mouse[3].wheelDelta, 0);
}

TEST_F(SdlInputTest, KeyEventsReportTheirDirectInputCodes) {
  struct Case {
    SDL_Scancode scancode;
    uint32_t code;
  };
  // The codes are written as numbers and not as DIK constants, so a wrong constant in KeyCodes.h
  // can't hide a wrong mapping. The table covers extended keys too, such as the right Ctrl key at
  // 0x9D.
  const Case cases[] = {{SDL_SCANCODE_A, 0x1E},     {SDL_SCANCODE_UP, 0xC8},          {SDL_SCANCODE_KP_ENTER, 0x9C},
                        {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_RALT, 0xB8},        {SDL_SCANCODE_PRINTSCREEN, 0xB7},
                        {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_F13, 0x64},         {SDL_SCANCODE_AUDIOMUTE, 0xA0},
                        {SDL_SCANCODE_MAIL, 0xEC},  {SDL_SCANCODE_INTERNATIONAL3, 0x7D}};
  for (const Case& c : cases) {
    platform::DeliverSdlInputEvent(KeyEvent(c.scancode, true));
    platform::DeliverSdlInputEvent(KeyEvent(c.scancode, false));
    // Reading inside the loop empties the device, so each round sees exactly its own press and
    // release.
    const std::vector<platform::InputEvent> keys = Keys();
    ASSERT_EQ(keys.size(), 2u) << c.scancode;
    EXPECT_EQ(keys[0].code, c.code) << c.scancode;
    EXPECT_EQ(keys[1].code, c.code) << c.scancode;
  }
}

TEST_F(SdlInputTest, BuiltEventsGoThroughTheSameFunction) {
  // The third argument marks a repeat and the fourth holds the modifiers. The built events must
  // behave as the hand-filled ones do: three calls, two reports, and the locks taken from the
  // release.
  EXPECT_TRUE(platform::DeliverWindowEvent(platform::WindowEvent::Key(SDL_SCANCODE_S, true)));
  EXPECT_TRUE(platform::DeliverWindowEvent(platform::WindowEvent::Key(SDL_SCANCODE_S, true, true)));
  EXPECT_TRUE(platform::DeliverWindowEvent(platform::WindowEvent::Key(SDL_SCANCODE_S, false, false, KMOD_CAPS)));
  const std::vector<platform::InputEvent> keys = Keys();
  ASSERT_EQ(keys.size(), 2u) << "the repeat reports nothing";
  EXPECT_EQ(keys[0].code, platform::DIK_S);
  EXPECT_TRUE(platform::GetKeyboardLocks().capsLock);
  platform::DeliverWindowEvent(platform::WindowEvent::Button(SDL_BUTTON_RIGHT, true, 5, 6));
  platform::DeliverWindowEvent(platform::WindowEvent::Wheel(1));
  ASSERT_EQ(g_mouse.size(), 2u);
  EXPECT_TRUE(g_mouse[0].right);
  EXPECT_EQ(g_mouse[1].wheelDelta, 120);
}

TEST_F(SdlInputTest, ThePointerMovesTheSystemCursorRelativeToTheWindowsOrigin) {
  // Puts the window's origin at (100, 50) on the screen. A motion to (10, 20) inside the window
  // then places the cursor at (110, 70).
  EXPECT_TRUE(platform::DeliverWindowEvent(platform::WindowEvent::Moved(100, 50)));
  EXPECT_EQ(platform::WindowToScreen({0, 0}), (platform::ScreenPoint{100, 50}));
  platform::DeliverWindowEvent(platform::WindowEvent::Motion(10, 20));
  EXPECT_EQ(platform::GetCursorPosition(), (platform::ScreenPoint{110, 70}));
  ASSERT_EQ(g_mouse.size(), 1u);
  EXPECT_EQ(g_mouse[0].x, 10) << "the notification stays in window coordinates";
  // A button event carries a position as well and moves the cursor without a motion event: (12 +
  // 100, 22 + 50) is (112, 72).
  platform::DeliverWindowEvent(platform::WindowEvent::Button(SDL_BUTTON_LEFT, true, 12, 22));
  EXPECT_EQ(platform::GetCursorPosition(), (platform::ScreenPoint{112, 72}));
}

TEST_F(SdlInputTest, AScaledWindowReportsTheMouseInThePicturesPixels) {
  // An 800 x 600 picture on a 1600 x 1200 desktop.
  platform::SetWindowPictureSize(800, 600, 1600, 1200);
  // There are two window pixels to one picture pixel on each axis, so (400, 300) is reported as
  // (200, 150). The cursor position is given in the picture's pixels too, and PictureToWindow goes
  // the other way.
  platform::DeliverWindowEvent(platform::WindowEvent::Motion(400, 300));
  ASSERT_EQ(g_mouse.size(), 1u);
  EXPECT_EQ(g_mouse[0].x, 200);
  EXPECT_EQ(g_mouse[0].y, 150);
  EXPECT_EQ(platform::GetCursorPosition(), (platform::ScreenPoint{200, 150}));
  EXPECT_EQ(platform::PictureToWindow({200, 150}), (platform::ScreenPoint{400, 300}));
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  // For a size change, data1 and data2 hold the new width and height. The window is now as large
  // as the picture, so the scale becomes 1 and (400, 300) maps to itself.
  resized.window.data1 = 800;
  resized.window.data2 = 600;
  EXPECT_TRUE(platform::DeliverSdlInputEvent(resized));
  EXPECT_EQ(platform::WindowToPicture({400, 300}), (platform::ScreenPoint{400, 300}));
}

std::vector<bool> g_activations;
void RecordActivation(bool active) { g_activations.push_back(active); }

TEST_F(SdlInputTest, TheActivationListenerHearsFocusChangesAfterTheKeyboard) {
  // The listener is shared by the process and TearDown doesn't restore it, so the test keeps the
  // earlier one and puts it back itself.
  const platform::WindowActivationCallback before = platform::GetWindowActivationCallback();
  g_activations.clear();
  platform::SetWindowActivationCallback(&RecordActivation);
  platform::DeliverWindowEvent(platform::WindowEvent::Focus(false));
  EXPECT_FALSE(platform::KeyboardDevice::HasFocus());
  platform::DeliverWindowEvent(platform::WindowEvent::Focus(true));
  platform::SetWindowActivationCallback(before);
  EXPECT_EQ(g_activations, (std::vector<bool>{false, true}));
}

}  // namespace
