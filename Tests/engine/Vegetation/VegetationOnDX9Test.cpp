// The forest and the instanced grass on the Direct3D 9 renderer over the headless adapter: the
// renderer's effect pool, state manager and shadow-map answer reach their effects, and device
// loss and reset arrive as a real one does, through the framework's device cycle.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/FallEvalutor.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/Vegetation/TreeInstance.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "engine/Scene/Camera1.h"
#include "engine/Vegetation/SpeedTreeGeometryObject.h"
#include "engine/dx9/GrassLayerDrawingDX9.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/engine/Vegetation/ForestSideDX9.h"
#include "tests/engine/dx9/RendererDX9ShadowFixture.h"

namespace {

namespace d3d = platform::d3d9;
using Forest = crv::crvSpeedTreeForest;

// The effect of a grass layer's Direct3D 9 drawing side; null before it loaded one.
d3d::Effect* GrassEffect(const crv::GrassLayer& layer) {
  const auto* drawing = static_cast<const crv::GrassLayerDrawingDX9*>(layer.drawing());
  return drawing != nullptr ? drawing->effect() : nullptr;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::string ReadSample(const std::string& name) {
  std::ifstream file(std::string(FIELDRUN_SAMPLE_DATA) + "/shaders/SpeedTree/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The renderer writes its fog parameters into the globals effect once per frame; the other two
// effects only declare the shared value.
constexpr const char* kGlobals = "shared float4 g_vFogParameters : FogParameters;\n";
constexpr const char* kForestEffect =
    "shared float4 g_vFogParameters;\nfloat2 g_vSelfShadowMotion;\ntechnique Branches { pass P0 { } }\n";
constexpr const char* kGrassEffect =
    "shared float4 g_vFogParameters;\n"
    "texture g_TextureColor;\ntexture texDiffuse;\ntexture texHMap;\ntexture texNoise;\n"
    "float fPlantingStep;\nfloat4 vDistAlpha;\ntechnique Grass { pass P0 { } }\n";
constexpr const char* kOak = "data/forest/oak.spt";

class VegetationOnDX9 : public test::RendererDX9Passes {
 protected:
  void SetUp() override {
    RendererDX9Passes::SetUp();
    params.findFilesCallback = &ListTrees;
    test::DeviceOwnerFiles()[u"DATA/SHADERS/globals.fx"] = Bytes(kGlobals);
    test::DeviceOwnerFiles()[u"Data/Shaders/SpeedTree/SpeedTree.fx"] = Bytes(kForestEffect);
    test::DeviceOwnerFiles()[u"data/shaders/grass_new.fx"] = Bytes(kGrassEffect);
    test::DeviceOwnerFiles()[u"data/forest/oak.spt"] =
        Bytes("SpeedTree stand-in 1\nBoundingBox -1 0 -1 1 6 1\nBranchLevels 1\nEnd\n");
    m_staticShadows = Forest::staticShadowLayer();
    m_clouds = Forest::cloudsLayer();
    ASSERT_TRUE(Start());
    crv::facade::EnginePointer() = engine.get();
    forest = std::make_unique<Forest>();
  }
  void TearDown() override {
    forest.reset();
    crv::facade::EnginePointer() = nullptr;
    // The forest-wide settings outlive the forest and the renderer: nothing points at the
    // renderer's device once it goes.
    CSpeedTreeForest::SetDeviceContext({});
    Forest::setStaticShadowLayer(m_staticShadows);
    Forest::setCloudsLayer(m_clouds);
    RendererDX9Passes::TearDown();
  }

  int32_t Add(float x, float z, float y = 0.0f) {
    const float at[3] = {x, y, z};
    float scale = 1.0f;
    return forest->addTree(kOak, at, 0.0f, scale);
  }
  CSpeedTreeForest& Trees() { return *forest->groups().at(0)->renderer; }
  // The renderer's frame values written once, as every frame does.
  void ShareFrameValues(float fogStart, float fogEnd) {
    Renderer().setFogParams(fogStart, fogEnd);
    Renderer().applyFrameParameters();
  }
  static d3d::Vector4 Shared(d3d::Effect* effect) {
    d3d::Vector4 value{};
    if (effect != nullptr) effect->GetVector(effect->GetParameterByName(0, "g_vFogParameters"), value);
    return value;
  }
  // The way a real loss arrives: the device reports itself lost, the next frame sees it.
  void LoseDevice() {
    Device().LoseDevice();
    Renderer().frame();
  }
  void ResetDevice() {
    Device().RegainDevice();
    Renderer().frame();
  }

  std::unique_ptr<Forest> forest;

 private:
  // Every served ".spt" file directly inside the folder.
  static void ListTrees(const char16_t* path, const char16_t*, std::vector<std::u16string>& list, bool) {
    std::u16string folder(path);
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
    for (const auto& [name, bytes] : test::DeviceOwnerFiles()) {
      if (name.rfind(folder, 0) != 0 || name.find_first_of(u"/\\", folder.size()) != std::u16string::npos) continue;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, u".spt") == 0) list.push_back(name);
    }
  }
  bool m_staticShadows = false;
  bool m_clouds = true;
};

TEST_F(VegetationOnDX9, TheRenderersSharedValuesAndStateManagerReachTheForestAndAGrassLayer) {
  ASSERT_GT(Add(1, 1), 0);
  crv::GrassLayer layer(u"grass.dds", 0.5f, 1.0f, 1.0f, u"density.tga", 3);
  ASSERT_TRUE(layer.loadEffect());
  ShareFrameValues(100.0f, 300.0f);
  const crv::EffectDevice effects = Renderer().effectDevice();
  ASSERT_NE(effects.pool, nullptr);
  ASSERT_NE(effects.stateManager, nullptr);
  EXPECT_EQ(CSpeedTreeForest::DeviceContext().device, &Device());
  EXPECT_EQ(CSpeedTreeForest::DeviceContext().pool, effects.pool);
  d3d::Effect* trees = test::EffectOf(Trees());
  ASSERT_NE(trees, nullptr);
  EXPECT_EQ(trees->GetStateManager(), effects.stateManager);
  const d3d::Vector4 forestValue = Shared(trees);
  EXPECT_EQ(forestValue.x, 100.0f);
  EXPECT_EQ(forestValue.y, 300.0f);
  const d3d::Vector4 grassValue = Shared(GrassEffect(layer));
  EXPECT_EQ(grassValue.x, 100.0f);
  EXPECT_EQ(grassValue.y, 300.0f);
  ASSERT_NE(GrassEffect(layer), nullptr);
  EXPECT_EQ(GrassEffect(layer)->GetStateManager(), effects.stateManager);
  // The headless adapter renders a shadow-map format: the static shadow layer is on.
  EXPECT_GT(effects.shadowFormatKind, 0);
  EXPECT_TRUE(Forest::staticShadowLayer());
}

TEST_F(VegetationOnDX9, AfterALossAndResetTheyTakeTheNewPoolAndTheForestKeepsItsFallAndEveryId) {
  const int32_t a = Add(1, 1), b = Add(4, 2), c = Add(-3, 6);
  ASSERT_GT(a, 0);
  Trees().CullEngine().SetWaterDistance([](float, float) { return 50.0f; });
  Forest::FallReport report;
  const float east[3] = {1, 0, 0};
  ASSERT_TRUE(forest->fellTree(b, east, true, report));
  const TreeInstance* felled = nullptr;
  for (int32_t i = 0; i < Trees().InstanceCount(); ++i) {
    if (Trees().Instance(i)->fallEvaluator != nullptr) felled = Trees().Instance(i);
  }
  ASSERT_NE(felled, nullptr);
  const float fallStart = felled->fallEvaluator->StartTime();
  const size_t fallKeys = felled->fallEvaluator->Keyframes().size();
  const TreeInstance* kept = forest->findTree(c);
  ASSERT_NE(kept, nullptr);
  const float keptX = kept->position[0], keptZ = kept->position[2], keptScale = kept->scale;

  LoseDevice();
  EXPECT_TRUE(forest->hasSnapshot());
  EXPECT_TRUE(forest->groups().empty());
  EXPECT_EQ(CSpeedTreeForest::DeviceContext().pool, nullptr) << "nothing points into the pool that went";
  // A second loss in a row, as a destroyed device follows a lost one: no second snapshot (of
  // the empty forest) replaces the first.
  corvidEngInvokeEvent(crv::EngineEvent::kDeviceDestroyed, 0, nullptr);
  EXPECT_TRUE(forest->hasSnapshot());

  ResetDevice();
  ASSERT_FALSE(Renderer().deviceNotReady());
  EXPECT_FALSE(forest->hasSnapshot());
  ASSERT_EQ(forest->groups().size(), 1u);
  EXPECT_EQ(Trees().InstanceCount(), 3);
  for (int32_t id : {a, c}) EXPECT_NE(forest->findTree(id), nullptr) << id;
  EXPECT_EQ(forest->findTree(b), nullptr) << "a felled tree stays out of the id maps";
  const TreeInstance* after = forest->findTree(c);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->position[0], keptX);
  EXPECT_EQ(after->position[2], keptZ);
  EXPECT_EQ(after->scale, keptScale);
  const TreeInstance* stillFalling = nullptr;
  for (int32_t i = 0; i < Trees().InstanceCount(); ++i) {
    if (Trees().Instance(i)->fallEvaluator != nullptr) stillFalling = Trees().Instance(i);
  }
  ASSERT_NE(stillFalling, nullptr) << "the fall goes on";
  EXPECT_EQ(stillFalling->fallEvaluator->StartTime(), fallStart);
  EXPECT_EQ(stillFalling->fallEvaluator->Keyframes().size(), fallKeys);
  const int32_t next = Add(0, 9);
  EXPECT_GT(next, c) << "new ids stay above every kept one";

  // The new pool and state manager: a value the renderer shares now reaches the rebuilt forest
  // and a grass layer that loads its effect again.
  crv::GrassLayer layer(u"grass.dds", 0.5f, 1.0f, 1.0f, u"density.tga", 3);
  ASSERT_TRUE(layer.loadEffect());
  ShareFrameValues(50.0f, 700.0f);
  const crv::EffectDevice effects = Renderer().effectDevice();
  EXPECT_EQ(CSpeedTreeForest::DeviceContext().pool, effects.pool);
  ASSERT_NE(test::EffectOf(Trees()), nullptr);
  EXPECT_EQ(test::EffectOf(Trees())->GetStateManager(), effects.stateManager);
  EXPECT_EQ(Shared(test::EffectOf(Trees())).y, 700.0f);
  EXPECT_EQ(Shared(GrassEffect(layer)).y, 700.0f);
}

TEST_F(VegetationOnDX9, ARealFrameDrawsTheForestThroughItsNodesBodyInTheRenderList) {
  // The forest's own effect, whose techniques draw every kind of geometry.
  test::DeviceOwnerFiles()[u"Data/Shaders/SpeedTree/SpeedTree.fx"] = Bytes(ReadSample("SpeedTree.fx"));
  test::DeviceOwnerFiles()[u"Data/Shaders/SpeedTree\\SpeedTree_common.fxh"] = Bytes(ReadSample("SpeedTree_common.fxh"));
  // A tree 50 units ahead of the main camera, which stands at (500, 100, 500) looking along -z.
  ASSERT_GT(Add(500, 450, 97), 0);
  crv::Camera1* main = Renderer().getMainCamera();
  ASSERT_NE(main, nullptr);
  main->setPerspectiveOffCenter(-1, 1, -0.5f, 0.5f, 1, 500);
  auto& recorder = static_cast<d3d::RecordingExecutor&>(Device().Executor());
  const auto drawsOfAFrame = [&] {
    recorder.ClearRecords();
    Renderer().frame();
    return recorder.CountOf(d3d::RecordingExecutor::Record::Kind::Draw);
  };
  const size_t without = drawsOfAFrame();
  EXPECT_EQ(Trees().Projection()[0], 0.0f) << "no node, no pass";
  forest->createSceneNode();
  ASSERT_NE(forest->sceneNode(), nullptr);
  const size_t with = drawsOfAFrame();
  // The main pass reached the forest (it set the pass camera) and its trees were drawn.
  EXPECT_NE(Trees().Projection()[0], 0.0f);
  EXPECT_GT(with, without);
  forest->unload();
}

}  // namespace
