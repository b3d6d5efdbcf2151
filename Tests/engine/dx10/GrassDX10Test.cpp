// A grass layer's drawing side on Direct3D 10: the effect's defines, the immutable tuft buffers,
// the instance buffer that grows only when the visible area needs more room, one instanced indexed
// draw (the recorder counts it), and the failure texts of the frame's variables; then whole layers
// that the back end hands this side, on the started renderer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/dx10/GrassDrawDX10.h"
#include "engine/dx10/GrassLayerDrawingDX10.h"
#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/engine/dx10/RecordedDeviceDX10.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;

// The grass effect's shape: the three inputs and the six variables (texHMap left out on request).
std::string GrassEffect(bool heightMap = true) {
  // The shaders read only vDistAlpha. The other variables are declared so that a lookup by name
  // finds them, which is what the drawing code depends on.
  std::string text = "Texture2D texDiffuse;\nTexture2D texNoise;\nTexture2D g_TextureColor;\n"
                     "float fPlantingStep;\nfloat4 vDistAlpha;\n";
  // Leaving out this one declaration still gives an effect that compiles, so a test can tie the
  // failure text to this name alone.
  if (heightMap) text += "Texture2D texHMap;\n";
  text += R"(
struct VSOut { float4 pos : SV_Position; };
VSOut VS(float3 pos : POSITION, float2 uv : TEXCOORD0, float2 at : TEXCOORD1) {
  VSOut o; o.pos = float4(pos.x + at.x, pos.y, pos.z + at.y, 1); return o;
}
float4 PS(VSOut i) : SV_Target { return vDistAlpha; }
technique10 Grass { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
  SetPixelShader(CompileShader(ps_4_0, PS())); } }
)";
  return text;
}

// Drives the drawing pieces directly, with no grass layer around them. Everything is made on a
// recorded device of its own, separate from the renderer's, so its list of draws holds nothing but
// what a test asked for.
class GrassDX10 : public test::ResourcesDX10Test {
 protected:
  void SetUp() override {
    ResourcesDX10Test::SetUp();
    // GrassMode belongs to the whole process, so its value is kept here and put back in TearDown;
    // otherwise a test's mode would leak into the tests after it.
    m_modeWas = crv::GetEngineConsoleVariables().GrassMode.Get();
    drawn = std::make_unique<test::RecordedDeviceDX10>();
  }
  void TearDown() override {
    // The pieces let go of their buffers and effect while the device that made them still exists;
    // the device goes next.
    grass.release();
    drawn.reset();
    crv::GetEngineConsoleVariables().GrassMode.Set(m_modeWas);
    ResourcesDX10Test::TearDown();
  }
  // The layer's device objects on the recorded device, from effect text.
  void Make(const std::string& effect, bool allVariables = true) {
    std::shared_ptr<d3d10::Effect> fx;
    ASSERT_EQ(d3d10::CreateEffectFromMemory(*drawn->device, effect, "grass.fx", crv::GrassEffectDefinesDX10(),
                                            nullptr, nullptr, fx),
              d3d9::Result::Ok);
    // The answer says whether all the variables were found. False does not end the setup: the
    // layout and the tuft buffers are still made, so a test can go on to draw with an incomplete
    // effect.
    EXPECT_EQ(grass.setEffect(fx), allVariables);
    ASSERT_TRUE(grass.createLayout(*drawn->device));
    ASSERT_TRUE(grass.buildPatchGeometry(*drawn->device, 3, 0.5f, 1.0f));
  }

  std::unique_ptr<test::RecordedDeviceDX10> drawn;
  crv::GrassDrawDX10 grass;

 private:
  int m_modeWas = 0;
};

TEST_F(GrassDX10, GrassModeChoosesTheCameraFacingDefine) {
  for (const int mode : {0, 1}) {
    crv::GetEngineConsoleVariables().GrassMode.Set(mode);
    const std::vector<d3d10::EffectMacro> macros = crv::GrassEffectDefinesDX10();
    ASSERT_FALSE(macros.empty());
    // DIRECTX_V10 has to come last in both modes, so the optional FACE_CAMERA stands somewhere
    // before it.
    EXPECT_EQ(macros.back().name, "DIRECTX_V10");
    bool faceCamera = false;
    for (const auto& m : macros) faceCamera = faceCamera || m.name == "FACE_CAMERA";
    EXPECT_EQ(faceCamera, mode != 0) << mode;
  }
  // Both results fit a square of 2 * n + 1 cells a side, n being the product of the arguments: 2.0
  // * 1.5 = 3 gives 7 * 7 = 49, and 0 gives the single cell in the middle.
  EXPECT_EQ(crv::GrassInstanceCapacity(2.0f, 1.5f), 49u);
  EXPECT_EQ(crv::GrassInstanceCapacity(0.0f, 1.0f), 1u);
}

TEST_F(GrassDX10, NoVisiblePatchesWriteNoInstancesAndDrawNothing) {
  Make(GrassEffect());
  // An empty list is a success, not a failure, and no buffer is made for it even though room for
  // 49 instances is asked.
  EXPECT_TRUE(grass.fillInstances(*drawn->device, {}, 49));
  EXPECT_EQ(grass.instanceBuffer(), nullptr);
  // Drawing straight after an empty fill has to be harmless: there is no instance buffer to bind
  // at this point.
  grass.render(*drawn->device, {});
  EXPECT_TRUE(drawn->Draws().empty());
}

TEST_F(GrassDX10, OneInstancedDrawWithoutTheNoiseTexture) {
  Make(GrassEffect());
  const std::vector<float> patches = {1, 2, 3, 4, 5, 6};
  // An instance is two floats, so these six make three instances. The capacity of 9 only sizes the
  // buffer; the draw must use the 3 that were written.
  ASSERT_TRUE(grass.fillInstances(*drawn->device, patches, 9));
  crv::GrassDrawDX10::Frame frame;
  // The rest of the frame keeps its defaults, and that must not count as a failed variable: the
  // log is checked for it below.
  frame.distAlpha = {1, 2, 0.5f, 0};
  grass.render(*drawn->device, frame);
  const std::vector<d3d9::DrawCall> draws = drawn->Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0].indexed);
  EXPECT_EQ(draws[0].instances, 3u);
  EXPECT_EQ(draws[0].primitiveCount, 3u * 2u);
  EXPECT_EQ(LoggedPart(u"grass ->"), 0u);
}

TEST_F(GrassDX10, TheInstanceBufferGrowsOnlyWhenTheVisibleAreaNeedsMoreRoom) {
  Make(GrassEffect());
  const std::vector<float> patches(2 * 9, 1.0f);
  ASSERT_TRUE(grass.fillInstances(*drawn->device, patches, 9));
  // Holding the first buffer keeps it alive after it is replaced, so a new one cannot turn up at
  // the same address and make the comparison below meaningless.
  const std::shared_ptr<d3d10::Buffer> first = grass.instanceBuffer();
  // Room for nine instances of two 4-byte floats each, 72 bytes.
  EXPECT_EQ(grass.instanceBufferBytes(), 9u * 8u);
  EXPECT_EQ(first->GetDesc().usage, d3d10::Usage::Dynamic);
  ASSERT_TRUE(grass.fillInstances(*drawn->device, patches, 9));
  EXPECT_EQ(grass.instanceBuffer(), first);
  // The patches are the same nine; only the capacity rises. Growth therefore follows the room
  // asked for, here 25 * 8 = 200 bytes, and not the number of instances written.
  ASSERT_TRUE(grass.fillInstances(*drawn->device, patches, 25));
  EXPECT_NE(grass.instanceBuffer(), first);
  EXPECT_EQ(grass.instanceBufferBytes(), 25u * 8u);
  const std::shared_ptr<d3d10::Buffer> grown = grass.instanceBuffer();
  // Asking for less room again keeps the larger buffer, so a visible area that shrinks and grows
  // does not make a new buffer each time. The instance count still follows the patches.
  ASSERT_TRUE(grass.fillInstances(*drawn->device, patches, 9));
  EXPECT_EQ(grass.instanceBuffer(), grown);
  EXPECT_EQ(grass.instanceCount(), 9u);
}

TEST_F(GrassDX10, AnEffectWithoutTheHeightMapLogsItAtTheDraw) {
  // The second argument expects setEffect to answer false for the missing variable.
  Make(GrassEffect(false), false);
  const std::vector<float> patches = {1, 2};
  ASSERT_TRUE(grass.fillInstances(*drawn->device, patches, 1));
  grass.render(*drawn->device, {});
  EXPECT_TRUE(Logged(u"grass -> texHMap"));
}

// Layers made as a mission makes them, drawn on the renderer's own device.
class GrassLayerDX10 : public test::ResourcesDX10Test {
 protected:
  void BeforeStart() override {
    Files()[u"data/shaders/grass_new.fx"] = Text(GrassEffect());
    Files()[u"grass.dds"] = GreyPicture(4, 4, [](uint32_t, uint32_t) { return 200; });
    Files()[u"data/models/plantsgrass/noise.dds"] = GreyPicture(4, 4, [](uint32_t, uint32_t) { return 100; });
    // The far half (the picture's top rows) planted.
    Files()[u"top.bmp"] = GreyPicture(8, 8, [](uint32_t, uint32_t y) { return y < 4 ? 255 : 0; });
  }
  void SetUp() override {
    ResourcesDX10Test::SetUp();
    m_modeWas = crv::GetEngineConsoleVariables().GrassMode.Get();
    // The engine's services (the map's size, the landscape) reach the layer through the facade.
    crv::facade::EnginePointer() = engine.get();
    // The map's size decides the planting grid, so it must be set before a layer initialises. With
    // 32 by 32 the tests count on 32 columns and 32 rows.
    engine->getPhysicsManager()->setTerrainSize({32.0f, 0.0f, 32.0f});
  }
  void TearDown() override {
    // The facade holds a plain pointer, so it is emptied before the base fixture takes the engine
    // down. The layers are locals of the tests and are gone by now.
    crv::facade::EnginePointer() = nullptr;
    crv::GetEngineConsoleVariables().GrassMode.Set(m_modeWas);
    ResourcesDX10Test::TearDown();
  }
  static std::unique_ptr<crv::GrassLayer> Layer() {
    return std::make_unique<crv::GrassLayer>(u"grass.dds", 0.5f, 1.0f, 1.0f, u"top.bmp", 3);
  }
  static const crv::GrassDrawDX10& Pieces(const crv::GrassLayer& layer) {
    // The cast is unchecked: it holds only for a layer whose drawing side is the Direct3D 10 one,
    // which the first layer test proves with a dynamic_cast.
    return static_cast<const crv::GrassLayerDrawingDX10*>(layer.drawing())->pieces();
  }
  d3d9::RecordingExecutor& Recorder() {
    return static_cast<d3d9::RecordingExecutor&>(Renderer().device()->Core().Executor());
  }
  std::vector<d3d9::DrawCall> Draws() {
    // Other records, such as clears, are passed over, and the draws are copied, so clearing the
    // recorder later leaves a list already taken as it was.
    std::vector<d3d9::DrawCall> draws;
    for (const auto& record : Recorder().Records()) {
      if (record.kind == d3d9::RecordingExecutor::Record::Kind::Draw) draws.push_back(record.draw);
    }
    return draws;
  }

 private:
  int m_modeWas = 0;
};

TEST_F(GrassLayerDX10, ALayerPlantsFromItsDensityMaskAndDrawsOnceInstancedUnlessTheCameraIsTooHigh) {
  const auto layer = Layer();
  ASSERT_TRUE(layer->Initialize());
  ASSERT_NE(dynamic_cast<crv::GrassLayerDrawingDX10*>(layer->drawing()), nullptr);
  // The picture's top rows are the grid's far rows; the near half stays bare (the rows at the
  // edge, resampled between the two, are planted by chance).
  EXPECT_GE(layer->plantedPoints(), 32u * 14u);
  EXPECT_LE(layer->plantedPoints(), 32u * 18u);
  EXPECT_TRUE(layer->gridBit(3, 30));
  EXPECT_FALSE(layer->gridBit(3, 1));

  // Whatever initialising recorded is dropped, so the counts below belong to draw alone.
  Recorder().ClearRecords();
  layer->draw({16.5f, 70.0f, 24.5f});
  EXPECT_TRUE(Draws().empty()) << "above GrassMaxHeight";
  EXPECT_EQ(Pieces(*layer).instanceBuffer(), nullptr) << "no instances written";

  // The camera stands at z 24.5, in the planted far half, and low enough to draw. In the bare near
  // half there could be too few patches to show anything.
  layer->draw({16.5f, 5.0f, 24.5f});
  const std::vector<d3d9::DrawCall> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0].indexed);
  // Without this check the two comparisons below would also pass with no instances at all.
  ASSERT_GT(layer->instanceCount(), 0u);
  EXPECT_EQ(draws[0].instances, layer->instanceCount());
  EXPECT_EQ(Pieces(*layer).instanceCount(), layer->instanceCount());
  EXPECT_EQ(LoggedPart(u"grass ->"), 0u);
}

TEST_F(GrassLayerDX10, AMissingNoiseTextureIsLoggedAndTheLayerStillDraws) {
  // The file has to go before Initialize, which is when its loading fails and is logged.
  Files().erase(u"data/models/plantsgrass/noise.dds");
  const auto layer = Layer();
  ASSERT_TRUE(layer->Initialize());
  EXPECT_TRUE(Logged(u"Failed to load Texture <data/models/plantsgrass/noise.dds>"));
  Recorder().ClearRecords();
  layer->draw({16.5f, 5.0f, 24.5f});
  EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(GrassLayerDX10, TheEffectIsCompiledWithTheCameraFacingDefineOnlyInGrassModeOne) {
  // An effect that has its variables only when compiled camera-facing.
  Files()[u"data/shaders/grass_new.fx"] = Text("#ifdef FACE_CAMERA\n" + GrassEffect() + "#endif\n");
  for (const int mode : {0, 1}) {
    // The mode is read when the effect is compiled, so it is set before the layer initialises. In
    // mode 0 the #ifdef leaves an empty effect and initialising must fail.
    crv::GetEngineConsoleVariables().GrassMode.Set(mode);
    // Without clearing, the failure text of mode 0 would still be there when mode 1 is checked.
    log.Clear();
    EXPECT_EQ(Layer()->Initialize(), mode == 1) << mode;
    EXPECT_EQ(Logged(u"GrassLayer::Initialize() failed"), mode == 0) << mode;
  }
}

TEST_F(GrassLayerDX10, ADeviceLossReleasesTheDrawingSideAndInitialisingAgainDrawsAgain) {
  const auto layer = Layer();
  ASSERT_TRUE(layer->Initialize());
  // This draw makes the instance buffer, so that there is something for the release to drop.
  layer->draw({16.5f, 5.0f, 24.5f});
  ASSERT_NE(Pieces(*layer).instanceBuffer(), nullptr);
  layer->releaseDeviceObjects();
  EXPECT_EQ(Pieces(*layer).instanceBuffer(), nullptr);
  Recorder().ClearRecords();
  // Drawing between the release and the next Initialize is allowed and does nothing.
  layer->draw({16.5f, 5.0f, 24.5f});
  EXPECT_TRUE(Draws().empty()) << "nothing until initialised again";
  ASSERT_TRUE(layer->Initialize());
  layer->draw({16.5f, 5.0f, 24.5f});
  EXPECT_EQ(Draws().size(), 1u);
}

// The sample's grass effect has its Direct3D 10 section: a layer initialises with it in both grass
// modes, its globals in the renderer's pool.
class SampleGrassDX10 : public GrassLayerDX10 {
 protected:
  static std::vector<uint8_t> Sample(const std::string& name) {
    // A file that cannot be opened gives an empty vector and no error here, which is why the test
    // first asserts that the grass effect is not empty.
    std::ifstream file(std::string(FIELDRUN_SAMPLE_DATA) + "/shaders/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  void BeforeStart() override {
    // The base goes first, as it stores the small test effect under the same name that the
    // sample's effect then replaces.
    GrassLayerDX10::BeforeStart();
    Files()[u"DATA/SHADERS/globals.fx"] = Sample("globals.fx");
    Files()[u"data/shaders/globals.fx"] = Sample("globals.fx");
    Files()[u"data/shaders/shading.fxh"] = Sample("shading.fxh");
    Files()[u"data/shaders/grass_new.fx"] = Sample("grass_new.fx");
  }
};

TEST_F(SampleGrassDX10, TheSampleEffectLoadsInBothGrassModes) {
  ASSERT_FALSE(Files()[u"data/shaders/grass_new.fx"].empty());
  for (const int mode : {0, 1}) {
    crv::GetEngineConsoleVariables().GrassMode.Set(mode);
    log.Clear();
    // Each mode gets a new layer, since the define is part of the compiled effect.
    const auto layer = Layer();
    EXPECT_TRUE(layer->Initialize()) << mode;
    Recorder().ClearRecords();
    layer->draw({16.5f, 5.0f, 24.5f});
    EXPECT_EQ(Draws().size(), 1u) << mode;
  }
}

}  // namespace
