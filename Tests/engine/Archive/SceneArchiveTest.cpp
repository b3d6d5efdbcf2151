// The engine scene file "scene.dat": its exact bytes for a small scene, a save and load through
// the file, and the failures: a file that ends early, a foreign signature, an older "SL.01" file,
// a missing file, a save that cannot be completed; and the facade's two entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/Timer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/SceneArchive.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/SceneManager.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "platform/System/Files.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Archive/ReferenceCrc32.h"
#include "tests/engine/Core/EffectFiles.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "zorez/Archive/Archive.h"

namespace {

using test::Bytes;

// The headless renderer, counting load notices; its archive form can be made to fail.
class SceneRenderer : public crv::HeadlessRenderer {
 public:
  void reloadShaders() override {
    ++loadNotices;
    if (onLoadNotice) onLoadNotice();
  }
  void serialize(kv::Archive& ar) override {
    if (failSaving && ar.IsSaving()) ar.MarkFailed("test::SceneRenderer::serialize", "refused");
  }
  int loadNotices = 0;
  bool failSaving = false;
  std::function<void()> onLoadNotice;
};

class SceneBackEnd : public crv::EngineBackEnd {
 public:
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    if (renderType != 0) return nullptr;
    return std::make_unique<SceneRenderer>();
  }
};

class EventCodes : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t, void*) override {
    codes.push_back(kind);
    if (onEvent) onEvent(kind);
  }
  std::vector<int32_t> codes;
  std::function<void(int32_t)> onEvent;
};

class SceneArchive : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    WorkInHomeWithReplayFolder();
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&m_backEnd);
    crvEngineInitParams params;
    params.width = 800;
    params.height = 600;
    params.getFileCallback = &test::ServeEffectFile;
    engine = std::make_unique<crvMain>();
    ASSERT_TRUE(engine->init(params));
    // The program registers the engine classes at start-up; the scene's "main_qt" needs them.
    ASSERT_TRUE(crv::RegisterEngineClasses());
    events.codes.clear();
  }
  void TearDown() override {
    engine.reset();
    crv::EngineBackEnd::install(m_previousBackEnd);
    crv::getEngineTimer()->reset();
    crv::getEngineTimer()->setMaxFrameTime(0.0f);
    platform::SetFrameworkTimes({});
    TempHomeTest::TearDown();
  }
  SceneRenderer& Renderer() { return *static_cast<SceneRenderer*>(crvMain::pRenderer); }
  std::vector<uint8_t> Saved() {
    std::string bytes;
    EXPECT_TRUE(crv::writeScene(*engine, bytes));
    return {bytes.begin(), bytes.end()};
  }
  bool Read(const std::vector<uint8_t>& bytes) { return crv::readScene(*engine, bytes.data(), bytes.size()); }
  static std::string FileBytes(const std::string& path) { return platform::ReadWholeFile(path).value_or(""); }

  EventCodes events;  // made before the engine: it waits in the pending list
  std::unique_ptr<crvMain> engine;

 private:
  SceneBackEnd m_backEnd;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
};

// The timer's node: its header, an empty base part, eleven fields, the clock's seven values and
// its end marker (the values depend on the clock; the timer's own test checks them).
constexpr size_t kTimerNodeBytes = 4 + 8 + 7 * 8 + 8 + 5 + 2 * 8 + 2 * 5 + 5 * 12 + 4;

// A vector of floats as a value node at the ordinal.
Bytes& Floats(Bytes& b, uint8_t ordinal, std::initializer_list<float> values) {
  b.Tag(Bytes::kValue, ordinal, 1);
  uint8_t at = 0;
  for (float v : values) b.Value<float>(++at, v);
  return b.End();
}

// The geometry manager of a scene without geometry, as an identified value (id `id`, the three
// process-wide values taking the next three ids): the parameters (true, 2), no inserted objects,
// no containers, the empty default container with its root cell, the identity matrix and
// transform, and the reserved uint32 0.
void EmptyGeometryManager(Bytes& b, uint8_t ordinal, int32_t id) {
  b.Tag(Bytes::kIdentified, ordinal, 0).Raw<int32_t>(id).Tag(Bytes::kValue, ordinal + 1, 1);
  b.Tag(Bytes::kValue, 1, 1).Value<bool>(1, true).Value<float>(2, 2.0f).End();
  b.Value<uint32_t>(2, 0).Value<uint32_t>(3, 0);
  b.Tag(Bytes::kValue, 4, 1).Tag(Bytes::kBase, 1, 1).Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 0).End().End();
  b.Tag(Bytes::kIdentified, 1, 0).Raw<int32_t>(id + 1).Tag(Bytes::kValue, 2, 1);  // the root cell
  b.Tag(Bytes::kValue, 1, 1);
  Floats(b, 1, {0.0f, 0.0f, 0.0f}).Value<float>(2, 0.0f);
  Floats(b, 3, {0.0f, 0.0f, 0.0f});
  Floats(b, 4, {0.0f, 0.0f, 0.0f}).End();
  b.Tag(Bytes::kNull, 2, 1).End().Tag(Bytes::kValue, 3, 1).Value<uint32_t>(1, 0).End();
  b.Value<uint32_t>(4, 0).Value<int32_t>(5, 0).End().End();
  b.Tag(Bytes::kIdentified, 4, 0).Raw<int32_t>(id + 2);
  Floats(b, 5, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  b.Tag(Bytes::kIdentified, 5, 0).Raw<int32_t>(id + 3).Tag(Bytes::kValue, 6, 1).Tag(Bytes::kValue, 1, 1);
  Floats(b, 1, {1, 0, 0});
  Floats(b, 2, {0, 1, 0});
  Floats(b, 3, {0, 0, 1}).End();
  Floats(b, 2, {0, 0, 0}).End();
  b.Tag(Bytes::kIdentified, 6, 0).Raw<int32_t>(id + 4).Value<uint32_t>(7, 0);
  b.End();
}

TEST_F(SceneArchive, ASmallScenesBytesAreTheSignatureTheRootsNodesAndIdsAndTheFixedSkyBox) {
  // The smallest scene: its geometry manager without the main tree the scene starts with.
  crvMain::pSceneManager->geometryManager().destroyContainers();
  const std::vector<uint8_t> bytes = Saved();
  Bytes head;
  head.Signature();
  head.Tag(Bytes::kIdentified, 0, 0).Raw<int32_t>(1);  // the engine main object, id 1
  head.Tag(Bytes::kValue, 1, 1);                       // its content, version 1
  ASSERT_GE(bytes.size(), head.size() + kTimerNodeBytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(head.size())), head.Get());
  const size_t timerAt = head.size();
  EXPECT_EQ(bytes[timerAt], Bytes::kValue);
  EXPECT_EQ(bytes[timerAt + 4], Bytes::kBase);

  const size_t tailAt = timerAt + kTimerNodeBytes;
  const std::vector<uint8_t> rest(bytes.begin() + static_cast<ptrdiff_t>(tailAt), bytes.end());
  // The renderer, id 2, version 2; the scene manager, its physics manager first (id 3).
  Bytes front;
  front.Tag(Bytes::kIdentified, 1, 0).Raw<int32_t>(2).Tag(Bytes::kValue, 2, 2).End();
  front.Tag(Bytes::kValue, 3, 1).Tag(Bytes::kOwned, 1, 1).Raw<int32_t>(3).Raw<uint32_t>(test::ReferenceCrc32("class crv::PhysicsManager"));
  ASSERT_GE(rest.size(), front.size());
  EXPECT_EQ(std::vector<uint8_t>(rest.begin(), rest.begin() + static_cast<ptrdiff_t>(front.size())), front.Get());
  // The grass manager without bodies, removals or records, then the fixed sky box.
  Bytes tail;
  tail.Tag(Bytes::kValue, 4, 1);
  tail.Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 0).End();
  tail.Tag(Bytes::kValue, 2, 1).Value<uint32_t>(1, 0).End();
  tail.Tag(Bytes::kValue, 3, 1).Value<uint32_t>(1, 0).End();
  tail.End();
  tail.Value<float>(5, 2000.0f);
  tail.Tag(Bytes::kValue, 6, 1).Value<float>(1, 512.0f).Value<float>(2, 0.0f).Value<float>(3, 512.0f).End();
  tail.End();  // the root's content
  ASSERT_GE(rest.size(), tail.size());
  EXPECT_EQ(std::vector<uint8_t>(rest.end() - static_cast<ptrdiff_t>(tail.size()), rest.end()), tail.Get());
  // Between them, after the physics manager and the renderer's reference, the empty geometry
  // manager as the third field (its id follows the ids given so far, which the search finds).
  bool geometryFound = false;
  for (int32_t id = 4; id < 64 && !geometryFound; ++id) {
    Bytes geometry;
    EmptyGeometryManager(geometry, 2, id);
    geometryFound = std::search(rest.begin(), rest.end(), geometry.Get().begin(), geometry.Get().end()) != rest.end();
  }
  EXPECT_TRUE(geometryFound);
  EXPECT_EQ(engine->getMode(), 0);
}

TEST_F(SceneArchive, ASaveThroughTheFileLoadsBackAndTheSkyBoxComesFromTheFile) {
  crv::getEngineTimer()->setTimeScale(0.25f);
  ASSERT_TRUE(engine->save());
  std::string file = FileBytes(crv::kSceneFileName);
  ASSERT_FALSE(file.empty());
  // The sky-box radius stands in the tail: the float value 2000 at its place.
  const float written = 2000.0f;
  const size_t at = file.rfind(std::string(reinterpret_cast<const char*>(&written), 4));
  ASSERT_NE(at, std::string::npos);
  const float other = 1500.0f;
  std::memcpy(&file[at], &other, 4);
  ASSERT_TRUE(platform::WriteFileAtomically(crv::kSceneFileName, file));

  crv::getEngineTimer()->setTimeScale(1.0f);
  Renderer().setModelsLodsDistScale(3.0f);
  events.codes.clear();
  ASSERT_TRUE(engine->load());
  EXPECT_EQ(crv::getEngineTimer()->getTimeScale(), 0.25f);
  EXPECT_EQ(engine->getSkyBoxRadius(), 1500.0f);
  EXPECT_EQ(Renderer().loadNotices, 1);
  EXPECT_EQ(Renderer().lodScale(), 3.0f) << "the camera's values are given back";
  // 13 and 14 empty the scene (the renderer answers 14 with flag 512, an 18); the 18 after the
  // load makes the renderer apply its flag-dependent state again, its shadows announcing 10.
  EXPECT_EQ(events.codes, (std::vector<int32_t>{13, 14, 18, 18, 10}));
  EXPECT_EQ(engine->getMode(), 0);
}

TEST_F(SceneArchive, WritingASkyBoxOfRadius500StoresTheFixedSkyBoxAndKeepsIt) {
  {
    test::LogCapture log;  // a sky box without a texture builds no geometry
    engine->createSkyBox(crvVec3{100.0f, 0.0f, 100.0f}, 500.0f, nullptr, 8);
  }
  ASSERT_EQ(engine->getSkyBoxRadius(), 500.0f);
  const std::vector<uint8_t> bytes = Saved();
  EXPECT_EQ(engine->getSkyBoxRadius(), 2000.0f);
  EXPECT_EQ(*engine->getSkyBoxPosition(), (crvVec3{512.0f, 0.0f, 512.0f}));
  Bytes tail;
  tail.Value<float>(5, 2000.0f);
  tail.Tag(Bytes::kValue, 6, 1).Value<float>(1, 512.0f).Value<float>(2, 0.0f).Value<float>(3, 512.0f).End().End();
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(tail.size()), bytes.end()), tail.Get());
  EXPECT_EQ(engine->getMode(), 0);
}

TEST_F(SceneArchive, ReadingEmptiesTheSceneFirstAndTellsTheRendererAfterTheSceneManagerBeforeTheSkyBox) {
  crv::GeomsDistanceBlendParams& blend = crvMain::pSceneManager->geometryManager().getDistanceBlendParams();
  blend.distance = 5.0f;
  const std::vector<uint8_t> bytes = Saved();
  blend.distance = 1.0f;
  {
    test::LogCapture log;
    engine->createSkyBox(crvVec3{100.0f, 0.0f, 100.0f}, 500.0f, nullptr, 8);
  }
  Renderer().getMainCamera()->setAspect(2.0f);
  Renderer().setModelsLodsDistScale(3.0f);
  Renderer().setModelsLodsDistShift(4.0f);
  std::vector<float> distanceAtCleanUp;
  events.onEvent = [&](int32_t kind) {
    if (kind == 13) distanceAtCleanUp.push_back(crvMain::pSceneManager->geometryManager().getDistanceBlendParams().distance);
  };
  float distanceAtNotice = 0.0f;
  float skyAtNotice = 0.0f;
  int32_t modeAtNotice = -1;
  Renderer().onLoadNotice = [&] {
    distanceAtNotice = crvMain::pSceneManager->geometryManager().getDistanceBlendParams().distance;
    skyAtNotice = engine->getSkyBoxRadius();
    modeAtNotice = engine->getMode();
  };
  events.codes.clear();
  ASSERT_TRUE(Read(bytes));
  events.onEvent = nullptr;
  Renderer().onLoadNotice = nullptr;
  EXPECT_EQ(distanceAtCleanUp, std::vector<float>{1.0f}) << "the scene is emptied before the scene manager is read";
  EXPECT_EQ(distanceAtNotice, 5.0f) << "the renderer hears of the load after the scene manager";
  EXPECT_EQ(skyAtNotice, 500.0f) << "and before the sky box";
  EXPECT_EQ(modeAtNotice, 1);
  EXPECT_EQ(engine->getSkyBoxRadius(), 2000.0f);
  EXPECT_EQ(engine->getMode(), 0);
  EXPECT_EQ(Renderer().loadNotices, 1);
  EXPECT_EQ(Renderer().lodScale(), 3.0f);
  EXPECT_EQ(Renderer().lodShift(), 4.0f);
  EXPECT_FLOAT_EQ(Renderer().getMainCamera()->aspect(), 800.0f / 600.0f) << "the screen size is given again";
  // The first 18 is the renderer's answer to 14; the main object raises its own once, at the end.
  EXPECT_EQ(events.codes, (std::vector<int32_t>{13, 14, 18, 18, 10}));
}

TEST_F(SceneArchive, AFileEndingEarlyKeepsWhatWasReadAndStillRunsTheListedSteps) {
  crv::getEngineTimer()->setTimeScale(0.25f);
  std::vector<uint8_t> bytes = Saved();
  // Cut inside the renderer's node: the timer was read whole.
  bytes.resize(10 + 12 + kTimerNodeBytes + 6);
  crv::getEngineTimer()->setTimeScale(1.0f);
  Renderer().setModelsLodsDistScale(3.0f);
  Renderer().setModelsLodsDistShift(4.0f);
  events.codes.clear();
  test::LogCapture log;
  EXPECT_FALSE(Read(bytes));
  EXPECT_EQ(crv::getEngineTimer()->getTimeScale(), 0.25f) << "what was read stays";
  EXPECT_EQ(events.codes, (std::vector<int32_t>{13, 14, 18, 18, 10})) << "the scene was emptied and event 18 raised";
  EXPECT_EQ(Renderer().loadNotices, 1);
  EXPECT_EQ(Renderer().lodScale(), 3.0f);
  EXPECT_EQ(Renderer().lodShift(), 4.0f);
  EXPECT_EQ(engine->getSkyBoxRadius(), 2000.0f);
  EXPECT_EQ(engine->getMode(), 0);
}

TEST_F(SceneArchive, AForeignSignatureOrAMissingFileChangesNothing) {
  crv::getEngineTimer()->setTimeScale(0.25f);
  std::vector<uint8_t> bytes = Saved();
  bytes[4] = 'X';  // "\r\nSX.02\r\n"
  crv::getEngineTimer()->setTimeScale(1.0f);
  events.codes.clear();
  {
    test::LogCapture log;
    EXPECT_FALSE(Read(bytes));
  }
  EXPECT_EQ(crv::getEngineTimer()->getTimeScale(), 1.0f);
  EXPECT_TRUE(events.codes.empty());
  EXPECT_EQ(Renderer().loadNotices, 0);

  test::LogCapture log;
  EXPECT_FALSE(engine->load());
  EXPECT_TRUE(events.codes.empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"crvMain::load"), std::u16string::npos);
}

TEST_F(SceneArchive, AnSL01FileLoads) {
  // The two versions differ in the end markers of owned objects, which the scene manager holds:
  // the older file here holds the root with the timer only (what an older file lacks is left as
  // it is), relabelled.
  crvMain::pSceneManager->geometryManager().destroyContainers();
  crv::getEngineTimer()->setTimeScale(0.25f);
  const std::vector<uint8_t> saved = Saved();
  const size_t timerEnd = 10 + 8 + 4 + kTimerNodeBytes;
  ASSERT_GT(saved.size(), timerEnd + 4);
  std::vector<uint8_t> bytes(saved.begin(), saved.begin() + static_cast<ptrdiff_t>(timerEnd));
  bytes.insert(bytes.end(), saved.end() - 4, saved.end());  // the root's end marker
  ASSERT_EQ(std::memcmp(bytes.data(), "\r\nSL.02\r\n", 9), 0);
  bytes[6] = '1';
  crv::getEngineTimer()->setTimeScale(1.0f);
  EXPECT_TRUE(Read(bytes));
  EXPECT_EQ(crv::getEngineTimer()->getTimeScale(), 0.25f);
}

TEST_F(SceneArchive, TheSceneManagersGeometryManagerComesBackWithItsTreeAndFiledNodes) {
  ASSERT_TRUE(crv::RegisterEngineClasses());  // the program registers them at start-up
  crv::GeometryManager& geometry = crvMain::pSceneManager->geometryManager();
  if (geometry.findContainer(u"main_qt") == nullptr) {
    auto tree = std::make_unique<crv::QTreeContainer>();
    tree->build({-1536.0f, -1536.0f, -1536.0f}, {3584.0f, 2560.0f, 3584.0f}, 120.0f);
    tree->setName(u"main_qt");
    geometry.addContainer(std::move(tree));
  }
  std::vector<crv::Pointer<crv::GeometryNode>> nodes;
  for (float x : {100.0f, 900.0f, 2000.0f}) {
    nodes.emplace_back(new crv::GeometryNode());
    nodes.back()->localVolume().centre = {x, 50.0f, 100.0f};
    nodes.back()->localVolume().radius = 5.0f;
    nodes.back()->setWorldTransformation(crvMat34{});
    ASSERT_TRUE(geometry.insert(nodes.back().get()));
  }
  geometry.flushInserted();
  geometry.getDistanceBlendParams().enabled = false;
  const std::vector<uint8_t> bytes = Saved();
  ASSERT_TRUE(Read(bytes));
  crv::GeometryManager& read = crvMain::pSceneManager->geometryManager();
  EXPECT_FALSE(read.getDistanceBlendParams().enabled);
  const auto* tree = dynamic_cast<const crv::QTreeContainer*>(read.findContainer(u"main_qt"));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(read.containers().size(), 1u);
  EXPECT_EQ(tree->countObjects(), 3);
  for (const crv::Pointer<crv::GeometryNode>& node : nodes) EXPECT_EQ(node->containerCell(), nullptr);
  read.flushInserted();  // the first frame: no node tree holds the loaded nodes, so they go
  EXPECT_EQ(tree->countObjects(), 0);
}

TEST_F(SceneArchive, ASaveThatCannotBeCompletedKeepsTheOldFileAndSaysWhy) {
  ASSERT_TRUE(engine->save());
  const std::string old = FileBytes(crv::kSceneFileName);
  ASSERT_FALSE(old.empty());

  // The archive fails: the old file stays.
  Renderer().failSaving = true;
  {
    test::LogCapture log;
    EXPECT_FALSE(engine->save());
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().find(u"crvMain::save"), std::u16string::npos);
  }
  EXPECT_EQ(FileBytes(crv::kSceneFileName), old);
  Renderer().failSaving = false;

  // A folder without write permission (a privileged user writes anyway): the old file stays.
  std::filesystem::permissions(Home(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  if (!platform::IsDirectoryWritable(Home())) {
    test::LogCapture log;
    EXPECT_FALSE(engine->save());
    EXPECT_EQ(FileBytes(crv::kSceneFileName), old);
  }
  std::filesystem::permissions(Home(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

  // A folder that takes no file whoever asks: nothing is written, the save says so.
  ASSERT_TRUE(platform::SetCurrentDirectory("/proc"));
  test::LogCapture log;
  EXPECT_FALSE(engine->save());
  ASSERT_TRUE(platform::SetCurrentDirectory(Home()));
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines().back().find(u"crvMain::save"), std::u16string::npos);
  EXPECT_EQ(FileBytes(crv::kSceneFileName), old);
}

TEST(SceneArchiveFacade, WithoutAnEngineSaveAndLoadReportTheFacadesText) {
  test::EngineLogCapture log;
  corvidEngSave();
  corvidEngLoad();
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"enginePtr&&\"NULL poiner for \"\"save()\"\" \"",
                                                      u"enginePtr&&\"NULL poiner for \"\"load()\"\" \""}));
}

}  // namespace
