// Cover items in the started engine: the footprint and texture range read from the model, the
// draped terrain with its texture coordinates, and the shared geometry every item merges into.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Items/tCoverItem.h"
#include "engine/Items/tCoverList.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace {

using crv::Pointer;

// The terrain the items see: `count` vertices on a line from the footprint's corner, x rising.
struct FakeTerrain {
  static int32_t& Count() {
    static int32_t count = 0;
    return count;
  }
  static int32_t& Calls() {
    static int32_t calls = 0;
    return calls;
  }
  static int32_t Under(const crvMat34& transform, float radius, const crvVec3** out) {
    static std::vector<crvVec3> points;
    ++Calls();
    points.assign(static_cast<size_t>(Count()), transform.translation);
    for (size_t i = 0; i < points.size(); ++i) {
      points[i].x += i == 0 ? -radius : radius;
      points[i].z += i == 0 ? -radius : radius;
    }
    *out = points.data();
    return Count();
  }
};

class CoverItemTest : public test::ScriptEngineTest {
 protected:
  void SetUp() override {
    ScriptEngineTest::SetUp();
    // The shared geometry enters the scene through the engine's facade.
    crv::facade::EnginePointer() = engine.get();
    FakeTerrain::Count() = 0;
    FakeTerrain::Calls() = 0;
    tCoverItem::setTerrainSource(&FakeTerrain::Under);
  }
  void TearDown() override {
    tCoverItem::setTerrainSource(nullptr);
    crv::facade::EnginePointer() = nullptr;
    ScriptEngineTest::TearDown();
  }

  // A model of one body: the positions with texture coordinates, in vertices named "model".
  static Pointer<crv::Node1> Model(const std::vector<crvVec3>& points, const std::vector<crvVec2>& uvs,
                                   crv::Vertices** out = nullptr) {
    bool isNew = false;
    Pointer<crv::Vertices> vertices(crv::FindOrNewVertices(nullptr, isNew));
    vertices->setup(static_cast<int32_t>(points.size()), 3, crv::Vertices::kPosition1 | crv::Vertices::kUV1);
    vertices->setName(u"model");
    for (size_t i = 0; i < points.size(); ++i) {
      const float index = static_cast<float>(i);
      vertices->SetPosition(index, points[i].x, points[i].y, points[i].z);
      vertices->SetUV(index, uvs[i].x, uvs[i].y, 0.0f);
    }
    Pointer<crv::Node1> root(new crv::Node1());
    // Named as in a model file: a named node is filed under its function (FN_NONE for a plain one).
    root->setName(u"body");
    Pointer<crv::GeometryNode> geometry(new crv::GeometryNode());
    Pointer<crv::GeometryBody> body(new crv::GeometryBody());
    body->setVertices(vertices.get());
    geometry->addBody(body.get(), 100.0f);
    root->attachGeometry(geometry.get(), crv::Node1::kRigid);
    if (out != nullptr) *out = vertices.get();
    return root;
  }
  // A cover item over a 20 x 20 footprint (radius 10), texture range (0, 0) to (1, 1).
  static Pointer<tCoverItem> Cover() {
    Pointer<tCoverItem> item(new tCoverItem());
    item->insertNodesTree(
        Model({{-10, 0, -10}, {10, 6, 10}, {-10, 6, 10}}, {{0, 0}, {1, 1}, {0, 1}}).get());
    return item;
  }
  static void PlaceWith(tCoverItem& item, int32_t terrainVertices, float x = 100.0f) {
    FakeTerrain::Count() = terrainVertices;
    crvMat34 at;
    at.translation = {x, 0.0f, 100.0f};
    item.setTransform(at);
  }
  static int32_t SharedUsed() { return g_coverList.vertices() != nullptr ? g_coverList.vertices()->getUsedVertices() : -1; }
};

TEST_F(CoverItemTest, TheModelGivesTheFootprintAndTextureRangeAndDrawsNothingOfItsOwn) {
  Pointer<tCoverItem> item(new tCoverItem());
  crv::Vertices* model = nullptr;
  // Texture coordinates rising steadily: every one is a new maximum, the first the minimum.
  item->insertNodesTree(Model({{-3, 0, -1}, {5, 9, 2}, {-1, 9, 6}, {1, 2, 40}},
                              {{0.1f, 0.2f}, {0.4f, 0.5f}, {0.6f, 0.7f}, {0.9f, 0.95f}}, &model)
                            .get());
  EXPECT_EQ(item->uvMin(), (crvVec2{0.1f, 0.2f}));
  EXPECT_EQ(item->uvMax(), (crvVec2{0.9f, 0.95f}));
  // Only vertices above the lower third count: x from -1 to 5, z from 2 to 6.
  EXPECT_FLOAT_EQ(item->radius(), 3.0f);
  ASSERT_NE(item->getName(), nullptr);
  EXPECT_EQ(std::u16string(item->getName()), u"cover_item");
  EXPECT_EQ(std::u16string(model->getName()), u"cover_vertices");
  EXPECT_EQ(model->getUsedVertices(), 0);
  EXPECT_EQ(model->getUsedTriangles(), 0);
}

TEST_F(CoverItemTest, AFlatModelHasANegativeRadiusAndIsNeverDraped) {
  Pointer<tCoverItem> item(new tCoverItem());
  item->insertNodesTree(Model({{-3, 2, -1}, {5, 2, 2}, {-1, 2, 6}}, {{0, 0}, {1, 0}, {1, 1}}).get());
  EXPECT_LT(item->radius(), 0.0f);
  PlaceWith(*item, 30);
  EXPECT_EQ(FakeTerrain::Calls(), 0);
  EXPECT_EQ(item->drapedCount(), 0);
}

TEST_F(CoverItemTest, DrapedTerrainSpreadsTheTextureRangeAcrossTheFootprint) {
  Pointer<tCoverItem> item = Cover();
  EXPECT_FLOAT_EQ(item->radius(), 10.0f);
  PlaceWith(*item, 3);
  ASSERT_EQ(item->drapedCount(), 3);
  EXPECT_EQ(item->drapedPositions()[0], (crvVec3{90.0f, 0.0f, 90.0f}));
  EXPECT_EQ(item->drapedUVs()[0], (crvVec2{0.0f, 0.0f})) << "the footprint's corner takes the range's minimum";
  EXPECT_EQ(item->drapedUVs()[1], (crvVec2{1.0f, 1.0f}));
  EXPECT_EQ(SharedUsed(), 3);
  EXPECT_EQ(g_coverList.vertices()->getUsedTriangles(), 1);
  EXPECT_EQ(g_coverList.vertices()->getPosition(0)[1], (crvVec3{110.0f, 0.0f, 110.0f}));
}

TEST_F(CoverItemTest, AnItemThatDoesNotFitIsSkippedWhileALaterOneThatFitsIsMerged) {
  Pointer<tCoverItem> first = Cover();
  Pointer<tCoverItem> second = Cover();
  Pointer<tCoverItem> third = Cover();
  PlaceWith(*first, 4002, 100.0f);
  PlaceWith(*second, 3000, 300.0f);
  EXPECT_EQ(SharedUsed(), 4002) << "4002 + 3000 passes 6144";
  PlaceWith(*third, 2001, 500.0f);
  EXPECT_EQ(SharedUsed(), 6003);
  EXPECT_EQ(g_coverList.vertices()->getUsedTriangles(), 2001);
  EXPECT_EQ(g_coverList.vertices()->getPosition(0)[4003].x, 510.0f) << "the third follows the first";
}

TEST_F(CoverItemTest, AFootprintOfMoreThan8192TerrainVerticesKeepsThePreviousCover) {
  Pointer<tCoverItem> item = Cover();
  PlaceWith(*item, 30, 100.0f);
  PlaceWith(*item, 8193, 300.0f);
  EXPECT_EQ(item->drapedCount(), 30);
  EXPECT_EQ(item->drapedPositions()[0].x, 90.0f);
  EXPECT_EQ(item->capacity(), 64);
  // Growing within the limit makes room for a few more.
  PlaceWith(*item, 100, 300.0f);
  EXPECT_EQ(item->drapedCount(), 100);
  EXPECT_EQ(item->capacity(), 116);
}

TEST_F(CoverItemTest, ADestroyedItemsTrianglesStayUntilTheNextMerge) {
  Pointer<tCoverItem> kept = Cover();
  Pointer<tCoverItem> gone = Cover();
  PlaceWith(*kept, 30, 100.0f);
  PlaceWith(*gone, 60, 300.0f);
  EXPECT_EQ(SharedUsed(), 90);
  EXPECT_EQ(g_coverList.items().size(), 2u);
  gone = nullptr;
  EXPECT_EQ(g_coverList.items().size(), 1u);
  EXPECT_EQ(SharedUsed(), 90);
  PlaceWith(*kept, 30, 100.0f);
  EXPECT_EQ(SharedUsed(), 30);
}

TEST_F(CoverItemTest, TheSharedGeometryIsBuiltOncePerSceneBeforeItsFirstItemJoins) {
  Pointer<tCoverItem> first = Cover();
  crv::GeometryNode* shared = g_coverList.node();
  ASSERT_NE(shared, nullptr);
  Pointer<tCoverItem> second = Cover();
  EXPECT_EQ(g_coverList.node(), shared) << "built once";
  EXPECT_EQ(g_coverList.items().size(), 2u);
  EXPECT_EQ(shared->getBody(0)->priority, 10);
  EXPECT_EQ(g_coverList.vertices()->GetTrianglesQuantity(), 2048);
  // The script's constructor makes a cover item that joins the list.
  Run("cover = CreateCoverItem()");
  // Held as the item loader holds what an item file makes.
  Pointer<crv::Object> made(static_cast<crv::Object*>(Vm()->getUserPointer("cover", nullptr)));
  ASSERT_NE(dynamic_cast<tCoverItem*>(made.get()), nullptr);
  EXPECT_EQ(g_coverList.items().size(), 3u);
  Run("cover = nil");
  made = nullptr;
  EXPECT_EQ(g_coverList.items().size(), 2u);
}

}  // namespace
