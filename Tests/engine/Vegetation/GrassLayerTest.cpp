// The instanced grass layers: the planting step and tuft of each grass mode, the planting grid
// from the density map, the instances around the camera with their height fade, removal around a
// point, the instanced draw, device loss and reset, and the layers a scene removes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Script/LuaVM.h"
#include "engine/Vegetation/GrassHandler.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/Vegetation/GrassNode.h"
#include "engine/Vegetation/VegetationSwitches.h"
#include "engine/dx9/GrassLayerDrawingDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Vegetation/GrassFixture.h"

namespace {

namespace d3d = platform::d3d9;
using crv::GrassLayer;

// A 24-bit uncompressed TGA, rows top first, every texel's red given by `red(x, y)`.
template <class Red>
std::vector<uint8_t> Tga(int32_t width, int32_t height, Red red) {
  // The header is 18 bytes, and the zeros left in it mean no identifier and no colour map, so the
  // first texel follows directly.
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = 2;
  bytes[12] = static_cast<uint8_t>(width);
  // Both sizes are 16-bit, low byte first: a width of 8 gives 8 and 0, one of 300 would give 44
  // and 1.
  bytes[13] = static_cast<uint8_t>(width >> 8);
  bytes[14] = static_cast<uint8_t>(height);
  bytes[15] = static_cast<uint8_t>(height >> 8);
  bytes[16] = 24;
  // This descriptor bit puts the first stored row at the top of the picture. Without it top.tga
  // would be read upside down and the row test below would find its planted half at the wrong end.
  bytes[17] = 0x20;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Texels are stored blue, green, red, so the third byte is the one that `red` supplies and
      // the maps differ in nothing else.
      bytes.push_back(0);
      bytes.push_back(0);
      bytes.push_back(red(x, y));
    }
  }
  return bytes;
}

// Two empty passes are enough for the recording device, and they are why the draw tests expect two
// draws for a layer.
constexpr const char* kEffect =
    "texture g_TextureColor;\ntexture texDiffuse;\ntexture texHMap;\ntexture texNoise;\n"
    "float fPlantingStep;\nfloat4 vDistAlpha;\n"
    "technique Grass\n{\n  pass P0\n  {\n  }\n  pass P1\n  {\n  }\n}\n";

// The fixture for layers on a device that records calls instead of drawing them. Layers reach the
// device through globals, which SetUp fills and TearDown empties again.
class GrassLayers : public test::GrassTest {
 protected:
  void SetUp() override {
    test::GrassTest::SetUp();
    // The sink is swapped before the first assertion, since TearDown runs even when SetUp stops
    // early and then puts this saved one back.
    m_previousSink = d3d::SetLogSink([](std::string_view) {});
    d3d::Direct3D9 direct3D(d3d::DefaultAdapterConfiguration());
    d3d::PresentParameters present;
    present.backBufferWidth = 64;
    present.backBufferHeight = 32;
    ASSERT_EQ(direct3D.CreateDevice(0, 0, present, device, std::make_unique<d3d::RecordingExecutor>()), d3d::Result::Ok);
    crv::SetGrassDevice(device.get());
    // The factory makes a new drawing object for each call. Drawing() below casts to this very
    // type without a check, so the two must change together.
    backEnd.grassDrawing = [] { return std::make_unique<crv::GrassLayerDrawingDX9>(); };
    const std::string effect(kEffect);
    Files()[u"data/shaders/grass_new.fx"] = std::vector<uint8_t>(effect.begin(), effect.end());
    Files()[u"full.tga"] = Tga(8, 8, [](int32_t, int32_t) { return 255; });
    Files()[u"none.tga"] = Tga(8, 8, [](int32_t, int32_t) { return 0; });
    // 128 of 255 is a density of about 0.502, which the density test brackets between a third and
    // two thirds of the points.
    Files()[u"half.tga"] = Tga(8, 8, [](int32_t, int32_t) { return 128; });
    // The top half planted: texture rows become grid rows from the far end.
    Files()[u"top.tga"] = Tga(8, 8, [](int32_t, int32_t y) { return y < 4 ? 255 : 0; });
    crv::PhysicsManager* physics = engine->getPhysicsManager();
    ASSERT_NE(physics, nullptr);
    // The sides differ on purpose: at a step of 1 the grid is 60 columns by 48 rows, so mixing up
    // the two shows in the tests.
    physics->setTerrainSize({60.0f, 0.0f, 48.0f});
    // Whatever the set-up logged is dropped here, so that the tests count their own lines only.
    log.Clear();
  }
  void TearDown() override {
    // Console variables are global and outlive the test, so the mode goes back to 0 for the next
    // one.
    crv::GetEngineConsoleVariables().GrassMode.Set(0);
    crv::SetGrassDevice(nullptr);
    backEnd.grassDrawing = nullptr;
    // The scene's layers go while the device still exists, because their buffers were made on it.
    // Releasing the device comes after this.
    Handler().removeGrass();
    device.reset();
    d3d::SetLogSink(m_previousSink);
    test::GrassTest::TearDown();
  }
  static crv::GrassHandler& Handler() { return crv::SceneManager::instance()->grassHandler(); }
  // The node is dereferenced unchecked, so call this only after grass was added. Before that, and
  // after removeGrass(), there is no node.
  static const std::vector<std::unique_ptr<GrassLayer>>& Layers() { return Handler().grassNode()->layers(); }
  // A layer made alone (not in the scene's node).
  static std::unique_ptr<GrassLayer> Layer(float step, const char16_t* map = u"full.tga", int32_t planes = 3) {
    auto layer = std::make_unique<GrassLayer>(u"grass.dds", 0.5f, 1.0f, step, map, planes);
    // The result is not checked here: a test for which it matters asks initialized() itself.
    layer->Initialize();
    return layer;
  }
  static const crv::GrassLayerDrawingDX9& Drawing(const GrassLayer& layer) {
    return *static_cast<const crv::GrassLayerDrawingDX9*>(layer.drawing());
  }
  // Valid because SetUp hands the device a RecordingExecutor.
  d3d::RecordingExecutor& Recorder() { return static_cast<d3d::RecordingExecutor&>(device->Executor()); }

  std::unique_ptr<d3d::Device> device;

 private:
  d3d::LogSink m_previousSink;
};

TEST_F(GrassLayers, TheLightModePlantsAtTwoThirdsOfTheStepWithOneQuadAndTheOtherWithThreeCrossedQuads) {
  struct Case {
    int32_t mode;
    float step;
    int32_t planes;
  };
  // With a requested step of 3, mode 1 plants at 3 * 2/3 = 2 and mode 0 keeps 3.
  for (const Case& c : {Case{1, 2.0f, 1}, Case{0, 3.0f, 3}}) {
    crv::GetEngineConsoleVariables().GrassMode.Set(c.mode);
    // The node belongs to the scene, so the layer of the previous case has to go before
    // Layers()[0] can mean the new one.
    Handler().removeGrass();
    crv::crvAddNewGrass(u"grass.dds", 0.5f, 1.0f, 3.0f, u"full.tga");
    ASSERT_NE(Handler().grassNode(), nullptr);
    ASSERT_EQ(Layers().size(), 1u) << c.mode;
    const GrassLayer& layer = *Layers()[0];
    EXPECT_FLOAT_EQ(layer.step(), c.step);
    EXPECT_EQ(layer.planes(), c.planes);
    // The light mode gets 60 / 2 = 30 columns and 48 / 2 = 24 rows, the other one 20 and 16.
    EXPECT_EQ(layer.columns(), static_cast<int32_t>(60.0f / c.step));
    EXPECT_EQ(layer.rows(), static_cast<int32_t>(48.0f / c.step));
    ASSERT_NE(Drawing(layer).tuftBuffer(), nullptr);
    const std::vector<uint8_t>& bytes = Drawing(layer).tuftBuffer()->Bytes();
    // A quad is four vertices of five floats, 4 * 20 = 80 bytes, so three crossed quads take 240.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(c.planes) * 80u);
    const auto* v = reinterpret_cast<const float*>(bytes.data());
    EXPECT_EQ(v[0], -0.5f);
    EXPECT_EQ(v[1], 1.0f);
    // Two triangles per quad need six 16-bit indices, which is 12 bytes.
    EXPECT_EQ(Drawing(layer).indexBuffer()->GetLength(), static_cast<uint32_t>(c.planes) * 12u);
    if (c.planes == 3) {
      // Plane 1 at 60 degrees: its second corner (cos 60, h, sin 60) times the half width.
      const float* corner = v + 20 + 5;
      EXPECT_NEAR(corner[0], 0.25f, 1e-6f);
      EXPECT_NEAR(corner[2], 0.4330127f, 1e-6f);
      EXPECT_EQ(corner[3], 1.0f);
    }
  }
}

// Planting draws a number for each point against the density there. The ends of the range must be
// exact, and the draws must repeat so that a map grows the same field each time.
TEST_F(GrassLayers, DensityZeroNeverPlantsOneAlwaysDoesAndAMapGivesTheSameGridTwice) {
  const auto none = Layer(1.0f, u"none.tga");
  ASSERT_TRUE(none->initialized());
  EXPECT_EQ(none->plantedPoints(), 0u);
  const auto full = Layer(1.0f, u"full.tga");
  ASSERT_TRUE(full->initialized());
  EXPECT_EQ(full->plantedPoints(), full->gridPoints()) << "every point: a draw never reaches the density 1";
  const auto half = Layer(1.0f, u"half.tga");
  const auto again = Layer(1.0f, u"half.tga");
  // The two layers were built separately, so equal grids mean that the draws start from the same
  // state for each layer.
  EXPECT_EQ(half->grid(), again->grid());
  // A grid of 60 by 48 has 2880 points, so the count has to lie between 960 and 1920, with about
  // 1446 expected. The wide margin allows for the spread of the draws.
  EXPECT_GT(half->plantedPoints(), half->gridPoints() / 3);
  EXPECT_LT(half->plantedPoints(), half->gridPoints() * 2 / 3);
}

TEST_F(GrassLayers, TextureRowsBecomeGridRowsFromTheFarEndWithTheSameRowLengthOnANonSquareMap) {
  const auto layer = Layer(1.0f, u"top.tga");
  ASSERT_EQ(layer->columns(), 60);
  ASSERT_EQ(layer->rows(), 48);
  // Each column is checked, because a wrong row length (48 in place of 60) would shift the pattern
  // a little further in each row and only some columns would show it. Rows 2 and 45 lie far from
  // the edge of the planted half at row 24.
  for (int32_t column = 0; column < 60; ++column) {
    EXPECT_FALSE(layer->gridBit(column, 2)) << "the texture's bottom rows";
    EXPECT_TRUE(layer->gridBit(column, 45)) << "the texture's top rows";
  }
}

TEST_F(GrassLayers, TheCameraHeightFadesTheGrassOutBetweenThirtyAndSixtyUnits) {
  const auto layer = Layer(1.0f);
  struct Case {
    float height;
    float alpha;
    bool drawn;
  };
  // The fade is linear, (60 - height) / 30: 45 gives 0.5, and 75 would give -0.5 but is held at 0.
  for (const Case& c : {Case{30.0f, 1.0f, true}, Case{45.0f, 0.5f, true}, Case{60.0f, 0.0f, false}, Case{75.0f, 0.0f, false}}) {
    // The call succeeds even when the grass has faded out, so an empty result is not a failure.
    // The same layer serves all heights, so the instances left from 45 must be gone at 60.
    ASSERT_TRUE(layer->fillInstances({30.5f, c.height, 20.5f}));
    EXPECT_FLOAT_EQ(layer->alpha(), c.alpha) << c.height;
    EXPECT_EQ(layer->instanceCount() > 0, c.drawn) << c.height;
  }
}

TEST_F(GrassLayers, TheInstancesArePlantedPointsWithinTheRadiusWithoutTheCamerasOwnPoint) {
  // Set before the layer is made and put back to 100 at the end, since the variable is shared with
  // the other tests.
  crv::GetEngineConsoleVariables().GrassMaxRadius.Set(5.0f);
  const auto layer = Layer(1.0f);
  // The camera stands half a unit off the grid, yet distances count from the point (30, 20), which
  // is why whole offsets come out below.
  ASSERT_TRUE(layer->fillInstances({30.5f, 0.0f, 20.5f}));
  // Every point with 0 < dx² + dz² ≤ 25 around (30, 20): the 81 of the disc less the centre.
  ASSERT_EQ(layer->instanceCount(), 80u);
  const float* xz = layer->instances();
  // Instances are packed as x, z pairs, two floats each. At a step of 1 a grid index and a world
  // position are the same number.
  for (uint32_t i = 0; i < layer->instanceCount(); ++i) {
    const float dx = xz[2 * i] - 30.0f;
    const float dz = xz[2 * i + 1] - 20.0f;
    EXPECT_LE(dx * dx + dz * dz, 25.0f);
    EXPECT_FALSE(dx == 0.0f && dz == 0.0f);
  }
  // Around (1, 1) only 36 of the 80 neighbours have both coordinates at 0 or above, so fewer than
  // 40 may remain.
  ASSERT_TRUE(layer->fillInstances({1.0f, 0.0f, 1.0f}));
  EXPECT_LT(layer->instanceCount(), 40u) << "points off the grid are left out";
  crv::GetEngineConsoleVariables().GrassMaxRadius.Set(100.0f);
}

TEST_F(GrassLayers, ACraterClearsTheDiscOfPointsAndADeviceResetRestoresThem) {
  crv::crvAddNewGrass(u"grass.dds", 0.5f, 1.0f, 1.0f, u"full.tga");
  ASSERT_EQ(Layers().size(), 1u);
  const size_t planted = Layers()[0]->plantedPoints();
  Handler().removeGrassAround(30.0f, 20.0f, 5.0f);
  // Removal takes the centre as well, hence 81 and not the 80 of the instances. The rim counts:
  // (35, 20) is exactly 5 away and goes, while (34, 24) has 16 + 16 = 32 > 25 and stays.
  EXPECT_EQ(Layers()[0]->plantedPoints(), planted - 81u);
  EXPECT_FALSE(Layers()[0]->gridBit(30, 20));
  EXPECT_FALSE(Layers()[0]->gridBit(35, 20));
  EXPECT_TRUE(Layers()[0]->gridBit(34, 24)) << "outside the disc";
  Handler().removeGrassAround(0.0f, 0.0f, 3.0f);  // at the corner: only points inside the grid
  // A lost device takes the buffers, but the layer object and its settings stay, so the reset can
  // initialize it again.
  Handler().handleEvent(crv::EngineEvent::kDeviceLost, 0, nullptr);
  EXPECT_EQ(Drawing(*Layers()[0]).tuftBuffer(), nullptr);
  Handler().handleEvent(crv::EngineEvent::kDeviceReset, 0, nullptr);
  EXPECT_TRUE(Layers()[0]->initialized());
  // The reset plants from the density map anew, and the map knows nothing of removals, so both
  // craters are grown over.
  EXPECT_EQ(Layers()[0]->plantedPoints(), planted);
}

TEST_F(GrassLayers, AnEmptyDensityNameOrAStepThatIsNoPositiveNumberFailsTheLayer) {
  // NAN compares false with everything, so a plain `step <= 0` would let it pass. The step 0.0001
  // is positive but would ask for 600000 by 480000 points.
  const struct {
    float step;
    const char16_t* map;
  } cases[] = {{1.0f, u""}, {0.0f, u"full.tga"}, {-2.0f, u"full.tga"}, {NAN, u"full.tga"}, {0.0001f, u"full.tga"}};
  for (const auto& c : cases) {
    log.Clear();
    crv::crvAddNewGrass(u"grass.dds", 0.5f, 1.0f, c.step, c.map);
    EXPECT_EQ(Logged(u"GrassLayer::Initialize() failed"), 1u) << c.step;
  }
  EXPECT_TRUE(Layers().empty()) << "the failed layers are dropped";
}

TEST_F(GrassLayers, AMissionScriptsBadArgumentsRaiseTheFunctionsErrorAndBadStepsFailTheLayer) {
  struct Case {
    const char* call;
    const char16_t* logged;
  };
  // Two failures are kept apart: a wrong count or type of arguments is refused by the script
  // function itself, while numbers of the right type reach the layer and fail there.
  constexpr const char16_t* kAddError = u"error in function 'AddNewGrass'.";
  constexpr const char16_t* kFailed = u"GrassLayer::Initialize() failed";
  // In Lua 0/0 is not a number and 1/0 is infinite, neither of which is an error to the script, so
  // the layer has to refuse them.
  const Case cases[] = {
      {"AddNewGrass()", kAddError},
      {"AddNewGrass('grass.dds', 0.5, 1, 1)", kAddError},
      {"AddNewGrass('grass.dds', 'wide', 1, 1, 'full.tga')", kAddError},
      {"AddNewGrass({}, 0.5, 1, 1, 'full.tga')", kAddError},
      {"AddNewGrass('grass.dds', 0.5, 1, 1, true)", kAddError},
      {"AddNewGrass('grass.dds', 0.5, 1, 1, 'full.tga', 7)", kAddError},
      {"RemoveNewGrass(1)", u"error in function 'RemoveNewGrass'."},
      {"AddNewGrass('grass.dds', 0.5, 1, 0, 'full.tga')", kFailed},
      {"AddNewGrass('grass.dds', 0.5, 1, -1, 'full.tga')", kFailed},
      {"AddNewGrass('grass.dds', 0.5, 1, 0/0, 'full.tga')", kFailed},
      {"AddNewGrass('grass.dds', 0.5, 1, 1/0, 'full.tga')", kFailed},
      {"AddNewGrass('grass.dds', 0.5, 1, -1/0, 'full.tga')", kFailed},
      {"AddNewGrass('grass.dds', 0.5, 1, 1, '')", kFailed},
  };
  auto* vm = dynamic_cast<crv::LuaVM*>(crvMain::pScriptEngine);
  ASSERT_NE(vm, nullptr);
  // Asks for the node first, because a refused call may leave none and Layers() would then
  // dereference null.
  const auto layerCount = [] { return Handler().grassNode() != nullptr ? Layers().size() : 0u; };
  for (const Case& c : cases) {
    log.Clear();
    // The error ends as a log line and does not reach the test as an exception, so the next case
    // runs on the same script engine.
    vm->ExecuteStringA(c.call);
    EXPECT_EQ(Logged(c.logged), 1u) << c.call;
    EXPECT_EQ(layerCount(), 0u) << c.call;
  }
  // The same calls with sound arguments plant a layer, and the removal takes the node.
  vm->ExecuteStringA("AddNewGrass('grass.dds', 0.5, 1, 1, 'full.tga')");
  EXPECT_EQ(layerCount(), 1u);
  // Cleared again so that the empty log below speaks for the removal alone.
  log.Clear();
  vm->ExecuteStringA("RemoveNewGrass()");
  EXPECT_EQ(Handler().grassNode(), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GrassLayers, OneInstancedDrawPerPassAndTheFrequenciesBackToOne) {
  const auto layer = Layer(1.0f);
  // Drops what building the layer recorded, so that the list holds only the work of draw().
  Recorder().ClearRecords();
  ASSERT_EQ(device->BeginScene(), d3d::Result::Ok);
  layer->draw({30.5f, 10.0f, 20.5f});
  std::vector<d3d::DrawCall> draws;
  for (const auto& record : Recorder().Records()) {
    if (record.kind == d3d::RecordingExecutor::Record::Kind::Draw) draws.push_back(record.draw);
  }
  ASSERT_EQ(draws.size(), 2u) << "one draw per pass";
  for (const d3d::DrawCall& draw : draws) {
    EXPECT_TRUE(draw.indexed);
    // One tuft is drawn for each instance: three quads make 6 triangles and 12 vertices, whatever
    // the number of instances.
    EXPECT_EQ(draw.instances, layer->instanceCount());
    EXPECT_EQ(draw.primitiveCount, 6u);
    EXPECT_EQ(draw.vertexCount, 12u);
    EXPECT_EQ(draw.streams[0].stride, GrassLayer::kVertexBytes);
    EXPECT_EQ(draw.streams[1].stride, GrassLayer::kInstanceBytes);
    // Stream 0 holds the tuft and stream 1 the positions; this flag with 1 moves stream 1 on once
    // per instance, not per vertex.
    EXPECT_EQ(draw.streams[1].frequency, d3d::StreamFrequency::InstanceData | 1u);
  }
  // Frequencies are device state. Left as they were, they would make the next ordinary draw an
  // instanced one.
  EXPECT_EQ(device->GetStreamSourceFreq(0), 1u);
  EXPECT_EQ(device->GetStreamSourceFreq(1), 1u);
  Recorder().ClearRecords();
  layer->draw({30.5f, 70.0f, 20.5f});
  EXPECT_EQ(Recorder().CountOf(d3d::RecordingExecutor::Record::Kind::Draw), 0u) << "too high: nothing";
  device->EndScene();
}

TEST_F(GrassLayers, TheNodeDrawsItsLayersOnlyInTheMainAndFirstWaterPassWhileSwitchedOn) {
  crv::crvAddNewGrass(u"grass.dds", 0.5f, 1.0f, 1.0f, u"full.tga");
  crv::GrassNode& node = *Handler().grassNode();
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  camera->setPosition({30.5f, 10.0f, 20.5f});
  // Passes 1 and 5 lie on either side of the accepted 3 and 4, so both ends of the range are
  // covered.
  for (const int32_t pass : {1, 3, 4, 5}) {
    camera->setPassType(pass);
    EXPECT_EQ(node.selectLodBody(camera.get()) != nullptr, pass == 3 || pass == 4) << pass;
  }
  // The loop left the camera at pass 5, in which nothing is drawn.
  camera->setPassType(3);
  Recorder().ClearRecords();
  ASSERT_EQ(device->BeginScene(), d3d::Result::Ok);
  node.renderCurrentLod(camera.get(), crv::Renderer::instance());
  EXPECT_EQ(Recorder().CountOf(d3d::RecordingExecutor::Record::Kind::Draw), 2u);
  crv::GrassSwitches::SetGrassDetailEnabled(false);
  Recorder().ClearRecords();
  // No body is selected again before this call, so the render step must heed the switch by itself.
  node.renderCurrentLod(camera.get(), crv::Renderer::instance());
  EXPECT_EQ(Recorder().CountOf(d3d::RecordingExecutor::Record::Kind::Draw), 0u);
  device->EndScene();
  // The switch is static and would otherwise stay off for later tests.
  crv::GrassSwitches::SetGrassDetailEnabled(true);
}

TEST_F(GrassLayers, TheWindFollowsTheGameTimeAndRemovingTheGrassForgetsTheNode) {
  crv::crvAddNewGrass(u"grass.dds", 0.5f, 1.0f, 1.0f, u"full.tga");
  crv::GrassNode& node = *Handler().grassNode();
  node.updateWind(1.5f);
  // At 1.5 the x part is 0.3 * sin(exp(0.9975)), about 0.125. The z part takes 2.0 for the same
  // time and gives about 0.184, so the two do not swing together.
  EXPECT_FLOAT_EQ(node.wind()[0], 0.3f * std::sin(std::exp(std::sin(1.5f))));
  EXPECT_FLOAT_EQ(node.wind()[2], 0.3f * std::sin(std::exp(std::sin(2.0f))));
  // The reference `node` must not be used past this call.
  crv::crvRemoveNewGrass();
  EXPECT_EQ(Handler().grassNode(), nullptr);
}

TEST_F(GrassLayers, ASavedHandlerLoadsItsLayersGrownBackAndDrawsThem) {
  crv::crvAddNewGrass(u"grass.dds", 0.5f, 1.0f, 1.0f, u"full.tga");
  crv::crvAddNewGrass(u"grass.dds", 0.25f, 2.0f, 2.0f, u"half.tga");
  ASSERT_EQ(Layers().size(), 2u);
  const size_t planted = Layers()[0]->plantedPoints();
  // The crater is cut before saving, so the count after the load tells whether removals travel
  // with the file. They do not.
  Handler().removeGrassAround(30.0f, 20.0f, 5.0f);
  const std::vector<uint8_t> bytes = test::SavePass([](kv::Archive& ar) { Handler().serialize(ar); });
  // Removed first, so that the layers checked below can only come from the archive.
  Handler().removeGrass();
  ASSERT_TRUE(test::LoadPass(bytes, [](kv::Archive& ar) { Handler().serialize(ar); }));
  ASSERT_NE(Handler().grassNode(), nullptr);
  ASSERT_EQ(Layers().size(), 2u);
  const GrassLayer& first = *Layers()[0];
  EXPECT_TRUE(first.initialized());
  EXPECT_EQ(first.plantedPoints(), planted) << "the grid comes from the density map again";
  EXPECT_EQ(first.planes(), 3);
  // The second layer differs from the first in step, half width and map, so fields read in the
  // wrong order or from the wrong layer would show.
  EXPECT_EQ(Layers()[1]->step(), 2.0f);
  EXPECT_EQ(Layers()[1]->halfWidth(), 0.25f);
  EXPECT_EQ(Layers()[1]->densityMapName(), u"half.tga");
  ASSERT_EQ(device->BeginScene(), d3d::Result::Ok);
  Recorder().ClearRecords();
  Layers()[0]->draw({30.5f, 10.0f, 20.5f});
  EXPECT_EQ(Recorder().CountOf(d3d::RecordingExecutor::Record::Kind::Draw), 2u);
  device->EndScene();

  // A layer whose density map is gone when the game is loaded is dropped, with the text.
  Files()[u"half.tga"].clear();
  log.Clear();
  // The load runs over a handler that still holds two layers, and one is left: loading replaces
  // the list and does not add to it. A missing map costs its layer but does not fail the archive.
  ASSERT_TRUE(test::LoadPass(bytes, [](kv::Archive& ar) { Handler().serialize(ar); }));
  EXPECT_EQ(Layers().size(), 1u);
  EXPECT_EQ(Logged(u"Can't initialize grass after serialization"), 1u);
}

}  // namespace
