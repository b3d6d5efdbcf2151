// Engine key and mouse notifications becoming the framework's input events.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/Engine/InputHandler.h"
#include "engine/Facade/corvidEng.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Events/kvEventer.h"
#include "platform/Input/KeyCodes.h"
#include "platform/Input/Keyboard.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using crv::EngineEvent::kKeyboard;
using crv::EngineEvent::kMouse;

// One input event as a listener on queue 0 saw it.
struct Seen {
  std::u16string event;
  // A copy of the event's bytes, so a test can decode it after the queue has been processed. Which
  // of the readers below fits depends on the event.
  std::vector<uint8_t> payload;
  int32_t sender;

  crv::InputMouseEvent Mouse() const {
    crv::InputMouseEvent mouse{};
    // A size mismatch fails the test but does not stop it, so the copy is limited to the smaller
    // size. Fields that a short payload does not reach stay zero.
    EXPECT_EQ(payload.size(), sizeof mouse);
    std::memcpy(&mouse, payload.data(), std::min(payload.size(), sizeof mouse));
    return mouse;
  }
  crv::InputKeyChangeEvent KeyChange() const {
    crv::InputKeyChangeEvent change{};
    EXPECT_EQ(payload.size(), sizeof change);
    std::memcpy(&change, payload.data(), std::min(payload.size(), sizeof change));
    return change;
  }
  char16_t Character() const {
    char16_t c = 0;
    EXPECT_EQ(payload.size(), sizeof c);
    std::memcpy(&c, payload.data(), std::min(payload.size(), sizeof c));
    return c;
  }
};

class Listener : public kv::kvEventer {
 public:
  Listener() {
    SetName(this, kv::kvString(u"Listener"));
    for (const char16_t* name : {u"Input.OnMouseMove", u"Input.OnMouseButtonChange",
                                 u"Input.OnKeyChange", u"Input.OnKeyChar"}) {
      // One method listens to all four events, so seen holds them in the order of delivery and a
      // test can check that order across kinds.
      kv::kvEventManager::Instance()->AddListener(kv::kvString(name), GetEventerId(), this,
                                                   &Listener::OnEvent, 0);
    }
  }
  // The callback gets no arguments; it asks the manager for the event that queue 0 is delivering
  // at that moment.
  void OnEvent() {
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    const kv::kvEventManager::CurrentEvent* current = events->GetCurrentEvent(0);
    const auto* bytes = static_cast<const uint8_t*>(current->payload);
    // The at() throws for an id missing from names, so the map must be filled before the first
    // event is processed.
    seen.push_back({names.at(current->eventId), std::vector<uint8_t>(bytes, bytes + current->size),
                    current->sender});
  }

  std::map<int32_t, std::u16string> names;
  std::vector<Seen> seen;
};

class InputHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The event manager has to be running before the handler and the listener are made; the
    // listener's constructor already calls Instance().
    auto* events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(events);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(events));
    // The listener and Invoke use queue 0 by its number, so the first queue created must get that
    // index.
    ASSERT_EQ(events->CreateQueue(), 0);
    // The handler hears the events of the engine main object made before it.
    test::ResetEngineFacade();
    corvidEngCreateMain();
    m_handler = std::make_unique<crv::InputHandler>();
    m_listener = std::make_unique<Listener>();
    // The ids come from the handler, so the map can be filled only once the handler exists.
    m_listener->names = {{m_handler->MouseMoveEvent(), u"Input.OnMouseMove"},
                         {m_handler->MouseButtonEvent(), u"Input.OnMouseButtonChange"},
                         {m_handler->KeyChangeEvent(), u"Input.OnKeyChange"},
                         {m_handler->KeyCharEvent(), u"Input.OnKeyChar"}};
    // Caps lock off and num lock on. Tests that need another combination set it themselves.
    platform::SetKeyboardLocks({false, true});
    std::memset(m_keys, 0, sizeof m_keys);
  }
  void TearDown() override {
    // The listener and the handler go before the engine facade and the event manager they are
    // attached to.
    m_listener.reset();
    m_handler.reset();
    test::ResetEngineFacade();
    kv::SubsystemRegistry::DeactivateAll();
    // The lock state is global, so it is put back to its defaults for whatever test runs next.
    platform::SetKeyboardLocks({});
  }

  // The engine's notification, then the main thread's queue, where the events are posted.
  static void Invoke(int32_t kind, int32_t subCommand, void* data) {
    corvidEngInvokeEvent(kind, subCommand, data);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  void Press(int32_t code) {
    // The array must change before the notification: the call names only the key, and whether it
    // went down or up is read from its byte.
    m_keys[code] = 0x80;
    Invoke(kKeyboard, code, m_keys);
  }
  void Release(int32_t code) {
    m_keys[code] = 0;
    Invoke(kKeyboard, code, m_keys);
  }
  // Joins the characters alone and skips key changes, so a test can press and release freely and
  // compare the text that results.
  std::u16string Typed() const {
    std::u16string text;
    for (const Seen& s : m_listener->seen) {
      if (s.event == u"Input.OnKeyChar") text += s.Character();
    }
    return text;
  }

  std::unique_ptr<crv::InputHandler> m_handler;
  std::unique_ptr<Listener> m_listener;
  uint8_t m_keys[256];
};

TEST_F(InputHandlerTest, TheEventsAreRegisteredUnderTheInputEventer) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  EXPECT_EQ(events->GetEventerName(m_handler->GetEventerId()), u"Input");
  // Looking an event up by its full name must give the id that the handler's accessor returns;
  // otherwise listeners added by name would wait for a different event.
  EXPECT_EQ(events->FindEvent(kv::kvString(u"Input.OnKeyChange")), m_handler->KeyChangeEvent());
  EXPECT_EQ(events->FindEvent(kv::kvString(u"Input.OnKeyChar")), m_handler->KeyCharEvent());
  EXPECT_EQ(events->FindEvent(kv::kvString(u"Input.OnMouseMove")), m_handler->MouseMoveEvent());
  EXPECT_NE(m_handler->MouseButtonEvent(), -1);
}

TEST_F(InputHandlerTest, APressSendsTheKeyChangeThenTheCharacter) {
  Press(platform::DIK_A);
  ASSERT_EQ(m_listener->seen.size(), 2u);
  const Seen& change = m_listener->seen[0];
  EXPECT_EQ(change.event, u"Input.OnKeyChange");
  // The sender is the handler's own eventer id, the one registered as "Input".
  EXPECT_EQ(change.sender, m_handler->GetEventerId());
  EXPECT_EQ(change.KeyChange().keyCode, platform::DIK_A);
  EXPECT_EQ(change.KeyChange().pressed, 1);
  ASSERT_NE(change.KeyChange().keyState, nullptr);
  // The event carries the state of all 256 keys, not just that of the key that changed.
  EXPECT_EQ(std::memcmp(change.KeyChange().keyState, m_keys, sizeof m_keys), 0);
  EXPECT_EQ(m_listener->seen[1].event, u"Input.OnKeyChar");
  EXPECT_EQ(m_listener->seen[1].Character(), u'a');
}

TEST_F(InputHandlerTest, TheEventsArePostedAndKeepTheKeyStateOfTheirOwnChange) {
  m_keys[platform::DIK_A] = 0x80;
  // Calls the engine directly and not through Invoke, so that the queue is not processed between
  // the notifications.
  corvidEngInvokeEvent(kKeyboard, platform::DIK_A, m_keys);
  m_keys[platform::DIK_A] = 0;
  corvidEngInvokeEvent(kKeyboard, platform::DIK_A, m_keys);
  MouseState mouse{5, 6, 0, {0xFF, 0, 0, 0}, 0};
  corvidEngInvokeEvent(kMouse, crv::InputHandler::kMouseButton0, &mouse);
  EXPECT_TRUE(m_listener->seen.empty()) << "nothing runs inside the engine's notification";
  kv::kvEventManager::Instance()->ProcessQueue(0);
  // Four events: the press's key change, its character, the release's key change and the mouse
  // button.
  ASSERT_EQ(m_listener->seen.size(), 4u);
  // m_keys already holds 0 for this key when the queue runs, so a payload that pointed at the
  // caller's array would show 0 here instead of 0x80.
  EXPECT_EQ(m_listener->seen[0].KeyChange().keyState[platform::DIK_A], 0x80) << "the press keeps its own state";
  EXPECT_EQ(m_listener->seen[2].KeyChange().keyState[platform::DIK_A], 0);
  EXPECT_EQ(m_listener->seen[3].event, u"Input.OnMouseButtonChange");
}

TEST_F(InputHandlerTest, AReleaseSendsOnlyTheKeyChange) {
  Press(platform::DIK_A);
  // Drops the press's key change and character, leaving only what the release sends.
  m_listener->seen.clear();
  Release(platform::DIK_A);
  ASSERT_EQ(m_listener->seen.size(), 1u);
  EXPECT_EQ(m_listener->seen[0].event, u"Input.OnKeyChange");
  EXPECT_EQ(m_listener->seen[0].KeyChange().pressed, 0);
}

TEST_F(InputHandlerTest, KeyCodesAbove255AndOtherKindsSendNothing) {
  // Larger than a key state so that index 256 exists and reads as pressed: without a range check
  // it would send a press. Codes 1000 and -1 lie outside even this array, so they must be refused
  // before it is read.
  uint8_t big[512] = {};
  big[256] = 0x80;
  Invoke(kKeyboard, 256, big);
  Invoke(kKeyboard, 1000, big);
  Invoke(kKeyboard, -1, big);
  Invoke(3, platform::DIK_A, m_keys);
  // A valid key code with no state array is ignored too.
  Invoke(kKeyboard, platform::DIK_A, nullptr);
  EXPECT_TRUE(m_listener->seen.empty());
}

TEST_F(InputHandlerTest, ShiftAndCapsLockChooseTheCase) {
  Press(platform::DIK_H);
  Release(platform::DIK_H);
  Press(platform::DIK_LSHIFT);
  Press(platform::DIK_I);
  Press(platform::DIK_1);
  Release(platform::DIK_LSHIFT);
  // Both locks on, with shift released: caps lock raises the letter J but leaves 2 a digit, unlike
  // shift, which turned 1 into an exclamation mark.
  platform::SetKeyboardLocks({true, true});
  Press(platform::DIK_J);
  Press(platform::DIK_2);
  Press(platform::DIK_UP);
  EXPECT_EQ(Typed(), u"hI!J2");
}

TEST_F(InputHandlerTest, NumLockGivesTheKeypadDigitsThatTheLayoutDoesNot) {
  for (int32_t code : {platform::DIK_NUMPAD7, platform::DIK_NUMPAD0, platform::DIK_DECIMAL,
                       platform::DIK_DIVIDE, platform::DIK_NUMPAD5, platform::DIK_MULTIPLY}) {
    Press(code);
  }
  EXPECT_EQ(Typed(), u"70./5*");
  m_listener->seen.clear();
  platform::SetKeyboardLocks({false, false});
  Press(platform::DIK_NUMPAD8);
  Press(platform::DIK_NUMPAD9);
  // With num lock off, the two presses still send their key changes, but no characters follow.
  ASSERT_EQ(m_listener->seen.size(), 2u);
  EXPECT_EQ(Typed(), u"");
}

TEST_F(InputHandlerTest, MouseMovesCarryTheDifferenceToThePreviousState) {
  MouseState mouse{100, 50, 0, {0, 0, 0, 0}, 7};
  Invoke(kMouse, crv::InputHandler::kMouseX, &mouse);
  mouse.x = 130;
  Invoke(kMouse, crv::InputHandler::kMouseX, &mouse);
  mouse.y = 40;
  Invoke(kMouse, crv::InputHandler::kMouseY, &mouse);
  mouse.wheel = -120;
  Invoke(kMouse, crv::InputHandler::kMouseWheel, &mouse);
  ASSERT_EQ(m_listener->seen.size(), 4u);
  const crv::InputMouseEvent first = m_listener->seen[0].Mouse();
  EXPECT_EQ(first.what, crv::InputMouseEvent::X);
  // Nothing came before this state, so the difference is taken from zero and equals the position,
  // 100.
  EXPECT_EQ(first.value, 100);
  EXPECT_EQ(first.extra, 7);
  const crv::InputMouseEvent moved = m_listener->seen[1].Mouse();
  EXPECT_EQ(m_listener->seen[1].event, u"Input.OnMouseMove");
  // The value is the step, 130 - 100 = 30, while x and y hold the position reached. The later move
  // in y gives 40 - 50 = -10 in the same way.
  EXPECT_EQ(moved.value, 30);
  EXPECT_EQ(moved.x, 130);
  EXPECT_EQ(moved.y, 50);
  EXPECT_EQ(m_listener->seen[2].Mouse().what, crv::InputMouseEvent::Y);
  EXPECT_EQ(m_listener->seen[2].Mouse().value, -10);
  EXPECT_EQ(m_listener->seen[3].Mouse().what, crv::InputMouseEvent::Wheel);
  EXPECT_EQ(m_listener->seen[3].Mouse().value, -120);
}

TEST_F(InputHandlerTest, AnUnknownMouseSubCommandSendsNothingButUpdatesThePreviousState) {
  MouseState mouse{10, 10, 0, {0, 0, 0, 0}, 0};
  Invoke(kMouse, crv::InputHandler::kMouseX, &mouse);
  mouse.x = 50;
  // Sends nothing, yet x = 50 is remembered as the previous position.
  Invoke(kMouse, 259, &mouse);
  EXPECT_EQ(m_listener->seen.size(), 1u);
  mouse.x = 55;
  Invoke(kMouse, crv::InputHandler::kMouseX, &mouse);
  ASSERT_EQ(m_listener->seen.size(), 2u);
  // 55 - 50 = 5. Had the unknown command been skipped entirely, the difference would be taken from
  // 10 and come to 45.
  EXPECT_EQ(m_listener->seen[1].Mouse().value, 5);
}

TEST_F(InputHandlerTest, ButtonChangesCarryTheButtonsNewState) {
  MouseState mouse{0, 0, 0, {0, 0, 0, 0}, 0};
  mouse.buttons[1] = 0x80;
  Invoke(kMouse, 263, &mouse);
  mouse.buttons[1] = 0;
  mouse.buttons[2] = 0x80;
  Invoke(kMouse, 264, &mouse);
  ASSERT_EQ(m_listener->seen.size(), 2u);
  EXPECT_EQ(m_listener->seen[0].event, u"Input.OnMouseButtonChange");
  EXPECT_EQ(m_listener->seen[0].Mouse().what, crv::InputMouseEvent::Button1);
  EXPECT_EQ(m_listener->seen[0].Mouse().value, 0x80);
  // The four button bytes are packed with button 0 lowest: 0x80 for button 1 moves up 8 bits to
  // 0x8000, and for button 2 it moves up 16 bits to 0x800000.
  EXPECT_EQ(m_listener->seen[0].Mouse().buttons, 0x8000u);
  EXPECT_EQ(m_listener->seen[1].Mouse().what, crv::InputMouseEvent::Button2);
  // Button 1 was released before this notification, so its bit is gone and only button 2's
  // remains.
  EXPECT_EQ(m_listener->seen[1].Mouse().buttons, 0x800000u);
}

TEST_F(InputHandlerTest, KeyNamesMapToTheirCodesBothWays) {
  EXPECT_EQ(platform::KeyCodeFromName("DIK_UP"), 0xC8);
  EXPECT_EQ(platform::KeyCodeFromName("DIK_NUMPAD7"), 0x47);
  // An unknown name gives -1, and a code without a name gives an empty string.
  EXPECT_EQ(platform::KeyCodeFromName("DIK_NOPE"), -1);
  EXPECT_EQ(platform::KeyCodeName(0x1E), "DIK_A");
  EXPECT_EQ(platform::KeyCodeName(0xFF), "");
}

}  // namespace
