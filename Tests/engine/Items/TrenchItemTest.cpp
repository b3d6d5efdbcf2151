// Trench items in the started engine: copies of the marked vertices, their conformation to a
// sloped terrain, the upright rotations, the script constructors, the class record and the saved
// form.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Pointer.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Scene/ItemOrientation.h"
#include "engine/Items/tOkopItem.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneManager.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Script/ScriptEngineFixture.h"
#include "zorez/Factory/PatternFactory.h"

namespace {

using crv::Pointer;

// Ground that rises along x: height = x (64 samples over 1024 units).
std::unique_ptr<crv::HeightMap> Ramp() {
  constexpr uint16_t kSamples = 64;
  constexpr float kExtent = 1024.0f;
  std::vector<float> heights;
  for (uint16_t row = 0; row < kSamples; ++row) {
    // A sample's height is its column times 1024 / 64, so 16 per column: column 10 gives 160,
    // which is also its x. The row plays no part, so the ground is level along z.
    for (uint16_t column = 0; column < kSamples; ++column) heights.push_back(column * kExtent / kSamples);
  }
  const std::vector<uint8_t> bytes = test::HeightMapFile(kSamples, kSamples, heights);
  auto map = std::make_unique<crv::HeightMap>();
  // EXPECT rather than ASSERT, because a fatal check needs a function that returns void.
  EXPECT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), kExtent, kExtent, u"ramp"));
  return map;
}

class TrenchItemTest : public test::ScriptEngineTest {
 protected:
  void SetUp() override {
    // The base comes first: it provides the engine that the facade is pointed at.
    ScriptEngineTest::SetUp();
    // The terrain queries reach the engine through its facade.
    crv::facade::EnginePointer() = engine.get();
    crvMain::pSceneManager->setHeightMap(Ramp());
  }
  void TearDown() override {
    // Cleared before the base takes its turn, so the global pointer never outlives the engine it
    // names.
    crv::facade::EnginePointer() = nullptr;
    ScriptEngineTest::TearDown();
  }

  // Vertices of that name in the renderer: three vertices at the given local positions.
  static crv::Vertices* Mesh(const char16_t* name, std::vector<crvVec3> points) {
    bool isNew = false;
    crv::Vertices* vertices = crv::FindOrNewVertices(name, isNew);
    // The name has to be new. Vertices found under it would still be shared with whoever made
    // them, so each test picks names of its own.
    EXPECT_TRUE(isNew);
    vertices->setup(static_cast<int32_t>(points.size()), 3, crv::Vertices::kPosition1);
    for (size_t i = 0; i < points.size(); ++i) {
      vertices->SetPosition(static_cast<float>(i), points[i].x, points[i].y, points[i].z);
    }
    // The number of used vertices is separate from the number set up; the test with the empty part
    // relies on that by setting it to 0.
    vertices->setUsedVertices(static_cast<int32_t>(points.size()));
    return vertices;
  }
  // A root with one geometry whose level-0 body holds the vertices at the given priority.
  static Pointer<crv::Node1> Tree(crv::Vertices* vertices, int32_t priority, crv::GeometryBody** out) {
    Pointer<crv::Node1> root(new crv::Node1());
    // Named as in a model file: a named node is filed under its function (FN_NONE for a plain one).
    root->setName(u"body");
    Pointer<crv::GeometryNode> geometry(new crv::GeometryNode());
    Pointer<crv::GeometryBody> body(new crv::GeometryBody());
    body->setVertices(vertices);
    body->setPriority(priority);
    geometry->addBody(body.get(), 100.0f);
    root->attachGeometry(geometry.get(), crv::Node1::kRigid);
    // A plain pointer into the tree: it is valid as long as something holds the tree, either the
    // returned root or an item it was inserted into.
    if (out != nullptr) *out = body.get();
    return root;
  }
  static crvMat34 At(float x, float y, float z) {
    crvMat34 t;
    t.translation = {x, y, z};
    return t;
  }
};

TEST_F(TrenchItemTest, ANameWithTrenchAndHeightMapMarksMakesTwoCopiesAndTheBodyKeepsTheNamedOne) {
  crv::Vertices* source = Mesh(u"ditch_okop_h_map", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  crv::GeometryBody* body = nullptr;
  // The constructor's argument decides whether trench bodies are given the trench priority.
  const Pointer<tOkopItem> item(new tOkopItem(true));
  const Pointer<crv::Node1> root = Tree(source, 5, &body);
  item->insertNodesTree(root.get());
  // The name carries two marks, so one source yields two parts, each with a copy of its own, in
  // the order trench, then height map.
  ASSERT_EQ(item->parts().size(), 2u);
  EXPECT_EQ(item->parts()[0].kind, tOkopItem::OKOP_PART_OKOP);
  EXPECT_EQ(item->parts()[1].kind, tOkopItem::OKOP_PART_HMAP);
  EXPECT_EQ(item->parts()[0].source.get(), source);
  // The body can hold one set of vertices, and the copy made last wins: the height map part's.
  EXPECT_EQ(body->vertices.get(), item->parts()[1].copy.get());
  EXPECT_NE(body->vertices.get(), source);
  ASSERT_NE(body->vertices->getName(), nullptr);
  // The copy is a different object under the source's name, so a name alone does not tell the two
  // apart.
  EXPECT_EQ(std::u16string(body->vertices->getName()), u"ditch_okop_h_map");
  // The body came in with 5. Its name has the trench mark and the item was made with the priority,
  // so the 5 is replaced.
  EXPECT_EQ(body->priority, tOkopItem::kTrenchPriority);
  // A second tree insertion finds the bodies on their copies: nothing more is copied.
  item->insertNodesTree(root.get());
  EXPECT_EQ(item->parts().size(), 2u);
}

TEST_F(TrenchItemTest, EveryPlacementConformsTheCopiesToTheSlopeUnlessNoVertAdjustIsSet) {
  // This name has neither of the marks used above and still makes a part to conform, but not a
  // trench part.
  crv::Vertices* source = Mesh(u"wall_parapet", {{2, 1, 0}, {-4, -2, 3}, {0, 0, 0}});
  crv::GeometryBody* body = nullptr;
  const Pointer<tOkopItem> item(new tOkopItem(true));
  const Pointer<crv::Node1> root = Tree(source, 5, &body);
  item->insertNodesTree(root.get());
  ASSERT_EQ(item->parts().size(), 1u);
  EXPECT_EQ(body->priority, 5) << "only trench bodies take the trench priority";
  item->setTransform(At(100.0f, 50.0f, 200.0f));
  const crvVec3* conformed = body->vertices->getPosition(0);
  // Each vertex keeps its height above the item's origin, measured from the ground under it.
  EXPECT_NEAR(conformed[0].y, 102.0f - 50.0f + 1.0f, 1e-3f);
  EXPECT_NEAR(conformed[1].y, 96.0f - 50.0f - 2.0f, 1e-3f);
  // Conforming changes heights alone; x and z stay as in the source.
  EXPECT_EQ(conformed[1].x, -4.0f);
  EXPECT_EQ(conformed[1].z, 3.0f);
  // The bounds come from the conformed copy: the lowest height is 44, where the source's would be
  // -2.
  EXPECT_NEAR(item->boundsMin().y, 44.0f, 1e-3f);
  EXPECT_NEAR(item->boundsMax().x, 2.0f, 1e-3f);
  EXPECT_EQ(source->getPosition(0)[0].y, 1.0f) << "the shared source stays as it was";
  // Setting just the position conforms as well, and starts from the source again: 302 - 50 + 1 =
  // 253, with nothing of the earlier 53 carried over.
  item->setPosition({300.0f, 50.0f, 200.0f});
  EXPECT_NEAR(body->vertices->getPosition(0)[0].y, 302.0f - 50.0f + 1.0f, 1e-3f);

  item->SetBoolProperty("NoVertAdjust", true);
  EXPECT_EQ(item->flags() & tOkopItem::OKOP_FLAG_NO_VERT_ADJUST, tOkopItem::OKOP_FLAG_NO_VERT_ADJUST);
  // Conforming here would give 502 - 0 + 1 = 503, so the 253 below shows that the copy was left
  // alone.
  item->setTransform(At(500.0f, 0.0f, 200.0f));
  EXPECT_NEAR(body->vertices->getPosition(0)[0].y, 253.0f, 1e-3f) << "NoVertAdjust keeps the last heights";
  item->SetBoolProperty("noVertAdjust", false);  // the name is exact
  EXPECT_NE(item->flags() & tOkopItem::OKOP_FLAG_NO_VERT_ADJUST, 0u);
  item->SetBoolProperty("NoVertAdjust", false);
  EXPECT_EQ(item->flags() & tOkopItem::OKOP_FLAG_NO_VERT_ADJUST, 0u);
}

TEST_F(TrenchItemTest, NoVertAdjustBeforeThePlacementKeepsTheSourceHeights) {
  crv::Vertices* source = Mesh(u"pit_okop", {{2, 1, 0}, {-4, -2, 3}, {0, 0, 0}});
  crv::GeometryBody* body = nullptr;
  const Pointer<tOkopItem> item(new tOkopItem(true));
  item->SetBoolProperty("NoVertAdjust", true);
  // The returned root is a temporary that dies with this statement. The checks below read the body
  // afterwards, so they depend on the item holding the tree itself.
  item->insertNodesTree(Tree(source, 5, &body).get());
  item->setTransform(At(100.0f, 50.0f, 200.0f));
  // With the flag set from the start, the copy keeps the source's 1 and -2 instead of the 53 and
  // 44 that this placement would otherwise give.
  EXPECT_EQ(body->vertices->getPosition(0)[0].y, 1.0f);
  EXPECT_EQ(body->vertices->getPosition(0)[1].y, -2.0f);
}

TEST_F(TrenchItemTest, AnEmptyLastPartLeavesTheEmptyBounds) {
  crv::Vertices* full = Mesh(u"a_okop", {{2, 1, 0}, {-4, -2, 3}, {0, 0, 0}});
  crv::Vertices* empty = Mesh(u"b_okop", {{0, 0, 0}});
  // One vertex is set up but none is in use, which makes the part empty although it has a copy.
  empty->setUsedVertices(0);
  const Pointer<tOkopItem> item(new tOkopItem(true));
  const Pointer<crv::Node1> root = Tree(full, 0, nullptr);
  Pointer<crv::GeometryNode> second(new crv::GeometryNode());
  Pointer<crv::GeometryBody> body(new crv::GeometryBody());
  body->setVertices(empty);
  second->addBody(body.get(), 100.0f);
  root->attachGeometry(second.get(), crv::Node1::kRigid);
  item->insertNodesTree(root.get());
  ASSERT_EQ(item->parts().size(), 2u);
  // The order matters: the empty part has to be the last one for the bounds below.
  ASSERT_EQ(item->parts()[1].source.get(), empty);
  item->setTransform(At(100.0f, 0.0f, 100.0f));
  // The bounds are not gathered over the parts: those of the last part remain. With no vertex to
  // widen them they keep their start values, a minimum above the maximum, although the first part
  // has vertices.
  EXPECT_EQ(item->boundsMin(), (crvVec3{12000.0f, 12000.0f, 12000.0f}));
  EXPECT_EQ(item->boundsMax(), (crvVec3{-12000.0f, -12000.0f, -12000.0f}));
}

TEST_F(TrenchItemTest, ATiltedRotationStandsUprightWithTheSameHeading) {
  const Pointer<tOkopItem> item(new tOkopItem(true));
  // Heading 90 degrees (forward along +x), pitched and rolled.
  crvMat33 tilted;
  tilted.x = {0.0f, 0.6f, -0.8f};
  tilted.y = {0.0f, 0.8f, 0.6f};
  tilted.z = {2.0f, 0.0f, 0.0f};
  // No tree has been inserted: the rotation is made upright without any parts.
  item->setRotation(tilted);
  // The side and up axes passed in are ignored. Forward (2, 0, 0) is levelled and scaled to (1, 0,
  // 0), up becomes the world's y axis, and side is up cross forward, (0, 0, -1).
  EXPECT_EQ(item->getTransform().x, (crvVec3{0.0f, 0.0f, -1.0f}));
  EXPECT_EQ(item->getTransform().y, (crvVec3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(item->getTransform().z, (crvVec3{1.0f, 0.0f, 0.0f}));
  crvMat34 placed = At(10.0f, 0.0f, 10.0f);
  placed.x = tilted.x;
  placed.y = tilted.y;
  // Without its y the axis is (0.6, 0, 0.8), which already has length 1, so x and z can be
  // compared directly.
  placed.z = {0.6f, 0.64f, 0.8f};
  item->setTransform(placed);
  EXPECT_FLOAT_EQ(item->getTransform().z.x, 0.6f);
  EXPECT_FLOAT_EQ(item->getTransform().z.z, 0.8f);
  EXPECT_EQ(item->getTransform().y, (crvVec3{0.0f, 1.0f, 0.0f}));
}

TEST_F(TrenchItemTest, TheScriptsMakeTrenchesWithAndWithoutTheTrenchPriority) {
  // Made once, outside the loop, because Mesh expects a name that is not yet taken.
  Mesh(u"cut_okop", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  const char* const tree =
      "local body = createGeometryBody()\nbody:setVertices(GetVertices('cut_okop'))\nbody:setPriority(7)\n"
      "local geometry = createGeometryNode(1)\ngeometry:addBody(body, 100)\n"
      "local root = CreateNode1()\nroot:SetName('body')\nroot:attachGeometry(geometry, -1)\nitem:insertNodesTree(root)\n";
  for (const bool priority : {true, false}) {
    SCOPED_TRACE(priority);
    Run(priority ? "item = CreateOkopItem()" : "item = CreateAsOkopItem()");
    // The script's user pointer is read as crv::Object, so the cast starts from that type. The
    // owning pointer keeps the item alive while the script's reference comes and goes.
    const Pointer<crv::Object> held(static_cast<crv::Object*>(Vm()->getUserPointer("item", nullptr)));
    auto* trench = dynamic_cast<tOkopItem*>(held.get());
    ASSERT_NE(trench, nullptr);
    EXPECT_EQ((trench->flags() & tOkopItem::OKOP_FLAG_TRENCH_PRIORITY) != 0, priority);
    // Runs after the item is made, because the script text inserts its tree into the global
    // "item".
    Run(tree);
    ASSERT_EQ(trench->parts().size(), 1u);
    const crv::GeometryBody* body = trench->roots()[0]->geometryNodes()[0]->getBody(0);
    // Without the flag the body keeps the 7 that the script gave it, even though its name has the
    // trench mark.
    EXPECT_EQ(body->priority, priority ? tOkopItem::kTrenchPriority : 7);
    Run("item = nil");
  }
}

TEST_F(TrenchItemTest, TheClassRecordMakesATrenchWithThePriorityAndTheSavedFormKeepsFlagsAndBounds) {
  const auto& factory = kv::PatternFactory<crv::Object>::getInstance();
  const auto* record = factory.GetFactoryInfo("tOkopItem");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->GetName(), "tOkopItem");
  crv::Vertices* source = Mesh(u"saved_okop", {{2, 1, 0}, {-4, -2, 3}, {0, 0, 0}});
  // Made without the priority, unlike what the class record makes, so flags left over from the
  // record would show after loading.
  Pointer<crv::Object> saved(new tOkopItem(false));
  auto& trench = static_cast<tOkopItem&>(*saved);
  trench.insertNodesTree(Tree(source, 0, nullptr).get());
  trench.SetBoolProperty("NoVertAdjust", false);
  // Placed while adjusting is still on, so the saved bounds are conformed ones rather than start
  // values. The flag is set afterwards and the heights stay.
  trench.setTransform(At(100.0f, 50.0f, 200.0f));
  trench.SetBoolProperty("NoVertAdjust", true);
  // Saved through a pointer to the base class, so loading has to find the class again and give
  // back a tOkopItem.
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::pointer(ar, saved); });
  Pointer<crv::Object> loaded;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::pointer(ar, loaded); }));
  auto* back = dynamic_cast<tOkopItem*>(loaded.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->flags(), tOkopItem::OKOP_FLAG_NO_VERT_ADJUST) << "the saved flags replace the record's";
  EXPECT_EQ(back->boundsMin(), trench.boundsMin());
  EXPECT_EQ(back->boundsMax(), trench.boundsMax());
  EXPECT_EQ(back->trenchNode(), nullptr);
  // Loaded and placed on: with NoVertAdjust nothing is conformed, the placement still stands upright.
  back->setTransform(At(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(back->getTransform().translation, (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(back->boundsMin(), trench.boundsMin());
  // Made by its record, a trench has the priority flag.
  crv::Object* made = record->Create();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<tOkopItem*>(made)->flags(), tOkopItem::OKOP_FLAG_TRENCH_PRIORITY);
  // The record made the object, so the record takes it back.
  record->Destroy(made);
}

TEST_F(TrenchItemTest, AligningToTheGroundTakesTheSlopesNormal) {
  crvMat34 m;
  crv::AlignRotationToGround(m, {500.0f, 0.0f, 500.0f});
  // The ground rises along x by about one unit per unit (as the map's samples give it).
  EXPECT_NEAR(m.y.x, -std::sqrt(0.5f), 1e-2f);
  EXPECT_NEAR(m.y.y, std::sqrt(0.5f), 1e-2f);
  // Exactly zero, because neighbouring rows have equal heights.
  EXPECT_EQ(m.y.z, 0.0f);
  EXPECT_NEAR(m.z.z, 1.0f, 1e-2f) << "the heading along +z stays";
}

}  // namespace
