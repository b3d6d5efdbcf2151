// A populated scene through the scene file, over the headless renderer and over the Direct3D 9
// renderer on the headless device: saved, loaded into a fresh engine and saved again it gives the
// same bytes; the item slots keep their capacity and refuse more used slots than that; an item in
// the physics simulation travels outside it and keeps its physics file and flags; a trail's
// batched node joins the loaded scene again and is rebuilt every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/Timer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Landscape/Trail.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/SceneArchive.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Script/LuaVM.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "engine/Landscape/CombinedTexture.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ResourceClassesDX9.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Core/EffectFiles.h"
#include "tests/engine/Landscape/TrailDescription.h"

namespace {

using test::Bytes;

// Where the timer's node lies in a scene file: after the signature and the root's two headers.
// Its values follow the clock, so comparisons leave it out.
constexpr size_t kTimerAt = 10 + 8 + 4;
constexpr size_t kTimerNodeBytes = 4 + 8 + 7 * 8 + 8 + 5 + 2 * 8 + 2 * 5 + 5 * 12 + 4;

std::vector<uint8_t> WithoutTimer(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kTimerAt + kTimerNodeBytes) return bytes;
  std::vector<uint8_t> rest(bytes.begin(), bytes.begin() + kTimerAt);
  rest.insert(rest.end(), bytes.begin() + kTimerAt + kTimerNodeBytes, bytes.end());
  return rest;
}

// The item slots' two counts as the archive lays them out: used, then capacity.
std::vector<uint8_t> SlotCounts(uint32_t used, uint32_t capacity) {
  Bytes b;
  b.Value<uint32_t>(1, used).Value<uint32_t>(2, capacity);
  return b.Get();
}

// Rewrites the one place the pattern stands; false when it is missing or ambiguous.
bool Patch(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& from, const std::vector<uint8_t>& to) {
  size_t found = bytes.size();
  for (size_t at = 0; at + from.size() <= bytes.size(); ++at) {
    if (std::memcmp(bytes.data() + at, from.data(), from.size()) != 0) continue;
    if (found != bytes.size()) return false;
    found = at;
  }
  if (found == bytes.size()) return false;
  std::memcpy(bytes.data() + found, to.data(), to.size());
  return true;
}

// The Direct3D 9 renderer over the headless device.
class Dx9BackEnd : public crv::EngineBackEnd {
 public:
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    return renderType == 0 ? std::make_unique<crv::RendererDX9>() : nullptr;
  }
  void registerClasses(crv::ClassIdFactory& factory) override { crv::registerResourceClassesDX9(factory); }
};

enum class RendererKind { kHeadless, kDirect3D9 };

// The engine's main mode (1 while a scene is read) at each news that the flags may have changed
// (event 18 naming no flag; the news of a flag set or cleared names it).
class FlagsNews : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t flags, void* data) override {
    if (kind == crv::EngineEvent::kFlagsChanged && flags == 0 && data == nullptr) modes.push_back(crvMain::current->getMode());
  }
  std::vector<int32_t> modes;
};

class WholeScene : public test::TempHomeTest, public testing::WithParamInterface<RendererKind> {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    WorkInHomeWithReplayFolder();
    m_previousBackEnd = crv::EngineBackEnd::installed();
    if (GetParam() == RendererKind::kDirect3D9) {
      crv::RendererDX9::setSleepFunction([](uint32_t) {});
      platform::d3d9::SetAdapterConfiguration(platform::d3d9::DefaultAdapterConfiguration());
      crv::EngineBackEnd::install(&m_dx9);
    } else {
      crv::EngineBackEnd::install(&crv::HeadlessBackEnd());
    }
    ASSERT_TRUE(crv::RegisterEngineClasses());
    // Each back end's resources are saved by class, as the programs register them.
    ASSERT_TRUE(crv::RegisterStandInClasses());
    ASSERT_TRUE(crv::RegisterDX9Classes());
    StartEngine();
  }
  void TearDown() override {
    m_items.clear();
    m_nodes.clear();
    engine.reset();
    crv::EngineBackEnd::install(m_previousBackEnd);
    crv::RendererDX9::setSleepFunction(nullptr);
    platform::d3d9::ResetAdapterConfiguration();
    crv::getEngineTimer()->reset();
    crv::getEngineTimer()->setMaxFrameTime(0.0f);
    platform::SetFrameworkTimes({});
    TempHomeTest::TearDown();
  }
  // A fresh engine in place of the one running (which goes first: one engine at a time).
  void StartEngine() {
    m_items.clear();
    m_nodes.clear();
    engine.reset();
    crvEngineInitParams params;
    params.width = 800;
    params.height = 600;
    params.getFileCallback = &test::ServeEffectFile;
    engine = std::make_unique<crvMain>();
    ASSERT_TRUE(engine->init(params));
  }
  crv::SceneManager& Scene() { return *crvMain::pSceneManager; }
  crv::Item* AddItem(const char16_t* name, bool updated) {
    m_items.emplace_back(new crv::Item());
    crv::Item* item = m_items.back().get();
    item->setName(name);
    if (updated) item->setUpdateRequested(true);
    Scene().insertItem(item);
    return item;
  }
  // An item whose tree (a root and a child) carries a geometry node with one body on the child.
  crv::Item* AddItemWithTree(const char16_t* name) {
    m_items.emplace_back(new crv::Item());
    crv::Item* item = m_items.back().get();
    item->setName(name);
    crv::Pointer<crv::Node1> root(new crv::Node1());
    crv::Pointer<crv::Node1> tower(new crv::Node1());
    root->attachChild(tower.get());
    crv::Pointer<crv::GeometryNode> hull(new crv::GeometryNode());
    crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
    hull->addBody(body.get(), 1000.0f);
    hull->localVolume().radius = 2.0f;
    tower->attachGeometry(hull.get(), crv::Node1::kRigid);
    item->insertNodesTree(root.get());
    Scene().insertItem(item);
    return item;
  }
  // The geometry node of an item made by AddItemWithTree.
  static const crv::GeometryNode* TreeGeometry(const crv::Item& item) {
    if (item.roots().empty() || item.roots()[0]->children().empty()) return nullptr;
    const crv::Node1& tower = *item.roots()[0]->children()[0];
    return tower.geometryNodes().empty() ? nullptr : tower.geometryNodes()[0].get();
  }
  // The batched node of the trails of kTrailParameters.
  static constexpr const char16_t* kTrailBatch = u"trails_mono_meshtrail_params";
  crv::MonoGeomNode* TrailBatch() { return crv::MonoGeomNode::findInScene(&Scene(), kTrailBatch); }
  // Three items in the slots, one in the update set (one only: the set's order is by address),
  // a queued refresh, a geometry node filed in "main_qt", a forest billboard with its list's node,
  // and a batched node registered in the scene owning a combined texture of two entries.
  void Populate() {
    AddItem(u"first", false);
    crv::Item* second = AddItem(u"second", false);
    AddItem(u"third", false);
    AddItem(u"moving", true);
    m_nodes.emplace_back(new crv::GeometryNode());
    m_nodes.back()->setName(u"post");
    m_nodes.back()->localVolume().centre = {100.0f, 5.0f, 100.0f};
    m_nodes.back()->localVolume().radius = 3.0f;
    m_nodes.back()->setWorldTransformation(crvMat34{});
    Scene().insertGlobalGeometryNode(m_nodes.back().get());
    BILLBOARD_INFO billboard;
    billboard.type = crv::crvBillboardFactory::kForest;
    billboard.texture = u"pine.dds";
    billboard.width = 2.0f;
    billboard.height = 6.0f;
    ASSERT_EQ(Scene().billboardFactory().addBillboard(billboard), 1);
    Scene().billboardFactory().setBillboardTransform(1, {30.0f, 0.0f, 40.0f}, 0.5f, 1.5f);
    // A batched node of a small buffer, registered in the scene, owning a combined texture.
    crv::Pointer<crv::Vertices> buffer(crv::NewVertices());
    buffer->setVerticesQuantity(8, false);
    buffer->setTrianglesQuantity(4, false);
    buffer->addPositionsSet();
    buffer->addUVsSet();
    buffer->addTrianglesSet();
    crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
    body->setVertices(buffer.get());
    crv::Pointer<crv::MonoGeomNode> batch(new crv::MonoGeomNode());
    batch->addBody(body.get(), 1000.0f);
    batch->setName(u"batch");
    auto* combined = new crv::CombinedTexture(u"batch");
    combined->enterTexture(u"data\\textures\\track.dds");
    combined->enterTexture(u"data\\textures\\ruts.dds");
    batch->setCombinedTexture(combined);
    batch->registerWithScene(&Scene());
    batch->rebuild();
    // The scene graph's frame: the roots queued for their first update (the main camera among
    // them, which the renderer owns and saves) are done with.
    Scene().sceneGraph()->update(0.0f, 0.0f, &Scene());
    Scene().queueItemRefresh(second);
  }
  // A trail laid in the scene, its batch built from it (the frame's part, as a load builds it).
  void LayTrail() {
    crv::Pointer<crv::Trail> laid = test::TrailAlongZ(test::TrailDescription(4.0f, 2.0f, 3.0f));
    ASSERT_TRUE(laid->initialised());
    laid->setPosition({50.0f, 0.0f, 50.0f});
    Scene().insertNode(laid.get());
    ASSERT_NE(TrailBatch(), nullptr);
    laid->advance(0.0f);
    TrailBatch()->rebuild();
  }
  std::vector<uint8_t> Saved() {
    std::string bytes;
    EXPECT_TRUE(crv::writeScene(*engine, bytes));
    return {bytes.begin(), bytes.end()};
  }
  bool Read(const std::vector<uint8_t>& bytes) { return crv::readScene(*engine, bytes.data(), bytes.size()); }
  static const crv::Item* Named(const std::vector<crv::Pointer<crv::Item>>& items, const std::u16string& name) {
    for (const crv::Pointer<crv::Item>& item : items) {
      if (item->getName() != nullptr && item->getName() == name) return item.get();
    }
    return nullptr;
  }

  std::unique_ptr<crvMain> engine;

 private:
  std::vector<crv::Pointer<crv::Item>> m_items;
  std::vector<crv::Pointer<crv::GeometryNode>> m_nodes;
  Dx9BackEnd m_dx9;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
};

TEST_P(WholeScene, APopulatedSceneLoadedIntoAFreshEngineSavesTheSameBytesAgain) {
  Populate();
  // Every pass over the scene ends with the news that the flags may have changed, which applies
  // shadows to the current camera again: the engine a load gives back is the one after a pass.
  (void)Saved();
  const std::vector<uint8_t> first = Saved();
  StartEngine();
  ASSERT_TRUE(Read(first));
  crv::SceneManager& scene = Scene();
  ASSERT_EQ(scene.items().size(), 3u);
  for (size_t i = 0; i < scene.items().size(); ++i) EXPECT_EQ(scene.items()[i]->sceneIndex(), static_cast<int32_t>(i));
  EXPECT_NE(Named(scene.items(), u"second"), nullptr);
  ASSERT_EQ(scene.updatedItems().size(), 1u);
  EXPECT_EQ(std::u16string(scene.updatedItems().begin()->get()->getName()), u"moving");
  ASSERT_EQ(scene.itemRequests().size(), 1u);
  EXPECT_EQ(scene.itemRequests()[0].item.get(), Named(scene.items(), u"second"));
  EXPECT_EQ(scene.itemRequests()[0].refile, 1);
  EXPECT_EQ(scene.geometryManager().containers().size(), 1u) << "the containers were emptied before the read";
  EXPECT_EQ(crv::SceneGraph::instance(), scene.sceneGraph()) << "the loaded scene graph is the live one";
  EXPECT_EQ(scene.renderer(), crvMain::pRenderer);
  const crv::MonoGeomNode* batch = crv::MonoGeomNode::findInScene(&scene, u"batch");
  ASSERT_NE(batch, nullptr) << "the batched node is registered again";
  ASSERT_NE(batch->combinedTexture(), nullptr);
  EXPECT_EQ(batch->combinedTexture()->entries().size(), 2u);
  ASSERT_EQ(scene.billboardFactory().lists().size(), 1u);
  EXPECT_EQ(scene.billboardFactory().lists().begin()->second->billboards.size(), 1u);

  EXPECT_EQ(static_cast<crv::ScriptingEngine*>(scene.controllersManager()->scriptVM()), scene.scriptEngine());
  const std::vector<uint8_t> again = WithoutTimer(Saved());
  const std::vector<uint8_t> before = WithoutTimer(first);
  EXPECT_EQ(again.size(), before.size());
  const auto differ = std::mismatch(again.begin(), again.end(), before.begin(), before.end());
  EXPECT_TRUE(differ.first == again.end()) << "the bytes first differ at " << (differ.first - again.begin());
  // The scene file fuzz target's seed "populated_scene.dat" is this file.
  if (const char* seed = std::getenv("FIELDRUN_WRITE_SCENE_SEED")) {
    std::ofstream(seed, std::ios::binary)
        .write(reinterpret_cast<const char*>(first.data()), static_cast<std::streamsize>(first.size()));
  }
}

// What hears the news that the flags may have changed replaces objects that a load reads (the
// renderer's static shadow camera), so it hears it once the read is over, once, whole or cut
// short: heard in the middle (the Direct3D 9 renderer raises it when it has reloaded its effects),
// a load that failed later wrote into the freed camera as it cleared the references still
// waiting inside it.
// The geometry of an item's tree keeps its link to the item's render matrix through a load: the
// item moved after the load draws its geometry where it now is, and the loaded scene saves the
// bytes it was read from.
TEST_P(WholeScene, ALoadedItemsGeometryFollowsTheItemAndTheSceneSavesTheSameBytesAgain) {
  Populate();
  AddItemWithTree(u"tank");
  Scene().update(0.0f, 0.1f);
  (void)Saved();
  const std::vector<uint8_t> first = Saved();
  StartEngine();
  ASSERT_TRUE(Read(first));
  const std::vector<uint8_t> again = WithoutTimer(Saved());
  const std::vector<uint8_t> before = WithoutTimer(first);
  EXPECT_EQ(again.size(), before.size());
  const auto differ = std::mismatch(again.begin(), again.end(), before.begin(), before.end());
  EXPECT_TRUE(differ.first == again.end()) << "the bytes first differ at " << (differ.first - again.begin());

  auto* tank = const_cast<crv::Item*>(Named(Scene().items(), u"tank"));
  ASSERT_NE(tank, nullptr);
  const crv::GeometryNode* hull = TreeGeometry(*tank);
  ASSERT_NE(hull, nullptr);
  EXPECT_EQ(hull->worldMatrix(), &tank->worldMatrix()) << "the geometry draws with its item's matrix";
  tank->setPosition({10.0f, 0.0f, 20.0f});
  Scene().update(0.2f, 0.1f);
  const float* m = hull->worldMatrix()->m;
  EXPECT_EQ(m[12], 10.0f);
  EXPECT_EQ(m[13], 0.0f);
  EXPECT_EQ(m[14], 20.0f);
}

TEST_P(WholeScene, TheFlagsNewsOfALoadComesOnceTheReadIsOver) {
  Populate();
  const std::vector<uint8_t> whole = Saved();
  for (const size_t size : {whole.size(), whole.size() * 3 / 4}) {
    SCOPED_TRACE(::testing::Message() << size << " of " << whole.size() << " bytes");
    StartEngine();
    FlagsNews news;  // made after the engine: it hears the engine's events until it goes
    test::LogCapture log;
    EXPECT_EQ(Read(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))),
              size == whole.size());
    EXPECT_EQ(news.modes, std::vector<int32_t>{0});
  }
}

// A file cut short fails its load wherever the cut falls; the engine runs on and saves again.
// What hears the news that the flags may have changed replaces the renderer's static shadow
// camera: heard in the middle of the read, it freed a camera that references still waited in.
TEST_P(WholeScene, ASceneCutShortAnywhereFailsItsLoadAndTheEngineRunsOn) {
  Populate();
  LayTrail();
  const std::vector<uint8_t> whole = Saved();
  constexpr size_t kCuts = 12;
  for (size_t i = 1; i <= kCuts; ++i) {
    const size_t cut = whole.size() * i / (kCuts + 1);
    SCOPED_TRACE(::testing::Message() << "cut after " << cut << " of " << whole.size() << " bytes");
    StartEngine();
    test::LogCapture log;
    EXPECT_FALSE(Read(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))));
    Scene().update(0.2f, 0.1f);
    std::string again;
    EXPECT_TRUE(crv::writeScene(*engine, again));
  }
}

TEST_P(WholeScene, ThreeUsedSlotsOfEightLoadAsEightSlotsWithTheFirstThreeFilled) {
  Populate();
  std::vector<uint8_t> bytes = Saved();
  ASSERT_TRUE(Patch(bytes, SlotCounts(3, crv::SceneManager::kItemTableStep), SlotCounts(3, 8)));
  StartEngine();
  ASSERT_TRUE(Read(bytes));
  EXPECT_EQ(Scene().itemTableCapacity(), 8);
  ASSERT_EQ(Scene().items().size(), 3u);
  EXPECT_EQ(std::u16string(Scene().items()[0]->getName()), u"first");
  EXPECT_EQ(std::u16string(Scene().items()[2]->getName()), u"third");
}

TEST_P(WholeScene, MoreUsedSlotsThanTheTableHoldsFailTheLoad) {
  Populate();
  std::vector<uint8_t> bytes = Saved();
  ASSERT_TRUE(Patch(bytes, SlotCounts(3, crv::SceneManager::kItemTableStep), SlotCounts(3, 2)));
  StartEngine();
  test::LogCapture log;
  EXPECT_FALSE(Read(bytes));
  EXPECT_NE(log.Text().find(u"more item slots used than the table holds"), std::u16string::npos);
  EXPECT_TRUE(Scene().items().empty());
}

TEST_P(WholeScene, AnItemInThePhysicsSimulationTravelsOutsideItAndKeepsItsPhysicsFileAndFlags) {
  Populate();
  crv::Item* tank = AddItem(u"tank", false);
  tank->markPhysicsDriven();
  tank->setPhysicsSourceName("tank.phx");
  tank->setPhysicsOptions(2);
  const std::vector<uint8_t> bytes = Saved();
  EXPECT_FALSE(tank->physicsDriven()) << "archived with its flag clear";
  EXPECT_TRUE(Scene().parkedPhysicsItems().empty());
  StartEngine();
  ASSERT_TRUE(Read(bytes));
  const crv::Item* loaded = Named(Scene().items(), u"tank");
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->physicsSourceName(), "tank.phx");
  EXPECT_EQ(loaded->physicsOptions(), 2);
  EXPECT_TRUE(Scene().parkedPhysicsItems().empty()) << "the side list is emptied once its items went back";
}

TEST_P(WholeScene, ALoadedTrailBatchJoinsTheSceneOnceAndIsRebuiltOnTheNextFrame) {
  Populate();
  LayTrail();
  Scene().update(0.0f, 0.1f);
  const std::vector<uint8_t> bytes = Saved();
  StartEngine();
  ASSERT_TRUE(Read(bytes));
  crv::MonoGeomNode* batch = TrailBatch();
  ASSERT_NE(batch, nullptr) << "the loaded batch is registered under its name again";
  const auto& geometry = Scene().sceneGraph()->geometryNodes();
  EXPECT_EQ(std::count_if(geometry.begin(), geometry.end(),
                          [batch](const crv::Pointer<crv::GeometryNode>& node) { return node.get() == batch; }),
            1)
      << "in the global geometry once";
  ASSERT_EQ(batch->members().size(), 1u);
  const auto* trail = dynamic_cast<const crv::Trail*>(batch->members()[0]);
  ASSERT_NE(trail, nullptr);
  // Emptied by hand, the batch is filled again by the frame.
  crv::Vertices& buffer = *batch->bodies()[0]->vertices;
  buffer.setUsedVertices(0);
  buffer.setUsedTriangles(0);
  Scene().update(0.2f, 0.1f);
  EXPECT_GT(trail->totalVertices(), 0);
  EXPECT_EQ(buffer.getUsedVertices(), trail->totalVertices());
  EXPECT_TRUE(batch->hasGeometry());
}

// A trail that only its batch's member list holds (none of the scene's nodes) is no part of the
// loaded scene: it goes once the file is read instead of living on unreachable.
TEST_P(WholeScene, ATrailOnlyItsBatchHoldsGoesOnceTheSceneIsRead) {
  Populate();
  const crv::r_TrailDesc params = test::TrailDescription(2.0f, 2.0f, 3.0f, u"Loose_Params");
  crv::Pointer<crv::Trail> loose(new crv::Trail());
  ASSERT_TRUE(loose->init(&params, true, nullptr));
  loose->advance(0.0f);
  const std::vector<uint8_t> bytes = Saved();
  loose = nullptr;
  StartEngine();
  ASSERT_TRUE(Read(bytes));
  crv::MonoGeomNode* batch = crv::MonoGeomNode::findInScene(&Scene(), u"trails_mono_meshloose_params");
  ASSERT_NE(batch, nullptr);
  EXPECT_TRUE(batch->members().empty()) << "the trail went and left the list";
}

// A vertex buffer that only an object outside the scene held when it was saved (the geometry of an
// interface marker, which the interface makes again) is read with the renderer's pool, and nothing
// of the loaded scene takes it: it goes once the file is read instead of living on unreachable.
TEST_P(WholeScene, AResourceOnlyObjectsOutsideTheSceneHeldGoesOnceTheSceneIsRead) {
  Populate();
  const std::vector<uint8_t> plain = Saved();
  crv::Pointer<crv::Vertices> outside(crv::NewVertices());
  outside->setVerticesQuantity(4, false);
  outside->addPositionsSet();
  const std::vector<uint8_t> bytes = Saved();
  outside = nullptr;
  StartEngine();
  ASSERT_TRUE(Read(plain));
  const int32_t live = crvMain::pRenderer->countVertices();
  StartEngine();
  ASSERT_TRUE(Read(bytes));
  EXPECT_EQ(crvMain::pRenderer->countVertices(), live);
}

INSTANTIATE_TEST_SUITE_P(Renderers, WholeScene, testing::Values(RendererKind::kHeadless, RendererKind::kDirect3D9),
                         [](const testing::TestParamInfo<RendererKind>& info) {
                           return info.param == RendererKind::kHeadless ? "Headless" : "Direct3D9";
                         });

}  // namespace
