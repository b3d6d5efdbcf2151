// The sample framework: window, device from settings, the valid-settings search, full screen,
// pause and a lost device brought back through the callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/SampleFramework.h"
#include "platform/Window/MainLoop.h"

namespace {

using namespace platform::d3d9;

// Fixture that runs each test against a simulated adapter whose modes, multisample types and depth
// formats are fixed here, so expected results don't depend on the machine. The adapter
// configuration, the window message queue and the log sink live outside the fixture, so setup
// replaces what it needs and teardown puts it back. Tests then drive the one framework object
// through its public calls and observe it through callbacks.
class SampleFrameworkTest : public testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this, so it must be taken out again before the fixture is destroyed; the
    // previous one is kept for that.
    m_previousSink = SetLogSink([this](std::string_view r) { log.emplace_back(r); });
    AdapterConfiguration c = DefaultAdapterConfiguration();
    // The only 640x480 mode is R5G6B5, while 1024x768 is listed at two rates. That gives the
    // search a choice of rate as well as of size.
    c.displayModes = {{800, 600, 60, Format::X8R8G8B8}, {1024, 768, 60, Format::X8R8G8B8},
                      {1024, 768, 75, Format::X8R8G8B8}, {640, 480, 60, Format::R5G6B5}};
    // Samples8 is left out on purpose: a search for it has to come down to another type or fail.
    c.multisampleTypes = {{MultisampleType::None, 1}, {MultisampleType::NonMaskable, 4}, {MultisampleType::Samples4, 1}};
    // Order matters: D24S8 comes first and is what the search falls back to. D32 is absent so that
    // a request for it can't be met.
    c.depthStencilFormats = {Format::D24S8, Format::D16};
    SetAdapterConfiguration(c);
    // The adapter configuration is installed before Init. A fatal failure here skips the test
    // body, but TearDown still runs.
    ASSERT_EQ(framework.Init(false, false, true), Result::Ok);
  }
  void TearDown() override {
    // Runs after the test body has returned, so its locals are gone. A test whose deviceLost
    // callback captures locals must shut the framework down itself, as the lost-device test does.
    framework.Shutdown();
    ResetAdapterConfiguration();
    platform::ClearWindowMessages();
    SetLogSink(m_previousSink);
  }

  static DeviceSettings Windowed(uint32_t width, uint32_t height) {
    DeviceSettings s;
    s.presentParameters.backBufferWidth = width;
    s.presentParameters.backBufferHeight = height;
    return s;
  }

  SampleFramework framework;
  std::vector<std::string> log;

 private:
  LogSink m_previousSink;
};

// One row of the search table: the request, the match options, then the expected outcome. When
// found is false the remaining expected values are placeholders and are not compared.
struct SearchCase {
  const char* what;
  bool windowed;
  uint32_t width, height, refresh;
  MultisampleType multisample;
  Format depth;
  MatchOptions options;
  bool found;
  bool expectWindowed;
  uint32_t expectWidth, expectHeight, expectRefresh;
  MultisampleType expectMultisample;
  Format expectDepth;
};

TEST_F(SampleFrameworkTest, TheValidSettingsSearchKeepsWhatItMustAndTakesTheClosestOfTheRest) {
  // Base options that the sets below copy and change in one field each. Fields not set here stay
  // at their defaults.
  MatchOptions keepWindowClosestSize;
  keepWindowClosestSize.windowed = Match::Preserve;
  keepWindowClosestSize.resolution = Match::Closest;
  keepWindowClosestSize.refreshRate = Match::Closest;
  MatchOptions keepSize = keepWindowClosestSize;
  // Preserve demands an exact match: 1000x700 in full screen fails because no such mode is listed,
  // while 800x600 at 60 passes.
  keepSize.resolution = Match::Preserve;
  MatchOptions closestMultisample = keepWindowClosestSize;
  closestMultisample.multisample = Match::Closest;
  MatchOptions keepMultisample = keepWindowClosestSize;
  keepMultisample.multisample = Match::Preserve;
  MatchOptions keepDepth = keepWindowClosestSize;
  keepDepth.depthFormat = Match::Preserve;
  MatchOptions closestDepth = keepWindowClosestSize;
  closestDepth.depthFormat = Match::Closest;
  // With nothing set, the request has no influence: a full-screen 1000x700 with Samples4 and D16
  // comes back as a 640x480 window with no multisampling and D24S8.
  const MatchOptions ignoreAll;
  using M = MultisampleType;
  // A window is not bound to the mode list, so 1000x700 survives there. In full screen, 1024x768
  // is off by 24 and 68 against 200 and 100 for 800x600, and a rate of 70 is 5 from 75 but 10 from
  // 60, which gives 1024x768 at 75.
  const SearchCase cases[] = {
      {"a window keeps its size", true, 1000, 700, 0, M::None, Format::D24S8, keepWindowClosestSize, true, true, 1000, 700, 0, M::None, Format::D24S8},
      {"full screen takes the nearest mode and rate", false, 1000, 700, 70, M::None, Format::D24S8, keepWindowClosestSize, true, false, 1024, 768, 75, M::None, Format::D24S8},
      {"a kept full-screen size must be listed", false, 1000, 700, 60, M::None, Format::D24S8, keepSize, false, false, 0, 0, 0, M::None, Format::D24S8},
      {"a listed size is kept", false, 800, 600, 60, M::None, Format::D24S8, keepSize, true, false, 800, 600, 60, M::None, Format::D24S8},
      {"eight samples come down to four", true, 640, 480, 0, M::Samples8, Format::D24S8, closestMultisample, true, true, 640, 480, 0, M::Samples4, Format::D24S8},
      {"kept eight samples fail", true, 640, 480, 0, M::Samples8, Format::D24S8, keepMultisample, false, true, 0, 0, 0, M::None, Format::D24S8},
      {"a kept depth format is kept", true, 640, 480, 0, M::None, Format::D16, keepDepth, true, true, 640, 480, 0, M::None, Format::D16},
      {"a missing kept depth format fails", true, 640, 480, 0, M::None, Format::D32, keepDepth, false, true, 0, 0, 0, M::None, Format::D32},
      {"a missing depth format takes the first", true, 640, 480, 0, M::None, Format::D32, closestDepth, true, true, 640, 480, 0, M::None, Format::D24S8},
      {"ignored settings take the defaults", false, 1000, 700, 75, M::Samples4, Format::D16, ignoreAll, true, true, 640, 480, 0, M::None, Format::D24S8},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The helper fills in only the size; the row's own windowed flag and the other fields are
    // written over its defaults.
    DeviceSettings input = Windowed(c.width, c.height);
    input.presentParameters.windowed = c.windowed;
    input.presentParameters.fullScreenRefreshRate = c.refresh;
    input.presentParameters.multisampleType = c.multisample;
    input.presentParameters.autoDepthStencilFormat = c.depth;
    DeviceSettings found;
    const Result r = framework.FindValidDeviceSettings(found, input, c.options);
    // Fatal, because the fields read below mean nothing if the search disagrees with the row. A
    // mismatch therefore also ends the remaining rows.
    ASSERT_EQ(Succeeded(r), c.found);
    if (!c.found) continue;
    const PresentParameters& p = found.presentParameters;
    EXPECT_EQ(p.windowed, c.expectWindowed);
    EXPECT_EQ(p.backBufferWidth, c.expectWidth);
    EXPECT_EQ(p.backBufferHeight, c.expectHeight);
    EXPECT_EQ(p.fullScreenRefreshRate, c.expectRefresh);
    EXPECT_EQ(p.multisampleType, c.expectMultisample);
    EXPECT_EQ(p.autoDepthStencilFormat, c.expectDepth);
  }
}

TEST_F(SampleFrameworkTest, AnUnacceptableWindowedDeviceLeadsTheClosestSearchToFullScreen) {
  FrameworkCallbacks callbacks;
  // Refuses windowed combinations whatever their formats, which leaves full screen as the only way
  // for the search to succeed.
  callbacks.isDeviceAcceptable = [](const DeviceCaps& caps, Format, Format, bool windowed) {
    return !windowed && caps.pixelShaderVersion >= 0xFFFF0200u;
  };
  framework.SetCallbacks(callbacks);
  MatchOptions options;
  options.windowed = Match::Closest;
  // 800x600 is a listed mode, so the closest size is the requested one even after the switch to
  // full screen.
  options.resolution = Match::Closest;
  DeviceSettings found;
  ASSERT_EQ(framework.FindValidDeviceSettings(found, Windowed(800, 600), options), Result::Ok);
  EXPECT_FALSE(found.presentParameters.windowed);
  EXPECT_EQ(found.presentParameters.backBufferWidth, 800u);
  // Keeping the window now collides with the callback's refusal, and the search must report
  // failure instead of changing the mode.
  options.windowed = Match::Preserve;
  EXPECT_EQ(framework.FindValidDeviceSettings(found, Windowed(800, 600), options), Result::NotAvailable);
}

TEST_F(SampleFrameworkTest, ADeviceIsMadeFromSettingsInAMadeOrAdoptedWindow) {
  // Without a window, device creation is refused even though the settings are otherwise usable.
  EXPECT_EQ(framework.CreateDeviceFromSettings(Windowed(320, 200), true), Result::InvalidCall);
  ASSERT_EQ(framework.CreateWindow(u"Fieldrun", 320, 200, 0x2C70000u), Result::Ok);
  EXPECT_FALSE(framework.GetWindow().adopted);
  EXPECT_EQ(framework.GetWindow().style, 0x2C70000u);
  // Adopting a handle replaces the window made above, and the device below is created while the
  // adopted one is current.
  ASSERT_EQ(framework.SetWindow(0x4242), Result::Ok);
  EXPECT_TRUE(framework.GetWindow().adopted);

  int created = 0, reset = 0;
  FrameworkCallbacks callbacks;
  callbacks.modifyDeviceSettings = [](DeviceSettings& s, const DeviceCaps&) {
    s.behaviorFlags |= CreateFlags::Multithreaded;
    return true;
  };
  // A wrong width adds 100 instead of 1, so a total of 1 proves both a single call and the right
  // back buffer size.
  callbacks.deviceCreated = [&](Device&, const SurfaceDesc& desc) { created += desc.width == 320 ? 1 : 100; };
  callbacks.deviceReset = [&](Device&, const SurfaceDesc&) { ++reset; };
  framework.SetCallbacks(callbacks);
  ASSERT_EQ(framework.CreateDeviceFromSettings(Windowed(320, 200), false), Result::Ok);
  EXPECT_EQ(created, 1);
  // The reset callback also runs after the first creation, so resources made there exist from the
  // start and need no second code path.
  EXPECT_EQ(reset, 1);
  // The flag was added only by the modify callback, so finding it here shows that the framework
  // stores the settings as the callback left them.
  EXPECT_NE(framework.GetDeviceSettings().behaviorFlags & CreateFlags::Multithreaded, 0u);
  EXPECT_EQ(framework.GetBackBufferSurfaceDesc().height, 200u);
  EXPECT_TRUE(framework.IsWindowed());
}

TEST_F(SampleFrameworkTest, FullScreenTogglesAndPauseHoldsTime) {
  framework.CreateWindow(u"t", 320, 200, 0);
  ASSERT_EQ(framework.CreateDeviceFromSettings(Windowed(320, 200), true), Result::Ok);
  ASSERT_EQ(framework.ToggleFullScreen(), Result::Ok);
  EXPECT_FALSE(framework.IsWindowed());
  // The toggle does not look for the mode nearest to the 320x200 window, which would be smaller
  // than 1024. The window's size is remembered and returns with the second toggle.
  EXPECT_EQ(framework.GetBackBufferSurfaceDesc().width, 1024u);
  ASSERT_EQ(framework.ToggleFullScreen(), Result::Ok);
  EXPECT_TRUE(framework.IsWindowed());
  EXPECT_EQ(framework.GetBackBufferSurfaceDesc().width, 320u);
  // Whatever the two toggles paused on the way must have been resumed again.
  EXPECT_FALSE(framework.IsTimePaused());

  // The third switch governs the pause key. A key that is switched off is reported as not handled
  // and has no effect.
  framework.SetHotKeyHandling(false, false, true);
  EXPECT_FALSE(framework.HandleHotKey(HotKey::AltEnter));
  EXPECT_FALSE(framework.HandleHotKey(HotKey::Escape));
  EXPECT_TRUE(framework.HandleHotKey(HotKey::Pause));
  EXPECT_TRUE(framework.IsTimePaused());
  framework.Render3DEnvironment(0.5f);
  EXPECT_EQ(framework.GetTime(), 0.0);
  EXPECT_TRUE(framework.HandleHotKey(HotKey::Pause));
  framework.Render3DEnvironment(0.5f);
  // Two frames of 0.5 were rendered but only the one after resuming counts. 0.5 is exact in
  // binary, so a plain comparison works.
  EXPECT_EQ(framework.GetTime(), 0.5);

  framework.SetHotKeyHandling(true, true, false);
  EXPECT_TRUE(framework.HandleHotKey(HotKey::Escape));
  // Escape ends nothing directly; it queues a close message for the message loop to act on.
  EXPECT_EQ(platform::PeekWindowMessage(true), platform::WindowMessage::Close);
}

TEST_F(SampleFrameworkTest, ALostDeviceIsResetOnceTheProgramReleasedItsDefaultPool) {
  framework.CreateWindow(u"t", 64, 64, 0);
  std::shared_ptr<Texture> target;
  int lost = 0, reset = 0, frames = 0;
  FrameworkCallbacks callbacks;
  // Makes the render target both at creation and after a reset, the counterpart of the release in
  // deviceLost.
  callbacks.deviceReset = [&](Device& device, const SurfaceDesc&) {
    ++reset;
    device.CreateTexture(16, 16, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, target);
  };
  callbacks.deviceLost = [&] {
    ++lost;
    // Direct3D 9 refuses to reset a device while default-pool resources exist, so holding on to
    // this reference would block recovery.
    target.reset();
  };
  callbacks.frameRender = [&](Device&, double, float) { ++frames; };
  framework.SetCallbacks(callbacks);
  ASSERT_EQ(framework.CreateDeviceFromSettings(Windowed(64, 64), true), Result::Ok);
  ASSERT_EQ(framework.Render3DEnvironment(0.1f), Result::Ok);

  framework.GetD3D9Device()->LoseDevice();
  EXPECT_EQ(framework.Render3DEnvironment(0.1f), Result::DeviceLost);
  // The second frame finds the device still lost. The callback must not run again, hence a count
  // of 1 after two failed frames.
  EXPECT_EQ(framework.Render3DEnvironment(0.1f), Result::DeviceLost);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(target, nullptr);
  framework.GetD3D9Device()->RegainDevice();
  // A single call both resets the regained device and draws the frame.
  ASSERT_EQ(framework.Render3DEnvironment(0.1f), Result::Ok);
  // One call from creation and one from recovery.
  EXPECT_EQ(reset, 2);
  EXPECT_NE(target, nullptr);
  // The frames before the loss and after recovery were drawn; the two failed ones never reached
  // the render callback.
  EXPECT_EQ(frames, 2);

  // Shutting down a working device also announces its loss so the program can release its
  // resources. Doing it here keeps the captured locals alive for that call.
  framework.Shutdown();
  EXPECT_EQ(lost, 2);
  EXPECT_EQ(framework.GetD3D9Device(), nullptr);
}

// The message callback sees a message first; what it handles the framework leaves alone, and an
// unhandled deactivation pauses time and rendering until the application is active again.
TEST_F(SampleFrameworkTest, AWindowMessageReachesTheCallbackBeforeTheFrameworkReactsToIt) {
  EXPECT_EQ(framework.HandleWindowMessage(WindowMessageCode::ActivateApp, 0, 0), 0);
  EXPECT_TRUE(framework.IsTimePaused());
  EXPECT_TRUE(framework.IsRenderingPaused());
  // A repeated deactivation must not add a second pause, or the single activation that follows
  // would leave time stopped.
  framework.HandleWindowMessage(WindowMessageCode::ActivateApp, 0, 0);
  framework.HandleWindowMessage(WindowMessageCode::ActivateApp, 1, 0);
  EXPECT_FALSE(framework.IsTimePaused()) << "one deactivation, one pause";
  EXPECT_FALSE(framework.IsRenderingPaused());

  std::vector<uint32_t> seen;
  FrameworkCallbacks callbacks;
  // Returns 7 for both messages but marks only ActivateApp as handled, which shows that the return
  // value counts only when handled is set.
  callbacks.windowMessage = [&seen](uint32_t message, uintptr_t, intptr_t, bool& handled) -> intptr_t {
    seen.push_back(message);
    handled = message == WindowMessageCode::ActivateApp;
    return 7;
  };
  framework.SetCallbacks(std::move(callbacks));
  EXPECT_EQ(framework.HandleWindowMessage(WindowMessageCode::ActivateApp, 0, 0), 7);
  EXPECT_FALSE(framework.IsTimePaused()) << "handled by the callback";
  EXPECT_EQ(framework.HandleWindowMessage(WindowMessageCode::SetCursor, 0, 0), 0) << "not handled: the framework's answer";
  EXPECT_EQ(seen, (std::vector<uint32_t>{WindowMessageCode::ActivateApp, WindowMessageCode::SetCursor}));
}

}  // namespace
