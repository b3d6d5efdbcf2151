// The sample framework's process-wide frame: the order of its callbacks, what a lost device and
// the pauses leave out, the window-active state and the mouse it hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/FrameworkTimer.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "platform/Input/InputDevice.h"
#include "platform/Window/Mouse.h"
#include "platform/Window/SdlInput.h"

namespace {

using namespace platform::d3d9;

std::vector<std::string> g_trace;
std::vector<FrameworkMouse> g_mice;

// A plain function rather than a lambda, so that the same address can be registered twice with a
// different move setting.
void RecordMouse(const FrameworkMouse& mouse) { g_mice.push_back(mouse); }

class FrameworkFrameTest : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    Fresh();
    platform::SetFrameworkTimes({});  // the times set here stay behind otherwise
  }
  // The framework, the mouse and the frame times are process-wide, so this runs before and after
  // each test; otherwise a pause, a lost device or a callback set by one test would reach the
  // next.
  static void Fresh() {
    ResetFramework();
    platform::ResetMouse();
    // No global timer: the frame times stay as set here.
    platform::SetGlobalTimer(nullptr);
    // The elapsed time must not be zero: the tracing move callback tells a running frame from a
    // time-paused one by it.
    platform::SetFrameworkTimes({2.0, 2.0, 0.5f});
    g_trace.clear();
    g_mice.clear();
  }
  static void InstallTracingCallbacks() {
    // A frame whose elapsed time is exactly zero leaves "move still", so the trace shows both the
    // order of the calls and whether time went on.
    SetCallbackFrameMove([](double, float elapsed) { g_trace.push_back(elapsed == 0.0f ? "move still" : "move"); });
    SetCallbackFrameRender([](double, float) { g_trace.push_back("render"); });
  }
};

TEST_F(FrameworkFrameTest, AFrameMovesThenRendersAndALostDeviceOrAPausedRenderingOnlyMoves) {
  InstallTracingCallbacks();
  RenderOneFrame();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"move", "render"}));
  SetDeviceLost(true);
  g_trace.clear();
  RenderOneFrame();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"move"}));
  SetDeviceLost(false);
  Pause(false, true);
  g_trace.clear();
  RenderOneFrame();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"move"}));
  // The rendering pause from before is still held, so this one nests on it. With the 0.5 s set in
  // Fresh the callback would trace "move"; paused time hands it 0 instead.
  Pause(true, true);  // time too: the frame moves by nothing
  g_trace.clear();
  RenderOneFrame();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"move still"}));
}

TEST_F(FrameworkFrameTest, WithoutCallbacksAFrameDoesNothingAndTheResetSucceeds) {
  RenderOneFrame();
  EXPECT_TRUE(g_trace.empty());
  EXPECT_EQ(ResetDevice(), Result::Ok);
  // The callback's own result comes back from ResetDevice, a failure included.
  SetCallbackDeviceReset([] { return Result::DeviceLost; });
  EXPECT_EQ(ResetDevice(), Result::DeviceLost);
}

TEST_F(FrameworkFrameTest, TheWindowCountsAsInactiveWhileLostPausedOrNotTheActiveWindow) {
  struct Case {
    const char* name;
    // Each undo has to take back exactly what its set did, since the next case starts from the
    // state it leaves.
    void (*set)();
    void (*undo)();
  };
  const Case cases[] = {
      {"lost", [] { SetDeviceLost(true); }, [] { SetDeviceLost(false); }},
      {"time paused", [] { Pause(true, false); }, [] { Pause(false, false); }},
      {"rendering paused", [] { Pause(false, true); }, [] { Pause(false, false); }},
      {"not active", [] { SetWindowActive(false); }, [] { SetWindowActive(true); }},
  };
  // The function answers true while the window counts as inactive, so false here is the normal
  // running state.
  EXPECT_FALSE(IsDeviceWindowActive());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_TRUE(IsDeviceWindowActive());
    c.undo();
    EXPECT_FALSE(IsDeviceWindowActive());
  }
}

TEST_F(FrameworkFrameTest, TheWindowLosingTheFocusMakesItInactiveUntilItRegainsIt) {
  EXPECT_FALSE(IsDeviceWindowActive());
  platform::DeliverWindowEvent(platform::WindowEvent::Focus(false));
  EXPECT_TRUE(IsDeviceWindowActive());
  platform::DeliverWindowEvent(platform::WindowEvent::Focus(true));
  EXPECT_FALSE(IsDeviceWindowActive());
  // Fresh does not reset the keyboard, so the test that sent focus events does it itself.
  platform::KeyboardDevice::ResetSystemKeyboard();
}

TEST_F(FrameworkFrameTest, PausesNestAndAResumeWithoutAPauseCountsNothing) {
  // A resume with nothing paused must leave the count at 0. If it went to -1, the two pauses below
  // would only reach 1 and the single resume after them would already end the pause.
  Pause(false, false);
  EXPECT_FALSE(IsTimePaused());
  Pause(true, true);
  Pause(true, true);
  Pause(false, false);
  EXPECT_TRUE(IsTimePaused());
  EXPECT_TRUE(IsRenderingPaused());
  Pause(false, false);
  EXPECT_FALSE(IsTimePaused());
  EXPECT_FALSE(IsRenderingPaused());
}

TEST_F(FrameworkFrameTest, TheWindowsMouseReachesTheCallbackAndMovesOnlyWhenAskedFor) {
  platform::MouseNotification move;
  move.x = 10;
  move.y = 20;
  // Same position as the move, so the left button is the only difference between the two.
  platform::MouseNotification press = move;
  press.left = true;
  SetCallbackMouse(&RecordMouse, false);
  platform::InjectMouse(move);   // no change of button or wheel: a move, left out
  platform::InjectMouse(press);  // the button changed
  ASSERT_EQ(g_mice.size(), 1u);
  EXPECT_TRUE(g_mice[0].left);
  EXPECT_EQ(g_mice[0].x, 10);
  EXPECT_EQ(g_mice[0].y, 20);
  SetCallbackMouse(&RecordMouse, true);
  // The same press again changes no button, so it counts as a move and arrives only because moves
  // are now asked for.
  platform::InjectMouse(press);
  EXPECT_EQ(g_mice.size(), 2u);
  SetCallbackMouse(nullptr, false);
  EXPECT_EQ(platform::GetMouseCallback(), nullptr);
  platform::InjectMouse(move);
  EXPECT_EQ(g_mice.size(), 2u);
}

TEST_F(FrameworkFrameTest, TheBackBufferIsWhatTheRendererDescribedAndThereIsNoDevice) {
  // Before a renderer describes its back buffer the description is still there to read, with a
  // width of 0.
  EXPECT_EQ(GetBackBufferSurfaceDesc()->width, 0u);
  SurfaceDesc desc;
  desc.width = 800;
  desc.height = 600;
  SetBackBufferSurfaceDesc(desc);
  EXPECT_EQ(GetBackBufferSurfaceDesc()->width, 800u);
  EXPECT_EQ(GetBackBufferSurfaceDesc()->height, 600u);
  EXPECT_EQ(GetD3D9Device(), nullptr);
}

}  // namespace
