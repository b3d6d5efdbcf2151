// The engine's camera handlers: keys and mouse collected from events 15 and 16 become one frame's
// camera motion on event 4.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Core/Timer.h"
#include "engine/Input/CameraHandler.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "platform/Input/InputDevice.h"
#include "tests/engine/Facade/FacadeReset.h"

namespace {

constexpr int32_t kUp = 200;
constexpr int32_t kDown = 208;
constexpr int32_t kLeftAlt = 56;

class CameraHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    platform::KeyboardDevice::ResetSystemKeyboard();
    corvidEngCreateMain();
    ASSERT_TRUE(corvidEngInit(crvEngineInitParams()));
    // Frames of exactly 0.02 s.
    corvidEngSetTimeMode(50, 1.0f);
    std::memset(m_keys, 0, sizeof m_keys);
    m_mouse = MouseState{};
  }
  void TearDown() override {
    corvidEngSetTimeMode(0, 1.0f);
    test::ResetEngineFacade();
    platform::KeyboardDevice::ResetSystemKeyboard();
  }

  static crvVec3 CameraPosition() { return crvMain::pRenderer->getMainCamera()->transformation().translation; }
  static const crv::HeadlessRenderer& Renderer() { return *static_cast<crv::HeadlessRenderer*>(crvMain::pRenderer); }
  void Key(int32_t code, bool down) {
    m_keys[code] = down ? 0x80 : 0;
    corvidEngInvokeEvent(16, code, m_keys);
  }
  void MouseAt(int32_t x, int32_t y, int32_t wheel, uint8_t left, uint8_t middle, uint8_t right) {
    m_mouse.x = x;
    m_mouse.y = y;
    m_mouse.wheel = wheel;
    m_mouse.buttons[0] = left;
    m_mouse.buttons[1] = right;
    m_mouse.buttons[2] = middle;
    corvidEngInvokeEvent(15, 256, &m_mouse);
  }
  // One frame: the timer's step, then the frame move.
  static crvVec3 FrameMotion() {
    const crvVec3 before = CameraPosition();
    crv::getEngineTimer()->update();
    corvidEngInvokeEvent(4, 0, nullptr);
    const crvVec3 after = CameraPosition();
    return {after.x - before.x, after.y - before.y, after.z - before.z};
  }

  uint8_t m_keys[256];
  MouseState m_mouse;
};

TEST_F(CameraHandlerTest, TheUpArrowHeldForAFrameOfTwoHundredthsMovesOneUnitForward) {
  ASSERT_NE(dynamic_cast<crv::CameraHandler*>(corvidEngGetMain()->getCameraHandler()), nullptr);
  Key(kUp, true);
  const crvVec3 motion = FrameMotion();
  EXPECT_FLOAT_EQ(motion.x, 0.0f);
  EXPECT_FLOAT_EQ(motion.y, 0.0f);
  EXPECT_FLOAT_EQ(motion.z, 1.0f);
  // The motion is cleared after every frame; the key is still held.
  EXPECT_FLOAT_EQ(FrameMotion().z, 1.0f);
  Key(kDown, true);
  EXPECT_FLOAT_EQ(FrameMotion().z, 0.0f) << "up and down cancel";
}

TEST_F(CameraHandlerTest, ArrowsReachTheHandlerThroughTheEngineInput) {
  FrameMotion();  // the input's first read takes the keyboard's state
  platform::KeyboardDevice::ReportKey(kUp, true);
  // The input is made before the handler, so it reads the key in the frame the handler moves.
  EXPECT_FLOAT_EQ(FrameMotion().z, 1.0f);
  platform::KeyboardDevice::ReportKey(kUp, false);
  EXPECT_FLOAT_EQ(FrameMotion().z, 0.0f);
}

TEST_F(CameraHandlerTest, OneWheelNotchClimbsTwelveOrMovesTheMayaCameraForwardByOnePointTwo) {
  MouseAt(0, 0, 120, 0, 0, 0);
  // The camera stands at (500, 100, 500): its positions keep about four decimals.
  EXPECT_NEAR(FrameMotion().y, 12.0f, 1e-3f);
  // A new handler starts from a wheel of 0.
  corvidEngSetNewCameraHandler(new crv::MayaCameraHandler());
  MouseAt(0, 0, 120, 0, 0, 0);
  const crvVec3 motion = FrameMotion();
  EXPECT_NEAR(motion.z, 1.2f, 1e-3f);
  EXPECT_FLOAT_EQ(motion.y, 0.0f);
}

TEST_F(CameraHandlerTest, TheMiddleButtonTurnsByTheMousePixels) {
  MouseAt(10, 20, 0, 0, 0, 0);
  FrameMotion();
  MouseAt(15, 17, 0, 0, 0xFF, 0);
  FrameMotion();
  EXPECT_FLOAT_EQ(Renderer().turnedUp(), 5.0f);
  EXPECT_FLOAT_EQ(Renderer().turnedRight(), -3.0f);
}

TEST_F(CameraHandlerTest, AMayaDragWithoutAltDoesNothingAndWithAltStartsWhereAltWasReleased) {
  corvidEngSetNewCameraHandler(new crv::MayaCameraHandler());
  MouseAt(0, 0, 0, 0xFF, 0, 0xFF);
  MouseAt(40, 0, 0, 0xFF, 0, 0xFF);
  EXPECT_FLOAT_EQ(FrameMotion().z, 0.0f);
  EXPECT_FLOAT_EQ(Renderer().turnedUp(), 0.0f);
  Key(kLeftAlt, true);
  // The first drag with Alt counts from the position where the handler last saw Alt held: the start.
  const crvVec3 motion = FrameMotion();
  EXPECT_NEAR(motion.z, 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(Renderer().turnedUp(), 20.0f);
}

TEST_F(CameraHandlerTest, WithoutAHandlerNothingMovesTheCamera) {
  corvidEngSetNewCameraHandler(nullptr);
  Key(kUp, true);
  MouseAt(0, 0, 120, 0, 0, 0);
  const crvVec3 motion = FrameMotion();
  EXPECT_FLOAT_EQ(motion.y, 0.0f);
  EXPECT_FLOAT_EQ(motion.z, 0.0f);
}

}  // namespace
