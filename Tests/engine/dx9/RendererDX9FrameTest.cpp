// The Direct3D 9 renderer's frame: the device it starts with, the passes and events of a frame,
// a lost device's frames, the shared cloud shift and the drawing-state cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/Pointer.h"
#include "engine/Core/Timer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Items/ContentEditorServices.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Camera1.h"
#include "engine/dx9/CursorTextureDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ResourceClassesDX9.h"
#include "engine/dx9/ShaderDX9_Effect.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VertexBuffersManager.h"
#include "engine/dx9/VerticesDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/D3D9/SampleFramework.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/dx9/DeviceOwnerFixture.h"

namespace {

namespace d3d = platform::d3d9;
using crv::RendererDX9;

// Writes down the kind of each event in order of arrival and drops the sub-command and the data.
// Tests clear codes just before the step they examine and then compare the whole sequence or count
// single kinds.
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
    // Starts from a full-screen request and turns it into a window, whatever the engine's
    // parameters ask for.
    d3d::DeviceSettings settings = deviceSettingsFrom({800, 600, 1, 60, 0, 0});
    settings.presentParameters.windowed = true;
    // Direct3D 9 wants a refresh rate of 0 for a windowed device, so the 60 from the request must
    // go together with the full-screen flag.
    settings.presentParameters.fullScreenRefreshRate = 0;
    return d3d::Succeeded(framework().CreateDeviceFromSettings(settings, true));
  }
};

// Any render type but 0 gets no renderer. windowedFirst is read when the renderer is created, so a
// test sets it before Start.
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

// Lives outside the fixture because the sleep function installed in SetUp captures nothing; SetUp
// empties it for each test.
std::vector<uint32_t> g_sleeps;

// Runs a whole engine on the recording executor and checks frames from two sides: the event kinds
// the engine raises and the calls that reach the device. Start makes the engine from params; the
// accessors are valid only after it succeeds and while the engine exists.
class RendererDX9Frame : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = crv::EngineBackEnd::installed();
    // The renderer publishes its back buffer process-wide, as every back end does.
    m_previousBackBuffer = *d3d::GetBackBufferSurfaceDesc();
    crv::EngineBackEnd::install(&backEnd);
    RendererDX9::setSleepFunction([](uint32_t ms) { g_sleeps.push_back(ms); });
    g_sleeps.clear();
    // The engine timer is shared by the whole process, so time left by an earlier test must not
    // enter the first frame.
    crv::getEngineTimer()->reset();
    params.width = 800;
    params.height = 600;
  }
  void TearDown() override {
    // The engine goes before the files, the back end and the sleep function it may still use.
    // After that the process-wide timer limit, framework times and back buffer description are put
    // back for the next test.
    engine.reset();
    test::DeviceOwnerFiles().clear();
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
  // An unchecked cast that holds because DX9TestBackEnd creates nothing but RendererDX9 or a class
  // derived from it.
  RendererDX9& Renderer() { return *static_cast<RendererDX9*>(crvMain::pRenderer); }
  d3d::Device& Device() { return *Renderer().framework().GetD3D9Device(); }
  // Also unchecked: it relies on the device having been made with a recording executor, so a test
  // that installs another executor source cannot use it.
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
  // Comparing the whole list shows that the pause was asked for exactly once and with the
  // renderer's own length.
  EXPECT_EQ(g_sleeps, std::vector<uint32_t>{RendererDX9::kSettleMilliseconds});
  EXPECT_EQ(renderer.clearColor(), 0xFF5891F0u);
  EXPECT_NE(renderer.getVertexBuffersManager(), nullptr);
  // Created, then reset (the framework resets every new device), each followed by 19.
  const std::vector<int32_t> deviceEvents = {0, 1, 19};
  // Counts are compared from below, since the start may raise these kinds more than once.
  for (int32_t code : deviceEvents) EXPECT_GE(events.count(code), 1) << code;
  // The vertex sets and the textures are this back end's now.
  EXPECT_EQ(engine->getClassIdFactory()->remapped(crv::CRV_VERTICES), crv::CRV_VERTICESDX9);
  EXPECT_EQ(engine->getClassIdFactory()->remapped(crv::CRV_TEXTURE), crv::CRV_TEXTUREDX9);
}

TEST_F(RendererDX9Frame, TheContentEditorsTextureMemoryIsWhatTheDeviceReports) {
  ASSERT_TRUE(Start());
  const auto* device = static_cast<const platform::d3d9::Device*>(Renderer().getDevice());
  ASSERT_NE(device, nullptr);
  // The services ask the engine the facade holds.
  crv::EngineServices* const previous = crv::EngineServices::held;
  // The held pointer is process-wide and the engine dies in TearDown, so it is swapped for this
  // one question and put back before the answer is checked.
  crv::EngineServices::held = engine.get();
  crv::CGlobalMemoryUsageInterface memory;
  const uint64_t answered = memory.getAvailableTextureMemory();
  crv::EngineServices::held = previous;
  EXPECT_GT(answered, 0u);
  EXPECT_EQ(answered, device->GetAvailableTextureMem());
}

TEST_F(RendererDX9Frame, ADeviceThatCameUpWindowedIsToggledToFullScreenOnce) {
  // The device starts in a window although full screen is asked for. The renderer has to notice
  // the difference after creation and toggle once.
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
  // Start raises events and makes device calls of its own, so both records are emptied to leave
  // only the frame's.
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
  // Called directly rather than through frame(), so no frame-move events 4 and 5 appear; the
  // missing 9 is what the interface-only flag changes.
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
  // Half a second passes, yet the shift stays at 0 because the clouds move only as part of the
  // scene.
  renderer.updateScene(1.0f, 0.5f, crvMain::pSceneManager);
  EXPECT_FLOAT_EQ(renderer.cloudShiftVec()[0], 0.0f);
  renderer.renderFrame(crvMain::pSceneManager, false);
  EXPECT_EQ(events.codes, std::vector<int32_t>{20});
}

TEST_F(RendererDX9Frame, ALostDeviceMovesFramesWithEvent25AloneAndIsResetOnceItMayBe) {
  ASSERT_TRUE(Start());
  Device().LoseDevice();
  events.codes.clear();
  // Two frames tell repeated effects from single ones: event 25 comes with each frame, while the
  // loss itself, event 2, is announced once.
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
  // One call to frame() resets the device and then runs a normal frame; no frame is spent on the
  // reset alone.
  Renderer().frame();
  EXPECT_FALSE(Renderer().deviceNotReady());
  // The reset rebuilds (19) before it is announced (1); then the frame runs.
  ASSERT_GE(events.codes.size(), 2u);
  EXPECT_EQ(events.codes[0], 19);
  EXPECT_EQ(events.codes[1], 1);
  EXPECT_EQ(events.count(4), 1);
  EXPECT_EQ(events.count(20), 1);
}

// The device keeps alive what is bound to it (an interface sprite's render target stays on
// sampler 0 after the sprite): nothing of the default pool may be left bound at the reset.
TEST_F(RendererDX9Frame, DefaultPoolResourcesLeftBoundDoNotKeepTheResetFromSucceeding) {
  ASSERT_TRUE(Start());
  {
    std::shared_ptr<d3d::Texture> target, vertexTexture;
    std::shared_ptr<d3d::VertexBuffer> vertices;
    std::shared_ptr<d3d::IndexBuffer> indices;
    ASSERT_EQ(Device().CreateTexture(16, 16, 1, d3d::Usage::RenderTarget, d3d::Format::A8R8G8B8, d3d::Pool::Default,
                                     target),
              d3d::Result::Ok);
    ASSERT_EQ(Device().CreateTexture(4, 4, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Default, vertexTexture),
              d3d::Result::Ok);
    ASSERT_EQ(Device().CreateVertexBuffer(64, 0, 0, d3d::Pool::Default, vertices), d3d::Result::Ok);
    ASSERT_EQ(Device().CreateIndexBuffer(12, 0, d3d::Format::Index16, d3d::Pool::Default, indices), d3d::Result::Ok);
    Device().SetTexture(0, target);
    // 257 is the first vertex texture sampler in Direct3D 9, which lies outside the pixel samplers
    // and is easily missed by a loop over those.
    Device().SetTexture(257, vertexTexture);
    // Stream 3 rather than 0, so that unbinding the first stream alone would not be enough.
    Device().SetStreamSource(3, vertices, 0, 16);
    Device().SetIndices(indices);
  }
  Device().LoseDevice();
  Renderer().frame();
  Device().RegainDevice();
  Renderer().frame();
  EXPECT_FALSE(Renderer().deviceNotReady());
  EXPECT_EQ(Device().GetTexture(0), nullptr);
}

// The reset device holds its defaults again; the manager must forget what it sent, or block 0
// would be dropped as already there.
TEST_F(RendererDX9Frame, EveryResetAppliesTheDefaultBlockToTheFreshDevice) {
  ASSERT_TRUE(Start());
  namespace ss = d3d::SamplerState;
  // A new Direct3D 9 device filters by nearest point, so the value 2 can only come from the
  // renderer's block.
  EXPECT_EQ(Device().GetSamplerState(0, ss::MinFilter), 2u) << "block 0: linear filtering";
  Device().LoseDevice();
  Renderer().frame();
  Device().RegainDevice();
  Renderer().frame();
  ASSERT_FALSE(Renderer().deviceNotReady());
  EXPECT_EQ(Device().GetSamplerState(0, ss::MinFilter), 2u);
  // The last pixel sampler is checked as well as the first: the block has to reach all sixteen,
  // not just those a shader happens to use.
  EXPECT_EQ(Device().GetSamplerState(15, ss::MipFilter), 2u);
  EXPECT_EQ(Device().GetTextureStageState(3, d3d::StageState::TexCoordIndex), 3u);
}

TEST_F(RendererDX9Frame, TheDestroyedDeviceLeavesTheRendererWithoutOne) {
  ASSERT_TRUE(Start());
  events.codes.clear();
  // Ends the device while the renderer lives on. The loss (2) is announced before the destruction
  // (3), so listeners release their device objects first.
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
  // The expected values are the sums modulo 2: 1.9 + 0.3 = 2.2 gives 0.2, 0 + 5 gives 1 and 0.5 +
  // 6 = 6.5 gives 0.5. Subtracting 2 once would leave 3 and 4.5 in the last two cases, which is
  // why long frames are among them.
  const Case cases[] = {{1.9f, 0.3f, 1.0f, 0.2f}, {0.0f, 1.0f, 5.0f, 1.0f}, {0.5f, 2.0f, 3.0f, 0.5f}};
  for (const Case& c : cases) {
    // Both components get the same start and speed, so one expected value serves for X and Z.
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
  // Starting the engine may already have applied the blocks, so the test compares with these
  // counts and not with 0.
  const int32_t defaults = renderer.stateBlockApplies(RendererDX9::kDefaults);
  const int32_t fog = renderer.stateBlockApplies(RendererDX9::kFog);
  renderer.setShader(shader.get());
  // Bound between the two calls so that the second setShader has something it could wrongly
  // forget.
  renderer.setVertices(vertices.get());
  renderer.setShader(shader.get());
  EXPECT_EQ(renderer.stateBlockApplies(RendererDX9::kDefaults), defaults + 1);
  EXPECT_EQ(renderer.stateBlockApplies(RendererDX9::kFog), fog + 1);
  EXPECT_EQ(renderer.currentVertices(), vertices.get()) << "the same shader keeps the bound vertices";
  crv::Pointer<crv::Shader> other(new crv::Shader());
  // A different shader counts as a change even though it is just as empty, so the default block is
  // applied a second time.
  renderer.setShader(other.get());
  EXPECT_EQ(renderer.stateBlockApplies(RendererDX9::kDefaults), defaults + 2);
  EXPECT_EQ(renderer.currentVertices(), nullptr) << "a new shader forgets the vertices";
  // Without an effect there is nothing to begin.
  EXPECT_EQ(renderer.beginEffect(), 0);
  // The renderer lets go of the shader while the engine still runs, before the local pointers end.
  renderer.setShader(nullptr);
}

TEST_F(RendererDX9Frame, TheFogBlockFollowsTheFogColour) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  renderer.setFogColor(1.0f, 0.0f, 0.0f);
  const auto& states = renderer.stateBlock(RendererDX9::kFog).renderStates();
  // Guards the front() calls below, which need at least one entry. The fog colour is expected as
  // the first entry of the block.
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front().state, d3d::RenderState::FogColor);
  // The floats become an opaque ARGB value: red 1.0 fills the second byte and the alpha is full.
  EXPECT_EQ(states.front().value, 0xFFFF0000u);
  // Changing the colour rebuilds the block; applying it is the separate step after which the
  // device is asked.
  renderer.applyStateBlock(RendererDX9::kFog);
  EXPECT_EQ(Device().GetRenderState(d3d::RenderState::FogColor), 0xFFFF0000u);
}

TEST_F(RendererDX9Frame, DebugLinesDrawFromUserMemoryAndOtherTypesAreRefused) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  const crvVec3 positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const uint32_t colours[4] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  // Direct3D 9 draws only between BeginScene and EndScene; these calls bypass the renderer's own
  // frame, so the test opens the scene itself.
  Device().BeginScene();
  Executor().ClearRecords();
  // The types are Direct3D's primitive numbers and the result is the number of primitives: 2 is a
  // line list, so four points give two lines; 1 is a point list, so four points give four.
  EXPECT_EQ(renderer.renderBuffer(positions, colours, 2, 4), 2);
  EXPECT_EQ(renderer.renderBuffer(positions, colours, 1, 4), 4);
  EXPECT_EQ(renderer.renderBuffer(positions, colours, 5, 4), 0) << "a strip is no type a caller may pass";
  EXPECT_EQ(renderer.renderBuffer(positions, colours, 4, 2), 0) << "too few corners for a triangle";
  Device().EndScene();
  // The refused strip and the triangle with two corners must not leave a draw behind.
  EXPECT_EQ(Executor().CountOf(d3d::RecordingExecutor::Record::Kind::Draw), 2u);
  EXPECT_EQ(Device().GetRenderState(d3d::RenderState::ZEnable), 0u);
}

}  // namespace

namespace {

// An effect shader of this back end with a compiled two-pass effect: the drawing slots run its
// passes, write a body's world matrix through its binder and bind its diffuse texture from the
// body's parameter set.
crv::Pointer<crv::ShaderDX9_Effect> TwoPassEffect(d3d::Device& device, RendererDX9& renderer) {
  const char* source =
      "float4x4 World : World;\ntexture Diffuse : DiffuseTexture;\n"
      "technique T { pass A { CullMode = NONE; } pass B { CullMode = CW; } }";
  std::shared_ptr<d3d::Effect> effect;
  // The result is not looked at here; a failed compilation shows as effectReady() being false,
  // which the callers assert before they use the shader.
  d3d::CreateEffect(device, source, "two_pass.fx", {}, nullptr, nullptr, effect);
  crv::Pointer<crv::ShaderDX9_Effect> shader(new crv::ShaderDX9_Effect());
  // Ties the effect to this renderer, through which its body parameters and textures are later
  // written.
  shader->attachEffect(effect, renderer);
  return shader;
}

TEST_F(RendererDX9Frame, TheGeometrySlotsRunEveryPassOfTheCurrentEffectAndCacheTheTextureSet) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  crv::Pointer<crv::ShaderDX9_Effect> effect = TwoPassEffect(Device(), renderer);
  ASSERT_TRUE(effect->effectReady());
  d3d::Effect& d3dEffect = *effect->d3dEffect();
  // The parameters are found by their semantic, not by the variable names in the source.
  const d3d::EffectHandle world = d3dEffect.GetParameterBySemantic(0, "World");
  const d3d::EffectHandle diffuse = d3dEffect.GetParameterBySemantic(0, "DiffuseTexture");
  crv::Pointer<crv::ShaderParametersSet> set(new crv::ShaderParametersSet());
  crv::Pointer<crv::TextureDX9> texture(new crv::TextureDX9());
  crv::rSpecCreated spec;
  spec.width = 4;
  spec.height = 4;
  ASSERT_TRUE(renderer.initTexture(*texture, spec));
  set->assignTexture(texture.get(), 0);
  // Nothing is active yet: the pass and end slots do nothing.
  renderer.beginFirstPass();
  renderer.endPass();
  renderer.endEffect();
  renderer.setShader(effect.get());
  renderer.setTextures(set.get());
  EXPECT_EQ(d3dEffect.GetTexture(diffuse), texture->getD3DTexture());
  // Emptied behind the renderer's back. If setTextures bound the same set again the texture would
  // return, so a null afterwards proves that the cached set was recognised.
  d3dEffect.SetTexture(diffuse, nullptr);
  renderer.setTextures(set.get());
  EXPECT_EQ(d3dEffect.GetTexture(diffuse), nullptr) << "the same set is bound once";
  crv::GeometryNode node;
  crv::GeometryBody body;
  body.setOwner(&node);
  // The fourth vector is the translation. Direct3D matrices keep it in row 3, so m[3][0] must read
  // 5 once the body is written.
  node.setRootTransformation(crvMat34{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 6, 7}});
  renderer.beginScene();
  // The return value is the number of passes, here A and B.
  EXPECT_EQ(renderer.beginEffect(), 2);
  renderer.drawBody(&body, 0, 1);
  d3d::Matrix written;
  ASSERT_EQ(d3dEffect.GetMatrix(world, written), d3d::Result::Ok);
  EXPECT_EQ(written.m[3][0], 5.0f) << "the body's parameters were written";
  // From here the test opens the pass itself. drawBody above ran the passes on its own, whereas
  // drawBodyInPass expects an open one.
  renderer.beginFirstPass();
  // A parameter changed inside an open pass reaches the device only after a commit, so each of the
  // two draws must add one, even for the same body.
  const uint32_t commits = d3dEffect.CommitCount();
  renderer.drawBodyInPass(&body, 0, 1);
  renderer.drawBodyInPass(&body, 0, 1);
  EXPECT_EQ(d3dEffect.CommitCount(), commits + 2);
  renderer.endPass();
  renderer.endEffect();
  // Ended: a body drawn now reaches nothing.
  node.setRootTransformation(crvMat34{});
  renderer.drawBody(&body, 0, 1);
  ASSERT_EQ(d3dEffect.GetMatrix(world, written), d3d::Result::Ok);
  EXPECT_EQ(written.m[3][0], 5.0f);
  renderer.endScene();
  renderer.setShader(nullptr);
}

// An 8 x 4 image whose texel (x, y) is 0xFF000000 + 16 y + x, as a TGA file.
std::vector<uint8_t> Picture(d3d::Device& device) {
  std::shared_ptr<d3d::Texture> image;
  EXPECT_EQ(device.CreateTexture(8, 4, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, image), d3d::Result::Ok);
  d3d::LockedRect locked;
  EXPECT_EQ(image->LockRect(0, locked, nullptr, 0), d3d::Result::Ok);
  for (uint32_t y = 0; y < 4; ++y) {
    // Rows are found by the locked pitch, which may be larger than eight texels of four bytes.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch));
    // Each texel tells its own place: (1, 0) is 0xFF000001 and (3, 2) is 0xFF000023. A shifted or
    // swapped row is therefore visible after reading back.
    for (uint32_t x = 0; x < 8; ++x) row[x] = 0xFF000000u + 16 * y + x;
  }
  // Unlocked before saving, so the texture is no longer held when its contents are encoded.
  image->UnlockRect(0);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(d3d::SaveTextureToFileInMemory(d3d::ImageFileFormat::Tga, *image, bytes), d3d::Result::Ok);
  return bytes;
}

// The whole cycle on the framework's device: what the loss gives up, the reset brings back by the
// route each resource has (its file, its record, an upload), and what has none stays dropped.
TEST_F(RendererDX9Frame, ALossAndResetBringBackEveryResourceByItsOwnRoute) {
  test::DeviceOwnerFiles().clear();
  // The callback goes into params and so must be set before Start; the engine reads its files
  // through it from the map in memory.
  params.getFileCallback = &test::ServeDeviceOwnerFile;
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  crv::ClassIdFactory& factory = *engine->getClassIdFactory();
  const auto makeTexture = [&factory] {
    // Made by class id, so the factory's remapping is used too; the cast gives null if the id led
    // to another class.
    return crv::Pointer<crv::TextureDX9>(dynamic_cast<crv::TextureDX9*>(factory.createClass(crv::CRV_TEXTURE)));
  };
  // The picture is encoded with the device, so it can be added only once the engine has started.
  test::DeviceOwnerFiles()[u"pictures/stone.tga"] = Picture(Device());
  crv::Pointer<crv::TextureDX9> fromFile = makeTexture();
  ASSERT_NE(fromFile, nullptr);
  // Route one, the file: the name alone is given, and asking for the device texture is enough to
  // have it read.
  fromFile->setName(u"pictures/stone.tga");
  ASSERT_NE(fromFile->getD3DTexture(), nullptr) << "read through the engine's file access";

  crv::Pointer<crv::TextureDX9> target = makeTexture();
  crv::rSpecCreated spec;
  spec.width = 16;
  spec.height = 8;
  spec.mipLevels = 1;
  spec.usage = crv::rSpecCreated::kUsageRenderTarget;
  // Route two, the creation record. 21 is the A8R8G8B8 format and pool 0 is the default pool,
  // where Direct3D 9 requires render targets to be and whose contents do not survive a loss.
  spec.format = 21;
  spec.pool = 0;
  ASSERT_TRUE(renderer.initTexture(*target, spec));

  crv::Pointer<crv::TextureDX9> adopted = makeTexture();
  std::shared_ptr<d3d::Texture> made;
  ASSERT_EQ(Device().CreateTexture(4, 4, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, made), d3d::Result::Ok);
  // The case with no route: the texture was made outside the engine and handed over, so the
  // wrapper has nothing to make it from again.
  adopted->setD3DTexture(made);
  // Drops the test's own reference, so that it does not keep the device texture alive through the
  // reset.
  made.reset();

  crv::Pointer<crv::VerticesDX9> vertices(dynamic_cast<crv::VerticesDX9*>(factory.createClass(crv::CRV_VERTICES)));
  ASSERT_NE(vertices, nullptr);
  vertices->setVerticesQuantity(10, false);
  vertices->setTrianglesQuantity(4, false);
  vertices->addPositionsSet();
  vertices->addColorsSet();
  vertices->addTrianglesSet();
  // Route three: the vertex set keeps its data in ordinary memory and uploads it when UpdateDirty
  // is called.
  for (int32_t i = 0; i < 10; ++i) {
    vertices->editPosition(0)[i] = {static_cast<float>(i), 1.0f, 2.0f};
    vertices->editColor(0)[i] = 0xFF000000u + static_cast<uint32_t>(i);
  }
  for (int32_t i = 0; i < 4; ++i) vertices->editTriangle(0)[i] = {0, 1, 2};
  vertices->UpdateDirty();
  // The raw sizes are 10 * 12 = 120 bytes of positions, 10 * 4 = 40 of colours and 4 * 6 = 24 of
  // indices. The device buffers are rounded up to 128, 64 and 32.
  ASSERT_EQ(vertices->getDeviceMemorySize(), 128 + 64 + 32);

  events.codes.clear();
  Device().LoseDevice();
  // The loss is noticed by the frame, not by LoseDevice itself, so the resources are dropped
  // during this call.
  renderer.frame();
  EXPECT_EQ(events.count(2), 1);
  EXPECT_FALSE(fromFile->isLoaded());
  EXPECT_FALSE(target->isLoaded());
  EXPECT_FALSE(adopted->isLoaded());
  EXPECT_EQ(vertices->getDeviceMemorySize(), 0);
  EXPECT_EQ(renderer.freeVertexBufferCount(), 0) << "the buffers went back and the store let them go";
  EXPECT_EQ(renderer.freeIndexBufferCount(), 0);

  Device().RegainDevice();
  events.codes.clear();
  renderer.frame();
  // The reset succeeds only if the four resources really gave up their device objects, so this
  // also checks the releases above.
  ASSERT_FALSE(renderer.deviceNotReady()) << "no default-pool object outlived the loss";
  ASSERT_GE(events.codes.size(), 2u);
  EXPECT_EQ(events.codes[0], 19);
  EXPECT_EQ(events.codes[1], 1);
  ASSERT_TRUE(fromFile->isLoaded()) << "the file is read again";
  // Locks the texture to read it, so UnlockData has to follow. Texel 1 of the first row identifies
  // the picture written by Picture.
  auto* texels = static_cast<uint32_t*>(fromFile->GetLockData(nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(texels, nullptr);
  EXPECT_EQ(texels[1], 0xFF000001u);
  fromFile->UnlockData();
  ASSERT_TRUE(target->isLoaded()) << "made again from its record";
  EXPECT_EQ(target->getD3DTexture()->GetUsage(), crv::rSpecCreated::kUsageRenderTarget);
  EXPECT_FALSE(adopted->isLoaded()) << "neither record nor name: it stays dropped";
  EXPECT_EQ(vertices->getDeviceMemorySize(), 128 + 64 + 32) << "uploaded again";
  const d3d::Buffer* colours = vertices->deviceBuffer(crv::VertexStreams::Stream::Colors, 0);
  ASSERT_NE(colours, nullptr);
  // The buffer holds 64 bytes, but only the 40 bytes of the ten colours carry data and can be
  // compared.
  EXPECT_EQ(std::memcmp(colours->Bytes().data(), vertices->getColor(0), 40), 0);
  test::DeviceOwnerFiles().clear();
}

// Sides 1-8192 only (the device may allow less); a side outside never reaches the device.
TEST_F(RendererDX9Frame, InitTextureChecksTheSidesAndMakesTheRecordsTexture) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  struct Case {
    uint32_t width, height;
    bool made;
  };
  // Both sides are tried just outside the range, at 0 and 8193, with the other side valid, so each
  // check is exercised alone. 1 x 1 is the smallest size accepted.
  for (const Case& c : {Case{0, 8, false}, Case{8, 0, false}, Case{8193, 8, false}, Case{8, 8193, false},
                        Case{1, 1, true}, Case{16, 8, true}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    crv::Pointer<crv::TextureDX9> texture(new crv::TextureDX9());
    crv::rSpecCreated spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.mipLevels = 1;
    spec.format = 21;
    spec.pool = 1;
    EXPECT_EQ(renderer.initTexture(*texture, spec), c.made);
    // A refused size must leave the texture object empty as well, not just return false.
    EXPECT_EQ(texture->isLoaded(), c.made);
    if (c.made) {
      EXPECT_EQ(texture->getD3DTexture()->GetType(), d3d::ResourceType::Texture);
    }
  }
}

// A file the engine cannot find is logged by name; a texture of that name already holding the
// image lends it.
TEST_F(RendererDX9Frame, AMissingTextureFileIsLoggedAndAKnownTextureOfThatNameLendsItsImage) {
  test::DeviceOwnerFiles().clear();
  params.getFileCallback = &test::ServeDeviceOwnerFile;
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  crv::Pointer<crv::TextureDX9> missing(new crv::TextureDX9());
  log.Clear();
  // The callback answers from an empty map here, so the name cannot be found and the message must
  // carry it.
  EXPECT_FALSE(renderer.loadTextureInto(missing.get(), u"pictures/none.tga", 0, 0));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"Can't find texture pictures/none.tga"});
  EXPECT_FALSE(missing->isLoaded());

  test::DeviceOwnerFiles()[u"pictures/stone.tga"] = Picture(Device());
  crv::Pointer<crv::TextureDX9> known(new crv::TextureDX9());
  ASSERT_TRUE(renderer.loadTextureInto(known.get(), u"pictures/stone.tga", 0, 0));
  // Copied out before the map is emptied, because the file is needed again for the last case.
  const std::vector<uint8_t> picture = test::DeviceOwnerFiles()[u"pictures/stone.tga"];
  // With the file gone, the image can come only from the texture that already carries the name.
  test::DeviceOwnerFiles().clear();
  crv::Pointer<crv::TextureDX9> second(new crv::TextureDX9());
  EXPECT_TRUE(renderer.loadTextureInto(second.get(), u"pictures/stone.tga", 0, 0));
  // The very same device texture, not a second one with equal contents.
  EXPECT_EQ(second->getD3DTexture(), known->getD3DTexture());

  // The file is back, so the refusal of type 7 cannot be mistaken for a missing file; the message
  // differs as well.
  test::DeviceOwnerFiles()[u"pictures/stone.tga"] = picture;
  crv::Pointer<crv::TextureDX9> odd(new crv::TextureDX9());
  log.Clear();
  EXPECT_FALSE(renderer.loadTextureInto(odd.get(), u"pictures/stone.tga", 7, 0));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"Can't load texture pictures/stone.tga (unknownType)"});
}

// The sun occlusion flag changing either way drops the query, so the pass makes it again.
TEST_F(RendererDX9Frame, TheSunOcclusionFlagChangingReleasesTheQuery) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  // Switching on and switching off are tried separately, since both must drop the query.
  for (const uint8_t set : {uint8_t{1}, uint8_t{0}}) {
    SCOPED_TRACE(int{set});
    // The query is written straight into the renderer's slot, as no occlusion pass runs in this
    // test.
    ASSERT_EQ(Device().CreateQuery(d3d::QueryType::Occlusion, &renderer.sunOcclusionQuery()), d3d::Result::Ok);
    uint8_t flag = set;
    // Event 18 reports a changed flag: the sub-command says which one and the data points to its
    // new value. 512 stands against 1024 here, so a handler that looked at the event kind alone
    // would fail.
    engine->invokeEvent(18, 512, &flag);
    EXPECT_NE(renderer.sunOcclusionQuery(), nullptr) << "another flag leaves it";
    engine->invokeEvent(18, 1024, &flag);
    EXPECT_EQ(renderer.sunOcclusionQuery(), nullptr);
  }
  ASSERT_EQ(Device().CreateQuery(d3d::QueryType::Occlusion, &renderer.sunOcclusionQuery()), d3d::Result::Ok);
  Device().LoseDevice();
  renderer.frame();
  EXPECT_EQ(renderer.sunOcclusionQuery(), nullptr) << "a device object like the others";
}

// A cleared scene leaves the cameras' lists to be reset at the next scene update, once.
TEST_F(RendererDX9Frame, TheSceneUpdateResetsTheRenderListsAfterASceneChangeOnce) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  renderer.clearScene();
  ASSERT_TRUE(renderer.renderListsChanged());
  // With the scene off, updateScene returns without touching the lists and the mark has to survive
  // for a later update.
  renderer.enableSceneRender(false);
  renderer.updateScene(0.0f, 0.1f, crvMain::pSceneManager);
  EXPECT_TRUE(renderer.renderListsChanged()) << "no scene update without the scene";
  renderer.enableSceneRender(true);
  renderer.updateScene(0.0f, 0.1f, crvMain::pSceneManager);
  EXPECT_FALSE(renderer.renderListsChanged());
  // The mark is gone and the main camera's list is empty, so the reset was really done and not
  // just ticked off.
  EXPECT_FALSE(renderer.getMainCamera()->getRenderList().hasContent());
}

// The renderer keeps a deactivation from the framework (no pause) and leaves the system cursor
// while no cursor image is current.
TEST_F(RendererDX9Frame, AWindowDeactivationIsKeptFromTheFrameworkAndTheCursorNeedsAnImage) {
  ASSERT_TRUE(Start());
  d3d::SampleFramework& framework = Renderer().framework();
  // A first parameter of 0 means that the application loses the focus. The framework would pause
  // on it, so the renderer has to take the message first.
  EXPECT_EQ(framework.HandleWindowMessage(d3d::WindowMessageCode::ActivateApp, 0, 0), 0);
  EXPECT_FALSE(framework.IsTimePaused());
  EXPECT_FALSE(framework.IsRenderingPaused());
  // -1 means that no cursor image is current, the condition for leaving the system cursor on.
  ASSERT_EQ(Renderer().currentCursor(), -1);
  EXPECT_EQ(framework.HandleWindowMessage(d3d::WindowMessageCode::SetCursor, 0, 0), 0);
  EXPECT_TRUE(framework.SystemCursorShown());
}

// A vertex set kept past the engine frees its own buffers: the store went before the containers.
TEST_F(RendererDX9Frame, AVertexSetThatOutlivesTheRendererFreesItsOwnBuffers) {
  ASSERT_TRUE(Start());
  crv::Pointer<crv::VerticesDX9> vertices(
      dynamic_cast<crv::VerticesDX9*>(engine->getClassIdFactory()->createClass(crv::CRV_VERTICES)));
  ASSERT_NE(vertices, nullptr);
  vertices->setVerticesQuantity(4, false);
  vertices->addPositionsSet();
  for (int32_t i = 0; i < 4; ++i) vertices->editPosition(0)[i] = {1.0f, 2.0f, 3.0f};
  vertices->UpdateDirty();
  // Destroys the renderer and the device while the test still holds the vertex set; the pointer
  // outlives them until the end of the test.
  engine.reset();
  EXPECT_EQ(vertices->getDeviceMemorySize(), 0) << "the destroyed device took every buffer";
  // With no renderer there is nowhere to upload to. The call must return without reaching for the
  // destroyed store, and the data in memory stays with the set.
  vertices->UpdateDirty();
  EXPECT_EQ(vertices->getDeviceMemorySize(), 0) << "no renderer, no store";
}

// The cursor's frames are device textures: a reset cuts them again and shows the current cursor
// again; while it is current and visible the window's set-cursor message shows the device cursor.
TEST_F(RendererDX9Frame, AResetCutsTheCursorFramesAgainAndSetsTheCurrentCursorAgain) {
  test::DeviceOwnerFiles().clear();
  params.getFileCallback = &test::ServeDeviceOwnerFile;
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  test::DeviceOwnerFiles()[u"cursors/arrow.tga"] = Picture(Device());
  crv::CursorImageProperties properties;
  // Two frames of 4 x 4 lie side by side and fill the 8 x 4 picture exactly.
  properties.frameCount = 2;
  properties.frameWidth = 4;
  properties.frameHeight = 4;
  const int32_t index = renderer.addCursorImage(u"cursors/arrow.tga", &properties);
  // A plain pointer into the texture the cursor owns. It stays valid across the reset because the
  // frames are made anew inside the same object.
  auto* frames = dynamic_cast<crv::CursorTextureDX9*>(renderer.cursor(index)->texture.get());
  ASSERT_NE(frames, nullptr);
  ASSERT_EQ(frames->frameTextureCount(), 2u);
  ASSERT_TRUE(renderer.setCurrentCursor(index));

  Device().LoseDevice();
  renderer.frame();
  // Checked while the device is still lost, so the later non-null frame must be a newly cut one.
  EXPECT_EQ(frames->frameTexture(0), nullptr) << "the frames went with the device";
  Device().RegainDevice();
  renderer.frame();
  ASSERT_FALSE(renderer.deviceNotReady());
  ASSERT_EQ(frames->frameTextureCount(), 2u);
  EXPECT_NE(frames->frameTexture(1), nullptr);
  EXPECT_EQ(renderer.currentCursor(), index);
  EXPECT_EQ(renderer.cursorFrame(), 0) << "shown again from its first frame";

  d3d::SampleFramework& framework = renderer.framework();
  EXPECT_EQ(framework.HandleWindowMessage(d3d::WindowMessageCode::SetCursor, 0, 0), 0);
  EXPECT_FALSE(framework.SystemCursorShown()) << "the device cursor instead";
}

// ---- The frame's post-process hooks, the lists it leaves empty and the set-only draws.

// Notes, at each hook, how many clears the device has seen and whether the main scene was drawn.
class HookRecorder : public corvidEngPostProcess {
 public:
  // Keeps references to the device's executor and the fixture's event list, so it may be called
  // only while that device exists.
  HookRecorder(d3d::RecordingExecutor& executor, EventCodes& events) : m_executor(executor), m_events(events) {}
  void update(float) override {}
  void loadEffect(const char16_t*) override {}
  // Each note takes the counts at the moment of the call, which turns the order of hook, clear and
  // scene event into numbers that can be compared afterwards.
  void beginFrame() override { notes.push_back({'b', Clears(), m_events.count(9)}); }
  void endFrame() override { notes.push_back({'e', Clears(), m_events.count(9)}); }
  struct Note {
    char hook;
    size_t clears;
    int sceneEvents;
    friend bool operator==(const Note&, const Note&) = default;
  };
  std::vector<Note> notes;

 private:
  size_t Clears() const { return m_executor.CountOf(d3d::RecordingExecutor::Record::Kind::Clear); }
  d3d::RecordingExecutor& m_executor;
  EventCodes& m_events;
};

TEST_F(RendererDX9Frame, APostProcessObjectBeginsBeforeTheClearAndEndsAfterTheSceneWhetherOrNotItIsDrawn) {
  ASSERT_TRUE(Start());
  auto* hooks = new HookRecorder(Executor(), events);
  corvidEngSetPostProcess(hooks);
  events.codes.clear();
  Executor().ClearRecords();
  Renderer().renderFrame(crvMain::pSceneManager, false);
  using Note = HookRecorder::Note;
  // At the begin hook nothing has been cleared or drawn: 0 and 0. At the end hook there has been
  // one clear and one scene event.
  EXPECT_EQ(hooks->notes, (std::vector<Note>{{'b', 0, 0}, {'e', 1, 1}}));
  // Without the scene the frame still ends what it began, before the interface (event 20).
  Renderer().enableSceneRender(false);
  hooks->notes.clear();
  events.codes.clear();
  Renderer().renderFrame(crvMain::pSceneManager, false);
  ASSERT_EQ(hooks->notes.size(), 2u);
  EXPECT_EQ(hooks->notes[0].hook, 'b');
  EXPECT_EQ(hooks->notes[1].hook, 'e');
  EXPECT_EQ(events.codes, std::vector<int32_t>{20});
  // Unregisters the recorder before the engine and its device are destroyed, because the recorder
  // refers to the device's executor.
  corvidEngSetPostProcess(nullptr);
}

// An effect with one pass fed by one position stream.
crv::Pointer<crv::ShaderDX9_Effect> PositionEffect(d3d::Device& device, RendererDX9& renderer) {
  const char* source =
      "struct V { float3 Position : POSITION0; };\nV InputVertexDeclaration;\n"
      "technique T { pass A { CullMode = NONE; } }";
  std::shared_ptr<d3d::Effect> effect;
  d3d::CreateEffect(device, source, "position.fx", {}, nullptr, nullptr, effect);
  crv::Pointer<crv::ShaderDX9_Effect> shader(new crv::ShaderDX9_Effect());
  // The struct in the source gives the effect its vertex layout, so a set with just positions is
  // enough to draw with it.
  shader->attachEffect(effect, renderer);
  return shader;
}

TEST_F(RendererDX9Frame, VerticesBuiltOnlyInSetsDrawIndexedByTheirUsedTrianglesAndLooseOnesAsAList) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  crv::Pointer<crv::ShaderDX9_Effect> effect = PositionEffect(Device(), renderer);
  ASSERT_TRUE(effect->effectReady());
  const auto made = [&](int32_t triangles) {
    crv::Pointer<crv::Vertices> vertices(
        dynamic_cast<crv::Vertices*>(engine->getClassIdFactory()->createClass(crv::CRV_VERTICES)));
    // A count of -1 makes a set without triangles: the triangle loop below does not run and the
    // nine vertices stay loose.
    vertices->create(9, triangles, crv::Vertices::kPosition1);
    for (int32_t i = 0; i < 9; ++i) vertices->editPosition(0)[i] = {static_cast<float>(i), 0.0f, 0.0f};
    for (int32_t t = 0; t < triangles; ++t) {
      // Triangle t takes the vertices 3t to 3t + 2, so triangle 2 uses 6, 7 and 8.
      const auto first = static_cast<uint16_t>(3 * t);
      vertices->editTriangle(0)[t] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)};
    }
    return vertices;
  };
  const crv::Pointer<crv::Vertices> indexed = made(3);
  // Two of the three triangles are in use; the third must not be drawn.
  indexed->setUsedTriangles(2);
  const crv::Pointer<crv::Vertices> loose = made(-1);
  renderer.setShader(effect.get());
  Executor().ClearRecords();
  renderer.beginScene();
  renderer.drawVertices(indexed.get(), 0, indexed->getUsedTriangles());
  // No triangle count can be given for loose vertices, so the renderer works out 9 / 3 = 3
  // triangles from the vertex count.
  renderer.drawVertices(loose.get(), 0, 0);
  renderer.endScene();
  std::vector<d3d::DrawCall> draws;
  for (const auto& record : Executor().Records()) {
    // The executor also records other kinds of call, so the draws are picked out before they are
    // counted.
    if (record.kind == d3d::RecordingExecutor::Record::Kind::Draw) draws.push_back(record.draw);
  }
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_TRUE(draws[0].indexed);
  EXPECT_EQ(draws[0].primitiveCount, 2u);
  // The range covers the whole set, although the two triangles that are used touch just the
  // vertices 0 to 5.
  EXPECT_EQ(draws[0].vertexCount, 9u);
  EXPECT_FALSE(draws[1].indexed);
  EXPECT_EQ(draws[1].primitiveCount, 3u);
  renderer.setShader(nullptr);
}

TEST_F(RendererDX9Frame, AFrameLeavesTheMainAndTheSunLightCamerasListsEmpty) {
  ASSERT_TRUE(Start());
  RendererDX9& renderer = Renderer();
  crv::Pointer<crv::ShaderDX9_Effect> effect = PositionEffect(Device(), renderer);
  crv::Pointer<crv::ShaderParametersSet> set(new crv::ShaderParametersSet());
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
  crv::Pointer<crv::Vertices> vertices(
      dynamic_cast<crv::Vertices*>(engine->getClassIdFactory()->createClass(crv::CRV_VERTICES)));
  vertices->create(3, 1, crv::Vertices::kPosition1);
  crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
  // The body is given vertices, a shader and a parameter set, so a frame that draws the lists
  // finds a complete body.
  body->setVertices(vertices.get());
  body->setShader(effect.get());
  body->setShaderParametersSet(set.get());
  node->addBody(body.get(), 100.0f);
  crv::Camera1& sunCamera = renderer.sunLightCamera().camera();
  // Filled by hand, so the test does not depend on the scene deciding what each camera sees.
  sunCamera.addToRenderList(node.get(), body.get());
  renderer.getMainCamera()->addToRenderList(node.get(), body.get());
  // Confirms that the list was filled; otherwise the check after the frame would pass without
  // showing anything.
  ASSERT_TRUE(renderer.getMainCamera()->getRenderList().hasContent());
  renderer.renderFrame(crvMain::pSceneManager, false);
  EXPECT_FALSE(sunCamera.getRenderList().hasContent());
  EXPECT_FALSE(renderer.getMainCamera()->getRenderList().hasContent());
}

TEST_F(RendererDX9Frame, VertexShadersMaySampleTheFormatsTheAdapterListsForThem) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Renderer().supportsVertexTextureFormat(crv::Renderer::kVertexTextureFormatR32F));
  // The second format is an ordinary texture format, so a refusal shows that the question is about
  // vertex shaders and not about textures in general.
  EXPECT_FALSE(Renderer().supportsVertexTextureFormat(static_cast<int32_t>(d3d::Format::A8R8G8B8)));
}

}  // namespace
