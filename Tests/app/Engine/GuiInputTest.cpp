// Input into the window tree on the headless engine: the window layer's reports through the
// engine's input and crv::InputHandler to the root window's queue.
#include <gtest/gtest.h>

#include <memory>

#include "app/Engine/InputHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvEngineInitParams.h"
#include "platform/Input/InputDevice.h"
#include "platform/Input/KeyCodes.h"
#include "platform/Input/Keyboard.h"
#include "platform/Window/Mouse.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "tests/engine/Facade/FacadeReset.h"

namespace {

class GuiInputTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    platform::ResetMouse();
    platform::KeyboardDevice::ResetSystemKeyboard();
    platform::SetKeyboardLocks({false, true});
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = 800;
    params.height = 600;
    ASSERT_TRUE(corvidEngInit(params));
    corvidEngSetNewCameraHandler(nullptr);
    // The fixture's own "Input" eventer stands aside: the engine's input handler posts here.
    GuiFixture::SetUp();
    m_handler = std::make_unique<crv::InputHandler>();
  }
  void TearDown() override {
    m_handler.reset();
    GuiFixture::TearDown();
    test::ResetEngineFacade();
    platform::ResetMouse();
    platform::KeyboardDevice::ResetSystemKeyboard();
    platform::SetKeyboardLocks({});
  }
  static void Mouse(int32_t x, int32_t y, bool left) { test::InjectMouse(x, y, left); }
  // One engine frame (it reads the keyboard), then the main thread's queue.
  static void Frame() {
    corvidEngInvokeEvent(4, 0, nullptr);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }

  std::unique_ptr<crv::InputHandler> m_handler;
};

TEST_F(GuiInputTest, APressAndReleaseOverAWindowReachItsHandlersAndNotTheListenerBoundBefore) {
  test::TestWin* button = Win(u"button", {100, 100, 200, 150});
  button->result = 0;
  Mouse(120, 110, false);
  Mouse(120, 110, true);
  Mouse(120, 110, false);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  // The x change comes first, at y 0, where no window lies: that one passes on.
  EXPECT_EQ(log, (std::vector<std::string>{"button.onMouseIn", "button.onMouseMove", "button.onLeftButtonDown",
                                           "button.onLeftButtonUp"}));
  EXPECT_EQ(CameraHeard(), 1);
}

TEST_F(GuiInputTest, AReportedKeyGivesTheFocusedWindowItsKeyAndCharacter) {
  test::TestWin* edit = Win(u"edit", {0, 0, 50, 50});
  edit->ModifyFlags(kv::XWin::kTabStop, 0);
  edit->SetFocus();
  edit->result = 0;
  Frame();  // the engine's first read takes the whole state
  platform::KeyboardDevice::ReportKey(platform::DIK_A, true);
  Frame();
  EXPECT_EQ(edit->lastKey, platform::DIK_A);
  EXPECT_EQ(edit->lastChar, u'a');
  EXPECT_TRUE(root->IsKeyDown(platform::DIK_A));
  platform::KeyboardDevice::ReportKey(platform::DIK_A, false);
  Frame();
  EXPECT_EQ(log.back(), "edit.onKeyUp");
  EXPECT_FALSE(root->IsKeyDown(platform::DIK_A));
  EXPECT_EQ(CameraHeard(), 0);
}

}  // namespace
