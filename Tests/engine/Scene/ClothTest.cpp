// Clothed geometry: the cloth records of joined states, clothed bodies, nodes and items.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Renderer/GeometryBodyClothed.h"
#include "engine/Renderer/VerticesWrapper.h"
#include "engine/Scene/GeometryNodeClothed.h"
#include "engine/Scene/ItemClothed.h"
#include "tests/engine/Scene/ItemFixture.h"

namespace {

using crv::GeometryBodyClothed;
using crv::GeometryNodeClothed;
using crv::Pointer;
using crv::Vertices;

// Vertices of `triangles` triangles, triangle t made of the vertex numbers t, t, t.
// A second index set, when asked, numbers them 100 + t.
Pointer<Vertices> TrianglesNumbered(uint32_t triangles, bool secondSet = false) {
  // All three corners carry the same number, so any corner of a copied triangle tells which
  // triangle it came from.
  Pointer<Vertices> vertices(new Vertices());
  vertices->create(-1, static_cast<int32_t>(triangles), 0);
  // The second set must exist before the loop, which asks the vertices how many sets to fill.
  if (secondSet) vertices->addTrianglesSet();
  for (int32_t set = 0; set < static_cast<int32_t>(vertices->triangleSets()); ++set) {
    crv::crvTriangle16* corners = vertices->editTriangle(set);
    for (uint32_t t = 0; t < triangles; ++t) {
      // Triangle 4 of the second set becomes 104, so a value names both its set and its original
      // place.
      const auto n = static_cast<uint16_t>(100 * set + t);
      corners[t] = {n, n, n};
    }
  }
  return vertices;
}

// Gives each record as a pair: the first index, counted in corners, and the number of triangles.
std::vector<std::pair<uint32_t, uint32_t>> Records(const Vertices& vertices) {
  std::vector<std::pair<uint32_t, uint32_t>> records;
  for (const crv::rClothParams& record : vertices.clothParams()) records.emplace_back(record.first, record.second);
  return records;
}

// Vertices with `states` cloth records.
Pointer<Vertices> WithStates(uint32_t states) {
  Pointer<Vertices> vertices = TrianglesNumbered(states);
  // One triangle for each state: state 2 starts at index 3 * 2 = 6 and covers one triangle.
  for (uint32_t s = 0; s < states; ++s) vertices->addClothParams(3 * s, 1);
  return vertices;
}

// These vertices bring their own records, so setVertices doesn't fall back to a single state and
// logs nothing. Tests that count log lines depend on that.
Pointer<GeometryBodyClothed> ClothedBody(uint32_t states) {
  Pointer<GeometryBodyClothed> body(new GeometryBodyClothed());
  body->setVertices(WithStates(states).get());
  return body;
}

using Pair = std::pair<uint32_t, uint32_t>;

// The states join as prefixes of 10, 10 + 4 = 14 and 14 + 6 = 20 triangles, all from index 0. The
// base with the last state isn't contiguous, so its 10 + 6 = 16 triangles are copied behind the
// first 20. That record starts at index 20 * 3 = 60, and the stream grows to 36 triangles.
TEST(ClothRecordsTest, ThreeStatesGiveTheirPrefixesAndTheBaseWithTheLastState) {
  Pointer<Vertices> vertices = TrianglesNumbered(20);
  ASSERT_TRUE(crv::AddClothCombinations(*vertices, {10, 4, 6}));
  EXPECT_EQ(Records(*vertices), (std::vector<Pair>{{0, 10}, {0, 14}, {0, 20}, {60, 16}}));
  ASSERT_EQ(vertices->getUsedTriangles(), 36);
  EXPECT_EQ(vertices->GetTrianglesQuantity(), 36) << "the index set the device uploads holds them";
  // The combination: state 0 (triangles 0-9), then state 2 (triangles 14-19).
  for (uint32_t t = 0; t < 16; ++t) {
    // Skips the four triangles of state 1: copy 9 is triangle 9, copy 10 is triangle 14 and copy
    // 15 is triangle 19.
    const uint16_t expected = static_cast<uint16_t>(t < 10 ? t : t + 4);
    EXPECT_EQ(vertices->getTriangle(0)[20 + t].a, expected) << t;
  }
}

// A record applies to whichever index set is drawn, so the copies must be made in each set from
// that set's own corners. In the second set, copy 10 carries 100 + 14 = 114.
TEST(ClothRecordsTest, EveryIndexSetTakesTheCombinationsAndEveryRecordLiesInsideTheSets) {
  Pointer<Vertices> vertices = TrianglesNumbered(20, true);
  ASSERT_TRUE(crv::AddClothCombinations(*vertices, {10, 4, 6}));
  ASSERT_EQ(vertices->triangleSets(), 2u);
  for (uint32_t t = 0; t < 16; ++t) {
    const auto expected = static_cast<uint16_t>(100 + (t < 10 ? t : t + 4));
    EXPECT_EQ(vertices->getTriangle(1)[20 + t].c, expected) << t;
  }
  for (const crv::rClothParams& record : vertices->clothParams()) {
    // A record's start is in corners and its length in triangles, hence the division. The copied
    // one reaches 60 / 3 + 16 = 36, exactly the end of the set.
    EXPECT_LE(record.first / 3 + record.second, static_cast<uint32_t>(vertices->GetTrianglesQuantity()));
  }
}

// With two states the base with the last state is already the full prefix, so nothing is copied
// and the count stays 7.
TEST(ClothRecordsTest, TwoStatesGiveTheirPrefixesAndOneStateOneRecord) {
  Pointer<Vertices> two = TrianglesNumbered(7);
  ASSERT_TRUE(crv::AddClothCombinations(*two, {3, 4}));
  EXPECT_EQ(Records(*two), (std::vector<Pair>{{0, 3}, {0, 7}}));
  EXPECT_EQ(two->getUsedTriangles(), 7);
  Pointer<Vertices> one = TrianglesNumbered(5);
  ASSERT_TRUE(crv::AddClothCombinations(*one, {5}));
  EXPECT_EQ(Records(*one), (std::vector<Pair>{{0, 5}}));
}

// The counts must add up to the triangles present. Here 10 + 4 + 6 = 20 stands against 9, and an
// empty list has no state at all. Both are refused before a record or triangle is written.
TEST(ClothRecordsTest, CountsThatDoNotMatchTheStreamChangeNothing) {
  Pointer<Vertices> vertices = TrianglesNumbered(9);
  EXPECT_FALSE(crv::AddClothCombinations(*vertices, {10, 4, 6}));
  EXPECT_FALSE(crv::AddClothCombinations(*vertices, {}));
  EXPECT_TRUE(vertices->clothParams().empty());
  EXPECT_EQ(vertices->getUsedTriangles(), 9);
}

TEST(VerticesWrapperTest, StateNamesShorterThanFiveCharactersAreRefused) {
  test::EngineLogCapture log;
  crv::VerticesWrapper wrapper;
  // Four characters are too few and are logged. The null name is dropped without a log, and the
  // five characters of the last name are just enough.
  wrapper.addVerticesState("a.vb");
  wrapper.addVerticesState(nullptr);
  wrapper.addVerticesState("b.vrt");
  ASSERT_EQ(wrapper.states().size(), 1u);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"state <a.vb> was NOT ADDED(strange name!?)");
  EXPECT_EQ(wrapper.getClothedVertices(), nullptr) << "no renderer holds them";
  ASSERT_NE(wrapper.combinedName(), nullptr);
  EXPECT_EQ(*wrapper.combinedName(), "b.vrt");
}

TEST(ClothedBodyTest, PlainVerticesGetOneStateOverAllTheirTrianglesWithALog) {
  test::EngineLogCapture log;
  Pointer<Vertices> plain = TrianglesNumbered(12);
  plain->SetName("plain");
  Pointer<GeometryBodyClothed> body(new GeometryBodyClothed());
  // A body reports one state even before it has vertices.
  EXPECT_EQ(body->getClothStateCount(), 1);
  body->setVertices(plain.get());
  // The record is written into the very vertices that were handed over, so the caller's object
  // changes.
  EXPECT_EQ(Records(*plain), (std::vector<Pair>{{0, 12}}));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0],
            u"GeometryBodyClothed::setVertices(<plain>) -> but Vertices without Clothes!!! Performance PENALTIES!!!");
}

// The node's count is the largest among its bodies, here the 5 of max(3, 5). States count from
// zero, so 4 is the last valid one and 5 is refused with a log.
TEST(ClothedBodyTest, ANodeReportsItsLargestStateCountAndRefusesStatesBeyondIt) {
  test::EngineLogCapture log;
  Pointer<GeometryNodeClothed> node(new GeometryNodeClothed());
  node->SetName("soldier");
  Pointer<GeometryBodyClothed> three = ClothedBody(3);
  Pointer<GeometryBodyClothed> five = ClothedBody(5);
  node->addBody(three.get(), 10.0f);
  node->addBody(five.get(), 20.0f);
  EXPECT_EQ(node->getClothStateCount(), 5);
  node->setClothState(5);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"Trying to set Unavailible Cloth State for Geometry None soldier");
  // The node accepts 4 and passes it on, and each body then checks it against its own count.
  node->setClothState(4);
  EXPECT_EQ(five->clothState(), 4);
  EXPECT_EQ(three->clothState(), 0) << "a body of 3 states ignores state 4";
  three->setClothState(-1);
  EXPECT_EQ(three->clothState(), 0);
  // Removing the body of five states must lower the count to that of the remaining body, and to 0
  // once there is none.
  node->removeBody(1);
  EXPECT_EQ(node->getClothStateCount(), 3);
  node->removeBody(0);
  EXPECT_EQ(node->getClothStateCount(), 0);
}

// Returns a value chosen by the test and counts the draws, so a test can tell a drawn state from a
// copied one.
class CountingRandom final : public crv::CosmeticRandomSource {
 public:
  int32_t Draw() override {
    ++draws;
    return next;
  }
  void Seed(uint32_t) override {}
  int32_t next = 0;
  int32_t draws = 0;
};

class ItemClothedTest : public test::ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    // The installed source is global. It is remembered here and put back in TearDown, because the
    // fixture's own source dies with the fixture and must not stay installed.
    m_previous = crv::CosmeticRandomSource::Installed();
    crv::CosmeticRandomSource::Install(&random);
  }
  void TearDown() override {
    crv::CosmeticRandomSource::Install(m_previous);
    ItemTest::TearDown();
  }
  // Built from the geometry upwards, so the tree that the item receives already has its cloth
  // states.
  crv::Pointer<crv::ItemClothed> ClothedItem(uint32_t states) {
    crv::Pointer<crv::ItemClothed> item(new crv::ItemClothed());
    crv::Pointer<crv::Node1> root = test::MakeNode(u"body");
    Pointer<GeometryNodeClothed> geometry(new GeometryNodeClothed());
    geometry->addBody(ClothedBody(states).get(), 10.0f);
    root->attachGeometry(geometry.get(), crv::Node1::kRigid);
    item->insertNodesTree(root.get());
    return item;
  }
  CountingRandom random;

 private:
  crv::CosmeticRandomSource* m_previous = nullptr;
};

// With a single state there is nothing to choose, so neither building nor placing the item may use
// up a random number.
TEST_F(ItemClothedTest, AnItemOfOneStateNeverDrawsARandomState) {
  crv::Pointer<crv::ItemClothed> item = ClothedItem(1);
  EXPECT_EQ(item->getClothStateCount(), 1u);
  item->placeAt(nullptr, 0);
  EXPECT_EQ(random.draws, 0);
}

TEST_F(ItemClothedTest, ANewItemDrawsItsStateAndAPlacedOneTakesItsSources) {
  random.next = 16384;  // half way: state 2 of 4
  crv::Pointer<crv::ItemClothed> source = ClothedItem(4);
  EXPECT_EQ(random.draws, 1);
  EXPECT_EQ(source->getClothStateCount(), 4u);
  EXPECT_EQ(source->getClothState(), 2);
  // A draw of 0 gives the second item state 0, which differs from the source's 2, so the copy made
  // by placeAt can be seen.
  random.next = 0;
  crv::Pointer<crv::ItemClothed> placed = ClothedItem(4);
  EXPECT_EQ(placed->getClothState(), 0);
  placed->placeAt(source.get(), 0);
  EXPECT_EQ(placed->getClothState(), 2);
  EXPECT_EQ(random.draws, 2) << "the source's state is taken, not drawn";
  // With four states the valid range is 0 to 3. A refused state leaves the current one in place.
  placed->setClothState(4);
  EXPECT_EQ(placed->getClothState(), 2) << "beyond the count";
}

}  // namespace
