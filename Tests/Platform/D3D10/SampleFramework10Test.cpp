// The sample framework's Direct3D 10 side: init restricted to Direct3D 10, the callbacks in their
// order, window made or adopted, devices from settings (and made to fail), the settings search's
// keep, closest and ignore rules, device changes that keep or remake the device, the full-screen
// toggle, activation handled through posted messages and the window's show state, the loss of
// full screen noticed at the next frame, the mouse callback's moves, and Present through the
// executor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/D3D10/SampleFramework10.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/Window/MainLoop.h"
#include "platform/Window/Window.h"

namespace {

using namespace platform::d3d10;
namespace d3d9 = platform::d3d9;
using d3d9::Result;
namespace Message = d3d9::WindowMessageCode;

// The fixture runs the framework against two made-up adapters and collects what it does in two
// lists: calls for the program's callbacks and log for the layer's records. Tests clear a list
// just before the step they check, so that a whole-list comparison proves both the order and the
// absence of other calls.
class SampleFramework10Test : public testing::Test {
 protected:
  void SetUp() override {
    // The sink captures the fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed.
    m_previousSink = d3d9::SetLogSink([this](std::string_view r) { log.emplace_back(r); });
    d3d9::AdapterConfiguration nine = d3d9::DefaultAdapterConfiguration();
    // One sample has one quality level and four samples have sixteen, qualities 0 to 15. Two and
    // three samples are left out on purpose of the tests below, which expect them to be refused
    // when kept, or moved to four when the closest will do.
    nine.multisampleTypes = {{d3d9::MultisampleType::None, 1}, {d3d9::MultisampleType::Samples4, 16}};
    d3d9::SetAdapterConfiguration(nine);
    DxgiConfiguration c;
    DxgiAdapterConfiguration adapter;
    adapter.vendorId = 0x10DE;
    DxgiOutputConfiguration output;
    output.monitor = d3d9::kPrimaryMonitor;
    output.desktopCoordinates = {0, 0, 1280, 1024};
    // The list gives the search something to choose between: 1280 x 1024 comes at two rates, 1680
    // x 1050 has a fractional rate of 59940/1000 = 59.94 Hz, and 1920 x 1080 has a denominator of
    // 0. Adding or removing a mode changes the count and the closest matches that the tests
    // expect.
    output.modes = {{800, 600, {60, 1}, DxgiFormat::R8G8B8A8_Unorm, 0, 0},
                    {1280, 1024, {60, 1}, DxgiFormat::R8G8B8A8_Unorm, 0, 0},
                    {1280, 1024, {75, 1}, DxgiFormat::R8G8B8A8_Unorm, 0, 0},
                    {1680, 1050, {59940, 1000}, DxgiFormat::R8G8B8A8_Unorm, 0, 0},
                    {1920, 1080, {60, 0}, DxgiFormat::R8G8B8A8_Unorm, 0, 0}};
    adapter.outputs = {output};
    // Both entries are copies, so the changes below to the second adapter's vendor and monitor
    // leave the first one alone.
    c.adapters = {adapter, adapter};
    c.adapters[1].vendorId = 0x1002;
    c.adapters[1].outputs[0].monitor = 0x777;
    SetDxgiConfiguration(c);
    // The configurations are in place before this call because Init reads them: without the
    // library it returns NotAvailable. A fatal failure here makes the test framework skip the
    // test's body, though TearDown still runs.
    ASSERT_EQ(framework.Init(false, false, true), Result::Ok);
    ASSERT_EQ(framework.SetD3DVersionSupport(false, true), Result::Ok);
    framework.SetCallbacks(Recording());
  }
  void TearDown() override {
    // Shutdown comes first, while calls and log still exist, since it runs deviceDestroyed when
    // there is a device. The framework is declared before both lists and so is destroyed after
    // them; leaving the device to its destructor could run the callback on a dead list.
    framework.Shutdown();
    ResetDxgiConfiguration();
    d3d9::ResetAdapterConfiguration();
    // The window's show state and the message queue belong to the process and not to the framework
    // object, so they would otherwise carry over into the next test.
    platform::ResetMainWindowShowState();
    platform::ClearWindowMessages();
    d3d9::SetLogSink(m_previousSink);
  }

  // Each callback appends one short entry, and the two that receive a surface description add its
  // size, as in "created 800x600". The lambdas capture the fixture and are valid only as long as
  // it is.
  FrameworkCallbacks Recording() {
    FrameworkCallbacks c;
    c.deviceCreated = [this](Device&, const SurfaceDesc& d) { calls.push_back("created " + Size(d)); };
    c.swapChainResized = [this](Device&, SwapChain&, const SurfaceDesc& d) { calls.push_back("resized " + Size(d)); };
    c.deviceDestroyed = [this] { calls.emplace_back("destroyed"); };
    c.frameMove = [this](double, float) { calls.emplace_back("move"); };
    c.frameRender = [this](Device&, double, float) { calls.emplace_back("render"); };
    return c;
  }
  static std::string Size(const SurfaceDesc& d) { return std::to_string(d.width) + "x" + std::to_string(d.height); }

  // Whatever is not set here, such as the adapter ordinal, the depth format and the output window,
  // keeps its DeviceSettings default. A refresh rate of {0, 0} names no particular rate, which
  // suits the windowed cases.
  static DeviceSettings Settings(uint32_t width, uint32_t height, bool windowed, Rational rate = {0, 0},
                                 uint32_t samples = 1, uint32_t quality = 0) {
    DeviceSettings s;
    s.sd.bufferDesc = {width, height, rate, DxgiFormat::R8G8B8A8_Unorm, 0, 0};
    s.sd.windowed = windowed;
    s.sd.sampleDesc = {samples, quality};
    s.sd.bufferCount = 2;
    s.sd.flags = SwapChainFlag::AllowModeSwitch;
    s.createFlags = CreateDeviceFlag::SingleThreaded;
    s.syncInterval = 1;
    return s;
  }

  SampleFramework10 framework;
  std::vector<std::string> calls;
  std::vector<std::string> log;

 private:
  d3d9::LogSink m_previousSink;
};

TEST_F(SampleFramework10Test, ItMakesDirect3D10DevicesOnlyAndNeedsTheGraphicsInfrastructure) {
  // Of the two flags only the pair false, true is accepted, as in SetUp; asking for the first flag
  // as well is refused, and so is asking for neither.
  EXPECT_EQ(framework.SetD3DVersionSupport(true, true), Result::InvalidCall);
  EXPECT_EQ(framework.SetD3DVersionSupport(false, false), Result::InvalidCall);
  ASSERT_NE(framework.GetD3D10Enumeration(), nullptr);
  ASSERT_EQ(framework.GetD3D10Enumeration()->adapters.size(), 2u);
  const EnumOutputInfo* output = framework.GetD3D10Enumeration()->GetOutputInfo(0, 0);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->displayModes.size(), 5u);
  // Each adapter has a single output, so index 1 is past the end and gives null.
  EXPECT_EQ(framework.GetD3D10Enumeration()->GetOutputInfo(0, 1), nullptr);

  // The fixture's framework has already enumerated its adapters, so changing the configuration now
  // affects only the second framework, which runs its own Init.
  DxgiConfiguration missing = GetDxgiConfiguration();
  missing.libraryPresent = false;
  SetDxgiConfiguration(missing);
  SampleFramework10 without;
  log.clear();
  EXPECT_EQ(without.Init(false, false, true), Result::NotAvailable);
  EXPECT_EQ(without.GetD3D10Enumeration(), nullptr);
  EXPECT_FALSE(log.empty());
  // A framework whose Init failed stays unusable: later calls are refused instead of working
  // halfway.
  EXPECT_EQ(without.CreateWindow(u"fieldrun", 640, 480, 0), Result::InvalidCall);
}

TEST_F(SampleFramework10Test, ADeviceFromSettingsRunsItsCallbacksBindsItsViewsAndPresentsItsFrames) {
  ASSERT_EQ(framework.CreateDeviceFromSettings(Settings(800, 600, true), true, false), Result::InvalidCall)
      << "no window yet";
  ASSERT_EQ(framework.CreateWindow(u"fieldrun", 800, 600, 0), Result::Ok);
  ASSERT_EQ(framework.CreateDeviceFromSettings(Settings(800, 600, true), true, false), Result::Ok);
  // The device callback comes before the swap chain callback, so a program can make its
  // size-dependent resources from what it created in the first one.
  EXPECT_EQ(calls, (std::vector<std::string>{"created 800x600", "resized 800x600"}));
  Device* device = framework.GetD3D10Device();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->OMGetRenderTarget(), framework.GetD3D10RenderTargetView());
  EXPECT_EQ(device->OMGetDepthStencil(), framework.GetD3D10DepthStencilView());
  // The settings named no depth format, so this is the default one.
  EXPECT_EQ(framework.GetD3D10DepthStencilView()->GetResource()->GetDesc().format, DxgiFormat::D24_Unorm_S8_Uint);
  EXPECT_EQ(device->RSGetViewport().width, 800u);
  // The settings came in without a window; the framework filled in the handle of its own.
  EXPECT_EQ(framework.GetDeviceSettings().sd.outputWindow, framework.GetWindow().handle);

  calls.clear();
  ASSERT_EQ(framework.Render3DEnvironment(0.5f), Result::Ok);
  EXPECT_EQ(calls, (std::vector<std::string>{"move", "render"}));
  EXPECT_EQ(framework.GetDXGISwapChain()->PresentCount(), 1u);
  // The argument of the frame is its elapsed time, and the clock started at 0, so one frame of 0.5
  // leaves it at 0.5.
  EXPECT_DOUBLE_EQ(framework.GetTime(), 0.5);

  // Made again: destroyed first. Made to fail: nothing changes.
  calls.clear();
  ASSERT_EQ(framework.CreateDeviceFromSettings(Settings(1280, 1024, false, {60, 1}), true, false), Result::Ok);
  EXPECT_EQ(calls, (std::vector<std::string>{"destroyed", "created 1280x1024", "resized 1280x1024"}));
  // One failure is queued and the next creation uses it up. The empty call list and the width of
  // 1280 afterwards show that the old device was not given up for the one that failed.
  framework.FailNextDeviceCreations(1);
  calls.clear();
  EXPECT_EQ(framework.CreateDeviceFromSettings(Settings(800, 600, true), true, false), Result::NotAvailable);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(framework.GetBackBufferSurfaceDesc().width, 1280u);
  EXPECT_EQ(framework.CreateDeviceFromSettings(Settings(1024, 600, false), true, false), Result::InvalidCall)
      << "no such full-screen mode";
  EXPECT_EQ(framework.CreateDeviceFromSettings(Settings(800, 600, true, {0, 0}, 2), true, false), Result::InvalidCall)
      << "no 2-sample multisampling";

  // The program's settings callback sees the settings first unless they are final.
  FrameworkCallbacks callbacks = Recording();
  callbacks.modifyDeviceSettings = [](DeviceSettings& s) {
    // Quality 15 is the highest of the sixteen levels configured for four samples.
    s.sd.sampleDesc = {4, 15};
    return true;
  };
  framework.SetCallbacks(callbacks);
  // The second argument is false here, so the callback may change the settings; with true, as
  // above, they are final and it is passed over. The single sample asked for becomes four.
  ASSERT_EQ(framework.CreateDeviceFromSettings(Settings(800, 600, true), false, false), Result::Ok);
  EXPECT_EQ(framework.GetBackBufferSurfaceDesc().sampleDesc.count, 4u);
  EXPECT_EQ(framework.GetBackBufferSurfaceDesc().sampleDesc.quality, 15u);

  calls.clear();
  // TearDown calls Shutdown again after this, so it has to bear being called twice, with
  // "destroyed" reported the first time.
  framework.Shutdown();
  EXPECT_EQ(calls, (std::vector<std::string>{"destroyed"}));
  EXPECT_EQ(framework.Render3DEnvironment(0.1f), Result::InvalidCall);
}

TEST_F(SampleFramework10Test, AnAdoptedWindowKeepsItsHandle) {
  ASSERT_EQ(framework.SetWindow(0xBEEF), Result::Ok);
  EXPECT_TRUE(framework.GetWindow().adopted);
  // A width and height of 0 take the size of the window, here the adopted one.
  ASSERT_EQ(framework.CreateDeviceFromSettings(Settings(0, 0, true), true, false), Result::Ok);
  EXPECT_EQ(framework.GetDeviceSettings().sd.outputWindow, 0xBEEFu);
  EXPECT_EQ(framework.GetBackBufferSurfaceDesc().width, framework.GetWindow().width);
}

// One row of the search table. When found is false, the fields after it are not compared and their
// values in the row mean nothing.
struct SearchCase {
  const char* what;
  DeviceSettings input;
  MatchOptions options;
  bool found;
  bool windowed;
  uint32_t adapter, width, height;
  Rational rate;
  uint32_t samples, quality;
};

// Each row runs one search into fresh settings, compares the result, and then makes a device from
// it. Options that a set does not name stay at their default, which is to ignore the input's
// value.
TEST_F(SampleFramework10Test, TheSettingsSearchKeepsTakesTheClosestOrIgnoresEachSetting) {
  ASSERT_EQ(framework.CreateWindow(u"fieldrun", 800, 600, 0), Result::Ok);
  MatchOptions device;  // as the renderer asks after a failed creation
  device.adapter = Match::Preserve;
  device.windowed = Match::Preserve;
  device.depthFormat = Match::Preserve;
  device.resolution = Match::Closest;
  device.multisample = Match::Closest;
  // This starts as a copy of the set above and then tightens multisampling from closest to kept,
  // so the same unsupported sample count succeeds with one set and fails with the other.
  MatchOptions display = device;  // as the renderer builds its settings
  display.multisample = Match::Preserve;
  display.presentInterval = Match::Preserve;
  display.backBufferFormat = Match::Closest;
  display.refreshRate = Match::Closest;
  MatchOptions keepSize = display;
  keepSize.resolution = Match::Preserve;
  MatchOptions keepRate = display;
  keepRate.refreshRate = Match::Preserve;
  const MatchOptions ignoreAll;
  DeviceSettings second = Settings(1280, 1024, false, {60, 1});
  // Ordinal 1 is the last adapter there is; the 2 used below is one past it.
  second.adapterOrdinal = 1;
  DeviceSettings third = second;
  third.adapterOrdinal = 2;
  DeviceSettings reference = Settings(800, 600, true);
  reference.driverType = DriverType::Reference;
  MatchOptions keepType = device;
  keepType.deviceType = Match::Preserve;
  // Distances decide the closest rows. 1300 x 1000 is 20 and 24 away from 1280 x 1024, nearer than
  // any other mode. 72 Hz is 3 from 75 and 12 from 60, so 75 wins. Three samples go up to four,
  // and quality 4 stays because it is below 16. A denominator of 0 makes {60, 0} count as 60 Hz,
  // so it matches a kept {60, 1}, and the result carries the mode's own {60, 0}.
  const SearchCase cases[] = {
      {"a window keeps its size", Settings(1000, 700, true), display, true, true, 0, 1000, 700, {0, 0}, 1, 0},
      {"full screen takes the closest mode", Settings(1300, 1000, false, {60, 1}), display, true, false, 0, 1280, 1024,
       {60, 1}, 1, 0},
      {"the closest rate of the size", Settings(1280, 1024, false, {72, 1}), display, true, false, 0, 1280, 1024,
       {75, 1}, 1, 0},
      {"a kept size the output lacks", Settings(1300, 1000, false, {60, 1}), keepSize, false, false, 0, 0, 0, {0, 0},
       0, 0},
      {"a kept 59.94 Hz finds its fraction", Settings(1680, 1050, false, {59940, 1000}), keepRate, true, false, 0, 1680,
       1050, {59940, 1000}, 1, 0},
      {"a rate of denominator 0 is its numerator", Settings(1920, 1080, false, {60, 1}), keepRate, true, false, 0, 1920,
       1080, {60, 0}, 1, 0},
      {"closest multisampling", Settings(800, 600, true, {0, 0}, 3, 4), device, true, true, 0, 800, 600, {0, 0}, 4, 4},
      {"kept multisampling the adapter lacks", Settings(800, 600, true, {0, 0}, 2), display, false, true, 0, 0, 0,
       {0, 0}, 0, 0},
      {"a kept adapter", second, display, true, false, 1, 1280, 1024, {60, 1}, 1, 0},
      {"a kept adapter that is not there", third, display, false, false, 0, 0, 0, {0, 0}, 0, 0},
      {"a kept reference device", reference, keepType, false, true, 0, 0, 0, {0, 0}, 0, 0},
      {"ignored: the framework's defaults", Settings(1280, 1024, false, {75, 1}, 4, 2), ignoreAll, true, true, 0, 640,
       480, {0, 0}, 1, 0},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceSettings found;
    const Result r = framework.FindValidDeviceSettings(found, c.input, c.options);
    // A mismatch here ends the whole test, so the rows after it are not tried; the checks further
    // down only record their failure and go on.
    ASSERT_EQ(d3d9::Succeeded(r), c.found);
    if (!c.found) continue;
    EXPECT_EQ(found.sd.windowed, c.windowed);
    EXPECT_EQ(found.adapterOrdinal, c.adapter);
    EXPECT_EQ(found.sd.bufferDesc.width, c.width);
    EXPECT_EQ(found.sd.bufferDesc.height, c.height);
    EXPECT_EQ(found.sd.bufferDesc.refreshRate, c.rate);
    EXPECT_EQ(found.sd.sampleDesc.count, c.samples);
    EXPECT_EQ(found.sd.sampleDesc.quality, c.quality);
    EXPECT_EQ(found.sd.bufferDesc.format, DxgiFormat::R8G8B8A8_Unorm);
    EXPECT_EQ(found.autoDepthStencilFormat, DxgiFormat::D24_Unorm_S8_Uint);
    // What the search finds can be made.
    EXPECT_EQ(framework.CreateDeviceFromSettings(found, true, false), Result::Ok);
  }
}

TEST_F(SampleFramework10Test, TheToggleKeepsTheDeviceForTheSameSizeAndRemakesItForAnother) {
  ASSERT_EQ(framework.CreateWindow(u"fieldrun", 800, 600, 0), Result::Ok);
  ASSERT_EQ(framework.CreateDeviceFromSettings(Settings(800, 600, true), true, false), Result::Ok);
  // The address is kept to show that the change below leaves the same device in place.
  Device* device = framework.GetD3D10Device();
  calls.clear();
  // 800 x 600 is a full-screen mode too: only the swap chain changes.
  DeviceSettings full = framework.GetDeviceSettings();
  full.sd.windowed = false;
  full.sd.bufferDesc.refreshRate = {60, 1};
  ASSERT_EQ(framework.ChangeDevice(full, false, false), Result::Ok);
  EXPECT_EQ(framework.GetD3D10Device(), device);
  EXPECT_EQ(calls, (std::vector<std::string>{"resized 800x600"}));
  EXPECT_FALSE(framework.IsWindowed());

  calls.clear();
  // The window is 800 x 600 as well, so going back also needs no new device.
  ASSERT_EQ(framework.ToggleFullScreen(), Result::Ok);
  EXPECT_TRUE(framework.IsWindowed());
  EXPECT_EQ(calls, (std::vector<std::string>{"resized 800x600"}));
  EXPECT_FALSE(framework.IsTimePaused()) << "the toggle's pause ends with it";

  // Full screen at 1280 x 1024 remembered, then back to it from the window: a device of that size.
  ASSERT_EQ(framework.ChangeDevice(Settings(1280, 1024, false, {75, 1}), false, false), Result::Ok);
  ASSERT_EQ(framework.ToggleFullScreen(), Result::Ok);
  // Leaving full screen brings back the window's own size, not the 1280 x 1024 just used.
  EXPECT_EQ(framework.GetBackBufferSurfaceDesc().width, 800u);
  calls.clear();
  ASSERT_EQ(framework.ToggleFullScreen(), Result::Ok);
  EXPECT_FALSE(framework.IsWindowed());
  // The rate is remembered along with the size: the mode also exists at 60 Hz, yet 75 comes back.
  EXPECT_EQ(framework.GetDeviceSettings().sd.bufferDesc.refreshRate, (Rational{75, 1}));
  // The call list is what proves the remake; comparing addresses could not, since a new device may
  // be placed where the old one was.
  EXPECT_EQ(calls, (std::vector<std::string>{"destroyed", "created 1280x1024", "resized 1280x1024"}));

  // Alt+Enter toggles when the hot key is on.
  framework.SetHotKeyHandling(false, false, false);
  EXPECT_FALSE(framework.HandleHotKey(HotKey::AltEnter));
  framework.SetHotKeyHandling(true, false, false);
  EXPECT_TRUE(framework.HandleHotKey(HotKey::AltEnter));
  // This also covers the refused key press: had it toggled too, the two toggles would have
  // cancelled out and left full screen on.
  EXPECT_TRUE(framework.IsWindowed());
}

// The activation handling the renderer installs, in small: deactivation minimises the window and
// remembers the display; reactivation restores it in full screen at the remembered size.
TEST_F(SampleFramework10Test, ActivationMinimisesAndRestoresAndALostFullScreenIsNoticedAtTheNextFrame) {
  ASSERT_EQ(framework.CreateWindow(u"fieldrun", 800, 600, 0), Result::Ok);
  ASSERT_EQ(framework.CreateDeviceFromSettings(Settings(1280, 1024, false, {60, 1}), true, false), Result::Ok);
  DeviceSettings saved;
  // Every frame drawn outside full screen can post another deactivation. This flag lets only the
  // first one minimise and save, and lets only the first activation after it restore.
  bool minimisedByUs = false;
  std::vector<std::string> restored;
  FrameworkCallbacks callbacks = Recording();
  callbacks.frameRender = [&](Device&, double, float) {
    bool fullScreen = true;
    framework.GetDXGISwapChain()->GetFullscreenState(fullScreen, nullptr);
    // The message is posted and not handled on the spot, so it waits for the next frame. That is
    // why the minimising comes one frame after the loss is noticed.
    if (!fullScreen) framework.PostWindowMessage(Message::Activate, d3d9::ActivateState::Inactive, 0);
  };
  callbacks.windowMessage = [&](uint32_t message, uintptr_t wParam, intptr_t, bool& handled) -> intptr_t {
    // Other messages leave handled untouched, so the framework deals with them itself; the pause
    // checked at the end of the test depends on this.
    if (message != Message::Activate) return 0;
    handled = true;
    if (wParam == d3d9::ActivateState::Inactive && !minimisedByUs) {
      minimisedByUs = true;
      saved = framework.GetDeviceSettings();
      platform::ShowMainWindow(platform::ShowCommand::Minimise);
    } else if (wParam != d3d9::ActivateState::Inactive && minimisedByUs) {
      platform::ShowMainWindow(platform::ShowCommand::Restore);
      minimisedByUs = false;
      // The settings were saved after full screen was lost and therefore say windowed. Without
      // this line the restore would come back in a window.
      saved.sd.windowed = false;
      restored.push_back("restoring to " + std::to_string(saved.sd.bufferDesc.width) + ":" +
                         std::to_string(saved.sd.bufferDesc.height));
      framework.ChangeDevice(saved, false, false);
    }
    return 0;
  };
  framework.SetCallbacks(callbacks);

  ASSERT_EQ(framework.Render3DEnvironment(0.1f), Result::Ok);
  EXPECT_FALSE(platform::MainWindowMinimised()) << "full screen holds offscreen";

  // The desktop takes full screen away: the next frame notices, the one after minimises.
  framework.GetDXGISwapChain()->LoseFullScreen();
  ASSERT_EQ(framework.Render3DEnvironment(0.1f), Result::Ok);
  EXPECT_FALSE(platform::MainWindowMinimised());
  ASSERT_EQ(framework.Render3DEnvironment(0.1f), Result::Ok);
  EXPECT_TRUE(platform::MainWindowMinimised());
  EXPECT_FALSE(platform::MainWindowInForeground());
  EXPECT_TRUE(saved.sd.windowed) << "the settings read while the swap chain was out of full screen";

  // The window comes back: restored once, in full screen at the saved size.
  framework.HandleWindowMessage(Message::Activate, d3d9::ActivateState::ClickActive, 0);
  // The first activation has already cleared the flag, so this one matches neither branch and the
  // counts below stay at 1.
  framework.HandleWindowMessage(Message::Activate, d3d9::ActivateState::Active, 0);
  EXPECT_FALSE(platform::MainWindowMinimised());
  EXPECT_TRUE(platform::MainWindowInForeground());
  EXPECT_EQ(platform::MainWindowShowCount(platform::ShowCommand::Minimise), 1u);
  EXPECT_EQ(platform::MainWindowShowCount(platform::ShowCommand::Restore), 1u);
  EXPECT_EQ(restored, (std::vector<std::string>{"restoring to 1280:1024"}));
  EXPECT_FALSE(framework.IsWindowed());

  // An application deactivation the callback leaves alone pauses the framework.
  framework.HandleWindowMessage(Message::ActivateApp, 0, 0);
  EXPECT_TRUE(framework.IsTimePaused());
  framework.HandleWindowMessage(Message::ActivateApp, 1, 0);
  EXPECT_FALSE(framework.IsTimePaused());
}

TEST_F(SampleFramework10Test, TheMouseCallbackHearsMovesOnlyWhenItAskedForThem) {
  std::vector<int32_t> heard;
  // The last argument asks for moves or declines them, while the last argument of HandleMouse says
  // whether the event is one. With moves declined, the press at x = 5 is heard and the move to x =
  // 7 is dropped.
  framework.SetMouseCallback([&](const platform::MouseNotification& n) { heard.push_back(n.x); }, false);
  framework.HandleMouse({true, false, false, false, false, 0, 5, 6}, false);
  framework.HandleMouse({false, false, false, false, false, 0, 7, 8}, true);
  EXPECT_EQ(heard, (std::vector<int32_t>{5}));
  framework.SetMouseCallback([&](const platform::MouseNotification& n) { heard.push_back(n.x); }, true);
  framework.SetCallbacks(Recording());  // the mouse callback stays
  framework.HandleMouse({false, false, false, false, false, 0, 9, 8}, true);
  EXPECT_EQ(heard, (std::vector<int32_t>{5, 9}));
}

}  // namespace
