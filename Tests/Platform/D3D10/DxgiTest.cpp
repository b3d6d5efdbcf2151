// The headless graphics infrastructure: the factory entry and a machine without the library,
// adapters and outputs from the configuration (and the default one the Direct3D 9 layer's
// configuration gives), the monitor match of the video-memory query, modes with their refresh
// fractions, gamma curves and the swap chain over a device's back buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D10/Dxgi.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace {

using namespace platform::d3d10;
namespace d3d9 = platform::d3d9;

// Catches the layer's messages and undoes the configuration changes of each test. Both
// configurations outlive a test, so one left in place would change the machine the next test sees.
class DxgiTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previousSink = d3d9::SetLogSink([this](std::string_view record) { log.emplace_back(record); });
  }
  void TearDown() override {
    ResetDxgiConfiguration();
    d3d9::ResetAdapterConfiguration();
    d3d9::SetLogSink(m_previousSink);
  }

  // Builds an adapter with one output and three modes picked for the list tests: a rate that is no
  // whole number, a rate with denominator 0, and a mode in another format which a query for
  // R8G8B8A8 must leave out.
  static DxgiAdapterConfiguration AdapterWith(uint64_t memory, uintptr_t monitor, uint32_t vendor) {
    DxgiAdapterConfiguration adapter;
    adapter.vendorId = vendor;
    adapter.dedicatedVideoMemory = memory;
    DxgiOutputConfiguration output;
    output.monitor = monitor;
    output.modes = {{1024, 768, {59940, 1000}, DxgiFormat::R8G8B8A8_Unorm, 0, 0},
                    {800, 600, {60, 0}, DxgiFormat::R8G8B8A8_Unorm, 0, 0},
                    {800, 600, {75, 1}, DxgiFormat::B8G8R8A8_Unorm, 0, 0}};
    adapter.outputs.push_back(output);
    return adapter;
  }

  std::vector<std::string> log;

 private:
  d3d9::LogSink m_previousSink;
};

// The video-memory query of the engine start, as it walks the two shapes: adapter 0's monitor from
// Direct3D 9, then the adapter whose output shows on it.
uint64_t DedicatedMemoryOfThePrimaryMonitor() {
  // Asked anew at each call, so the result follows whatever configuration the test has just set.
  const uintptr_t monitor = d3d9::Direct3D9().GetAdapterMonitor(0);
  const CreateFactoryEntry create = FindCreateDXGIFactory();
  std::shared_ptr<Factory> factory;
  // No entry point and a failed creation both end as 0, so the caller sees no memory figure rather
  // than an error.
  if (create == nullptr || d3d9::Failed(create(factory))) return 0;
  std::shared_ptr<Adapter> adapter;
  // There is no count to ask for: the index rises until the call fails, which marks the end of the
  // list.
  for (uint32_t a = 0; d3d9::Succeeded(factory->EnumAdapters(a, adapter)); ++a) {
    bool drives = false;
    std::shared_ptr<Output> output;
    for (uint32_t o = 0; d3d9::Succeeded(adapter->EnumOutputs(o, output)); ++o) {
      OutputDesc desc;
      output->GetDesc(desc);
      // One matching output is enough, and the flag stays set while the remaining outputs are
      // walked.
      drives = drives || desc.monitor == monitor;
    }
    if (!drives) continue;
    AdapterDesc desc;
    // The first adapter that drives the monitor decides, even if its description cannot be read;
    // the search does not go on. The figure is in bytes.
    return d3d9::Succeeded(adapter->GetDesc(desc)) ? desc.dedicatedVideoMemory : 0;
  }
  return 0;
}

TEST_F(DxgiTest, OfTwoAdaptersTheOneDrivingDirect3D9sMonitorIsMeasured) {
  DxgiConfiguration c;
  // The matching adapter is deliberately second, so taking the first one would give 256 and fail.
  // Shifting by 20 turns megabytes into bytes and back.
  c.adapters = {AdapterWith(256ull << 20, 0x777, 0x1002), AdapterWith(512ull << 20, d3d9::kPrimaryMonitor, 0x10DE)};
  SetDxgiConfiguration(c);
  EXPECT_EQ(DedicatedMemoryOfThePrimaryMonitor() >> 20, 512u);

  // Direct3D 9's adapter 0 moved to the other monitor: the other adapter counts.
  d3d9::AdapterConfiguration nine = d3d9::DefaultAdapterConfiguration();
  // Only the Direct3D 9 side changes while the listing of adapters stays the same, so the new
  // result must come from the monitor match.
  nine.monitor = 0x777;
  d3d9::SetAdapterConfiguration(nine);
  EXPECT_EQ(DedicatedMemoryOfThePrimaryMonitor() >> 20, 256u);
  EXPECT_EQ(d3d9::Direct3D9().GetAdapterMonitor(1), 0u) << "the headless machine has one Direct3D 9 adapter";

  std::shared_ptr<Factory> factory;
  ASSERT_EQ(CreateDXGIFactory(factory), d3d9::Result::Ok);
  std::shared_ptr<Adapter> adapter;
  ASSERT_EQ(factory->EnumAdapters(1, adapter), d3d9::Result::Ok);
  AdapterDesc desc;
  adapter->GetDesc(desc);
  EXPECT_EQ(desc.vendorId, 0x10DEu);
  EXPECT_EQ(factory->EnumAdapters(2, adapter), d3d9::Result::NotFound);
  // Running past the end clears the output, which still held the second adapter.
  EXPECT_EQ(adapter, nullptr);
  std::shared_ptr<Output> output;
  // The adapter has to be fetched again because the failed call just before left it null.
  factory->EnumAdapters(0, adapter);
  EXPECT_EQ(adapter->EnumOutputs(1, output), d3d9::Result::NotFound);
}

TEST_F(DxgiTest, AMachineWithoutTheLibraryHasNoFactoryEntryAndNoMemoryFigure) {
  DxgiConfiguration c;
  c.libraryPresent = false;
  // The adapter would match and has 512 MB, so the 0 below can only come from the library being
  // absent.
  c.adapters = {AdapterWith(512ull << 20, d3d9::kPrimaryMonitor, 0x10DE)};
  SetDxgiConfiguration(c);
  EXPECT_EQ(FindCreateDXGIFactory(), nullptr);
  std::shared_ptr<Factory> factory;
  EXPECT_EQ(CreateDXGIFactory(factory), d3d9::Result::NotAvailable);
  EXPECT_EQ(factory, nullptr);
  EXPECT_EQ(DedicatedMemoryOfThePrimaryMonitor(), 0u);
  ResetDxgiConfiguration();
  // The entry is looked up at each call, so it is back as soon as the configuration is reset.
  EXPECT_NE(FindCreateDXGIFactory(), nullptr);
}

TEST_F(DxgiTest, TheDefaultListingIsTheDirect3D9ConfigurationsMachine) {
  d3d9::AdapterConfiguration nine = d3d9::DefaultAdapterConfiguration();
  nine.adapter.vendorId = 0x8086;
  nine.adapter.videoMemoryBytes = 128ull << 20;
  // The 16-bit R5G6B5 mode is there to be dropped from the listing.
  nine.displayModes = {{1280, 1024, 60, d3d9::Format::X8R8G8B8}, {640, 480, 60, d3d9::Format::R5G6B5}};
  d3d9::SetAdapterConfiguration(nine);
  // No DXGI configuration has been set in this test, so the listing is derived from the Direct3D 9
  // one.
  const DxgiConfiguration c = GetDxgiConfiguration();
  ASSERT_EQ(c.adapters.size(), 1u);
  EXPECT_EQ(c.adapters[0].vendorId, 0x8086u);
  EXPECT_EQ(c.adapters[0].dedicatedVideoMemory, 128ull << 20);
  ASSERT_EQ(c.adapters[0].outputs.size(), 1u);
  EXPECT_EQ(c.adapters[0].outputs[0].monitor, nine.monitor);
  ASSERT_EQ(c.adapters[0].outputs[0].modes.size(), 1u) << "only the 32-bit modes";
  // The whole-number rate 60 becomes the fraction 60/1, and X8R8G8B8 is listed under the red-first
  // DXGI format.
  EXPECT_EQ(c.adapters[0].outputs[0].modes[0],
            (ModeDesc{1280, 1024, {60, 1}, DxgiFormat::R8G8B8A8_Unorm, 0, 0}));
  // The stand-in's memory is unknown unless a test says otherwise.
  d3d9::ResetAdapterConfiguration();
  // The derived listing follows the reset at once, so it is not kept from the earlier call.
  EXPECT_EQ(GetDxgiConfiguration().adapters[0].dedicatedVideoMemory,
            d3d9::DefaultAdapterConfiguration().adapter.videoMemoryBytes);
}

TEST_F(DxgiTest, ModesKeepTheirRefreshFractionsAndAListFillsOnlyItsRoom) {
  DxgiConfiguration c;
  c.adapters = {AdapterWith(0, d3d9::kPrimaryMonitor, 0)};
  SetDxgiConfiguration(c);
  std::shared_ptr<Factory> factory;
  ASSERT_EQ(CreateDXGIFactory(factory), d3d9::Result::Ok);
  std::shared_ptr<Adapter> adapter;
  std::shared_ptr<Output> output;
  factory->EnumAdapters(0, adapter);
  ASSERT_EQ(adapter->EnumOutputs(0, output), d3d9::Result::Ok);
  uint32_t count = 0;
  // With a null list the call only reports how many modes there are. The caller sizes its array
  // from that and calls again with the same format.
  ASSERT_EQ(output->GetDisplayModeList(DxgiFormat::R8G8B8A8_Unorm, 0, count, nullptr), d3d9::Result::Ok);
  EXPECT_EQ(count, 2u) << "the B8G8R8A8 mode is another format's";
  std::vector<ModeDesc> modes(count);
  ASSERT_EQ(output->GetDisplayModeList(DxgiFormat::R8G8B8A8_Unorm, 0, count, modes.data()), d3d9::Result::Ok);
  // The fraction comes back as configured and is not reduced to 2997/50.
  EXPECT_EQ(modes[0].refreshRate, (Rational{59940, 1000}));
  // A denominator of 0 is handed through too, so code that divides has to test for it first.
  EXPECT_EQ(modes[1].refreshRate, (Rational{60, 0}));
  // Integer division, as the options page lists rates: 59.94 Hz is 59.
  EXPECT_EQ(modes[0].refreshRate.numerator / modes[0].refreshRate.denominator, 59u);
  // The count is both input and output: it gives the room in the array and comes back as the
  // number written. With room for one of the two modes the call still succeeds and gives the
  // first.
  uint32_t room = 1;
  ModeDesc one;
  ASSERT_EQ(output->GetDisplayModeList(DxgiFormat::R8G8B8A8_Unorm, 0, room, &one), d3d9::Result::Ok);
  EXPECT_EQ(room, 1u);
  EXPECT_EQ(one.width, 1024u);
}

TEST_F(DxgiTest, AGammaCurveStaysWithItsMonitorAndRefusesValuesThatAreNoNumbers) {
  DxgiConfiguration c;
  c.adapters = {AdapterWith(0, d3d9::kPrimaryMonitor, 0)};
  c.adapters[0].outputs[0].gammaControlPoints = 5;
  SetDxgiConfiguration(c);
  std::shared_ptr<Factory> factory;
  ASSERT_EQ(CreateDXGIFactory(factory), d3d9::Result::Ok);
  std::shared_ptr<Adapter> adapter;
  // Two output objects for the same monitor. The curve set through one is read through the other,
  // which shows that it belongs to the monitor and not to the object.
  std::shared_ptr<Output> first, second;
  factory->EnumAdapters(0, adapter);
  adapter->EnumOutputs(0, first);
  adapter->EnumOutputs(0, second);
  GammaControlCapabilities caps;
  ASSERT_EQ(first->GetGammaControlCapabilities(caps), d3d9::Result::Ok);
  ASSERT_EQ(caps.numGammaControlPoints, 5u);
  // With five points numbered 0 to 4, point 2 is the middle: 2/4 = 0.5.
  EXPECT_FLOAT_EQ(caps.controlPointPositions[2], 0.5f);
  GammaControl identity;
  second->GetGammaControl(identity);
  // Before a curve is set the monitor reports the identity, where the last point maps to 1.
  EXPECT_FLOAT_EQ(identity.gammaCurve[4].green, 1.0f);

  GammaControl control;
  for (uint32_t i = 0; i < caps.numGammaControlPoints; ++i) {
    // A power curve leaves 0 and 1 in place but lowers the middle: 0.5 becomes about 0.218, which
    // the identity could not give.
    const float v = std::pow(caps.controlPointPositions[i], 2.2f);
    control.gammaCurve[i] = {v, v, v};
  }
  ASSERT_EQ(first->SetGammaControl(control), d3d9::Result::Ok);
  GammaControl seen;
  second->GetGammaControl(seen);
  EXPECT_FLOAT_EQ(seen.gammaCurve[2].red, std::pow(0.5f, 2.2f));

  // One bad channel in one of the five used points is enough to refuse the whole curve.
  control.gammaCurve[3].blue = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(first->SetGammaControl(control), d3d9::Result::InvalidCall);
  EXPECT_FALSE(log.empty());
  second->GetGammaControl(seen);
  EXPECT_FLOAT_EQ(seen.gammaCurve[2].red, std::pow(0.5f, 2.2f)) << "the refused curve changed nothing";
}

TEST_F(DxgiTest, TheSwapChainPresentsTheDevicesBackBufferAndKeepsItsFullScreenState) {
  auto executor = std::make_unique<d3d9::RecordingExecutor>();
  // Taken before the executor moves into the device, and usable while the device lives, which is
  // until the test ends.
  const d3d9::RecordingExecutor* recorder = executor.get();
  Device device(std::move(executor), d3d9::GetAdapterConfiguration(), 32, 16);
  std::shared_ptr<Factory> factory;
  ASSERT_EQ(CreateDXGIFactory(factory), d3d9::Result::Ok);
  SwapChainDesc desc;
  // The size repeats the device's 32 x 16 because the chain presents the back buffer the device
  // already has.
  desc.bufferDesc = {32, 16, {60, 1}, DxgiFormat::R8G8B8A8_Unorm, 0, 0};
  desc.windowed = false;
  desc.bufferCount = 2;
  std::shared_ptr<SwapChain> chain;
  ASSERT_EQ(factory->CreateSwapChain(device, desc, chain), d3d9::Result::Ok);

  std::shared_ptr<Texture2D> buffer;
  ASSERT_EQ(chain->GetBuffer(0, buffer), d3d9::Result::Ok);
  // The same surface, not a copy, so drawing into this buffer is drawing into what Present shows.
  EXPECT_EQ(buffer->CoreLevel(0), device.Core().GetBackBuffer());
  EXPECT_EQ(buffer->GetDesc().format, DxgiFormat::R8G8B8A8_Unorm);
  std::shared_ptr<Texture2D> none;
  // Only buffer 0 can be fetched, although the description asked for two.
  EXPECT_EQ(chain->GetBuffer(1, none), d3d9::Result::InvalidCall);

  std::shared_ptr<RenderTargetView> view;
  ASSERT_EQ(device.CreateRenderTargetView(buffer, nullptr, view), d3d9::Result::Ok);
  device.ClearRenderTargetView(*view, {1.0f, 0.0f, 0.25f, 1.0f});
  ASSERT_EQ(chain->Present(1, 0), d3d9::Result::Ok);
  EXPECT_EQ(recorder->CountOf(d3d9::RecordingExecutor::Record::Kind::Present), 1u);
  // What was shown reads back as the Direct3D 9 shape's A8R8G8B8 words.
  std::shared_ptr<d3d9::Surface> shown;
  ASSERT_EQ(device.Core().CreateOffscreenPlainSurface(32, 16, d3d9::Format::A8R8G8B8, d3d9::Pool::SystemMemory, shown),
            d3d9::Result::Ok);
  ASSERT_EQ(device.Core().GetFrontBufferData(*shown), d3d9::Result::Ok);
  uint32_t pixel = 0;
  // Row 5, column 7, with the row step taken from the surface's pitch. The clear covers the whole
  // target, so the choice of pixel is free.
  std::memcpy(&pixel, shown->Bytes().data() + 5 * shown->Pitch() + 7 * 4, 4);
  // Alpha FF, red FF, green 00, and blue 0.25 x 255 = 63.75, rounded to 64 or hex 40.
  EXPECT_EQ(pixel, 0xFFFF0040u) << std::hex << pixel;
  // DXGI allows sync intervals from 0 to 4. The refused call is not counted, so the present count
  // stays at 1.
  EXPECT_EQ(chain->Present(5, 0), d3d9::Result::InvalidCall);
  EXPECT_EQ(chain->PresentCount(), 1u);

  bool fullScreen = false;
  std::shared_ptr<Output> on;
  chain->GetFullscreenState(fullScreen, &on);
  EXPECT_TRUE(fullScreen) << "offscreen, full screen stays";
  EXPECT_NE(on, nullptr);
  // Leaving full screen clears the output as well as the flag, and the description read afterwards
  // says windowed although the chain was created otherwise.
  chain->LoseFullScreen();
  chain->GetFullscreenState(fullScreen, &on);
  EXPECT_FALSE(fullScreen);
  EXPECT_EQ(on, nullptr);
  SwapChainDesc now;
  chain->GetDesc(now);
  EXPECT_TRUE(now.windowed);

  // 64 no longer matches the device's 32 pixel wide back buffer, so creation is refused and the
  // variable holding the working chain is cleared.
  desc.bufferDesc.width = 64;
  EXPECT_EQ(factory->CreateSwapChain(device, desc, chain), d3d9::Result::InvalidCall);
  EXPECT_EQ(chain, nullptr);
}

}  // namespace
