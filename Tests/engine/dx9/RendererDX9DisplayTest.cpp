// The Direct3D 9 renderer's display: mode correction and change with the way back to the old
// device, the antialiasing codes, the gamma ramp, anisotropy within the device's limit and across
// resets, and the screenshots' names and contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ResourceClassesDX9.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Executor.h"
#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/D3D9/SampleFramework.h"
#include "platform/System/Files.h"
#include "platform/Window/MainLoop.h"
#include "tests/Support/TempHome.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

namespace d3d = platform::d3d9;
using crv::RendererDX9;

// A renderer whose device recreations for a mode change can be made to fail, and are counted.
class RecreationRenderer : public RendererDX9 {
 public:
  // Counts attempts rather than successes, so a mode change that is refused and then undone adds
  // two.
  int recreations = 0;
  // The number of coming recreations to refuse; each refusal uses one up, after which the real
  // recreation runs again.
  int failingRecreations = 0;

 protected:
  // The attempt is counted before it can be refused. A forced refusal returns without calling the
  // base class, so that attempt does nothing to the device or the framework.
  bool recreateDevice(const d3d::DeviceSettings& settings) override {
    ++recreations;
    if (failingRecreations > 0) {
      --failingRecreations;
      return false;
    }
    return RendererDX9::recreateDevice(settings);
  }
};

// Hands the engine a RecreationRenderer and registers the Direct3D 9 resource classes as well,
// because an engine started through it creates its textures and vertex sets by class id.
class DisplayBackEnd : public crv::EngineBackEnd {
 public:
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    return renderType == 0 ? std::make_unique<RecreationRenderer>() : nullptr;
  }
  void registerClasses(crv::ClassIdFactory& factory) override { crv::registerResourceClassesDX9(factory); }
};

bool Logged(const test::EngineLogCapture& log, const std::u16string& text) {
  return std::find(log.Lines().begin(), log.Lines().end(), text) != log.Lines().end();
}

// For records whose end varies, such as a message followed by a path; Logged compares whole lines.
int CountStartingWith(const test::EngineLogCapture& log, const std::u16string& start) {
  return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                        [&](const std::u16string& line) { return line.starts_with(start); }));
}

// Starts a whole engine on an adapter that each test may describe first. A test changes
// configuration and params, calls Start, and then works through Renderer, Device and Settings.
// What SetUp replaces process-wide is saved there and put back in TearDown.
class RendererDX9Display : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    m_previous = crv::EngineBackEnd::installed();
    // Copied by value: the pointer leads to the process-wide description, which the renderer's own
    // back buffer replaces once the engine starts.
    m_previousBackBuffer = *d3d::GetBackBufferSurfaceDesc();
    crv::EngineBackEnd::install(&backEnd);
    // The renderer pauses for its device to settle; an empty sleep function keeps that pause from
    // costing real time.
    RendererDX9::setSleepFunction([](uint32_t) {});
    configuration = d3d::DefaultAdapterConfiguration();
    params.width = 800;
    params.height = 600;
    platform::ClearWindowMessages();
  }
  void TearDown() override {
    // The engine goes first, while the back end, the sleep function and the adapter it started
    // with are still in place. Putting those back earlier would let its shutdown run against
    // another setup.
    engine.reset();
    crv::EngineBackEnd::install(m_previous);
    RendererDX9::setSleepFunction(nullptr);
    d3d::ResetAdapterConfiguration();
    d3d::SetBackBufferSurfaceDesc(m_previousBackBuffer);
    platform::ClearWindowMessages();
    TempHomeTest::TearDown();
  }
  // The adapter takes `configuration` as it is when the engine starts.
  bool Start() {
    // Must come before init, where the device is made. A change to configuration after this call
    // does not reach the adapter until the next Start.
    d3d::SetAdapterConfiguration(configuration);
    crv::RegisterEngineClasses();
    engine = std::make_unique<crvMain>();
    return engine->init(params);
  }
  // The cast is unchecked. It holds because DisplayBackEnd creates no other renderer class, and it
  // needs a Start that succeeded.
  RecreationRenderer& Renderer() { return *static_cast<RecreationRenderer*>(crvMain::pRenderer); }
  // Asked of the framework on every call, because a mode change can replace the device; a
  // reference kept across changeDisplayMode may dangle.
  d3d::Device& Device() { return *Renderer().framework().GetD3D9Device(); }
  crv::DisplaySettings Settings() {
    crv::DisplaySettings settings;
    Renderer().getDisplaySettings(settings);
    return settings;
  }
  // The value of every block-0 sampler entry of one type (empty when they differ).
  std::vector<uint32_t> SamplerValues(uint32_t type) {
    // Gathers distinct values in the order they are first met. Entries 3, 3, 3 give {3} and
    // entries 3, 2, 3 give {3, 2}, so comparing with a vector of one element also proves that the
    // entries agree.
    std::vector<uint32_t> values;
    for (const auto& entry : Renderer().stateBlock(RendererDX9::kDefaults).samplerStates()) {
      if (entry.type == type && std::find(values.begin(), values.end(), entry.value) == values.end()) {
        values.push_back(entry.value);
      }
    }
    return values;
  }
  // A plain one-byte file (a thousand of them must be quick to make).
  void Touch(const std::string& name) {
    std::FILE* file = std::fopen(InHome(name).c_str(), "wb");
    // A failed assertion returns from this helper alone; the test that called it goes on, marked
    // as failed.
    ASSERT_NE(file, nullptr);
    std::fputc('x', file);
    std::fclose(file);
  }

  DisplayBackEnd backEnd;
  crvEngineInitParams params;
  d3d::AdapterConfiguration configuration;
  // Declared before the engine, so it already listens when the engine starts and still exists when
  // the engine is destroyed.
  test::EngineLogCapture log;
  std::unique_ptr<crvMain> engine;

 private:
  crv::EngineBackEnd* m_previous = nullptr;
  d3d::SurfaceDesc m_previousBackBuffer;
};

// ---- display modes

TEST_F(RendererDX9Display, ListsEachSizeOnceInOrderWithItsRatesAndSampleTypes) {
  ASSERT_TRUE(Start());
  std::vector<crv::DisplayMode> modes;
  ASSERT_TRUE(Renderer().enumDisplayModes(1024, 768, modes));
  // 1024 x 768 and every larger size of the stand-in adapter, by width then height.
  ASSERT_EQ(modes.size(), 9u);
  EXPECT_EQ(modes[0].width, 1024);
  EXPECT_EQ(modes[0].height, 768);
  EXPECT_EQ(modes[1].width, 1152);
  EXPECT_EQ(modes[1].height, 864);
  EXPECT_EQ(modes[7].width, 1920);
  EXPECT_EQ(modes[7].height, 1080);
  EXPECT_EQ(modes[8].height, 1200);
  EXPECT_EQ(modes[0].refreshRates, (std::set<int32_t>{60, 75}));
  // The default adapter offers the non-maskable type and 2, 4 and 8 samples.
  EXPECT_EQ(modes[0].multisampleTypes, (std::set<int32_t>{1, 2, 4, 8}));
  // No mode is that large: the call fails and also empties the vector, which still held the nine
  // modes of the call before.
  EXPECT_FALSE(Renderer().enumDisplayModes(4000, 3000, modes));
  EXPECT_TRUE(modes.empty());
}

TEST_F(RendererDX9Display, ARequestIsCorrectedToTheSmallestModeAtLeastAsLarge) {
  ASSERT_TRUE(Start());
  // The fields are width, height, full screen, refresh rate, vertical sync and multisample code.
  // Here 1000 x 700 is asked for in a window at 75 Hz; 1024 x 768 is the first listed size that is
  // large enough both ways.
  crv::DisplaySettings request{1000, 700, 0, 75, 0, 0};
  Renderer().adjustResolution(request);
  EXPECT_EQ(request.width, 1024);
  EXPECT_EQ(request.height, 768);
  EXPECT_EQ(request.refreshRate, 0);  // windowed
  EXPECT_TRUE(Logged(log, u"need to correct ResolutionParams to from <1000 X 700> to <1024 X 768>"));

  log.Clear();
  // Full screen this time, so the rate of 75 is not cleared. With no mode large enough the request
  // is left as it came and the failure is logged.
  crv::DisplaySettings tooLarge{4000, 3000, 1, 75, 0, 0};
  Renderer().adjustResolution(tooLarge);
  EXPECT_EQ(tooLarge.width, 4000);
  EXPECT_EQ(tooLarge.refreshRate, 75);
  EXPECT_TRUE(Logged(log, u"correct ResolutionParams could not enumDisplayModes"));

  // The mode change uses the corrected size.
  Renderer().changeDisplayMode({1000, 700, 0, 0, 0, 0});
  EXPECT_EQ(Settings(), (crv::DisplaySettings{1024, 768, 0, 0, 0, 0}));
  EXPECT_EQ(Device().GetPresentParameters().backBufferWidth, 1024u);
  EXPECT_EQ(Renderer().getScreenWidth(), 1024u);
}

TEST_F(RendererDX9Display, TheCurrentSettingsChangeNothing) {
  ASSERT_TRUE(Start());
  // The address is kept to show that the device object itself stayed, not merely that its settings
  // are equal.
  const d3d::Device* before = &Device();
  Renderer().changeDisplayMode(Settings());
  EXPECT_EQ(Renderer().recreations, 0);
  EXPECT_EQ(&Device(), before);
  // Window and full screen are the toggle's business: the mode change keeps the device's.
  Renderer().changeDisplayMode({1280, 1024, 1, 60, 1, 0});
  EXPECT_EQ(Renderer().recreations, 1);
  EXPECT_EQ(Settings().fullScreen, 0);
  EXPECT_TRUE(Device().GetPresentParameters().windowed);
  EXPECT_TRUE(Device().GetPresentParameters().vSync);
}

TEST_F(RendererDX9Display, ARefusedModeFallsBackToTheOldDeviceAndRunsOn) {
  ASSERT_TRUE(Start());
  const crv::DisplaySettings old = Settings();
  // The adapter has no 16-sample type: the framework gives the old device up and makes none.
  Renderer().changeDisplayMode({1280, 1024, 0, 0, 0, 16});
  // One attempt for the refused mode and one that brings the old settings back.
  EXPECT_EQ(Renderer().recreations, 2);
  EXPECT_TRUE(Logged(log, u"Could not Create New Device - skipped - restoring old"));
  EXPECT_FALSE(Logged(log, u"Could not Restore Settings"));
  EXPECT_TRUE(Logged(log, u"Failed Change DisplayMode"));
  EXPECT_EQ(Settings(), old);
  ASSERT_NE(Renderer().getDevice(), nullptr);
  EXPECT_EQ(Device().GetPresentParameters().backBufferWidth, 800u);
  // A successful way back must leave the window open, so no Close message may be waiting.
  EXPECT_EQ(platform::PeekWindowMessage(false), platform::WindowMessage::None);
  // A frame shows that the restored device can be drawn with, beyond reporting the old size.
  Renderer().frame();
  EXPECT_FALSE(Renderer().deviceLost());
}

TEST_F(RendererDX9Display, ADeviceThatCannotComeBackClosesTheWindow) {
  ASSERT_TRUE(Start());
  // Two refusals cover the new mode and the attempt to restore the old one, so no way back is left
  // and the renderer asks the window to close.
  Renderer().failingRecreations = 2;
  Renderer().changeDisplayMode({1280, 1024, 0, 0, 0, 0});
  EXPECT_TRUE(Logged(log, u"Could not Create New Device - skipped - restoring old"));
  EXPECT_TRUE(Logged(log, u"Could not Restore Settings"));
  EXPECT_TRUE(Logged(log, u"Failed Change DisplayMode"));
  EXPECT_EQ(platform::PeekWindowMessage(true), platform::WindowMessage::Close);
}

// ---- antialiasing codes

TEST_F(RendererDX9Display, AntialiasingCodesMapToTypeAndQuality) {
  struct Row {
    int32_t code;
    bool coverage;
    d3d::MultisampleType type;
    uint32_t quality;
  };
  using T = d3d::MultisampleType;
  // Codes below 256 are plain sample counts. In the coverage rows that map, the code divided by
  // 256 gives the sample type and the rest chooses the quality: 1040 = 4 * 256 + 16 gives Samples4
  // with quality 4, and 1032 = 4 * 256 + 8 gives quality 2. Codes without a type, such as 17 and
  // -1, and 1040 without coverage support, fall back to None.
  for (const Row& row : {Row{0, false, T::None, 0}, Row{4, false, T::Samples4, 0}, Row{16, true, T::Samples16, 0},
                         Row{1040, false, T::None, 0}, Row{1040, true, T::Samples4, 4}, Row{1032, true, T::Samples4, 2},
                         Row{2056, true, T::Samples8, 0}, Row{2064, true, T::Samples8, 2}, Row{17, true, T::None, 0},
                         Row{-1, true, T::None, 0}}) {
    SCOPED_TRACE(row.code);
    const auto [type, quality] = RendererDX9::multisampleOf(row.code, row.coverage);
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(quality, row.quality);
  }
  // The way back from a pair to a code. Without coverage support the quality has no place in the
  // code, so Samples4 with quality 4 becomes plain 4; two samples stay 2 even with support.
  EXPECT_EQ(RendererDX9::multisampleCode(T::Samples4, 4, true), 1040);
  EXPECT_EQ(RendererDX9::multisampleCode(T::Samples4, 4, false), 4);
  EXPECT_EQ(RendererDX9::multisampleCode(T::Samples8, 0, true), 2056);
  EXPECT_EQ(RendererDX9::multisampleCode(T::Samples2, 0, true), 2);
}

TEST_F(RendererDX9Display, CoverageSamplingComesFromTheVendorsCardWithEnoughQualityLevels) {
  // The plain adapter comes first because the changes made for the second round stay in
  // configuration.
  for (const bool coverage : {false, true}) {
    SCOPED_TRACE(coverage);
    if (coverage) {
      configuration.adapter.vendorId = 0x10DE;
      for (auto& support : configuration.multisampleTypes) {
        // Direct3D 9 accepts qualities from 0 up to one below the number of levels, so 8 levels
        // make room for the quality 4 that code 1040 needs.
        if (support.type == d3d::MultisampleType::Samples4) support.qualityLevels = 8;
      }
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(Renderer().isCSAASupported(), coverage);
    Renderer().changeDisplayMode({800, 600, 0, 0, 0, 1040});
    const d3d::PresentParameters& p = Device().GetPresentParameters();
    EXPECT_EQ(p.multisampleType, coverage ? d3d::MultisampleType::Samples4 : d3d::MultisampleType::None);
    EXPECT_EQ(p.multisampleQuality, coverage ? 4u : 0u);
    // The settings keep the code that was asked for, even in the round where the device was made
    // without antialiasing.
    EXPECT_EQ(Settings().multisample, 1040);
    // Read back from the device (event 19), the pair is a code again only with coverage sampling.
    Renderer().handleEvent(19, 0, nullptr);
    EXPECT_EQ(Settings().multisample, coverage ? 1040 : 0);
    // Start would build the next crvMain before the assignment destroys the old one; the reset
    // keeps the two engines from overlapping.
    engine.reset();
  }
}

TEST_F(RendererDX9Display, OnlyTheVendorsCardOffersCoverageSampling) {
  // The quality levels are the same as in the case that offers coverage sampling, so the vendor id
  // alone decides here.
  for (auto& support : configuration.multisampleTypes) {
    if (support.type == d3d::MultisampleType::Samples4) support.qualityLevels = 8;
  }
  configuration.adapter.vendorId = 0x1002;
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Renderer().isCSAASupported());
}

// ---- gamma and anisotropy

TEST_F(RendererDX9Display, GammaOneIsTheIdentityRampAndTwoDarkens) {
  ASSERT_TRUE(Start());
  Renderer().setGamma(1.0f);
  d3d::GammaRamp ramp = Device().GetGammaRamp();
  for (int i = 0; i < 256; ++i) {
    // Multiplying by 257 spreads 0 to 255 over the full 16 bits: 128 becomes 32896 and 255 becomes
    // 65535.
    ASSERT_EQ(ramp.red[i], i * 257) << i;
    ASSERT_EQ(ramp.green[i], i * 257) << i;
    ASSERT_EQ(ramp.blue[i], i * 257) << i;
  }
  Renderer().setGamma(2.0f);
  ramp = Device().GetGammaRamp();
  EXPECT_EQ(ramp.red[0], 0);
  EXPECT_EQ(ramp.red[255], 65535);
  // Gamma 2 squares the input. For entry 128 that is about 0.252 * 65535, cut to 16512, where the
  // identity ramp has 32896; the two ends of the ramp stay at 0 and 65535.
  EXPECT_EQ(ramp.green[128], static_cast<uint16_t>((128.0 / 255.0) * (128.0 / 255.0) * 65535.0));
  // No ramp from an exponent that makes none; the last one stays.
  log.Clear();
  Renderer().setGamma(-1.0f);
  EXPECT_EQ(Device().GetGammaRamp().green[128], ramp.green[128]);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(RendererDX9Display, AnisotropyAboveTheMaximumSwitchesFilteringOff) {
  namespace ss = d3d::SamplerState;
  // Set before Start, because the adapter takes its limits there.
  configuration.maxAnisotropy = 8;
  ASSERT_TRUE(Start());
  EXPECT_EQ(Renderer().getMaxAnisotropy(), 8u);
  Renderer().setAnisotropy(4);
  EXPECT_EQ(Renderer().anisotropy(), 4u);
  // In Direct3D 9 filter 3 is anisotropic and 2 is linear. Only minification changes;
  // magnification stays linear.
  EXPECT_EQ(SamplerValues(ss::MinFilter), std::vector<uint32_t>{3});
  EXPECT_EQ(SamplerValues(ss::MaxAnisotropy), std::vector<uint32_t>{4});
  EXPECT_EQ(SamplerValues(ss::MagFilter), std::vector<uint32_t>{2});

  log.Clear();
  // A value above the limit is not lowered to 8. Filtering goes back to linear with a maximum of
  // 1, and anisotropy() reports 0.
  Renderer().setAnisotropy(16);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"setAnisotropy disabled -> value 16 out of range"});
  EXPECT_EQ(Renderer().anisotropy(), 0u);
  EXPECT_EQ(SamplerValues(ss::MinFilter), std::vector<uint32_t>{2});
  EXPECT_EQ(SamplerValues(ss::MaxAnisotropy), std::vector<uint32_t>{1});

  // Already off: only the message.
  log.Clear();
  Renderer().setAnisotropy(16);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(Renderer().anisotropy(), 0u);
}

TEST_F(RendererDX9Display, AnisotropyIsKeptAcrossAResetAndARecreation) {
  namespace ss = d3d::SamplerState;
  ASSERT_TRUE(Start());
  Renderer().setAnisotropy(8);
  Renderer().toggleFullScreen();
  EXPECT_EQ(Renderer().fullScreenToggles(), 1);
  EXPECT_FALSE(Renderer().framework().IsTimePaused());
  EXPECT_EQ(SamplerValues(ss::MinFilter), std::vector<uint32_t>{3});
  EXPECT_EQ(SamplerValues(ss::MaxAnisotropy), std::vector<uint32_t>{8});
  Renderer().changeDisplayMode({1280, 1024, 1, 60, 0, 0});
  EXPECT_EQ(SamplerValues(ss::MaxAnisotropy), std::vector<uint32_t>{8});
  // The device got the rebuilt block too.
  EXPECT_EQ(Device().GetSamplerState(0, ss::MaxAnisotropy), 8u);
}

TEST_F(RendererDX9Display, WithoutADeviceTheMaximumAnisotropyIsOne) {
  // Built directly and without Start, so there is no device whose capabilities could be read.
  RendererDX9 renderer;
  EXPECT_EQ(renderer.getMaxAnisotropy(), 1u);
  EXPECT_TRUE(Logged(log, u"Could not get MaxAnisotropy -> no Caps"));
}

// ---- screenshots

class RendererDX9Screenshots : public RendererDX9Display {
 protected:
  void SetUp() override {
    RendererDX9Display::SetUp();
    // Runs once per test, after the base class has prepared the adapter; a test that needs another
    // configuration cannot use this fixture.
    ASSERT_TRUE(Start());
    Renderer().setScreenshotFolder(Home());
    Renderer().frame();  // something presented to copy
  }
  // A file that cannot be read gives an empty string, so a test checks the size before it indexes
  // the bytes.
  std::string Bytes(const std::string& name) { return platform::ReadWholeFile(InHome(name)).value_or(""); }
};

TEST_F(RendererDX9Screenshots, TheFirstFreeNameIsTakenAndATgaOfTheFrontBufferWritten) {
  Touch("screen00000.tga");
  Touch("screen00001.tga");
  EXPECT_EQ(Renderer().saveScreen(nullptr, 0), 1);
  const std::string tga = Bytes("screen00002.tga");
  // A TGA header of 18 bytes and three bytes per pixel: 18 + 1440000.
  ASSERT_EQ(tga.size(), 18u + 800u * 600u * 3u);
  // Type 2 is uncompressed true colour. Bytes 12 to 15 hold width and height, low byte first;
  // descriptor 32 puts the first row at the top of the picture.
  EXPECT_EQ(tga[2], 2);
  EXPECT_EQ(static_cast<uint8_t>(tga[12]) | static_cast<uint8_t>(tga[13]) << 8, 800);
  EXPECT_EQ(static_cast<uint8_t>(tga[14]) | static_cast<uint8_t>(tga[15]) << 8, 600);
  EXPECT_EQ(tga[16], 24);
  EXPECT_EQ(tga[17], 32);
  // Blue, green, red of what the last frame presented: the renderer's clear colour.
  EXPECT_EQ(static_cast<uint8_t>(tga[18]), RendererDX9::kClearColor & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(tga[19]), (RendererDX9::kClearColor >> 8) & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(tga[20]), (RendererDX9::kClearColor >> 16) & 0xFF);
  EXPECT_EQ(Bytes("screen00000.tga"), "x");  // never overwritten
}

TEST_F(RendererDX9Screenshots, AThousandTakenNamesAreSearchedPast) {
  // Takes the numbers 0 to 999, so the search has to reach 1000 without giving up.
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "screen%05d.tga", i);
    Touch(name);
  }
  EXPECT_EQ(Renderer().saveScreen(nullptr, 0), 1);
  EXPECT_TRUE(platform::FileExists(InHome("screen01000.tga")));
  EXPECT_EQ(Bytes("screen00999.tga"), "x");
}

TEST_F(RendererDX9Screenshots, JpegAndDdsSaveTheBackBufferUnderTheirOwnNames) {
  // Format 1 is JPEG and 2 is DDS. The extension belongs to the name that is searched for, so each
  // starts at number 00000.
  EXPECT_EQ(Renderer().saveScreen(nullptr, 1), 1);
  const std::string jpeg = Bytes("screen00000.jpg");
  ASSERT_GE(jpeg.size(), 2u);
  // A JPEG stream opens with the bytes FF D8.
  EXPECT_EQ(static_cast<uint8_t>(jpeg[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(jpeg[1]), 0xD8);

  EXPECT_EQ(Renderer().saveScreen(nullptr, 2), 1);
  const std::string dds = Bytes("screen00000.dds");
  ASSERT_TRUE(dds.starts_with("DDS "));
  const auto image = d3d::ReadDds({reinterpret_cast<const uint8_t*>(dds.data()), dds.size()});
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 800u);
  EXPECT_EQ(image->height, 600u);
  EXPECT_FALSE(d3d::IsBlockFormat(image->format));
  // 3200 bytes for 800 pixels is four bytes each: an uncompressed 32-bit picture.
  EXPECT_EQ(d3d::RowPitch(image->format, 800), 3200u);
}

// A device that draws elsewhere (OpenGL) keeps its picture there: the back buffer's own bytes
// stay as they were made, and only a read-back gives what was drawn.
class DrawsElsewhere final : public d3d::DrawExecutor {
 public:
  void Clear(const d3d::DeviceCore&, const d3d::ClearCall&) override {}
  void Draw(const d3d::DeviceCore&, const d3d::DrawCall&) override {}
  void Present(const d3d::DeviceCore&, const d3d::Surface&) override {}
  uint32_t OcclusionPixels(const d3d::DeviceCore&) override { return 0; }
  bool ReadBack(const d3d::DeviceCore&, const d3d::Surface& target, std::vector<uint8_t>& bytes) override {
    // Fills pitch times height bytes with one recognisable value that no drawing here produces, so
    // a saved picture shows whether it came from the read-back.
    bytes.assign(static_cast<size_t>(target.Pitch()) * target.GetDesc().height, 0x5A);
    return true;
  }
};

class RendererDX9ScreenshotsDrawnElsewhere : public RendererDX9Display {
 protected:
  void SetUp() override {
    RendererDX9Display::SetUp();
    // Has to be in place before Start, because the device gets its executor when it is made.
    m_previousSource =
        d3d::SetDrawExecutorSource([](const d3d::PresentParameters&) -> std::unique_ptr<d3d::DrawExecutor> {
          return std::make_unique<DrawsElsewhere>();
        });
    ASSERT_TRUE(Start());
    Renderer().setScreenshotFolder(Home());
    Renderer().frame();
  }
  void TearDown() override {
    // The engine and its device are destroyed here, before the earlier executor source returns.
    RendererDX9Display::TearDown();
    d3d::SetDrawExecutorSource(m_previousSource);
  }

 private:
  d3d::DrawExecutorSource m_previousSource;
};

TEST_F(RendererDX9ScreenshotsDrawnElsewhere, TheBackBufferIsSavedAsTheDeviceDrewIt) {
  EXPECT_EQ(Renderer().saveScreen(u"drawn.dds", 2), 1);
  const std::string dds = platform::ReadWholeFile(InHome("drawn.dds")).value_or("");
  const auto image = d3d::ReadDds({reinterpret_cast<const uint8_t*>(dds.data()), dds.size()});
  ASSERT_TRUE(image.has_value());
  const std::vector<uint8_t>& pixels = image->At(0, 0);
  // all_of is true for an empty range, so emptiness is ruled out first.
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0x5A; }));
}

TEST_F(RendererDX9Screenshots, RefusedRequestsWriteNothingAndLogOneRecord) {
  struct Row {
    const char16_t* file;
    int32_t format;
  };
  // An unknown format, a climb out of the folder, an absolute path, the same climb with
  // backslashes (one folder down, two up) and an empty name. Each must return 0 and log exactly
  // once.
  for (const Row& row : {Row{nullptr, 3}, Row{u"../outside.tga", 0}, Row{u"/tmp/outside.tga", 0},
                         Row{u"shots\\..\\..\\outside.tga", 0}, Row{u"", 0}}) {
    log.Clear();
    EXPECT_EQ(Renderer().saveScreen(row.file, row.format), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  const std::vector<platform::DirectoryEntry> entries = platform::ListDirectory(Home());
  EXPECT_TRUE(std::none_of(entries.begin(), entries.end(),
                           [](const platform::DirectoryEntry& e) { return e.name.starts_with("screen"); }));
  EXPECT_FALSE(platform::FileExists(platform::JoinPath(Home(), "../outside.tga")));
  // A given name inside the folder is written as it is.
  EXPECT_EQ(Renderer().saveScreen(u"mine.tga", 0), 1);
  EXPECT_TRUE(platform::FileExists(InHome("mine.tga")));
}

TEST_F(RendererDX9Screenshots, ALostDeviceGivesNoFrontBufferAndOneRecord) {
  // No frame runs in between, so saveScreen meets the loss itself when it copies the front buffer.
  Device().LoseDevice();
  log.Clear();
  EXPECT_EQ(Renderer().saveScreen(nullptr, 0), 0);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"RendererDX9::saveScreen: could not copy the front buffer"});
  EXPECT_FALSE(platform::FileExists(InHome("screen00000.tga")));
}

TEST_F(RendererDX9Screenshots, AFailedWriteIsReported) {
  // In a folder that does not exist every numbered name is free, so the failure comes at the write
  // and not in the search.
  Renderer().setScreenshotFolder(InHome("missing/folder"));
  log.Clear();
  EXPECT_EQ(Renderer().saveScreen(nullptr, 0), 0);
  EXPECT_EQ(CountStartingWith(log, u"RendererDX9::saveScreen: could not write"), 1);
  log.Clear();
  EXPECT_EQ(Renderer().saveScreen(nullptr, 2), 0);
  EXPECT_GE(CountStartingWith(log, u"RendererDX9::saveScreen: could not write"), 1);
}

}  // namespace
