// The Direct3D 10 renderer's display: device settings from the display words and back, the
// multisample codes with coverage sampling, the start and its failures, the activation handling
// in full screen, anisotropy, the display-mode change and the display modes it offers.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/Renderer/Shader.h"
#include "engine/Renderer/Vertices.h"
#include "engine/dx10/DeviceHelpersDX10.h"
#include "platform/D3D10/D3D10Effect.h"
#include "tests/engine/dx10/RendererDX10Fixture.h"

namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;
using crv::RendererDX9;
using Fixture = test::RendererDX10Test;

// ---- settings

class RendererDX10Settings : public Fixture {};

// Runs deviceSettingsOf on the started renderer and reads its result directly. A windowed request
// for 60 must give the rate 0/0, the same as asking for no rate, while full screen turns 60 into
// 60/1.
TEST_F(RendererDX10Settings, TheRefreshRateIsAskedForOnlyInFullScreen) {
  // What the words ask for, before the framework's search for the nearest valid settings.
  ASSERT_TRUE(Start());
  struct Case {
    int32_t fullScreen, refreshRate;
    d3d10::Rational asked;
  };
  for (const Case& c : {Case{1, 0, {0, 0}}, Case{1, 60, {60, 1}}, Case{0, 60, {0, 0}}, Case{0, 0, {0, 0}}}) {
    // The words stand in the order width, height, full screen, refresh rate, sync interval and
    // multisample code. The two zeros at the end are why the sync interval is expected to be 0 in
    // each case.
    crv::DisplaySettings settings{800, 600, c.fullScreen, c.refreshRate, 0, 0};
    const d3d10::DeviceSettings built = Renderer().deviceSettingsOf(settings);
    EXPECT_EQ(built.sd.bufferDesc.refreshRate, c.asked) << c.fullScreen << " " << c.refreshRate;
    EXPECT_EQ(built.sd.windowed, c.fullScreen == 0);
    EXPECT_EQ(built.sd.bufferDesc.format, d3d10::DxgiFormat::R8G8B8A8_Unorm);
    EXPECT_EQ(built.sd.bufferCount, 2u);
    EXPECT_EQ(built.syncInterval, 0u);
    EXPECT_EQ(built.autoDepthStencilFormat, d3d10::DxgiFormat::D24_Unorm_S8_Uint);
  }
}

// A coverage code is the sample count times 256 plus the quality: 1040 is 4 * 256 + 16, so 4
// samples at quality 16, and 2056 is 8 * 256 + 8. Plain codes such as 4 or 32 are the count itself
// at quality 0. Codes that fit neither form (33, -1, 1041), and 1040 without coverage sampling,
// fall back to one sample.
TEST_F(RendererDX10Settings, SampleCodesAsCountAndQuality) {
  struct Case {
    int32_t code;
    bool coverage;
    uint32_t count, quality;
  };
  for (const Case& c : {Case{0, true, 1, 0}, Case{0, false, 1, 0}, Case{4, false, 4, 0}, Case{32, true, 32, 0},
                        Case{33, false, 1, 0}, Case{-1, true, 1, 0}, Case{1032, true, 4, 8}, Case{1040, true, 4, 16},
                        Case{2056, true, 8, 8}, Case{2064, true, 8, 16}, Case{1040, false, 1, 0},
                        Case{1041, true, 1, 0}}) {
    const d3d10::SampleDesc desc = RendererDX9::setSampleDesc(c.code, c.coverage);
    EXPECT_EQ(desc.count, c.count) << c.code << " " << c.coverage;
    EXPECT_EQ(desc.quality, c.quality) << c.code << " " << c.coverage;
  }
}

// The way back from device settings to the words, called statically without a started renderer.
// The windowed flag is inverted into the full-screen word, and the rate 75/1 becomes 75.
TEST_F(RendererDX10Settings, DeviceSettingsReadBackAsTheSixWords) {
  d3d10::DeviceSettings s;
  s.sd.bufferDesc = {1280, 1024, {75, 1}, d3d10::DxgiFormat::R8G8B8A8_Unorm, 0, 0};
  s.sd.windowed = false;
  s.syncInterval = 1;
  s.sd.sampleDesc = {1, 0};
  EXPECT_EQ(RendererDX9::readDeviceSettings(s, false), (crv::DisplaySettings{1280, 1024, 1, 75, 1, 0}));
  // A rate without denominator is its numerator; 4 samples at quality 16 are the coverage code
  // only with coverage sampling.
  s.sd.bufferDesc.refreshRate = {60, 0};
  s.sd.sampleDesc = {4, 16};
  s.sd.windowed = true;
  s.syncInterval = 0;
  // Count 4 and quality 16 are packed again as 4 * 256 + 16 = 1040. The rate 60/0 must not be
  // divided, so the fourth word is 60.
  EXPECT_EQ(RendererDX9::readDeviceSettings(s, true), (crv::DisplaySettings{1280, 1024, 0, 60, 0, 1040}));
  // The same sample description without coverage sampling loses its quality and reads back as the
  // plain count.
  EXPECT_EQ(RendererDX9::readDeviceSettings(s, false).multisample, 4);
}

// Two engine codes, 21 and 22, share one infrastructure format, so the conversion cannot be
// reversed from the format alone.
TEST_F(RendererDX10Settings, EngineFormatsConvertToTheirInfrastructureFormats) {
  const std::vector<std::pair<int32_t, d3d10::DxgiFormat>> table = {
      {21, d3d10::DxgiFormat::R8G8B8A8_Unorm},     {22, d3d10::DxgiFormat::R8G8B8A8_Unorm},
      {34, d3d10::DxgiFormat::R16G16_Float},       {75, d3d10::DxgiFormat::D24_Unorm_S8_Uint},
      {111, d3d10::DxgiFormat::R16_Float},         {114, d3d10::DxgiFormat::R32_Float},
  };
  for (const auto& [engine, dxgi] : table) EXPECT_EQ(crv::convertToDX_FORMAT(engine), dxgi) << engine;
  // This has to be checked before the next conversion, because the unknown code 23 writes a line
  // to the log. Such a code still gives a usable format, R8G8B8A8_Unorm, and not an error value.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(crv::convertToDX_FORMAT(23), d3d10::DxgiFormat::R8G8B8A8_Unorm);
  EXPECT_TRUE(Logged(u"convertToDX_FORMAT -> unknown texture format"));
}

// Quality 16 needs 17 levels: a quality is below the count of levels.
TEST_F(RendererDX10Settings, CoverageCodeOnTheVendorsCardWithSixteenQualities) {
  adapter.adapter.vendorId = 0x10DE;
  // Seventeen levels are the qualities 0 to 16, so 16 is the highest that 4 samples can have here.
  // These records count only if set before Start, which hands the adapter configuration over.
  adapter.multisampleTypes = {{d3d::MultisampleType::Samples2, 1}, {d3d::MultisampleType::Samples4, 17}};
  params.multisampling = 1040;
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Renderer().isCSAASupported());
  // These are the settings the framework holds after the start, so the check shows that count 4
  // and quality 16 came through its search for valid settings unchanged.
  const d3d10::SampleDesc samples = Renderer().framework().GetDeviceSettings().sd.sampleDesc;
  EXPECT_EQ(samples.count, 4u);
  EXPECT_EQ(samples.quality, 16u);
  EXPECT_EQ(Settings().multisample, 1040);
}

// Exercises the view helpers on a started device: a depth buffer made from a size and format, a
// second depth view made from the first one's resource, and a render target made from a shader
// resource view.
TEST_F(RendererDX10Settings, ViewsAndDepthBuffersOfMipZero) {
  ASSERT_TRUE(Start());
  d3d10::Device& device = *Renderer().device();
  std::shared_ptr<d3d10::DepthStencilView> depth;
  ASSERT_EQ(crv::createDepthBuffer(device, 64, 32, d3d10::DxgiFormat::D24_Unorm_S8_Uint, depth), d3d::Result::Ok);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->Format(), d3d10::DxgiFormat::D24_Unorm_S8_Uint);
  EXPECT_EQ(depth->GetResource()->GetDesc().width, 64u);
  EXPECT_EQ(depth->GetResource()->GetDesc().bindFlags, d3d10::BindFlag::DepthStencil);
  // The second view is built from the texture behind the first, without naming a format. It must
  // take over the texture's D24_Unorm_S8_Uint and show mip 0.
  std::shared_ptr<d3d10::DepthStencilView> again;
  ASSERT_EQ(crv::makeDepthStencilView(device, depth->GetResource(), again), d3d::Result::Ok);
  EXPECT_EQ(again->Format(), d3d10::DxgiFormat::D24_Unorm_S8_Uint);
  EXPECT_EQ(again->Mip(), 0u);

  d3d10::Texture2DDesc desc;
  desc.width = 16;
  desc.height = 16;
  desc.mipLevels = 1;
  desc.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
  // Both flags are needed, since the one texture is viewed as a shader resource and as a render
  // target below.
  desc.bindFlags = d3d10::BindFlag::RenderTarget | d3d10::BindFlag::ShaderResource;
  std::shared_ptr<d3d10::Texture2D> texture;
  ASSERT_EQ(device.CreateTexture2D(desc, nullptr, texture), d3d::Result::Ok);
  std::shared_ptr<d3d10::ShaderResourceView> resource;
  ASSERT_EQ(device.CreateShaderResourceView(texture, nullptr, resource), d3d::Result::Ok);
  std::shared_ptr<d3d10::RenderTargetView> target;
  // The helper is given only the shader resource view and must find the texture behind it.
  // Comparing the pointers proves that the target refers to that same texture and not to a copy.
  ASSERT_EQ(crv::makeRenderTargetView(device, *resource, target), d3d::Result::Ok);
  EXPECT_EQ(target->GetResource(), texture);
  EXPECT_EQ(target->Mip(), 0u);
}

// The request for code 1040 does not stop the start. It ends as one sample in the device settings,
// and the multisample word then reads back as 0, so callers see what is in use and not what was
// asked for.
TEST_F(RendererDX10Settings, CoverageCodeOnAnotherVendorsCardIsOneSample) {
  adapter.adapter.vendorId = 0x1002;
  adapter.multisampleTypes = {{d3d::MultisampleType::Samples4, 16}};
  params.multisampling = 1040;
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Renderer().isCSAASupported());
  EXPECT_EQ(Renderer().framework().GetDeviceSettings().sd.sampleDesc.count, 1u);
  EXPECT_EQ(Settings().multisample, 0);
}

// ---- start

// A back end whose renderer's first device creations fail.
class FailingBackEnd : public crv::EngineBackEnd {
 public:
  // How many device creations fail in a row. It must be set before Start, because createRenderer
  // passes it on when the renderer is made.
  uint32_t failures = 0;
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    if (renderType != 0) return nullptr;
    auto renderer = std::make_unique<RendererDX9>();
    // The failures are armed on the new renderer's framework before the engine gets it, so the
    // very first creation is already affected.
    renderer->framework().FailNextDeviceCreations(failures);
    return renderer;
  }
};

class RendererDX10Start : public Fixture {};

TEST_F(RendererDX10Start, AFailedCreationIsTriedOnceMoreWithValidSettings) {
  FailingBackEnd failing;
  failing.failures = 1;
  // Replaces the back end that the fixture's SetUp installed. The engine keeps to a plain pointer
  // here, so the local object has to outlive its use.
  crv::EngineBackEnd::install(&failing);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Logged(u"Device was not created, Modify and try again"));
  EXPECT_FALSE(Logged(u"Renderer Init Failed"));
  EXPECT_NE(Renderer().device(), nullptr);
  EXPECT_TRUE(Renderer().rendererReady());
  // The fixture's sleep function only counts its calls. One call belongs to a start that
  // succeeded; the test with two failures expects none.
  EXPECT_EQ(Slept(), 1);
  // The engine goes first, while the back end that made its renderer still exists. The usual back
  // end is then installed again before the local one is destroyed at the end of the test; TearDown
  // would come too late for that.
  engine.reset();
  crv::EngineBackEnd::install(&crv::BackEndDX10());
}

TEST_F(RendererDX10Start, TwoFailedCreationsFailTheStart) {
  FailingBackEnd failing;
  // One failure for the first attempt and one for the retry. There is no third attempt, so the
  // start gives up.
  failing.failures = 2;
  crv::EngineBackEnd::install(&failing);
  EXPECT_FALSE(Start());
  EXPECT_TRUE(Logged(u"Device was not created, Modify and try again"));
  EXPECT_TRUE(Logged(u"Renderer Init Failed"));
  EXPECT_EQ(Slept(), 0);
  engine.reset();
  crv::EngineBackEnd::install(&crv::BackEndDX10());
}

TEST_F(RendererDX10Start, NoValidSettingsFailTheStartWithTheThreeTexts) {
  // Giving the optional a value makes Start install this blank record; left unset, the
  // infrastructure would follow the adapter's default.
  dxgi = d3d10::DxgiConfiguration{};
  EXPECT_FALSE(Start());
  EXPECT_TRUE(Logged(u"Device was not created, Modify and try again"));
  EXPECT_TRUE(Logged(u"Could not FindValidDeviceSettings"));
  EXPECT_TRUE(Logged(u"Renderer Init Failed"));
}

// The window state is set before Start, as the renderer meets it while starting. After one frame
// the minimising and restoring must each have happened exactly once, with the flag cleared and
// full screen held at the fixture's 800 by 600.
TEST_F(RendererDX10Start, AWindowNotInFrontIsMinimisedAndRestoredOnce) {
  platform::SetMainWindowInForeground(false);
  ASSERT_TRUE(Start());
  Renderer().frame();
  EXPECT_EQ(platform::MainWindowShowCount(platform::ShowCommand::Minimise), 1u);
  EXPECT_EQ(platform::MainWindowShowCount(platform::ShowCommand::Restore), 1u);
  EXPECT_FALSE(RendererDX9::minimisedByRenderer());
  EXPECT_FALSE(Renderer().framework().IsWindowed());
  EXPECT_TRUE(Logged(u"restoring to 800:600"));
}

// The correction goes upwards in both dimensions: 1000 by 700 becomes 1024 by 768. The settings
// read back must show the corrected size and not the requested one.
TEST_F(RendererDX10Start, ARequestIsCorrectedToTheFirstModeAtLeastAsLarge) {
  params.width = 1000;
  params.height = 700;
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Logged(u"need to correct ResolutionParams to from <1000 X 700> to <1024 X 768>"));
  EXPECT_EQ(Settings().width, 1024);
  EXPECT_EQ(Settings().height, 768);
}

// ---- activation

class RendererDX10Activation : public Fixture {
 protected:
  void SetUp() override {
    // The base SetUp writes 800 by 600 into the parameters, so it has to run before the larger
    // size is set.
    Fixture::SetUp();
    params.width = 1280;
    params.height = 1024;
  }
  // Hands the message straight to the framework, without the window's message queue, so its effect
  // can be checked as soon as the call returns.
  void Send(uintptr_t state) {
    Renderer().framework().HandleWindowMessage(d3d::WindowMessageCode::Activate, state, 0);
  }
};

TEST_F(RendererDX10Activation, DeactivationMinimisesAndReactivationRestoresFullScreen) {
  ASSERT_TRUE(Start());
  Send(d3d::ActivateState::Inactive);
  EXPECT_TRUE(RendererDX9::minimisedByRenderer());
  EXPECT_TRUE(platform::MainWindowMinimised());
  // A second deactivation changes nothing.
  Send(d3d::ActivateState::Inactive);
  EXPECT_EQ(platform::MainWindowShowCount(platform::ShowCommand::Minimise), 1u);
  Send(d3d::ActivateState::ClickActive);
  EXPECT_FALSE(RendererDX9::minimisedByRenderer());
  EXPECT_FALSE(platform::MainWindowMinimised());
  EXPECT_TRUE(Logged(u"restoring to 1280:1024"));
  // Being restored as a window is not enough: the device settings must again be full screen at the
  // size the renderer had before it was minimised.
  const d3d10::DeviceSettings settings = Renderer().framework().GetDeviceSettings();
  EXPECT_FALSE(settings.sd.windowed);
  EXPECT_EQ(settings.sd.bufferDesc.width, 1280u);
  EXPECT_EQ(settings.sd.bufferDesc.height, 1024u);
}

// No activation message is sent by the test. The frames themselves have to notice that the swap
// chain left full screen and bring about the same minimised state as a real deactivation, which is
// checked after two of them.
TEST_F(RendererDX10Activation, ASwapChainOutOfFullScreenPostsTheDeactivation) {
  ASSERT_TRUE(Start());
  Renderer().framework().GetDXGISwapChain()->LoseFullScreen();
  Renderer().frame();
  Renderer().frame();
  EXPECT_TRUE(RendererDX9::minimisedByRenderer());
  EXPECT_TRUE(platform::MainWindowMinimised());
}

TEST_F(RendererDX10Activation, ActivationBeforeTheRendererIsReadyIsConsumed) {
  // This renderer is constructed directly and never started. The message must still be marked as
  // handled, but neither the shared minimised flag nor the window may change.
  RendererDX9 renderer;
  bool handled = false;
  renderer.onWindowMessage(d3d::WindowMessageCode::Activate, d3d::ActivateState::Inactive, handled);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(RendererDX9::minimisedByRenderer());
  EXPECT_EQ(platform::MainWindowShowCount(platform::ShowCommand::Minimise), 0u);
}

// ---- anisotropy and the display-mode change

class RendererDX10Frames : public Fixture {};

// A value above the maximum is not clamped to 16 but drops to 1: 8 is kept, while 17 logs a line
// and gives 1.
TEST_F(RendererDX10Frames, AnisotropyAboveSixteenIsLevelOne) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(Renderer().getMaxAnisotropy(), 16u);
  Renderer().setAnisotropy(8);
  EXPECT_EQ(Renderer().anisotropy(), 8u);
  Renderer().setAnisotropy(17);
  EXPECT_TRUE(Logged(u"setAnisotropy disabled -> value 17 out of range"));
  EXPECT_EQ(Renderer().anisotropy(), 1u);
}

TEST_F(RendererDX10Frames, GammaIsACurveOverTheOutputsControlPoints) {
  ASSERT_TRUE(Start());
  Renderer().setGamma(2.0f);
  std::shared_ptr<d3d10::Output> output;
  ASSERT_EQ(Renderer().framework().GetDXGISwapChain()->GetContainingOutput(output), d3d::Result::Ok);
  d3d10::GammaControlCapabilities capabilities;
  ASSERT_EQ(output->GetGammaControlCapabilities(capabilities), d3d::Result::Ok);
  d3d10::GammaControl control;
  ASSERT_EQ(output->GetGammaControl(control), d3d::Result::Ok);
  // With only two points, at 0 and 1, a squared curve would look the same as a straight one, so at
  // least one point in between is needed.
  ASSERT_GT(capabilities.numGammaControlPoints, 2u);
  for (uint32_t i = 0; i < capabilities.numGammaControlPoints; ++i) {
    const float position = capabilities.controlPointPositions[i];
    // Gamma 2.0 is used as the exponent itself: a control point at 0.5 must hold 0.25, not the
    // square root.
    EXPECT_FLOAT_EQ(control.gammaCurve[i].red, position * position) << i;
    EXPECT_FLOAT_EQ(control.gammaCurve[i].blue, control.gammaCurve[i].green) << i;
  }
}

TEST_F(RendererDX10Frames, AWindowedRequestChangesToFullScreen) {
  params.fullScreen = 0;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Renderer().framework().IsWindowed());
  // The third word asks for a window, yet the change ends in full screen and the stored words then
  // hold 1 in that place.
  Renderer().changeDisplayMode({1024, 768, 0, 0, 0, 0});
  EXPECT_FALSE(Renderer().framework().IsWindowed());
  EXPECT_EQ(Settings(), (crv::DisplaySettings{1024, 768, 1, 0, 0, 0}));
  EXPECT_EQ(Renderer().framework().GetDeviceSettings().sd.bufferDesc.width, 1024u);
}

TEST_F(RendererDX10Frames, TheCurrentSettingsChangeNothing) {
  ASSERT_TRUE(Start());
  const crv::DisplaySettings before = Settings();
  const d3d10::Device* device = Renderer().device();
  // Lines written during the start are dropped, so that an empty log afterwards speaks for the
  // mode change alone. The unchanged device pointer shows that no new device was made.
  log.Clear();
  Renderer().changeDisplayMode(before);
  EXPECT_EQ(Renderer().device(), device);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RendererDX10Frames, AFailingModeWithAGoodRestoreKeepsRunning) {
  ASSERT_TRUE(Start());
  const crv::DisplaySettings before = Settings();
  // Armed after Start, so the single failure hits the new mode and the restore then succeeds. The
  // change is still logged as failed, but the old settings are back and no close message is
  // waiting.
  Renderer().framework().FailNextDeviceCreations(1);
  Renderer().changeDisplayMode({1024, 768, 1, 0, 0, 0});
  EXPECT_TRUE(Logged(u"Could not Create New Device - skipped - restoring old"));
  EXPECT_FALSE(Logged(u"Could not Restore Settings"));
  EXPECT_TRUE(Logged(u"Failed Change DisplayMode"));
  EXPECT_EQ(Settings(), before);
  EXPECT_NE(Renderer().device(), nullptr);
  EXPECT_EQ(platform::PeekWindowMessage(false), platform::WindowMessage::None);
}

TEST_F(RendererDX10Frames, AFailedRestoreClosesTheWindow) {
  ASSERT_TRUE(Start());
  // The second failure hits the restore as well. With no device left to go on with, the renderer
  // asks for the window to be closed.
  Renderer().framework().FailNextDeviceCreations(2);
  Renderer().changeDisplayMode({1024, 768, 1, 0, 0, 0});
  EXPECT_TRUE(Logged(u"Could not Restore Settings"));
  EXPECT_TRUE(Logged(u"Failed Change DisplayMode"));
  EXPECT_EQ(platform::PeekWindowMessage(false), platform::WindowMessage::Close);
}

// ---- display modes

class RendererDX10Modes : public Fixture {
 protected:
  static d3d10::ModeDesc Mode(uint32_t width, uint32_t height, d3d10::Rational rate) {
    return {width, height, rate, d3d10::DxgiFormat::R8G8B8A8_Unorm, 0, 0};
  }
  void SetUp() override {
    Fixture::SetUp();
    adapter.multisampleTypes = {{d3d::MultisampleType::Samples2, 1}, {d3d::MultisampleType::Samples4, 2}};
    d3d10::DxgiConfiguration configuration = d3d10::DefaultDxgiConfiguration();
    // The modes of one size differ in their rates, and 800 by 600 stands between the others, so
    // the list tests both merging and filtering.
    configuration.adapters.at(0).outputs.at(0).modes = {
        Mode(1024, 768, {60, 1}), Mode(1024, 768, {75, 1}), Mode(800, 600, {60, 1}), Mode(1280, 1024, {59940, 1000}),
        Mode(1280, 1024, {70, 0})};
    dxgi = configuration;
    params.width = 1024;
    params.height = 768;
  }
};

TEST_F(RendererDX10Modes, EachSizeAtLeastTheMinimumOnceWithItsRatesAndSampleCounts) {
  ASSERT_TRUE(Start());
  std::vector<crv::DisplayMode> modes;
  // Five modes become two entries: 800 by 600 is below the minimum and drops out, and the others
  // merge by size. The sample counts 2 and 4 come from the adapter's types, whatever their number
  // of quality levels.
  ASSERT_TRUE(Renderer().enumDisplayModes(1024, 768, modes));
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0], (crv::DisplayMode{1024, 768, {60, 75}, {2, 4}}));
  // 59940 / 1000 is 59; a rate without denominator its numerator.
  EXPECT_EQ(modes[1], (crv::DisplayMode{1280, 1024, {59, 70}, {2, 4}}));
}

TEST_F(RendererDX10Modes, WithoutAnEnumerationTheListIsEmpty) {
  RendererDX9 renderer;
  // The list starts with one element, so finding it empty afterwards proves that the call clears
  // it even when it fails.
  std::vector<crv::DisplayMode> modes{crv::DisplayMode{}};
  EXPECT_FALSE(renderer.enumDisplayModes(0, 0, modes));
  EXPECT_TRUE(modes.empty());
  EXPECT_TRUE(Logged(u"no CD3D10Enumeration"));
  EXPECT_TRUE(Logged(u"no CD3D10EnumOutputInfo"));
}

}  // namespace

// ---- effect files

namespace {

class RendererDX10Effects : public test::RendererDX10Test {};

// A name from data that the engine file system lacks is read from the game folder only as a
// relative path inside it.
TEST_F(RendererDX10Effects, AnEffectOutsideTheGameFolderIsRefused) {
  ASSERT_TRUE(Start());
  // The names cover a direct climb, an absolute path, a climb that first enters a subfolder and a
  // drive letter. In the third, one step down and two up still end outside.
  for (const char16_t* name : {u"../outside.fx", u"/etc/passwd", u"data/../../outside.fx", u"C:\\outside.fx"}) {
    // Cleared for each name, so that both messages must come from the current attempt.
    log.Clear();
    std::shared_ptr<d3d10::Effect> effect;
    EXPECT_TRUE(d3d::Failed(Renderer().loadDXEffectFromFile(effect, name, nullptr)));
    EXPECT_EQ(effect, nullptr);
    EXPECT_TRUE(Logged(u"RendererDX9::loadDXEffectFromFile: refused the path " + std::u16string(name)));
    EXPECT_TRUE(Logged(u"loadDXEffectFromFile ->failed to load <" + std::u16string(name) + u">, but no errors found"));
  }
}

TEST_F(RendererDX10Effects, AnEffectInTheGameFolderIsCompiledIntoThePool) {
  ASSERT_TRUE(Start());
  const std::string file = InHome("plain.fx");
  {
    // The inner block closes the file before the renderer reads it, which makes sure the whole
    // text is on disk.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("RasterizerState NoCull { CullMode = NONE; };\n"
               "technique10 T { pass P { SetRasterizerState(NoCull); } pass Q { SetRasterizerState(NoCull); } }\n",
               out);
    std::fclose(out);
  }
  const std::filesystem::path folder = std::filesystem::current_path();
  // The effect is named by a relative path, so the temporary home becomes the current folder for
  // just this call. The old folder is put back before the assertions, since a failing one would
  // leave the test early.
  std::filesystem::current_path(Home());
  std::shared_ptr<d3d10::Effect> effect;
  const d3d::Result result = Renderer().loadDXEffectFromFile(effect, u"plain.fx", nullptr);
  std::filesystem::current_path(folder);
  ASSERT_TRUE(d3d::Succeeded(result));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetTechniqueByIndex(0).PassCount(), 2u);
}

// ---- draw calls

class EffectShader : public crv::Shader, public crv::EffectSourceDX10 {
 public:
  std::shared_ptr<d3d10::Effect> effect;
  // Lends a plain pointer; the shader keeps the ownership, so it must outlive the draws that use
  // it.
  d3d10::Effect* effectDX10() override { return effect.get(); }
};

// A vertex source with no vertices and no buffers. Binding only counts the calls, which lets a
// test see when the renderer binds anew and when it reuses the current source.
class SourceVertices : public crv::Vertices, public crv::VertexSourceDX10 {
 public:
  bool indexed = false;
  uint32_t count = 0;
  int binds = 0;
  d3d10::Topology topologyDX10() const override { return d3d10::Topology::TriangleList; }
  bool indexedDX10() const override { return indexed; }
  uint32_t vertexCountDX10() const override { return count; }
  void bindSourcesDX10(d3d10::Device&, d3d10::Effect*) override { ++binds; }
};

// Each pass sets a state object of its own: both set after the draw means both were applied.
TEST_F(RendererDX10Effects, DrawingNoVerticesStillAppliesEveryPass) {
  ASSERT_TRUE(Start());
  constexpr const char* kTwoPasses =
      "RasterizerState NoCull { CullMode = NONE; };\n"
      "BlendState Blend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; };\n"
      "technique10 T { pass P { SetRasterizerState(NoCull); }\n"
      "  pass Q { SetBlendState(Blend, float4(0, 0, 0, 0), 0xFFFFFFFF); } }\n";
  d3d10::Device& device = *Renderer().device();
  EffectShader shader;
  ASSERT_EQ(d3d10::CreateEffectFromMemory(device, kTwoPasses, "two.fx", {}, nullptr, nullptr, shader.effect),
            d3d::Result::Ok);
  SourceVertices vertices;
  // The shader is set before the draw because the passes to apply come from its effect.
  Renderer().setShader(&shader);
  Renderer().drawVertices(&vertices, 0, 0);
  EXPECT_NE(device.RSGetState(), nullptr);
  EXPECT_NE(device.OMGetBlendState(), nullptr);
  EXPECT_EQ(device.IAGetPrimitiveTopology(), d3d10::Topology::TriangleList);
  EXPECT_EQ(vertices.binds, 1);
  // The same source again is not bound again; a new shader forgets it.
  Renderer().drawVertices(&vertices, 0, 0);
  EXPECT_EQ(vertices.binds, 1);
  Renderer().setShader(nullptr);
  // Setting a null shader counts as a change too, so the remembered source is gone.
  EXPECT_EQ(Renderer().currentVertices(), nullptr);
}

}  // namespace
