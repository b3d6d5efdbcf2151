// crvMain's scene helpers: height maps, sky box, debug shapes and the statistics overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/WaterLevels.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Renderer/SkyBox.h"
#include "engine/Physics/TerrainHeightsCopy.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Renderer/tB_Sun.h"
#include "tests/engine/Core/EngineMainFixture.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace {

// Height-map files the application's reader serves by name.
std::map<std::u16string, std::vector<uint8_t>>& Files() {
  // Lives as long as the process, so the fixture empties it both before and after each test.
  static std::map<std::u16string, std::vector<uint8_t>> files;
  return files;
}

// The application's file reader as the engine calls it. The returned size doubles as the success
// sign, 0 meaning that there is no such file; the bytes go out in a new array that then belongs to
// the caller.
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  const auto found = Files().find(name);
  // Names a test has not entered fall through to the effect files, so shaders load without each
  // test listing them.
  if (found == Files().end()) return test::ServeEffectFile(name, buffer, size);
  const std::vector<uint8_t>& bytes = found->second;
  // An entry without bytes answers like a missing file and also hides an effect file of the same
  // name, because the search ends here.
  if (bytes.empty()) return 0;
  // Buffer and size are both optional: a caller that passes no buffer learns the size without an
  // allocation.
  if (buffer != nullptr) {
    *buffer = new uint8_t[bytes.size()];
    std::memcpy(*buffer, bytes.data(), bytes.size());
  }
  if (size != nullptr) *size = static_cast<int32_t>(bytes.size());
  return static_cast<int32_t>(bytes.size());
}

class EngineSceneTest : public test::EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    Files().clear();
    // Must be set before Start, which takes the parameters, so that files read during the start
    // already come from here.
    params.getFileCallback = &ServeFile;
    ASSERT_TRUE(Start());
    // Drops what the start itself logged, so a test can demand an empty log or an exact number of
    // lines.
    log.Clear();
  }
  void TearDown() override {
    Files().clear();
    // The battle's heights are installed through a static call, apart from the engine object, so
    // they are taken away here and do not reach the next test.
    crv::BattleTerrainHeights::install(nullptr);
    EngineMainTest::TearDown();
  }
};

TEST_F(EngineSceneTest, AHeightMapOf2By3Over100By300HasCellsOf50By100) {
  Files()[u"maps\\hill.hmap"] = test::HeightMapFile(2, 3, {0, 1, 2, 3, 4, 5});
  // The size is divided by the number of columns and rows, not by the gaps between them: 100.9 / 2
  // = 50.45 and 300 / 3 = 100. The fraction of the width is kept.
  engine->setHeightMap(u"maps\\hill.hmap", 100.9f, 300.0f);
  const crv::HeightMap* map = crvMain::pSceneManager->heightMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->columns(), 2);
  EXPECT_EQ(map->rows(), 3);
  EXPECT_FLOAT_EQ(map->cellSizeX(), 50.45f);
  EXPECT_FLOAT_EQ(map->cellSizeZ(), 100.0f);
  EXPECT_EQ(std::u16string(engine->getHeightMapName()), u"maps\\hill.hmap");
  // The main map and the extended one are separate; loading the first leaves the second unset.
  EXPECT_EQ(crvMain::pSceneManager->heightMap_Ext(), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EngineSceneTest, TheStoredNamePointerLoadsNothingButEqualTextLoadsAgain) {
  Files()[u"a.hmap"] = test::HeightMapFile(2, 2, {0, 0, 0, 0});
  engine->setHeightMap(u"a.hmap", 10.0f, 10.0f);
  const crv::HeightMap* first = crvMain::pSceneManager->heightMap();
  // The engine's own name pointer is handed back, which counts as no change, so the same map
  // object stays.
  engine->setHeightMap(engine->getHeightMapName(), 10.0f, 10.0f);
  EXPECT_EQ(crvMain::pSceneManager->heightMap(), first);
  // Equal text at another address. The name is compared by pointer and not by content, so this
  // loads the file again and makes a new map.
  const std::u16string equal = u"a.hmap";
  engine->setHeightMap(equal.c_str(), 10.0f, 10.0f);
  EXPECT_NE(crvMain::pSceneManager->heightMap(), first);
  // Null and empty names do nothing.
  const crv::HeightMap* second = crvMain::pSceneManager->heightMap();
  // Both are ignored before anything is loaded; the map and its size stay as they were.
  engine->setHeightMap(nullptr, 1.0f, 1.0f);
  engine->setHeightMap(u"", 1.0f, 1.0f);
  EXPECT_EQ(crvMain::pSceneManager->heightMap(), second);
}

TEST_F(EngineSceneTest, UnreadableHeightMapFilesAreLoggedAndHandedOverWithoutHeights) {
  // Four ways to be unreadable: no bytes at all, zero columns, three heights where 3 x 3 needs
  // nine, and a name that is not served.
  Files()[u"empty.hmap"] = {};
  Files()[u"zero.hmap"] = test::HeightMapFile(0, 5, {1, 2});
  Files()[u"short.hmap"] = test::HeightMapFile(3, 3, {1, 2, 3});
  for (const char16_t* name : {u"empty.hmap", u"zero.hmap", u"short.hmap", u"missing.hmap"}) {
    SCOPED_TRACE(kv::kvString(name).ToUtf8());
    // Cleared for each name, so the check for exactly one line holds for each file by itself.
    log.Clear();
    engine->setHeightMap_Ext(name, 100.0f, 100.0f);
    const crv::HeightMap* map = crvMain::pSceneManager->heightMap_Ext();
    // A map object is handed over even when the file fails, so a non-null map does not mean there
    // is ground: ask hasHeights first.
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->hasHeights());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(u"is unreadable"), std::u16string::npos);
  }
}

TEST_F(EngineSceneTest, TheSkyBoxHangsUnderItsInsertedNodeAndADomeThatCannotBeMadeDrawsNothing) {
  // One call sets three things: the sky box's own position and radius, the sun's distance and
  // centre, and a node with the dome in the scene.
  engine->createSkyBox({1.0f, 2.0f, 3.0f}, 500.0f, u"sky.dds", 16);
  EXPECT_FLOAT_EQ(engine->getSkyBoxRadius(), 500.0f);
  EXPECT_EQ(*engine->getSkyBoxPosition(), (crvVec3{1.0f, 2.0f, 3.0f}));
  // The sun sits on the sky: its centre and radius.
  EXPECT_FLOAT_EQ(crvMain::pRenderer->getSun().distance(), 500.0f);
  EXPECT_EQ(crvMain::pRenderer->getSun().referencePoint(), (crvVec3{1.0f, 2.0f, 3.0f}));
  // A reference to the scene's live list, so the second sky box further down shows up in it
  // without asking again.
  const auto& roots = crvMain::pSceneManager->sceneGraph()->rootNodes();
  ASSERT_EQ(roots.size(), 1u);
  const crv::Node1& node = *roots[0];
  ASSERT_EQ(node.geometryNodes().size(), 1u);
  const auto* sky = dynamic_cast<const crv::SkyBox*>(node.geometryNodes()[0].get());
  ASSERT_NE(sky, nullptr);
  // Stops the test before the first body is used, because indexing an empty list would be
  // undefined.
  ASSERT_EQ(sky->bodies().size(), 1u);
  const crv::GeometryBody& body = *sky->bodies()[0];
  EXPECT_EQ(body.parameters->stageTexture(0), u"sky.dds");
  EXPECT_EQ(std::u16string(body.parameters->getName()), u"skybox_params");
  EXPECT_EQ(std::u16string(body.shader->getName()), u"sky.msd");
  EXPECT_EQ(body.vertices->GetVerticesQuantity(), 81);
  EXPECT_EQ(node.position(), (crvVec3{1.0f, 2.0f, 3.0f}));

  // Too few segments: the sky box stands in the scene without a body.
  engine->createSkyBox({}, 500.0f, u"sky.dds", 3);
  ASSERT_EQ(roots.size(), 2u);
  ASSERT_EQ(roots[1]->geometryNodes().size(), 1u);
  EXPECT_TRUE(roots[1]->geometryNodes()[0]->bodies().empty());
}

// The circle is two pieces of geometry under one node: a ring in the given colour and a disc in
// colour 0. The ring draws with the higher priority number.
TEST_F(EngineSceneTest, ACircleOfRadius1Point5Has48RingSegmentsNamedWith150) {
  // The engine returns a plain pointer; the Pointer here becomes an owner and releases the node at
  // the end of the test.
  crv::Pointer<crv::Node1> node(engine->createCircleNode(1.5f, 0xFF00FF00u));
  ASSERT_EQ(node->geometryNodes().size(), 2u);
  const crv::GeometryBody& ring = *node->geometryNodes()[0]->bodies().at(0);
  const crv::GeometryBody& disc = *node->geometryNodes()[1]->bodies().at(0);
  // The name is the radius times 100 followed by the colour as a signed decimal. 0xFF00FF00 is
  // -16711936 as a signed 32-bit number, so the dash is its sign and not a separator. The disc's
  // colour 0 is padded with spaces.
  EXPECT_EQ(std::u16string(ring.vertices->getName()), u"circle shape150-16711936");
  EXPECT_EQ(std::u16string(disc.vertices->getName()), u"circle shape150   0");
  // Each segment has a pair of vertices, the inner at the even index and the outer at the odd one,
  // so 48 segments need 96 vertices and two triangles each.
  EXPECT_EQ(test::Positions(*ring.vertices).size(), 2u * 48u);
  EXPECT_EQ(ring.vertices->getUsedTriangles(), 2 * 48);
  EXPECT_EQ(test::Positions(*disc.vertices).size(), 2u * 28u);  // trunc(2 pi 1.5 / 0.33) = 28
  EXPECT_EQ(ring.priority, 14);
  EXPECT_EQ(disc.priority, 13);
  EXPECT_FLOAT_EQ(ring.lodDistance, 10000.0f);
  EXPECT_FLOAT_EQ(test::Positions(*ring.vertices)[0].y, 0.57f);  // min((1.5 + 0.4) x 0.3, 0.6)
  EXPECT_FLOAT_EQ(test::Positions(*ring.vertices)[1].x, 1.7f);   // outer vertex of pair 0
  // Vertex 95 is the outer one of the last pair, number 47. The texture advances 0.25 a pair, so u
  // is 11.75, and the outer edge has v = 1.
  EXPECT_EQ(test::UVs(*ring.vertices)[95], (crvVec2{0.25f * 47.0f, 1.0f}));
  EXPECT_EQ(test::Colours(*ring.vertices)[0], 0xFF00FF00u);
  ASSERT_NE(ring.shader, nullptr);
  ASSERT_NE(disc.shader, nullptr);
  EXPECT_EQ(std::u16string(ring.shader->getName()), u"data\\shaders\\selection.fx");
  EXPECT_EQ(std::u16string(disc.shader->getName()), u"data\\shaders\\selection2.fx");
  ASSERT_NE(ring.parameters, nullptr);
  // Ring and disc point to one and the same parameter set, so a change made through one shows on
  // both.
  EXPECT_EQ(ring.parameters, disc.parameters);
  EXPECT_EQ(ring.parameters->texture, u"data\\selection.dds");
  // The last segment closes the ring: its triangles reach back to pair 0.
  const std::vector<uint16_t> indices = test::Corners(*ring.vertices);
  // The last pair is 94 and 95. The next would be 96 and 97, which do not exist, so the indices
  // wrap to 0 and 1.
  EXPECT_EQ(std::vector<uint16_t>(indices.end() - 6, indices.end()), (std::vector<uint16_t>{94, 95, 0, 0, 95, 1}));
}

TEST_F(EngineSceneTest, EqualCirclesShareTheirVerticesAndAnotherColourGetsItsOwn) {
  crv::Pointer<crv::Node1> a(engine->createCircleNode(2.0f, 0xFF0000FFu));
  crv::Pointer<crv::Node1> b(engine->createCircleNode(2.0f, 0xFF0000FFu));
  crv::Pointer<crv::Node1> c(engine->createCircleNode(2.0f, 0xFFFF0000u));
  // Geometry 0 is the ring and geometry 1 the disc. Comparing the vertex pointers shows sharing,
  // which equal contents would not.
  const auto ringOf = [](const crv::Node1& node) { return node.geometryNodes()[0]->bodies()[0]->vertices.get(); };
  // Radius and colour make up the name of the vertices, so a circle with both equal finds the
  // existing ones; another colour gives another name and its own vertices.
  EXPECT_EQ(ringOf(*a), ringOf(*b));
  EXPECT_NE(ringOf(*a), ringOf(*c));
  EXPECT_EQ(test::Positions(*ringOf(*a)).size(), test::Positions(*ringOf(*c)).size());
  // The discs (colour 0) are shared by all three.
  EXPECT_EQ(a->geometryNodes()[1]->bodies()[0]->vertices.get(), c->geometryNodes()[1]->bodies()[0]->vertices.get());
}

TEST_F(EngineSceneTest, ShapesWithoutAVertexClassReportTheUnregisteredClassAndHaveNoGeometry) {
  // A back end without an in-memory vertex class (the headless one registers one).
  engine->getClassIdFactory()->registerClass(crv::CRV_VERTICESDX9, nullptr);
  // Empties the log after the class is taken away, so the loop below judges only what the two
  // shapes report.
  log.Clear();
  crv::Pointer<crv::Node1> circle(engine->createCircleNode(1.0f, 0xFFFFFFFFu));
  crv::Pointer<crv::Node1> box(engine->createBoxNode(1.0f, 2.0f, 3.0f, 0xFFFFFFFFu));
  // A node comes back even without vertices, so callers get a valid node that simply has no
  // geometry to draw.
  EXPECT_TRUE(circle->geometryNodes().empty());
  EXPECT_TRUE(box->geometryNodes().empty());
  // Checked first, as the loop would pass without a single check on an empty log.
  ASSERT_FALSE(log.Lines().empty());
  for (const std::u16string& line : log.Lines()) {
    EXPECT_EQ(line, u"\"trying to create unregistered class\" && factories[classes_remap_table[classType]] != NULL");
  }
}

TEST_F(EngineSceneTest, ABoxHasEightCornersTwelveTrianglesAndALowerHalfWithoutAlpha) {
  crv::Pointer<crv::Node1> node(engine->createBoxNode(2.0f, 4.0f, 6.0f, 0x80FF0000u));
  ASSERT_EQ(node->geometryNodes().size(), 1u);
  const crv::GeometryBody& body = *node->geometryNodes()[0]->bodies().at(0);
  // The name holds half the size on each axis, 1, 2 and 3 for a box of 2 x 4 x 6, followed by the
  // colour in hexadecimal.
  EXPECT_EQ(std::u16string(body.vertices->getName()), u"box_shape1.000_2.000_3.000_0x80ff0000");
  // The corners are shared between the faces: eight vertices serve six faces of two triangles.
  EXPECT_EQ(test::Positions(*body.vertices).size(), 8u);
  EXPECT_EQ(body.vertices->getUsedTriangles(), 12);
  EXPECT_EQ(body.priority, 8);
  EXPECT_EQ(test::Positions(*body.vertices)[0], (crvVec3{-1.0f, -2.0f, -3.0f}));
  // Corner 0 lies at y = -2, in the lower half: its alpha 0x80 becomes 0 while the red stays.
  // Corner 7 keeps the full colour, so the box fades out downwards.
  EXPECT_EQ(test::Colours(*body.vertices)[0], 0x00FF0000u);
  EXPECT_EQ(test::Colours(*body.vertices)[7], 0x80FF0000u);
  ASSERT_NE(body.shader, nullptr);
  EXPECT_EQ(std::u16string(body.shader->getName()), u"data\\shaders\\flat_a_color.fx");
  EXPECT_EQ(std::u16string(body.parameters->getName()), u"box shape params");
}

TEST_F(EngineSceneTest, ShapesWhoseEffectFilesAreMissingKeepTheirGeometryWithoutAnEffect) {
  for (const char16_t* name : {u"data\\shaders\\selection.fx", u"data\\shaders\\selection2.fx",
                               u"data\\shaders\\flat_a_color.fx"}) {
    // Without this entry the reader would serve the effect from its own files and the shaders
    // would load.
    Files()[name] = {};  // an empty file reads as a missing one
  }
  crv::Pointer<crv::Node1> circle(engine->createCircleNode(1.0f, 0xFFFFFFFFu));
  crv::Pointer<crv::Node1> box(engine->createBoxNode(1.0f, 2.0f, 3.0f, 0xFFFFFFFFu));
  ASSERT_EQ(circle->geometryNodes().size(), 2u);
  ASSERT_EQ(box->geometryNodes().size(), 1u);
  // A body without an effect is left out of every render list.
  EXPECT_EQ(circle->geometryNodes()[0]->bodies().at(0)->shader, nullptr);
  EXPECT_EQ(circle->geometryNodes()[1]->bodies().at(0)->shader, nullptr);
  EXPECT_EQ(box->geometryNodes()[0]->bodies().at(0)->shader, nullptr);
  // Counts whole lines that are equal, so each effect must be reported exactly once, neither
  // skipped nor repeated.
  const auto logged = [this](const std::u16string& line) {
    return std::count(log.Lines().begin(), log.Lines().end(), line);
  };
  EXPECT_EQ(logged(u"Can't load shader: data\\shaders\\selection.fx"), 1);
  EXPECT_EQ(logged(u"Can't load shader: data\\shaders\\selection2.fx"), 1);
  EXPECT_EQ(logged(u"Can't load shader: data\\shaders\\flat_a_color.fx"), 1);
}

TEST_F(EngineSceneTest, ASelectionNodeKeepsItsRadiusAndColour) {
  crv::Pointer<crv::crvSelectionNode> node(engine->createSelectionNode(2.5f, 0xFF123456u));
  EXPECT_EQ(node->getType(), crv::CRV_SELECTION_NODE1);
  EXPECT_FLOAT_EQ(node->radius(), 2.5f);
  EXPECT_EQ(node->color(), 0xFF123456u);
}

// Drives the engine timer's real time: each frame moves the framework's clock on.
class DrivenClock {
 public:
  // A step of 0 gives the timer a first update at time 0, from which the later steps are measured.
  DrivenClock() { Step(0.0); }
  void Step(double seconds) {
    m_now += seconds;
    // The engine's one timer is driven here, the one the renderer's overlay reads. The times are
    // set before the update that works from them.
    crv::getEngineTimer()->setFrameTimes(m_now, m_now, static_cast<float>(seconds));
    crv::getEngineTimer()->update();
  }

 private:
  double m_now = 0.0;
};

TEST_F(EngineSceneTest, TheOverlayDrawsNothingWithFlags1And2Cleared) {
  // No flag has been set since the start, so neither the frame rate nor the camera line is queued.
  auto& renderer = Headless();
  renderer.frame();
  EXPECT_TRUE(renderer.queuedTexts().empty());
}

TEST_F(EngineSceneTest, TheFrameRateLineMeasuresOverMoreThanOneSecondOfTheDrivenClock) {
  DrivenClock clock;
  engine->setDebugFlag(crv::EngineFlag::kFrameRate);
  auto& renderer = Headless();
  clock.Step(2.0);
  renderer.frame();  // a measurement: more than a second since the last one
  // One line of text is queued twice, once as a black shadow and once in yellow on top.
  ASSERT_EQ(renderer.queuedTexts().size(), 2u);
  const std::u16string first = renderer.queuedTexts()[0].text;
  // Each step is 0.03 s, so 33 of them reach 0.99 s, just short of a new measurement.
  for (int i = 0; i < 33; ++i) {
    clock.Step(0.03);
    renderer.frame();
  }
  // 33 frames in 0.99 s: the last rate stands.
  ASSERT_EQ(renderer.queuedTexts().size(), 2u);
  EXPECT_EQ(renderer.queuedTexts()[0].text, first);
  // The 34th step brings the time to 1.02 s, past one second, and a new rate is measured: 34 /
  // 1.02 = 33.3 frames a second and 1.02 / 34 = 30.0 ms a frame.
  clock.Step(0.03);
  renderer.frame();
  ASSERT_EQ(renderer.queuedTexts().size(), 2u);
  const auto texts = renderer.queuedTexts();
  const auto& black = texts[0];
  // Queued after the black text, so it is drawn over it, and moved by one pixel to the right and
  // down.
  const auto& yellow = texts[1];
  EXPECT_EQ(black.text, u"33.3 (30.0 ms)");  // 34 frames in 1.02 s
  EXPECT_EQ(black.rect, (crv::crvRect{4, 20, 24, 40}));
  EXPECT_EQ(black.colour, 0xFF000000u);
  EXPECT_EQ(black.flags, crv::kDrawTextLeftNoClip);
  EXPECT_EQ(yellow.text, black.text);
  EXPECT_EQ(yellow.rect, (crv::crvRect{5, 21, 25, 41}));
  EXPECT_EQ(yellow.colour, 0xFFFFFF00u);
}

TEST_F(EngineSceneTest, TheCameraLineShowsThePositionAndTheHeightAboveTheGround) {
  engine->setDebugFlag(crv::EngineFlag::kDebug);
  auto& renderer = Headless();
  // Drops the events of the start, so that only those of the one frame remain for the exact
  // comparison below.
  recorder.events.clear();
  renderer.frame();
  ASSERT_EQ(renderer.queuedTexts().size(), 1u);
  // No height map is loaded, so the ground counts as 0 and the height above it equals the camera's
  // y of 100.
  EXPECT_EQ(renderer.queuedTexts()[0].text, u"Camera: X-> 500.0;Y-> 100.0;Z-> 500.0; Height from Land-> 100.0");
  EXPECT_EQ(renderer.queuedTexts()[0].rect, (crv::crvRect{160, 5, 180, 25}));
  EXPECT_EQ(renderer.queuedTexts()[0].colour, 0xFF99FF99u);
  // The frame's interface pass came first.
  EXPECT_EQ(recorder.events, (std::vector<test::RecordedEvent>{{20, 0, false}}));
}

TEST_F(EngineSceneTest, TheSceneAnswersHeightsFromItsMapsNeverBelowTheWater) {
  Files()[u"ground.hmap"] = test::HeightMapFile(2, 2, {30, 30, 30, 30});
  // The extended map reaches one main map beyond each edge: it answers near the main map's rim.
  Files()[u"ext.hmap"] = test::HeightMapFile(2, 2, {1, 1, 1, 1});
  engine->setHeightMap(u"ground.hmap", 2048.0f, 2048.0f);
  // 6144 is three times 2048, which puts one width of the main map on each side of it.
  engine->setHeightMap_Ext(u"ext.hmap", 6144.0f, 6144.0f);
  EXPECT_FLOAT_EQ(engine->getPointMapHeight(500.0f, 500.0f), 30.0f);
  EXPECT_EQ(engine->getPointMapNormal(500.0f, 500.0f), (crvVec3{0.0f, 1.0f, 0.0f}));
  // The point at 5, 5 is close to the main map's rim, so the extended map answers with 1, although
  // the main map has 30 there.
  EXPECT_FLOAT_EQ(engine->getPointMapHeight_Ext(5.0f, 5.0f), 1.0f);
  // The water's parameter set exists, so the renderer builds the water (else its script runs).
  bool isNew = false;
  // Held in a pointer so that the set is still alive when setWater looks for it by name.
  const crv::Pointer<crv::ShaderParametersSet> waterSet(crv::FindOrNewParametersSet(u"water params", isNew));
  engine->setWater(u"water.fx", u"water params", 5.0f, 0xFF0000FFu, 1.0f, 0.5f);
  crv::setWaterAdditionLevel(2.0f);
  // The water stands at 5 + 2 = 7, above the ground of 1, so 7 is the answer. The variant without
  // the offset leaves out the added 2 and gives 5.
  EXPECT_FLOAT_EQ(engine->getPointMapHeight_Ext(5.0f, 5.0f), 7.0f);
  EXPECT_FLOAT_EQ(engine->getPointMapHeight_Ext_NoWaterOffset(5.0f, 5.0f), 5.0f);
  // Ground of 30 is above the water, so the water changes nothing here.
  EXPECT_FLOAT_EQ(engine->getPointMapHeight(500.0f, 500.0f), 30.0f);
  // The overlay's camera line measures above that ground.
  engine->setDebugFlag(crv::EngineFlag::kDebug);
  Headless().frame();
  ASSERT_EQ(Headless().queuedTexts().size(), 1u);
  // The camera at 100 stands over ground of 30, which leaves 70.
  EXPECT_EQ(Headless().queuedTexts()[0].text, u"Camera: X-> 500.0;Y-> 100.0;Z-> 500.0; Height from Land-> 70.0");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EngineSceneTest, AReplacedMapLeavesTheBattlesQueryUnchanged) {
  Files()[u"ground.hmap"] = test::HeightMapFile(2, 2, {30, 30, 30, 30});
  engine->setHeightMap(u"ground.hmap", 1024.0f, 1024.0f);
  // Loading through the engine also gives the battle its own copy of the heights, which this query
  // reads.
  EXPECT_EQ(corvidEngGetBattlePointMapHeight_Ext(300.0f, 300.0f), 30.0f);
  // The live map changes (a stamp, a replacement): only the display sees it.
  Files()[u"other.hmap"] = test::HeightMapFile(2, 2, {80, 80, 80, 80});
  auto other = std::make_unique<crv::HeightMap>();
  const std::vector<uint8_t>& bytes = Files()[u"other.hmap"];
  ASSERT_TRUE(other->loadFromFileData(bytes.data(), bytes.size(), 1024.0f, 1024.0f, u"other.hmap"));
  // Goes straight to the scene manager and past the engine's setHeightMap, so the battle's copy is
  // not renewed and keeps 30 while the display shows 80.
  crvMain::pSceneManager->setHeightMap(std::move(other));
  EXPECT_EQ(engine->getPointMapHeight_Ext(300.0f, 300.0f), 80.0f);
  EXPECT_EQ(corvidEngGetBattlePointMapHeight_Ext(300.0f, 300.0f), 30.0f);
  // Water set up with the scene lifts the battle's ground as it lifts the display's.
  engine->setWater(u"water.fx", u"water params", 50.0f, 0xFF0000FFu, 1.0f, 0.5f);
  EXPECT_EQ(engine->getPointMapHeight_Ext(300.0f, 300.0f), 80.0f);
  EXPECT_EQ(corvidEngGetBattlePointMapHeight_Ext(300.0f, 300.0f), 80.0f);
  crv::BattleTerrainHeights::install(nullptr);
  // Without an installed copy the battle's query answers 0, even though a map and water are still
  // in the scene.
  EXPECT_EQ(corvidEngGetBattlePointMapHeight_Ext(300.0f, 300.0f), 0.0f);
}

}  // namespace
