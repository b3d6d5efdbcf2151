// The forest renderer's drawing passes on the headless device: what each pass mode draws and with
// which technique, levels of detail from the cull engine, instanced against one-at-a-time
// drawing, the instance buffer pool, billboards, the light adjustment and the debug overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXEffect.h"
#include "tests/engine/Vegetation/ForestCamera.h"
#include "tests/engine/Vegetation/ForestFixture.h"

namespace {

namespace d3d = platform::d3d9;
using test::Camera;
using test::LookFrom;

// One draw as the device saw it, with the effect's technique and a few of its values then.
struct Drawn {
  d3d::DrawCall call;
  std::string technique;
  float clipAlpha = 0.0f;
  float fadeValue = 0.0f;
  std::vector<uint8_t> instanceBytes;  // stream 1's buffer, when bound
};

class SnoopingExecutor final : public d3d::DrawExecutor {
 public:
  void Clear(const d3d::DeviceCore&, const d3d::ClearCall&) override {}
  void Present(const d3d::DeviceCore&, const d3d::Surface&) override {}
  uint32_t OcclusionPixels(const d3d::DeviceCore&) override { return 0; }
  void Draw(const d3d::DeviceCore& device, const d3d::DrawCall& call) override {
    Drawn& d = drawn.emplace_back();
    d.call = call;
    if (effect != nullptr && *effect != nullptr) {
      const d3d::Effect& e = **effect;
      d3d::EffectTechniqueDesc desc;
      if (e.GetTechniqueDesc(e.GetCurrentTechnique(), desc) == d3d::Result::Ok) d.technique = desc.name;
      e.GetFloat(e.GetParameterByName(0, "g_fClipAlpha"), d.clipAlpha);
      e.GetFloat(e.GetParameterByName(0, "g_fBillboardFadeValue"), d.fadeValue);
    }
    if (const auto stream = device.GetStreamSource(1); stream.buffer != nullptr) {
      d.instanceBytes = stream.buffer->Bytes();
    }
  }
  std::vector<Drawn> drawn;
  d3d::Effect* const* effect = nullptr;
};

std::string ReadSample(const std::string& name) {
  std::ifstream file(std::string(FIELDRUN_SAMPLE_DATA) + "/shaders/SpeedTree/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class ForestDrawingTest : public test::ForestTest {
 protected:
  void SetUp() override {
    ForestTest::SetUp();
    Put(u"Data/Shaders/SpeedTree/SpeedTree.fx", ReadSample("SpeedTree.fx"));
    Put(u"Data/Shaders/SpeedTree\\SpeedTree_common.fxh", ReadSample("SpeedTree_common.fxh"));
    Put(u"data/forest/oak.spt", test::TreeText("BranchLevels 3\nFrondLevels 1\nLeafLevels 3\nLeafCards 20\n"
                                               "LeafMeshes 4\nBranchSelfShadow 1\n"));
    // "shrub" lists after "oak": the oak is base tree 0, the shrub 1.
    Put(u"data/forest/shrub.spt", test::TreeText("BranchLevels 2\nLeafLevels 2\nLeafCards 8\n"));
    UseDevice(0xFFFF0300u, false);
  }
  void TearDown() override {
    renderer.reset();
    CSpeedTreeRT::SetHorzBillboardFadeAngles(30.0f, 60.0f);
    crv::crvSpeedTreeForest::setDebugOverlay(false);
    ForestTest::TearDown();
  }

  // A device whose draws the test sees; refusing instancing when asked.
  void UseDevice(uint32_t pixelShader, bool refuseInstancing) {
    renderer.reset();
    d3d::AdapterConfiguration configuration = d3d::DefaultAdapterConfiguration();
    configuration.adapter.pixelShaderVersion = pixelShader;
    configuration.refuseInstancing = refuseInstancing;
    auto executor = std::make_unique<SnoopingExecutor>();
    snoop = executor.get();
    snoop->effect = &effect;
    MakeDevice(configuration, std::move(executor));
    device->BeginScene();
  }
  // The renderer of "data/forest" with instances at (x, z) of tree `base`.
  void Plant(const std::vector<std::tuple<int32_t, float, float>>& trees) {
    renderer = MakeRenderer("data/forest");
    effect = test::EffectOf(*renderer);
    ASSERT_NE(effect, nullptr);
    std::vector<CSpeedTreeForest::SInstanceParams> placements;
    for (const auto& [base, x, z] : trees) {
      CSpeedTreeForest::SInstanceParams& p = placements.emplace_back();
      p.m_nBaseIndex = base;
      p.m_afPos[0] = x;
      p.m_afPos[2] = z;
    }
    renderer->AddInstances(placements);
  }
  void Look(const Camera& camera, bool force = false) {
    renderer->SetCamera(camera.position, camera.projection, camera.view, force, true);
  }
  std::vector<Drawn> Pass(int32_t mode, uint32_t mask = CSpeedTreeForest::kDrawAll) {
    snoop->drawn.clear();
    renderer->Render(mask, mode);
    return snoop->drawn;
  }
  static size_t CountOf(const std::vector<Drawn>& drawn, const std::string& technique) {
    size_t n = 0;
    for (const Drawn& d : drawn) n += d.technique == technique ? 1 : 0;
    return n;
  }
  float Value(const char* name) const {
    float value = 0.0f;
    effect->GetFloat(effect->GetParameterByName(0, name), value);
    return value;
  }

  std::unique_ptr<CSpeedTreeForest> renderer;
  d3d::Effect* effect = nullptr;
  SnoopingExecutor* snoop = nullptr;
};

// Six oaks and shrubs close in front of the camera, two far ahead (billboards) and two far behind.
const std::vector<std::tuple<int32_t, float, float>> kScene = {
    {0, 0, 20},  {0, 5, 25},  {1, -5, 22}, {1, 3, 30},    {0, -3, 35},
    {1, 0, 40},  {0, 0, 600}, {1, 30, 700}, {0, 0, -900}, {1, 10, -950}};
const Camera kAhead = LookFrom(0, 5, 0, 0, 0, 1);

TEST_F(ForestDrawingTest, TheSecondShadowKindSetsTheDeviceStateAndDrawsNothing) {
  Plant(kScene);
  Look(kAhead);
  EXPECT_TRUE(Pass(CSpeedTreeForest::kSecondShadowPass).empty());
  namespace rs = d3d::RenderState;
  EXPECT_EQ(device->GetRenderState(rs::ZEnable), 1u);
  EXPECT_EQ(device->GetRenderState(rs::ZFunc), 4u);
  EXPECT_EQ(device->GetRenderState(rs::ZWriteEnable), 1u);
  EXPECT_EQ(device->GetRenderState(rs::FogEnable), 0u);
  EXPECT_EQ(device->GetRenderState(rs::AlphaBlendEnable), 0u);
  EXPECT_EQ(device->GetRenderState(rs::CullMode), 1u);  // no faces culled once the leaves' turn came
  EXPECT_EQ(renderer->Statistics().drawCalls, 0u);
  EXPECT_TRUE(Pass(4).empty());  // no such mode
  // Fronds in that mode draw nothing either, and the main pass draws them with their technique.
  EXPECT_TRUE(Pass(CSpeedTreeForest::kSecondShadowPass, CSpeedTreeForest::kDrawFronds).empty());
  EXPECT_GT(CountOf(Pass(CSpeedTreeForest::kMainPass), "Fronds"), 0u);
}

TEST_F(ForestDrawingTest, TheShadowPassDrawsOnlyBillboardsOfEveryCellHoldingTrees) {
  Plant(kScene);
  Look(kAhead);
  const std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kShadowPass);
  const CSpeedTreeCullEngine& cull = renderer->CullEngine();
  ASSERT_EQ(drawn.size(), cull.OccupiedCells().size());
  // Cells behind the camera too.
  bool hidden = false;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const int32_t cell = cull.OccupiedCells()[i];
    hidden = hidden || !cull.CellVisible(cell);
    EXPECT_EQ(drawn[i].technique, "BillboardsShadow");
    EXPECT_EQ(drawn[i].call.primitiveCount, 2 * cull.CellBillboards(cell));
    EXPECT_EQ(drawn[i].call.startVertex, 0u);
  }
  EXPECT_TRUE(hidden);
  EXPECT_EQ(renderer->Statistics().billboards, 10u);
  EXPECT_EQ(renderer->Statistics().instances, 0u);
}

TEST_F(ForestDrawingTest, WithADirtyCullEngineOnlyTheMainPassRebuildsAndDraws) {
  Plant(kScene);
  Look(kAhead);
  CSpeedTreeForest::SInstanceParams more;
  more.m_nBaseIndex = 0;
  more.m_afPos[2] = 28.0f;
  renderer->AddInstance(more);
  ASSERT_TRUE(renderer->CullEngineDirty());
  EXPECT_TRUE(Pass(CSpeedTreeForest::kShadowPass).empty());
  EXPECT_TRUE(Pass(CSpeedTreeForest::kWaterPass).empty());
  EXPECT_TRUE(renderer->CullEngineDirty());
  const std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kMainPass);
  EXPECT_FALSE(renderer->CullEngineDirty());
  // The rebuilt engine answers for the last camera: the new tree is drawn with the others.
  EXPECT_EQ(renderer->CullEngine().VisibleInstances(0).size(), 4u);
  EXPECT_GT(CountOf(drawn, "Branches"), 0u);
}

TEST_F(ForestDrawingTest, ALeafLevelThatIsNegativeIsNotDrawnAndTheOtherKeepsItsFade) {
  UseDevice(0xFFFF0200u, false);  // one at a time
  Plant({{1, 0, 20}});  // a shrub: two leaf levels of cards, no meshes
  Look(kAhead);
  TreeInstance& shrub = *renderer->Instance(0);
  const struct {
    int8_t levels[2];
    float fades[2];
    size_t draws;
    float alpha;
  } cases[] = {
      {{0, -1}, {200.0f, 0.0f}, 1, 200.0f / 255.0f},
      {{-1, 1}, {0.0f, 128.0f}, 1, 128.0f / 255.0f},
      {{0, 1}, {100.0f, 155.0f}, 2, 155.0f / 255.0f},
  };
  for (const auto& c : cases) {
    shrub.leafLods[0] = c.levels[0];
    shrub.leafLods[1] = c.levels[1];
    shrub.leafFades[0] = c.fades[0];
    shrub.leafFades[1] = c.fades[1];
    const std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kMainPass, CSpeedTreeForest::kDrawLeaves);
    ASSERT_EQ(CountOf(drawn, "LeafCards"), c.draws);
    EXPECT_FLOAT_EQ(drawn.back().clipAlpha, c.alpha);
    // One at a time the cards are plain triangle lists of the level's vertices.
    const size_t last = c.levels[1] >= 0 ? 1 : 0;
    const auto& range = shrub.baseTree->LeafCardLevels()[static_cast<size_t>(c.levels[last])];
    EXPECT_FALSE(drawn.back().call.indexed);
    EXPECT_EQ(drawn.back().call.startVertex, range.start);
  }
}

TEST_F(ForestDrawingTest, TheWaterPassLeavesOutLeavesBeyondTheShadowDistanceAndDrawsTheSimplestBranches) {
  UseDevice(0xFFFF0200u, false);  // one at a time
  Plant({{0, 0, 20}});
  Look(kAhead);
  const TreeInstance& oak = *renderer->Instance(0);
  std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kWaterPass);
  EXPECT_GT(CountOf(drawn, "LeafMeshesWater"), 0u);
  EXPECT_GT(CountOf(drawn, "LeafCardsWater"), 0u);
  ASSERT_EQ(CountOf(drawn, "BranchesWater"), 1u);
  const auto& lowest = oak.baseTree->BranchLevels().back();
  for (const Drawn& d : drawn) {
    if (d.technique == "BranchesWater") {
      EXPECT_EQ(d.call.startIndex, lowest.start);
    }
  }
  EXPECT_EQ(CountOf(drawn, "Fronds"), 0u);
  renderer->SetClipDistance(0, oak.distance / 0.6f * 0.5f);  // shadow distance below the tree's distance
  drawn = Pass(CSpeedTreeForest::kWaterPass);
  EXPECT_EQ(CountOf(drawn, "LeafMeshesWater"), 0u);
  EXPECT_EQ(CountOf(drawn, "LeafCardsWater"), 0u);
  EXPECT_EQ(CountOf(drawn, "BranchesWater"), 1u);
}

TEST_F(ForestDrawingTest, InstancingDrawsTheSameTrianglesAndInstancesWithOneDrawPerTreeLevelAndKind) {
  const auto draw = [&](uint32_t pixelShader) {
    UseDevice(pixelShader, false);
    Plant(kScene);
    Look(kAhead);
    return std::make_pair(Pass(CSpeedTreeForest::kMainPass), renderer->Statistics());
  };
  const auto [single, singleStats] = draw(0xFFFF0200u);
  EXPECT_FALSE(renderer->Instancing());
  const auto [instanced, instancedStats] = draw(0xFFFF0300u);
  ASSERT_TRUE(renderer->Instancing());
  EXPECT_EQ(instancedStats.triangles, singleStats.triangles);
  EXPECT_EQ(instancedStats.instances, singleStats.instances);
  EXPECT_GT(instancedStats.instances, 0u);
  // One draw per tree, level and kind: count what the instances show.
  std::set<std::tuple<std::string, int32_t, int32_t>> shown;
  for (int32_t tree = 0; tree < renderer->BaseTreeCount(); ++tree) {
    const CSpeedTreeWrapper& wrapper = *renderer->GetBaseTree(tree);
    for (const TreeInstance* i : renderer->CullEngine().VisibleInstances(tree)) {
      if (wrapper.HasBranches() && i->branchLod >= 0) shown.insert({"Branches", tree, i->branchLod});
      if (wrapper.HasFronds() && i->frondLod >= 0) shown.insert({"Fronds", tree, i->frondLod});
      for (int k = 0; k < 2; ++k) {
        if (i->leafLods[k] < 0) continue;
        const int32_t list = k * static_cast<int32_t>(wrapper.LeafCardLevels().size()) + i->leafLods[k];
        if (wrapper.HasLeafCards()) shown.insert({"LeafCards", tree, list});
        if (wrapper.HasLeafMeshes()) shown.insert({"LeafMeshes", tree, list});
      }
    }
  }
  size_t geometryDraws = 0;
  for (const Drawn& d : instanced) {
    if (d.technique.rfind("Billboards", 0) == 0 || d.technique == "HorzBillboards") continue;
    ++geometryDraws;
    EXPECT_TRUE(d.call.indexed) << d.technique;
    EXPECT_GE(d.call.instances, 1u);
    EXPECT_EQ(d.call.streams[0].frequency, d3d::StreamFrequency::IndexedData | d.call.instances);
    EXPECT_EQ(d.call.streams[1].frequency, d3d::StreamFrequency::InstanceData | 1u);
    EXPECT_EQ(d.call.streams[1].stride, 64u);
  }
  EXPECT_EQ(geometryDraws, shown.size());
  EXPECT_EQ(device->GetStreamSourceFreq(0), 1u);
  EXPECT_EQ(device->GetStreamSourceFreq(1), 1u);
  EXPECT_LT(instancedStats.drawCalls, singleStats.drawCalls);
}

TEST_F(ForestDrawingTest, AnInstanceRecordHoldsTheWorldRowsScaleWindOffsetFadeAndBrightness) {
  TreeInstance instance;
  instance.position[0] = 10.0f;
  instance.position[1] = 2.0f;
  instance.position[2] = -3.0f;
  instance.rotation = 0.0f;
  instance.scale = 2.0f;
  instance.windMatrixOffset = 7.0f;
  instance.brightness = 0.5f;
  instance.UpdateWorld();
  float record[16];
  CSpeedTreeForest::InstanceRecord(instance, 0.25f, record);
  const float expected[16] = {2, 0, -0.0f, 0, 2, 0, 0, 0, 2, 10, 2, -3, 2, 7, 0.25f, 0.5f};
  EXPECT_EQ(std::memcmp(record, expected, sizeof expected), 0);
  static_assert(sizeof record == CSpeedTreeForest::kInstanceRecordBytes);
  // The same bytes reach the device for a lone oak.
  Plant({{0, 0, 20}});
  Look(kAhead);
  TreeInstance& oak = *renderer->Instance(0);
  oak.brightness = 0.5f;
  const std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kMainPass, CSpeedTreeForest::kDrawBranches);
  ASSERT_EQ(drawn.size(), 1u);
  CSpeedTreeForest::InstanceRecord(oak, oak.branchFade / 255.0f, record);
  ASSERT_EQ(drawn[0].instanceBytes.size(), 64u);
  EXPECT_EQ(std::memcmp(drawn[0].instanceBytes.data(), record, 64), 0);
}

TEST_F(ForestDrawingTest, LeafCardIndicesTakeTheCornersOfEverySixVertices) {
  crv::ForestInstanceBuffersDX9 pool;
  const auto indices = pool.leafCardIndices(*device, 12);
  ASSERT_NE(indices, nullptr);
  ASSERT_EQ(indices->IndexCount(), 12u);
  std::vector<uint32_t> values(12);
  std::memcpy(values.data(), indices->Bytes().data(), 48);
  EXPECT_EQ(values, (std::vector<uint32_t>{0, 1, 2, 0, 2, 5, 6, 7, 8, 6, 8, 11}));
  // Smaller needs keep the buffer; a larger one makes it again.
  EXPECT_EQ(pool.leafCardIndices(*device, 6), indices);
  device->SetIndices(indices);
  const auto larger = pool.leafCardIndices(*device, 18);
  EXPECT_NE(larger, indices);
  EXPECT_EQ(device->GetIndices(), nullptr);  // the old one was unbound
}

TEST_F(ForestDrawingTest, ThePoolReusesBuffersByCapacityAcrossFrames) {
  crv::ForestInstanceBuffersDX9 pool;
  const std::vector<uint8_t> three(3 * 64), one(64), two(2 * 64);
  const auto big = pool.fill(*device, three);
  const auto small = pool.fill(*device, one);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(pool.usedCount(), 2u);
  pool.releaseUsed();
  EXPECT_EQ(pool.freeCapacities(), (std::vector<uint32_t>{64, 192}));
  // Two records fit only the larger one; one record takes the smallest that fits.
  EXPECT_EQ(pool.fill(*device, two), big);
  EXPECT_EQ(pool.fill(*device, one), small);
  EXPECT_EQ(pool.freeCount(), 0u);

  // Frame after frame the renderer makes no new buffers.
  Plant(kScene);
  Look(kAhead);
  Pass(CSpeedTreeForest::kMainPass);
  const crv::ForestDrawingDX9* side = test::DrawingDX9(*renderer);
  ASSERT_NE(side, nullptr);
  const std::vector<uint32_t> first = side->instanceBuffers().freeCapacities();
  EXPECT_FALSE(first.empty());
  Look(LookFrom(0, 5, 1, 0, 0, 1));
  Pass(CSpeedTreeForest::kMainPass);
  EXPECT_EQ(side->instanceBuffers().freeCapacities(), first);
  EXPECT_EQ(side->instanceBuffers().usedCount(), 0u);
}

// Without the frequencies the geometry's draws would read the instance records once a vertex,
// past the records the pool filled: the device refuses those draws, and the
// drawing goes on to the billboards.
TEST_F(ForestDrawingTest, ARefusedInstancingCallIsLoggedWithTheKitsTextsAndDrawingGoesOn) {
  UseDevice(0xFFFF0300u, true);
  Plant(kScene);
  Look(kAhead);
  ASSERT_TRUE(renderer->Instancing());
  const std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kMainPass);
  EXPECT_TRUE(Recorded("SPT. DirectX call failed in file "));
  EXPECT_TRUE(Recorded("SPT. DirectX error code: [D3DERR_INVALIDCALL]"));
  EXPECT_EQ(CountOf(drawn, "Branches"), 0u);
  EXPECT_GT(CountOf(drawn, "Billboards1"), 0u);
}

TEST_F(ForestDrawingTest, SetCameraCullsOnlyWhenSomethingChanged) {
  Plant(kScene);
  Look(kAhead);
  // The converted view's third column is the direction the tree library gets.
  float position[3], direction[3];
  CSpeedTreeRT::GetCamera(position, direction);
  EXPECT_NEAR(direction[2], 1.0f, 1e-6f);
  EXPECT_EQ(position[1], 5.0f);
  TreeInstance& oak = *renderer->Instance(0);
  ASSERT_GE(oak.branchLod, 0);
  oak.branchLod = 5;
  Look(kAhead);
  EXPECT_EQ(oak.branchLod, 5);
  Look(kAhead, true);
  EXPECT_EQ(oak.branchLod, 0);
  oak.branchLod = 5;
  Look(LookFrom(0, 5, 0.5f, 0, 0, 1));
  EXPECT_EQ(oak.branchLod, 0);
  // The matrix state gives the pass its view × projection unchanged by the conversion.
  const d3d::Matrix view = d3d::MatrixLookAtLH({0, 5, 0.5f}, {0, 5, 1.5f}, {0, 1, 0});
  const d3d::Matrix expected = d3d::MatrixMultiply(view, d3d::MatrixPerspectiveFovLH(1.0f, 1.0f, 1.0f, 3000.0f));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(renderer->ModelViewProj()[i], (&expected.m[0][0])[i], 1e-5f) << i;
}

TEST_F(ForestDrawingTest, ATreeMovedInItsCellKeepsTheCamerasLevelsAndHidesItsBillboard) {
  Plant(kScene);
  Look(kAhead);
  TreeInstance& oak = *renderer->Instance(0);
  const float to[3] = {1.0f, 0.0f, 21.0f};
  renderer->MoveInstance(oak, to, 0.5f, 1.0f);
  ASSERT_FALSE(renderer->CullEngineDirty());  // moved in place
  EXPECT_EQ(oak.branchLod, 0);
  EXPECT_NEAR(oak.distance, std::sqrt(1.0f + 25.0f + 21.0f * 21.0f), 1e-4f);
  const CSpeedTreeCullEngine& cull = renderer->CullEngine();
  const int32_t cell = cull.CellOf(oak);
  const std::vector<CSpeedTreeRT::SVertex>& billboards = cull.CellBillboardVertices(cell);
  const uint32_t n = cull.CellBillboards(cell);
  size_t found = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const CSpeedTreeRT::SVertex& v = billboards[6 * i];
    if (v.position[0] != to[0] || v.position[2] != to[2]) continue;
    ++found;
    EXPECT_EQ(v.normal[2], 0.0f);  // near trees show no billboard
  }
  EXPECT_EQ(found, 1u);
}

TEST_F(ForestDrawingTest, LevelsFollowTheDistanceAndAFallingTreeKeepsAtLeastHalf) {
  Plant({{0, 0, 20}, {0, 0, 400}, {0, 20, 400}});
  renderer->Instance(2)->fallEvaluator = std::make_unique<FallEvalutor>();
  Look(kAhead);
  const CSpeedTreeCullEngine& cull = renderer->CullEngine();
  const TreeInstance& near = *renderer->Instance(0);
  EXPECT_NEAR(near.distance, std::sqrt(20.0f * 20.0f + 25.0f), 1e-4f);
  EXPECT_EQ(near.branchLod, 0);
  EXPECT_EQ(near.branchFade, 255.0f);
  // Beyond the far distance only the billboard; the falling one still shows geometry.
  const TreeInstance& far = *renderer->Instance(1);
  EXPECT_EQ(far.branchLod, -1);
  EXPECT_EQ(far.leafLods[0], -1);
  const std::vector<TreeInstance*>& visible = cull.VisibleInstances(0);
  ASSERT_EQ(visible.size(), 2u);
  EXPECT_EQ(visible[1], renderer->Instance(2));
  EXPECT_EQ(renderer->Instance(2)->branchLod, 1);  // 0.5 over three levels
  EXPECT_FALSE(cull.VisibleBillboardCells().empty());
}

TEST_F(ForestDrawingTest, WithoutImagesOnlyTheFirstBillboardTechniqueDrawsAndNoTableIsUploaded) {
  Plant(kScene);
  Look(kAhead);
  ASSERT_FALSE(renderer->Supports360Billboards());
  const std::vector<float> before(4, -7.0f);
  effect->SetValue(effect->GetParameterByName(0, "g_v360TexCoords"), before.data(), 4);
  const std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kMainPass);
  EXPECT_GT(CountOf(drawn, "Billboards1"), 0u);
  EXPECT_EQ(CountOf(drawn, "Billboards2"), 0u);
  std::vector<float> after(4);
  effect->GetValue(effect->GetParameterByName(0, "g_v360TexCoords"), after.data(), 4);
  EXPECT_EQ(after, before);
  // Trees with images draw both and upload their table.
  Put(u"data/forest/oak.spt", test::TreeText("BranchLevels 3\nLeafLevels 3\nLeafCards 20\nBillboard360Images 4\n"));
  Put(u"data/forest/shrub.spt", test::TreeText("BranchLevels 2\nLeafLevels 2\nLeafCards 8\nBillboard360Images 2\n"));
  Plant(kScene);
  Look(kAhead, true);
  ASSERT_TRUE(renderer->Supports360Billboards());
  const std::vector<Drawn> both = Pass(CSpeedTreeForest::kMainPass);
  EXPECT_EQ(CountOf(both, "Billboards2"), CountOf(both, "Billboards1"));
  effect->GetValue(effect->GetParameterByName(0, "g_v360TexCoords"), after.data(), 4);
  EXPECT_EQ(after[2], 0.25f);  // the oak's first image: a quarter of the atlas wide
  // Billboards count once per cell, not for the second technique.
  uint32_t n = 0;
  for (const int32_t cell : renderer->CullEngine().VisibleBillboardCells()) n += renderer->CullEngine().CellBillboards(cell);
  EXPECT_EQ(renderer->Statistics().billboards, n);
}

TEST_F(ForestDrawingTest, HorizontalBillboardsShowFromAFadeOfOneHundredth) {
  Plant(kScene);
  CSpeedTreeRT::SetHorzBillboardFadeAngles(0.0f, 90.0f);  // the fade is the sine of the downward look
  const struct {
    float down, ahead;
    size_t draws;
  } cases[] = {{0.005f, 0.9999875f, 0}, {0.01f, 0.99995f, 1}};
  for (const auto& c : cases) {
    // |(0, −down, ahead)| rounds to 1, so the fade is `down`.
    Look(LookFrom(0, 5, 0, 0, -c.down, c.ahead));
    ASSERT_NEAR(CSpeedTreeRT::GetHorzBillboardFadeValue(), c.down, 1e-6f);
    const std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kMainPass);
    ASSERT_GE(CountOf(drawn, "HorzBillboards"), c.draws) << c.down;
    if (c.draws == 0) {
      EXPECT_EQ(CountOf(drawn, "HorzBillboards"), 0u);
      continue;
    }
    for (const Drawn& d : drawn) {
      if (d.technique != "HorzBillboards") continue;
      EXPECT_FLOAT_EQ(d.fadeValue, 0.99f);
      EXPECT_EQ(d.call.startVertex, 3 * d.call.primitiveCount);  // after the 6 n camera-facing vertices
    }
  }
}

TEST_F(ForestDrawingTest, ACameraLookingAlongMinusZHasTheSpecialAzimuthOfAQuarterTurn) {
  Plant(kScene);
  Look(LookFrom(0, 5, 100, 0, 0, -1));
  Pass(CSpeedTreeForest::kMainPass);
  EXPECT_FLOAT_EQ(Value("g_fSpecialAzimuth"), 1.5707964f);
  float angles[2];
  effect->GetValue(effect->GetParameterByName(0, "g_vCameraAngles"), angles, 2);
  EXPECT_FLOAT_EQ(angles[0], 1.5f * 3.14159265f);  // −90° wrapped into [0, 2π)
}

float NoWaterBeyondTheFirstRow(float, float z) { return z < 100.0f ? 0.0f : 1e10f; }

TEST_F(ForestDrawingTest, TheWaterPassDrawsOnlyTheBillboardsOfCellsMarkedForIt) {
  Plant({{0, 0, 20}, {1, 500, 20}, {0, 0, 900}, {1, 500, 900}});
  renderer->CullEngine().SetWaterDistance(&NoWaterBeyondTheFirstRow);
  renderer->MarkCullEngineDirty();
  Look(kAhead);
  const CSpeedTreeCullEngine& cull = renderer->CullEngine();
  ASSERT_EQ(cull.OccupiedCells().size(), 4u);
  ASSERT_EQ(cull.WaterCells().size(), 2u);
  const std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kWaterPass);
  EXPECT_EQ(CountOf(drawn, "BillboardsWater"), 2u);
  for (const int32_t cell : cull.WaterCells()) EXPECT_LT(cell, 10);  // the first row of the grid
}

TEST_F(ForestDrawingTest, TheBillboardLightAdjustmentScalesAVectorTooShortToNormalise) {
  Plant(kScene);
  const struct {
    float light[3];
    float look[3];
    float adjust;
  } cases[] = {
      {{0, 1, 0}, {1, 0, 0.0001f}, 0.5f},             // no light on the ground plane: dot 0
      {{-0.001f, 1, 0}, {-1, 0, 0.0001f}, 0.45f},     // (0.001, 0) / 0.01 = (0.1, 0) against (1, 0)
      {{-0.707f, 0, 0.707f}, {-1, 0, 1}, 0.0f},       // light along the look: dot 1
  };
  const float white[3] = {1, 1, 1};
  for (const auto& c : cases) {
    renderer->SetLight(c.light, white, white);
    Look(LookFrom(0, 5, 0, c.look[0], c.look[1], c.look[2]));
    Pass(CSpeedTreeForest::kMainPass);
    EXPECT_NEAR(Value("g_fBillboardLightAdjust"), c.adjust, 1e-3f) << c.light[0];
  }
}

TEST_F(ForestDrawingTest, TheDebugOverlayDrawsTheCellsInTheMainPassOnly) {
  Plant(kScene);
  Look(kAhead);
  crv::crvSpeedTreeForest::setDebugOverlay(true);
  std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kMainPass);
  ASSERT_GT(CountOf(drawn, "Overlay"), 0u);
  EXPECT_EQ(drawn.back().call.type, d3d::PrimitiveType::LineList);
  EXPECT_EQ(renderer->OverlaySize(), (std::array<int32_t, 2>{64, 32}));
  EXPECT_EQ(CountOf(Pass(CSpeedTreeForest::kWaterPass), "Overlay"), 0u);
}

// The back end hands a drawing side only where there is a device: without one the group keeps
// its trees and cull but loads no effect and draws nothing, and the pass's culling still runs.
TEST_F(ForestDrawingTest, WithoutADeviceTheGroupHasNoDrawingSideAndItsPassesDrawNothing) {
  CSpeedTreeForest::SetDeviceContext({});
  renderer = MakeRenderer("data/forest");
  CSpeedTreeForest::SInstanceParams oak;
  oak.m_nBaseIndex = 0;
  oak.m_afPos[2] = 20.0f;
  ASSERT_TRUE(renderer->AddInstance(oak));
  EXPECT_EQ(renderer->Drawing(), nullptr);
  EXPECT_FALSE(renderer->EffectLoaded());
  EXPECT_FALSE(renderer->Instancing());
  EXPECT_TRUE(Recorded("Failed to load FX file [Data/Shaders/SpeedTree/SpeedTree.fx]: No Direct3D device to make "
                       "Data/Shaders/SpeedTree/SpeedTree.fx on"));
  Look(kAhead);
  EXPECT_TRUE(Pass(CSpeedTreeForest::kMainPass).empty());
  EXPECT_EQ(renderer->Statistics().drawCalls, 0u);
  EXPECT_EQ(renderer->CullEngine().VisibleInstances(0).size(), 1u);
}

// The side ends a technique's pass before the next one begins and after the last draw: the
// effect is never left inside a pass, and the instance streams are plain again.
TEST_F(ForestDrawingTest, EveryBegunTechniqueIsEndedBeforeTheNextAndAtThePassesEnd) {
  Plant(kScene);
  Look(kAhead);
  const std::vector<Drawn> drawn = Pass(CSpeedTreeForest::kMainPass);
  ASSERT_GT(CountOf(drawn, "Branches"), 0u);
  ASSERT_GT(CountOf(drawn, "Billboards1"), 0u);
  // A technique begun now starts from no pass: beginning it again would fail inside one.
  uint32_t passes = 0;
  EXPECT_EQ(effect->Begin(&passes, 0), d3d::Result::Ok);
  EXPECT_EQ(effect->End(), d3d::Result::Ok);
  EXPECT_EQ(device->GetStreamSourceFreq(0), 1u);
  EXPECT_EQ(device->GetStreamSourceFreq(1), 1u);
  EXPECT_EQ(device->GetStreamSource(0).buffer, nullptr) << "the billboards' vertices are unbound";
}

}  // namespace
