// The engine input: window mouse notifications and keyboard reads become engine events 15 and 16.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Input/Input.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "platform/Input/InputDevice.h"
#include "platform/Window/Mouse.h"
#include "tests/engine/Facade/FacadeReset.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kKeyA = 30;

// What the input raised: "15/<sub-command> x y wheel" or "16/<code> <byte>".
struct InputJournal : crvEventHandler {
  void handleEvent(int32_t kind, int32_t subCommand, void* data) override {
    if (kind == 15) {
      const auto& mouse = *static_cast<const MouseState*>(data);
      events.push_back("15/" + std::to_string(subCommand) + " " + std::to_string(mouse.x) + " " +
                       std::to_string(mouse.y) + " " + std::to_string(mouse.wheel));
    } else if (kind == 16) {
      const auto* keys = static_cast<const uint8_t*>(data);
      events.push_back("16/" + std::to_string(subCommand) + " " + std::to_string(keys[subCommand]));
    }
  }
  std::vector<std::string> events;
};

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    platform::ResetMouse();
    platform::KeyboardDevice::ResetSystemKeyboard();
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = kWidth;
    params.height = kHeight;
    ASSERT_TRUE(corvidEngInit(params));
    corvidEngSetNewCameraHandler(nullptr);
    m_journal = std::make_unique<InputJournal>();
  }
  void TearDown() override {
    m_journal.reset();
    test::ResetEngineFacade();
    platform::ResetMouse();
    platform::KeyboardDevice::ResetSystemKeyboard();
  }

  static crv::Input& In() { return *corvidEngGetMain()->getInput(); }
  static void Mouse(int32_t x, int32_t y, int32_t wheel = 0, bool left = false) {
    platform::MouseNotification notification;
    notification.x = x;
    notification.y = y;
    notification.wheelDelta = wheel;
    notification.left = left;
    platform::InjectMouse(notification);
  }
  static void Frame() { corvidEngInvokeEvent(4, 0, nullptr); }
  std::vector<std::string>& Events() { return m_journal->events; }

  std::unique_ptr<InputJournal> m_journal;
};

TEST_F(InputTest, TheMouseIsClampedToTheScreenAndAPositionBeyondItIsReportedEveryTime) {
  Mouse(kWidth, 10);
  EXPECT_EQ(Events(), (std::vector<std::string>{"15/256 800 0 0", "15/257 800 10 0"}));
  Events().clear();
  Mouse(kWidth, 10);
  EXPECT_TRUE(Events().empty()) << "the width itself is no change";
  Mouse(kWidth + 10, 10);
  Mouse(kWidth + 10, 10);
  EXPECT_EQ(Events(), (std::vector<std::string>{"15/256 800 10 0", "15/256 800 10 0"}));
  Mouse(-5, kHeight + 1);
  EXPECT_EQ(In().getMouseValue(0), 0);
  EXPECT_EQ(In().getMouseValue(4), kHeight);
}

TEST_F(InputTest, TenWheelNotchesAddUpAndButtonsAreReportedOnChange) {
  for (int i = 0; i < 10; ++i) Mouse(0, 0, 120);
  EXPECT_EQ(In().getMouseValue(8), 1200);
  EXPECT_EQ(Events().size(), 10u);
  EXPECT_EQ(Events().back(), "15/258 0 0 1200");
  Events().clear();
  Mouse(0, 0, 0, true);
  Mouse(0, 0, 0, true);
  Mouse(0, 0, 0, false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"15/262 0 0 1200", "15/262 0 0 1200"}));
  EXPECT_EQ(In().getMouseValue(16), 0);
}

TEST_F(InputTest, AKeyPressedAndReleasedInOneFrameIsReportedTwice) {
  Frame();  // the first read takes the whole state
  platform::KeyboardDevice::ReportKey(kKeyA, true);
  platform::KeyboardDevice::ReportKey(kKeyA, false);
  Frame();
  EXPECT_EQ(Events(), (std::vector<std::string>{"16/30 128", "16/30 0"}));
  EXPECT_FALSE(In().isKeyDown(kKeyA));
}

TEST_F(InputTest, AKeyHeldWhenTheWindowLosesTheFocusIsReleasedInTheNextFrame) {
  Frame();
  platform::KeyboardDevice::ReportKey(kKeyA, true);
  Frame();
  EXPECT_TRUE(In().isKeyDown(kKeyA));
  Events().clear();
  platform::KeyboardDevice::ReportFocus(false);
  Frame();
  EXPECT_EQ(Events(), std::vector<std::string>{"16/30 0"});
  EXPECT_FALSE(In().isKeyDown(kKeyA));
  // Back in the foreground: the first read takes the state again and reports nothing.
  Events().clear();
  platform::KeyboardDevice::ReportFocus(true);
  Frame();
  EXPECT_TRUE(Events().empty());
}

TEST_F(InputTest, CodesBeyondTheKeyTableAreNeverDown) {
  EXPECT_FALSE(In().isKeyDown(300));
  EXPECT_FALSE(In().isKeyDown(-1));
}

TEST_F(InputTest, AnOverflowingFrameDropsItsChangesAndTheNextReadsTheState) {
  Frame();
  for (int32_t code = 1; code <= 17; ++code) platform::KeyboardDevice::ReportKey(static_cast<uint8_t>(code), true);
  Frame();
  EXPECT_TRUE(Events().empty()) << "the overflow drops the frame's changes";
  Frame();
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(In().isKeyDown(17)) << "the state read after the overflow holds the keys";
  platform::KeyboardDevice::ReportKey(17, false);
  Frame();
  EXPECT_EQ(Events(), std::vector<std::string>{"16/17 0"});
}

TEST_F(InputTest, AWarpOutsideTheScreenIsClampedAndMovesTheCursorThere) {
  platform::SetWindowOrigin({100, 50});
  EXPECT_EQ(corvidEngSetMousePosition(kWidth + 100, -20, true), 0);
  // y differed before clamping, so it is reported although it stays 0.
  EXPECT_EQ(Events(), (std::vector<std::string>{"15/256 800 0 0", "15/257 800 0 0"}));
  EXPECT_EQ(platform::GetCursorPosition(), (platform::ScreenPoint{900, 50}));
  // Screen coordinates are converted to the window's.
  Events().clear();
  corvidEngSetMousePosition(110, 60, false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"15/256 10 0 0", "15/257 10 10 0"}));
  int32_t x = 0;
  int32_t y = 0;
  In().getMousePosition(&x, &y, nullptr, true);
  EXPECT_EQ(x, 10);
  In().getMousePosition(&x, &y, nullptr, false);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 60);
}

TEST_F(InputTest, WithoutTheEngineTheWindowsMouseGoesNowhere) {
  test::ResetEngineFacade();
  EXPECT_EQ(crv::Input::pInput, nullptr);
  EXPECT_EQ(platform::GetMouseCallback(), nullptr);
  Mouse(5, 5);
  EXPECT_TRUE(Events().empty());
}

}  // namespace
