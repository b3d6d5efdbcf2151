// The Direct3D 9 renderer's frame: the device it starts with, the passes and events of a frame,
// a lost device's frames, the shared cloud shift and the drawing-state cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Archive/EngineClassRegistrations.h"
#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/Timer.h"
#include "engine/Core/crvMain.h"
#include "engine/Facade/crvEngineInitParams.h"
#include "engine/Facade/crvEventHandler.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Vertices.h"
#include "engine/dx9/EffectSeamDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ResourceClassesDX9.h"
#include "engine/dx9/VertexBuffersManager.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/D3D9/SampleFramework.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

namespace d3d = platform::d3d9;
using crv::RendererDX9;

class EventCodes : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) override { codes.push_back(kind); }
  int count(int32_t code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
  std::vector<int32_t> codes;
};

// A renderer whose first device comes up windowed whatever was asked (as a driver may answer).
class WindowedFirstRenderer : public RendererDX9 {
 protected:
  bool createDevice() override {
    d3d::DeviceSettings settings = deviceSettingsFrom({800, 600, 1, 60, 0, 0});
    settings.presentParameters.windowed = true;
    settings.presentParameters.fullScreenRefreshRate = 0;
    return d3d::Succeeded(framework().CreateDeviceFromSettings(settings, true));
  }
};

class DX9TestBackEnd : public crv::EngineBackEnd {
 public:
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    if (renderType != 0) return nullptr;
    if (windowedFirst) return std::make_unique<WindowedFirstRenderer>();
    return std::make_unique<RendererDX9>();
  }
  void registerClasses(crv::ClassIdFactory& factory) override { crv::registerResourceClassesDX9(factory); }
  bool windowedFirst = false;
};

std::vector<uint32_t> g_sleeps;

class RendererDX9Frame : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = crv::EngineBackEnd::installed();
    // The renderer publishes its back buffer process-wide, as every back end does.
    m_previousBackBuffer = *d3d::GetBackBufferSurfaceDesc();
    crv::EngineBackEnd::install(&backEnd);
    RendererDX9::setSleepFunction([](uint32_t ms) { g_sleeps.push_back(ms); });
    g_sleeps.clear();
    crv::getEngineTimer()->reset();
    params.width = 800;
    params.height = 600;
  }
  void TearDown() override {
    engine.reset();
    crv::EngineBackEnd::install(m_previous);
    RendererDX9::setSleepFunction(nullptr);
    crv::getEngineTimer()->setMaxFrameTime(0.0f);
    platform::SetFrameworkTimes({});
    d3d::SetBackBufferSurfaceDesc(m_previousBackBuffer);
  }
  bool Start() {
    crv::RegisterEngineClasses();
    engine = std::make_unique<crvMain>();
    return engine->init(params);
  }
  RendererDX9& Renderer() { return *static_cast<RendererDX9*>(crvMain::pRenderer); }
  d3d::Device& Device() { return *Renderer().framework().GetD3D9Device(); }
  d3d::RecordingExecutor& Executor() { return static_cast<d3d::RecordingExecutor&>(Device().Executor()); }

  DX9TestBackEnd backEnd;
  crvEngineInitParams params;
  test::EngineLogCapture log;
  EventCodes events;  // made before the engine: it hears every event
  std::unique_ptr<crvMain> engine;

 private:
  crv::EngineBackEnd* m_previous = nullptr;
  d3d::SurfaceDesc m_previousBackBuffer;
};

TEST_F(RendererDX9Frame, StartsReadyWithTheRequestedDeviceAfterTheSettlingPause) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  EXPECT_FALSE(renderer.deviceNotReady());
  ASSERT_NE(renderer.getDevice(), nullptr);
  EXPECT_EQ(crv::DeviceOwnerDX9::current(), &renderer);
  crv::DisplaySettings settings;
  renderer.getDisplaySettings(settings);
  EXPECT_EQ(settings.width, 800);
  EXPECT_EQ(settings.height, 600);
  EXPECT_EQ(settings.fullScreen, 0);
  EXPECT_EQ(renderer.getScreenWidth(), 800u);
  EXPECT_EQ(renderer.fullScreenToggles(), 0);
  EXPECT_EQ(g_sleeps, std::vector<uint32_t>{RendererDX9::kSettleMilliseconds});
  EXPECT_EQ(renderer.clearColor(), 0xFF5891F0u);
  EXPECT_NE(renderer.getVertexBuffersManager(), nullptr);
  // Created, then reset (the framework resets every new device), each followed by 19.
  const std::vector<int32_t> deviceEvents = {0, 1, 19};
  for (int32_t code : deviceEvents) EXPECT_GE(events.count(code), 1) << code;
  // The vertex sets and the textures are this back end's now.
  EXPECT_EQ(engine->getClassIdFactory()->remapped(crv::CRV_VERTICES), crv::CRV_VERTICESDX9);
  EXPECT_EQ(engine->getClassIdFactory()->remapped(crv::CRV_TEXTURE), crv::CRV_TEXTUREDX9);
}

TEST_F(RendererDX9Frame, ADeviceThatCameUpWindowedIsToggledToFullScreenOnce) {
  backEnd.windowedFirst = true;
  params.fullScreen = 1;
  ASSERT_TRUE(Start());
  EXPECT_EQ(Renderer().fullScreenToggles(), 1);
  EXPECT_FALSE(Renderer().framework().IsWindowed());
  crv::DisplaySettings settings;
  Renderer().getDisplaySettings(settings);
  EXPECT_EQ(settings.fullScreen, 1);
}

TEST_F(RendererDX9Frame, AFrameDrawsTheMainSceneThenTheInterfaceAndPresents) {
  ASSERT_TRUE(Start());
  events.codes.clear();
  Executor().ClearRecords();
  Renderer().frame();
  // Frame move (4, 5), the main scene (9), then the interface (20).
  const std::vector<int32_t> expected = {4, 5, 9, 20};
  EXPECT_EQ(events.codes, expected);
  EXPECT_EQ(Executor().CountOf(d3d::RecordingExecutor::Record::Kind::Clear), 1u);
  EXPECT_EQ(Executor().CountOf(d3d::RecordingExecutor::Record::Kind::Present), 1u);
}

TEST_F(RendererDX9Frame, TheInterfaceOnlyFrameRaisesNoSceneEventAndPresentsItself) {
  ASSERT_TRUE(Start());
  events.codes.clear();
  Executor().ClearRecords();
  Renderer().renderFrame(crvMain::pSceneManager, true);
  EXPECT_EQ(events.codes, std::vector<int32_t>{20});
  EXPECT_EQ(Executor().CountOf(d3d::RecordingExecutor::Record::Kind::Clear), 1u);
  EXPECT_EQ(Executor().CountOf(d3d::RecordingExecutor::Record::Kind::Present), 1u);
}

TEST_F(RendererDX9Frame, WithTheSceneOffOnlyTheInterfaceDrawsAndTheCloudsStand) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  renderer.enableSceneRender(false);
  events.codes.clear();
  renderer.updateScene(1.0f, 0.5f, crvMain::pSceneManager);
  EXPECT_FLOAT_EQ(renderer.cloudShiftVec()[0], 0.0f);
  renderer.renderFrame(crvMain::pSceneManager, false);
  EXPECT_EQ(events.codes, std::vector<int32_t>{20});
}

TEST_F(RendererDX9Frame, ALostDeviceMovesFramesWithEvent25AloneAndIsResetOnceItMayBe) {
  ASSERT_TRUE(Start());
  Device().LoseDevice();
  events.codes.clear();
  Renderer().frame();
  Renderer().frame();
  EXPECT_EQ(events.count(25), 2);
  EXPECT_EQ(events.count(4), 0);
  EXPECT_EQ(events.count(5), 0);
  EXPECT_EQ(events.count(2), 1) << "the loss is announced once";
  EXPECT_TRUE(Renderer().deviceNotReady());
  // Drawing while lost does nothing.
  Renderer().renderFrame(crvMain::pSceneManager, false);
  EXPECT_EQ(events.count(20), 0);
  Device().RegainDevice();
  events.codes.clear();
  Renderer().frame();
  EXPECT_FALSE(Renderer().deviceNotReady());
  // The reset rebuilds (19) before it is announced (1); then the frame runs.
  ASSERT_GE(events.codes.size(), 2u);
  EXPECT_EQ(events.codes[0], 19);
  EXPECT_EQ(events.codes[1], 1);
  EXPECT_EQ(events.count(4), 1);
  EXPECT_EQ(events.count(20), 1);
}

// The reset device holds its defaults again; the manager must forget what it sent, or block 0
// would be dropped as already there.
TEST_F(RendererDX9Frame, EveryResetAppliesTheDefaultBlockToTheFreshDevice) {
  ASSERT_TRUE(Start());
  namespace ss = d3d::SamplerState;
  EXPECT_EQ(Device().GetSamplerState(0, ss::MinFilter), 2u) << "block 0: linear filtering";
  Device().LoseDevice();
  Renderer().frame();
  Device().RegainDevice();
  Renderer().frame();
  ASSERT_FALSE(Renderer().deviceNotReady());
  EXPECT_EQ(Device().GetSamplerState(0, ss::MinFilter), 2u);
  EXPECT_EQ(Device().GetSamplerState(15, ss::MipFilter), 2u);
  EXPECT_EQ(Device().GetTextureStageState(3, d3d::StageState::TexCoordIndex), 3u);
}

TEST_F(RendererDX9Frame, TheDestroyedDeviceLeavesTheRendererWithoutOne) {
  ASSERT_TRUE(Start());
  events.codes.clear();
  Renderer().framework().Shutdown();
  EXPECT_EQ(events.codes, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(Renderer().getDevice(), nullptr);
  EXPECT_EQ(Renderer().stateManager(), nullptr);
  EXPECT_TRUE(Renderer().deviceNotReady());
  EXPECT_TRUE(Renderer().deviceLost());
  // Frames go on without a device: the application still steps (25), nothing is drawn.
  events.codes.clear();
  Renderer().frame();
  EXPECT_EQ(events.codes, std::vector<int32_t>{25});
}

// The shift wraps by the remainder: any step keeps it within [0, 2].
TEST_F(RendererDX9Frame, TheCloudShiftWrapsByTheRemainder) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  struct Case {
    float start, speed, frameTime, expected;
  };
  const Case cases[] = {{1.9f, 0.3f, 1.0f, 0.2f}, {0.0f, 1.0f, 5.0f, 1.0f}, {0.5f, 2.0f, 3.0f, 0.5f}};
  for (const Case& c : cases) {
    renderer.setCloudShift(c.start, c.start);
    renderer.clouds().speedX = c.speed;
    renderer.clouds().speedZ = c.speed;
    renderer.updateScene(0.0f, c.frameTime, crvMain::pSceneManager);
    EXPECT_NEAR(renderer.cloudShiftVec()[0], c.expected, 1e-5f) << c.start << " + " << c.speed * c.frameTime;
    EXPECT_NEAR(renderer.cloudShiftVec()[1], c.expected, 1e-5f);
    EXPECT_GE(renderer.cloudShiftVec()[0], 0.0f);
    EXPECT_LE(renderer.cloudShiftVec()[0], 2.0f);
  }
}

TEST_F(RendererDX9Frame, OneShaderSetTwiceAppliesTheDefaultAndFogBlocksOnce) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  crv::Pointer<crv::Shader> shader(new crv::Shader());
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  const int32_t defaults = renderer.stateBlockApplies(RendererDX9::kDefaults);
  const int32_t fog = renderer.stateBlockApplies(RendererDX9::kFog);
  renderer.setShader(shader.get());
  renderer.setVertices(vertices.get());
  renderer.setShader(shader.get());
  EXPECT_EQ(renderer.stateBlockApplies(RendererDX9::kDefaults), defaults + 1);
  EXPECT_EQ(renderer.stateBlockApplies(RendererDX9::kFog), fog + 1);
  EXPECT_EQ(renderer.currentVertices(), vertices.get()) << "the same shader keeps the bound vertices";
  crv::Pointer<crv::Shader> other(new crv::Shader());
  renderer.setShader(other.get());
  EXPECT_EQ(renderer.stateBlockApplies(RendererDX9::kDefaults), defaults + 2);
  EXPECT_EQ(renderer.currentVertices(), nullptr) << "a new shader forgets the vertices";
  // Without an effect there is nothing to begin.
  EXPECT_EQ(renderer.beginEffect(), 0);
  renderer.setShader(nullptr);
}

TEST_F(RendererDX9Frame, TheFogBlockFollowsTheFogColour) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  renderer.setFogColor(1.0f, 0.0f, 0.0f);
  const auto& states = renderer.stateBlock(RendererDX9::kFog).renderStates();
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front().state, d3d::RenderState::FogColor);
  EXPECT_EQ(states.front().value, 0xFFFF0000u);
  renderer.applyStateBlock(RendererDX9::kFog);
  EXPECT_EQ(Device().GetRenderState(d3d::RenderState::FogColor), 0xFFFF0000u);
}

TEST_F(RendererDX9Frame, DebugLinesDrawFromUserMemoryAndOtherTypesAreRefused) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  const crvVec3 positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const uint32_t colours[4] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  Device().BeginScene();
  Executor().ClearRecords();
  EXPECT_EQ(renderer.renderBuffer(positions, colours, 2, 4), 2);
  EXPECT_EQ(renderer.renderBuffer(positions, colours, 1, 4), 4);
  EXPECT_EQ(renderer.renderBuffer(positions, colours, 5, 4), 0) << "a strip is no type a caller may pass";
  EXPECT_EQ(renderer.renderBuffer(positions, colours, 4, 2), 0) << "too few corners for a triangle";
  Device().EndScene();
  EXPECT_EQ(Executor().CountOf(d3d::RecordingExecutor::Record::Kind::Draw), 2u);
  EXPECT_EQ(Device().GetRenderState(d3d::RenderState::ZEnable), 0u);
}

}  // namespace

namespace {

// An effect shader of this back end as the drawing slots see it: a compiled two-pass effect, and
// counts of what the renderer asked of it.
class TwoPassEffect : public crv::Shader, public crv::EffectSeamDX9 {
 public:
  explicit TwoPassEffect(d3d::Device& device) {
    const char* source = "technique T { pass A { CullMode = NONE; } pass B { CullMode = CW; } }";
    d3d::CreateEffect(device, source, "two_pass.fx", {}, nullptr, nullptr, m_effect);
  }
  d3d::Effect* d3dEffect() override { return m_effect.get(); }
  void bindVertices(crv::Vertices& /*vertices*/) override { ++binds; }
  void setBodyParameters(crv::GeometryBody& /*body*/) override { ++bodies; }
  const std::vector<TextureParameter>& textureParameters() const override {
    ++textureWalks;
    return m_textures;
  }
  void onLostDevice() override {}
  void onResetDevice(bool /*recompile*/) override {}

  int binds = 0;
  int bodies = 0;
  mutable int textureWalks = 0;

 private:
  std::shared_ptr<d3d::Effect> m_effect;
  std::vector<TextureParameter> m_textures;
};

TEST_F(RendererDX9Frame, TheGeometrySlotsRunEveryPassOfTheCurrentEffectAndCacheTheTextureSet) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  crv::Pointer<TwoPassEffect> effect(new TwoPassEffect(Device()));
  ASSERT_NE(effect->d3dEffect(), nullptr);
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  crv::Pointer<crv::ShaderParametersSet> set(new crv::ShaderParametersSet());
  // Nothing is active yet: the pass and end slots do nothing.
  renderer.beginFirstPass();
  renderer.endPass();
  renderer.endEffect();
  renderer.setShader(effect.get());
  renderer.setTextures(set.get());
  renderer.setTextures(set.get());
  EXPECT_EQ(effect->textureWalks, 1) << "the same set is bound once";
  renderer.setVertices(vertices.get());
  renderer.setVertices(vertices.get());
  EXPECT_EQ(effect->binds, 2) << "vertices are bound every time";
  crv::GeometryBody body;
  renderer.beginScene();
  EXPECT_EQ(renderer.beginEffect(), 2);
  renderer.drawBody(&body, 0, 1);
  EXPECT_EQ(effect->bodies, 1);
  renderer.beginFirstPass();
  const uint32_t commits = effect->d3dEffect()->CommitCount();
  renderer.drawBodyInPass(&body, 0, 1);
  renderer.drawBodyInPass(&body, 0, 1);
  EXPECT_EQ(effect->d3dEffect()->CommitCount(), commits + 2);
  EXPECT_EQ(effect->bodies, 3);
  renderer.endPass();
  renderer.endEffect();
  // Ended: a body drawn now reaches nothing.
  renderer.drawBody(&body, 0, 1);
  EXPECT_EQ(effect->bodies, 3);
  renderer.endScene();
  renderer.setShader(nullptr);
}

}  // namespace
