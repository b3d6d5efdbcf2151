// The key-binding table: the key names, the command keys from the settings store, "bind" and
// "unbind", and key presses from the window's events through the engine's input to the bound
// console lines; also the window's wheel, focus and cursor as the engine sees them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Engine/InputHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Input/Input.h"
#include "engine/Main/crvEngineInitParams.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/Input/InputDevice.h"
#include "platform/Input/Keyboard.h"
#include "platform/Window/Mouse.h"
#include "platform/Window/SdlInput.h"
#include "tests/Support/LogCapture.h"
#include "tests/app/Camera/WindowInputFixture.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using namespace test;

// A test fills the binding table with "bind" lines given to the console, then sends key events to
// the window. Nothing happens until Frame, which lets the engine read the keyboard and then works
// through the main thread's queue, where the table hears the key and runs the bound line. Most
// bound lines set the variable x in the settings store, so reading x shows whether the line ran.
// The command keys take another path: the first query loads them from the same store. Store and
// console are shared by the whole process, so what a test changes in them has to be put back.
kv::kvEnvironmentVariables* Store() { return kv::kvEnvironmentVariables::getInstance(); }

class ShortcutManagerTest : public test::WindowInputFixture {
 protected:
  // The base SetUp creates and registers the table, so the pointer can be copied only after it has
  // run.
  void SetUp() override {
    WindowInputFixture::SetUp();
    m_shortcuts = shortcuts;
  }
  void TearDown() override {
    // The store has no removal: the names go back to what an empty store reads as.
    Store()->Set(u"x", u"");
    Store()->Set(u"KEY_CAMERA_MOVE_FORWARD", u"DIK_UP");
    // One test below allows the shell. The console outlives the test, so the permission is taken
    // back here.
    kv::kvConsole::getInstance()->SetShellAllowed(false);
    WindowInputFixture::TearDown();
  }
  static bool Run(const char16_t* line) { return kv::kvConsole::getInstance()->Execute(line); }
  // A name that was never set and one set to an empty text read the same, so an empty result means
  // that no bound line has run since the last reset.
  static std::u16string X() { return Store()->Get(u"x", u""); }

  app::ShortcutManager* m_shortcuts = nullptr;
};

TEST_F(ShortcutManagerTest, KeyNamesReadBothWaysAndACodeGivesItsSecondName) {
  // Code 0x38 has two names. Both are found, but the way back gives only DIK_LALT.
  EXPECT_EQ(m_shortcuts->GetKeyName(0x38), u"DIK_LALT");
  EXPECT_EQ(m_shortcuts->FindKeyCode(u"DIK_LMENU"), 0x38);
  EXPECT_EQ(m_shortcuts->FindKeyCode(u"DIK_LALT"), 0x38);
  EXPECT_EQ(m_shortcuts->GetKeyName(0x1E), u"DIK_A");
  // 0x54 is a code without a name and 256 lies past the last code; both read as NO_KEY. In the
  // other direction an unknown name gives 0, so 0 stands for "no key".
  EXPECT_EQ(m_shortcuts->GetKeyName(0x54), u"NO_KEY");
  EXPECT_EQ(m_shortcuts->GetKeyName(256), u"NO_KEY");
  EXPECT_EQ(m_shortcuts->FindKeyCode(u"DIK_NOPE"), 0);
  EXPECT_EQ(m_shortcuts->FindKeyCode(u""), 0);
}

TEST_F(ShortcutManagerTest, CommandKeysComeFromTheSettingsStoreOnTheFirstQuery) {
  Store()->Set(u"KEY_CAMERA_MOVE_FORWARD", u"DIK_W");
  // Before the first query the store's values win over a mapping.
  app::ShortcutManager::RegisterKeyMapping(app::KEY_COMBAT_ACTION_STOP, 0x10);
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_OPTION_ZOOM_TYPE), 0x38);
  // DIK_W from the store is 0x11. The other commands were not set by this test and show their
  // default keys.
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_FORWARD), 0x11);
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_STOP), 0x1F);
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_DESCEND), 0xD1);
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_TILTING_UP), 0x4A);
  // 0 and 28 name no command. The answer is the same 0 that a command without a key gives.
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(0), 0);
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(28), 0);
  // After it a mapping sticks, and later store changes are not read.
  app::ShortcutManager::RegisterKeyMapping(app::KEY_COMBAT_ACTION_STOP, 0x10);
  Store()->Set(u"KEY_CAMERA_MOVE_FORWARD", u"DIK_E");
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_STOP), 0x10);
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_FORWARD), 0x11);
}

TEST_F(ShortcutManagerTest, AnUnknownKeyNameInTheStoreLeavesTheCommandWithoutAKey) {
  Store()->Set(u"KEY_CAMERA_MOVE_FORWARD", u"DIK_NOPE");
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_FORWARD), 0);
}

TEST_F(ShortcutManagerTest, MappingsOutOfRangeAreLoggedAndChangeNothing) {
  test::LogCapture log;
  // This query also loads the keys from the store. If the first query came after the two calls,
  // the load would overwrite whatever they had changed and the comparison below would prove
  // nothing.
  const uint8_t before = app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_OPTION_ZOOM_TYPE);
  app::ShortcutManager::RegisterKeyMapping(28, 0x10);
  app::ShortcutManager::RegisterKeyMapping(app::KEY_CAMERA_OPTION_ZOOM_TYPE, 256);
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_OPTION_ZOOM_TYPE), before);
  // The whole log is compared, so each refused call has to write exactly one line, in this order.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
                             u"ERROR: app::ShortcutManager::RegisterKeyMapping no such COMMAND_KEY",
                             u"ERROR: app::ShortcutManager::RegisterKeyMapping no such DIK_CODE"}));
}

TEST_F(ShortcutManagerTest, ABoundCombinationRunsItsLineOnlyWithExactlyItsModifiers) {
  ASSERT_TRUE(Run(u"bind DIK_LCONTROL+DIK_S set x 1"));
  ASSERT_EQ(m_shortcuts->GetShortcuts().size(), 1u);
  EXPECT_EQ(m_shortcuts->GetShortcuts().front().key, 0x1F);
  // 16 is the bit of the left Control key. The modifiers are kept apart from the key, which is the
  // last name of the combination.
  EXPECT_EQ(m_shortcuts->GetShortcuts().front().modifiers, 16);
  // S alone, then with both Control keys: neither is the combination.
  Key(kScanS, true);
  Key(kScanS, false);
  Frame();
  // Both Control keys go down before S, so that they are held when S arrives. The extra right
  // Control has to spoil the match.
  Key(kScanLeftCtrl, true);
  Key(kScanRightCtrl, true);
  Key(kScanS, true);
  Frame();
  EXPECT_EQ(X(), u"");
  // S is released in a frame of its own, so the next press is a new one. Left Control stays down
  // throughout.
  Key(kScanS, false);
  Key(kScanRightCtrl, false);
  Frame();
  // Left Control held, S pressed: the line runs once; the release runs nothing.
  Key(kScanS, true);
  Frame();
  EXPECT_EQ(X(), u"1");
  // Cleared so that a second run on the release would show as 1 again.
  Store()->Set(u"x", u"");
  Key(kScanS, false);
  Key(kScanLeftCtrl, false);
  Frame();
  EXPECT_EQ(X(), u"");
}

TEST_F(ShortcutManagerTest, BindingACombinationAgainReplacesItsLineAndUnbindRemovesIt) {
  ASSERT_TRUE(Run(u"bind DIK_LCONTROL+DIK_S set x 1"));
  ASSERT_TRUE(Run(u"bind DIK_F1 set x 3"));
  ASSERT_TRUE(Run(u"bind DIK_LCONTROL+DIK_S set x 2"));
  // The replaced binding moves to the end: after the three lines the order is DIK_F1, then the
  // Control combination with its new line.
  ASSERT_EQ(m_shortcuts->GetShortcuts().size(), 2u);
  EXPECT_EQ(m_shortcuts->GetShortcuts().back().command, u"set x 2");
  uint8_t keys[256] = {};
  // 0x1D is left Control, and the high bit 0x80 marks a key as held. RunShortcut takes the key
  // state as an argument, so no window event or frame is needed.
  keys[0x1D] = 0x80;
  EXPECT_TRUE(m_shortcuts->RunShortcut(0x1F, keys));
  EXPECT_EQ(X(), u"2");
  ASSERT_TRUE(Run(u"unbind DIK_LCONTROL+DIK_S"));
  // The key state is still the one that matched above, so only the removed binding can make this
  // false.
  EXPECT_FALSE(m_shortcuts->RunShortcut(0x1F, keys));
  ASSERT_EQ(m_shortcuts->GetShortcuts().size(), 1u);
  // The second name of a modifier counts as the modifier.
  ASSERT_TRUE(Run(u"bind DIK_LALT+DIK_RALT+DIK_A set x 4"));
  EXPECT_EQ(m_shortcuts->GetShortcuts().back().modifiers, 4 | 8);
}

TEST_F(ShortcutManagerTest, RefusedLinesSayWhyAndLeaveTheBindingsAlone) {
  ASSERT_TRUE(Run(u"bind DIK_LCONTROL+DIK_S set x 1"));
  // Refusals go to two places: a wrong combination to the log, an unknown key name or shortcut to
  // the console channel. Each needs its own capture.
  test::LogCapture file;
  test::LogCapture console(kv::kLogChannelConsole, u"test://console");
  struct Case {
    const char16_t* line;
    std::vector<std::u16string> file;
    std::vector<std::u16string> console;
  };
  // Modifiers have to come before the key, so DIK_S+DIK_LCONTROL is refused. The bound combination
  // uses the left Control, so unbinding it with the right one finds nothing and writes two lines.
  // The last two lines are too short and are refused without a message.
  const Case cases[] = {
      {u"bind DIK_S+DIK_LCONTROL set x 2", {u"ERROR: Wrong bind combination: DIK_S+DIK_LCONTROL"}, {}},
      {u"bind + set x 2", {u"ERROR: Wrong bind combination: +"}, {}},
      {u"bind DIK_LCONTROL+DIK_NOPE set x 2", {}, {u"Error: unknown keyname 'DIK_NOPE'"}},
      {u"unbind DIK_RCONTROL+DIK_S",
       {},
       {u"Error: unknown shortcut 'DIK_RCONTROL+DIK_S'", u"Error: Parameters format not correct"}},
      {u"bind DIK_LCONTROL+DIK_S", {}, {}},
      {u"bind", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kv::kvString(c.line).ToUtf8()));
    file.Clear();
    console.Clear();
    // The handler is called directly, not through Execute, so its own return value and messages
    // are what is checked.
    EXPECT_FALSE(m_shortcuts->OnConsoleCommand([&] {
      std::vector<kv::kvString> words;
      const std::u16string text(c.line);
      for (size_t start = 0; start < text.size();) {
        // After the last word find returns npos, which min turns into the length of the text.
        // Start then passes the end and the loop stops. Empty pieces between spaces are dropped.
        const size_t end = std::min(text.find(u' ', start), text.size());
        if (end > start) words.emplace_back(text.substr(start, end - start));
        start = end + 1;
      }
      return kv::kvConsoleArgs(std::move(words));
    }()));
    EXPECT_EQ(file.Lines(), c.file);
    EXPECT_EQ(console.Lines(), c.console);
  }
  ASSERT_EQ(m_shortcuts->GetShortcuts().size(), 1u);
  EXPECT_EQ(m_shortcuts->GetShortcuts().front().command, u"set x 1");
}

TEST_F(ShortcutManagerTest, ABoundLineRunsAsAScriptLineSoShellIsRefused) {
  // With the shell allowed, the refusal below can come only from where the line was started: by a
  // key, not typed.
  kv::kvConsole::getInstance()->SetShellAllowed(true);
  ASSERT_TRUE(Run(u"bind DIK_F1 shell /bin/sh -c true"));
  test::LogCapture console(kv::kLogChannelConsole, u"test://console");
  Key(kScanF1, true);
  Frame();
  const std::u16string text = console.Text();
  EXPECT_NE(text.find(u"shell runs only lines typed at the console"), std::u16string::npos) << kv::kvString(text).ToUtf8();
  EXPECT_EQ(text.find(u"Shell: started"), std::u16string::npos);
}

TEST_F(ShortcutManagerTest, ShutdownRemovesBindAndUnbind) {
  kv::kvConsole* console = kv::kvConsole::getInstance();
  // Checked first, so that the two false answers below are known to come from the shutdown.
  EXPECT_TRUE(console->HasCommand(u"bind"));
  EXPECT_TRUE(console->HasCommand(u"unbind"));
  kv::SubsystemRegistry::ShutdownSubsystem(m_shortcuts);
  EXPECT_FALSE(console->HasCommand(u"bind"));
  EXPECT_FALSE(console->HasCommand(u"unbind"));
}

TEST_F(ShortcutManagerTest, TheSampleBindsPauseToTheGamesPause) {
  // The line of the sample's start-up script.
  ASSERT_TRUE(Run(u"bind DIK_PAUSE game pause"));
  ASSERT_EQ(m_shortcuts->GetShortcuts().size(), 1u);
  EXPECT_EQ(m_shortcuts->GetShortcuts().front().key, 0xC5);
  std::u16string ran;
  // The name has to be free, because the test registers its own "game" and removes it again at the
  // end.
  ASSERT_FALSE(kv::kvConsole::getInstance()->HasCommand(u"game"));
  kv::kvConsole::getInstance()->RegisterCommand(u"game", u"", [&ran](const kv::kvConsoleArgs& words) {
    ran = words.Word(1);
    return true;
  });
  Key(kScanPause, true);
  Frame();
  // The command holds a reference to the local ran, so it has to go before the test returns. For
  // the same reason no ASSERT, which would return early, stands between the registration and this
  // line.
  kv::kvConsole::getInstance()->Unregister(u"game");
  EXPECT_EQ(ran, u"pause");
}

// The window's mouse and focus as the engine's input sees them.
TEST_F(ShortcutManagerTest, TheWheelFocusAndCursorOfTheWindowReachTheEngine) {
  int32_t wheel = 0;
  crv::Input::pInput->getMousePosition(nullptr, nullptr, &wheel, true);
  // The wheel value adds up over time, so the test compares with the value before the turn. One
  // notch counts 120.
  const int32_t before = wheel;
  platform::DeliverWindowEvent(platform::WindowEvent::Wheel(1));
  crv::Input::pInput->getMousePosition(nullptr, nullptr, &wheel, true);
  EXPECT_EQ(wheel, before + 120);

  platform::DeliverWindowEvent(platform::WindowEvent::Moved(100, 50));
  platform::DeliverWindowEvent(platform::WindowEvent::Motion(10, 20));
  // The motion is given relative to the window and the cursor in screen coordinates: 100 + 10 =
  // 110 and 50 + 20 = 70.
  EXPECT_EQ(platform::GetCursorPosition(), (platform::ScreenPoint{110, 70}));
  int32_t x = 0, y = 0;
  crv::Input::pInput->getMousePosition(&x, &y, nullptr, false);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 70);

  Key(kScanA, true);
  Frame();
  EXPECT_TRUE(crv::Input::pInput->isKeyDown(0x1E));
  // No release of A is sent. Losing the focus alone has to let the key go, or it would stay down
  // while another window has the keyboard.
  platform::DeliverWindowEvent(platform::WindowEvent::Focus(false));
  // Mind the sense of this call: it gives true once the focus is lost and false when it is back.
  EXPECT_TRUE(platform::d3d9::IsDeviceWindowActive()) << "the window is inactive";
  // The engine sees the released key only after its next keyboard read.
  Frame();
  EXPECT_FALSE(crv::Input::pInput->isKeyDown(0x1E));
  platform::DeliverWindowEvent(platform::WindowEvent::Focus(true));
  EXPECT_FALSE(platform::d3d9::IsDeviceWindowActive());
}

}  // namespace
