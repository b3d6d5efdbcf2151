// crv::crvWireFactory: declarations joined per frame, posts that move, are destroyed (broken
// wires, toppling) or leave the scene, the scene's clear, an item's wire report, and the saved
// form through the scene file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/crvWireFactory.h"
#include "engine/Main/SceneArchive.h"
#include "engine/Renderer/RendererResources.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Landscape/WireFixture.h"

namespace {

using test::Logged;
// Checks how the wire factory joins, refits, breaks, saves and drops wires between posts. Most
// tests follow one path: posts are made in the scene, links are declared at a shared point, an
// update joins them, and then a post is moved, destroyed or removed. Declarations are only
// collected at first, so an update has to come before a test asks for a connection. The tests
// share the fixture's scene, its factory pointer and up to three posts, and they read the result
// from the factory's maps of connections, loose-wire nodes, tracked items and falling posts.
crv::WireParams_t Params(float segmentLength = 1.0f) {
  crv::WireParams_t params;
  params.width = 0.05f;
  params.sag = 0.02f;
  params.segmentLength = segmentLength;
  return params;
}

class WireFactory : public test::WireTest {
 protected:
  // The base SetUp has to run first, because it starts the engine and sets the scene that the
  // factory is fetched from. The pointer is borrowed from the scene, so a test that loads a scene
  // file has to fetch it again.
  void SetUp() override {
    WireTest::SetUp();
    factory = &scene->wireFactory();
  }
  // The item declares one link at the point.
  void Declare(crv::Item* item, const crvVec3& point, const crv::WireParams_t& params = Params()) {
    // Queues the link without connecting anything. The partner is found by an equal point and
    // equal parameters, so both posts must be given the same values, and an update must follow.
    crv::ItemWireData_t data;
    data.wires.push_back({params, point});
    factory->addItemWires(item, data);
  }
  // Gives null both when the two items have no connection and when they have one without a node. A
  // test that must tell these apart asks hasWire as well. The lookup uses find so that asking does
  // not add entries to the map.
  crv::crvWireNode* NodeBetween(crv::Item* a, crv::Item* b) const {
    auto found = factory->connections().find(a);
    if (found == factory->connections().end()) return nullptr;
    auto link = found->second.find(b);
    return link == found->second.end() ? nullptr : link->second.node.get();
  }
  // The tilt of the item's up axis from the vertical.
  static float Tilt(const crv::Item& item) { return std::acos(std::fmin(1.0f, item.getTransform().y.y)); }
  // Three posts in a row, 10 apart, with two attachment nodes each, a-b and b-c connected.
  void ThreePosts() {
    // The feet are 10 apart, so the declared points are the midpoints: (0 + 10) / 2 = 5 for a-b
    // and (10 + 20) / 2 = 15 for b-c. Post b takes part in both links and therefore declares
    // twice.
    a = MakePost({0, 0, 0}, {5.0f, 6.0f});
    b = MakePost({10, 0, 0}, {5.0f, 6.0f});
    c = MakePost({20, 0, 0}, {5.0f, 6.0f});
    Declare(a.get(), {5, 0, 0});
    Declare(b.get(), {5, 0, 0});
    Declare(b.get(), {15, 0, 0});
    Declare(c.get(), {15, 0, 0});
    factory->update(0.0f);
    ASSERT_NE(NodeBetween(a.get(), b.get()), nullptr);
    ASSERT_NE(NodeBetween(b.get(), c.get()), nullptr);
  }

  crv::crvWireFactory* factory = nullptr;
  crv::Pointer<crv::Item> a;
  crv::Pointer<crv::Item> b;
  crv::Pointer<crv::Item> c;
};

TEST_F(WireFactory, TwoPostsDeclaringOneLinkAreJoinedInTheFramesUpdate) {
  a = MakePost({0, 0, 0}, {5.0f, 6.0f, 7.0f});
  b = MakePost({10, 0, 4}, {5.0f, 6.0f, 7.0f});
  Declare(a.get(), {5, 0, 2});
  Declare(b.get(), {5, 0, 2});
  // Two declarations give a count of one, because equal points with equal parameters fall into the
  // same pending entry.
  EXPECT_EQ(factory->pendingDeclarations(), 1u);
  scene->update(0.0f, 0.04f);
  EXPECT_EQ(factory->pendingDeclarations(), 0u);
  crv::crvWireNode* node = NodeBetween(a.get(), b.get());
  ASSERT_NE(node, nullptr);
  // A connection is entered under both posts, and both entries lead to the same node.
  EXPECT_EQ(NodeBetween(b.get(), a.get()), node);
  EXPECT_TRUE(node->inScene());
  EXPECT_EQ(node->wireCount(), 3);
  // The node stands halfway between the feet: (0 + 10) / 2 = 5 in x and (0 + 4) / 2 = 2 in z. The
  // three attachment heights give the three wires counted above.
  EXPECT_EQ(node->position(), (crvVec3{5, 0, 2}));
  EXPECT_EQ(factory->connections().at(a.get()).at(b.get()).midpoint, (crvVec3{5, 0, 2}));
  EXPECT_EQ(factory->trackedItems().size(), 2u);
  EXPECT_TRUE(factory->hasWire(b.get(), a.get()));
  crv::WireParams_t params;
  ASSERT_TRUE(factory->getWireParams(a.get(), b.get(), params));
  EXPECT_EQ(params.segmentLength, 1.0f);
  // Connecting them again changes nothing.
  EXPECT_FALSE(factory->connect(a.get(), b.get(), Params()));
}

TEST_F(WireFactory, AThirdPostIsReportedALoneOneIsDroppedAndLastBitDifferencesNeverMeet) {
  a = MakePost({0, 0, 0}, {5.0f});
  b = MakePost({10, 0, 0}, {5.0f});
  c = MakePost({20, 0, 0}, {5.0f});
  const auto d = MakePost({30, 0, 0}, {5.0f});
  for (crv::Item* post : {a.get(), b.get(), c.get()}) Declare(post, {5, 0, 0});
  // nextafter gives the closest float above 5, so d's point differs by the smallest possible step.
  // The match is exact, with no tolerance, and d stays alone.
  Declare(d.get(), {std::nextafter(5.0f, 6.0f), 0, 0});
  factory->update(0.0f);
  // One record comes from the point with three declarations and one from d's single declaration,
  // since both counts are odd. In the group of three the first two are joined and the third is
  // left over.
  EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), u"( it->second.size() % 2 ) == 0"), 2);
  EXPECT_NE(NodeBetween(a.get(), b.get()), nullptr);
  EXPECT_EQ(factory->connections().count(c.get()), 0u);
  EXPECT_EQ(factory->connections().count(d.get()), 0u);
  // The next frame's declaration finds no partner from the frame before.
  Declare(d.get(), {5, 0, 0});
  // Point 5 was also declared in the previous update, by three posts. Leftover declarations are
  // not carried over, so d is alone again although c went without a partner there.
  factory->update(0.0f);
  EXPECT_EQ(factory->connections().count(d.get()), 0u);
  // Equal points with other parameters do not meet either.
  Declare(c.get(), {7, 0, 0}, Params(1.0f));
  // The points agree and only the segment length differs, 1 against 2, which is enough to keep the
  // two declarations apart.
  Declare(d.get(), {7, 0, 0}, Params(2.0f));
  factory->update(0.0f);
  EXPECT_EQ(factory->connections().count(c.get()), 0u);
}

TEST_F(WireFactory, AMovedPostIsRefittedInTheSameUpdateAndAnUnwiredPostIsNotTracked) {
  a = MakePost({0, 0, 0}, {5.0f});
  b = MakePost({10, 0, 0}, {5.0f});
  // Post c declares nothing. It is moved along with b later to show that moving alone does not
  // make the factory track an item.
  c = MakePost({50, 0, 0}, {5.0f});
  Declare(a.get(), {5, 0, 0});
  Declare(b.get(), {5, 0, 0});
  factory->update(0.0f);
  Move(*b, {20, 0, 0});
  Move(*c, {60, 0, 0});
  factory->update(0.0f);
  crv::crvWireNode* node = NodeBetween(a.get(), b.get());
  ASSERT_NE(node, nullptr);
  // With b at x = 20 the midpoint becomes (0 + 20) / 2 = 10. The wire is now 20 long, which makes
  // 20 pieces of length 1 and so the 21 points expected below.
  EXPECT_EQ(node->position(), (crvVec3{10, 0, 0}));
  EXPECT_EQ(node->wires()[0].end, (crvVec3{20, 5, 0}));
  EXPECT_EQ(node->wires()[0].pointCount, 21);
  EXPECT_EQ(factory->connections().at(a.get()).at(b.get()).midpoint, (crvVec3{10, 0, 0}));
  // The midpoint is stored once per direction, so a refit has to bring both entries up to date. If
  // one were missed, the two posts would report different points for the same link.
  EXPECT_EQ(factory->connections().at(b.get()).at(a.get()).midpoint, (crvVec3{10, 0, 0}));
  EXPECT_EQ(factory->trackedItems().count(c), 0u);
}

TEST_F(WireFactory, ADestroyedPostBreaksEveryWireIntoHalvesAndTopplesForOneSecond) {
  ThreePosts();
  // Held: the factory and the scene let go of the broken wire nodes.
  const crv::Pointer<crv::crvWireNode> ab(NodeBetween(a.get(), b.get()));
  const crv::Pointer<crv::crvWireNode> bc(NodeBetween(b.get(), c.get()));
  // The second argument is the direction of the push, here along x, and it decides the axis the
  // post falls about.
  factory->onItemDestroyed(b.get(), {1, 0, 0});
  EXPECT_TRUE(factory->connections().empty());
  EXPECT_FALSE(ab->inScene());
  EXPECT_FALSE(bc->inScene());
  // The destroyed post and its two partners each get a loose-wire node. Every post here has two
  // attachment nodes, so b holds 2 halves for each of 2 links, which is 4, while a and c hold 2
  // each.
  ASSERT_EQ(factory->physNodes().size(), 3u);
  EXPECT_EQ(factory->physNodes().at(b.get())->wires().size(), 4u);
  EXPECT_EQ(factory->physNodes().at(a.get())->wires().size(), 2u);
  EXPECT_EQ(factory->physNodes().at(c.get())->wires().size(), 2u);
  for (const auto& [item, node] : factory->physNodes()) EXPECT_TRUE(node->inScene());
  // The halves of a-b: A's from a's end, B's from b's end, with a point in common.
  const auto& massesA = factory->physNodes().at(a.get())->masses();
  EXPECT_EQ(massesA.front().position, (crvVec3{0, 5, 0}));
  ASSERT_EQ(factory->fallingPosts().size(), 1u);
  // For this push the axis equals up cross direction: (0, 1, 0) x (1, 0, 0) = (0, 0, -1). It lies
  // flat and at right angles to the push.
  EXPECT_EQ(factory->fallingPosts().front().axis, (crvVec3{0, 0, -1}));

  factory->update(0.5f);
  // The expected angle after half a second is a quarter turn less 0.75 * cos(0.5) of a quarter
  // turn: 1.5708 - 0.6582 * 1.5708 = 0.537. The next line repeats it as a plain number, as a check
  // on the formula itself.
  EXPECT_NEAR(Tilt(*b), std::fabs(1.5707964f - 0.75f * std::cos(0.5f) * 1.5707964f), 1e-5f);
  EXPECT_NEAR(Tilt(*b), 0.537f, 1e-3f);
  // Turned about the z axis only: the post leans in the x-y plane and stands where it stood.
  EXPECT_NE(b->getTransform().y.x, 0.0f);
  EXPECT_EQ(b->getTransform().y.z, 0.0f);
  EXPECT_EQ(b->getTransform().translation, (crvVec3{10, 0, 0}));
  const float last = Tilt(*b);
  // This step brings the fall to one second and ends it. The ending update does not turn the post
  // any further, so it keeps the tilt from the step before.
  factory->update(0.5f);
  EXPECT_TRUE(factory->fallingPosts().empty());
  EXPECT_EQ(Tilt(*b), last);

  // A second destruction of the post does nothing.
  factory->onItemDestroyed(b.get(), {1, 0, 0});
  EXPECT_TRUE(factory->fallingPosts().empty());
}

TEST_F(WireFactory, TheLooseHalvesSettleOnTheTerrain) {
  // Terrain at height 1 over 40 x 40 from the origin; the posts stand on it at z = 10.
  const std::vector<uint8_t> file = test::HeightMapFile(3, 3, std::vector<float>(9, 1.0f));
  // The map is nine equal samples of height 1 stretched over 40 by 40. The scene takes ownership
  // of it, and the height query checks that the ground is in place before any wire depends on it.
  auto map = std::make_unique<crv::HeightMap>();
  ASSERT_TRUE(map->loadFromFileData(file.data(), file.size(), 40.0f, 40.0f, u"flat.hmap"));
  scene->setHeightMap(std::move(map));
  ASSERT_EQ(scene->getPointMapHeight_Ext(5.0f, 10.0f), 1.0f);
  a = MakePost({0, 1, 10}, {5.0f, 6.0f});
  b = MakePost({10, 1, 10}, {5.0f, 6.0f});
  // The point's height is 0 although the feet stand at 1. That does no harm to the join, which
  // needs equal points in both declarations and not a place on the wire.
  Declare(a.get(), {5, 0, 10});
  Declare(b.get(), {5, 0, 10});
  scene->update(0.0f, 0.04f);
  ASSERT_NE(NodeBetween(a.get(), b.get()), nullptr);
  factory->onItemDestroyed(b.get(), {0, 0, 1});
  // 600 frames of 0.04 seconds give the halves 24 seconds of simulated time to come to rest.
  for (int frame = 0; frame < 600; ++frame) scene->update(static_cast<float>(frame) * 0.04f, 0.04f);
  ASSERT_EQ(factory->physNodes().size(), 2u);
  // Starts above the highest attachment node, which is at 1 + 6 = 7, so the minimum found below
  // comes from a mass and not from this start value.
  float lowest = 10.0f;
  for (const auto& [item, node] : factory->physNodes()) {
    EXPECT_TRUE(node->resting());
    for (const auto& mass : node->masses()) {
      EXPECT_GE(mass.position.y, 1.0f - 0.01f);
      lowest = std::min(lowest, mass.position.y);
    }
  }
  // Some of the wire lies on the ground; a's halves still hang from its pins.
  EXPECT_LT(lowest, 1.01f);
  EXPECT_EQ(factory->physNodes().at(a.get())->masses().front().position, (crvVec3{0, 6, 10}));
}

TEST_F(WireFactory, APostThatLeftTheSceneLosesItsNodesAtTheNextUpdateAndItsPartnersKeepTheirs) {
  ThreePosts();
  // Destroying c first leaves b with both kinds of wire, a live connection to a and a loose-wire
  // node from the broken b-c link. The removal below then has to deal with both.
  factory->onItemDestroyed(c.get(), {1, 0, 0});
  const crv::Pointer<crv::crvWireNode> ab(NodeBetween(a.get(), b.get()));
  // The counted pointers keep the nodes alive after the factory drops them, so their inScene state
  // can still be asked.
  const crv::Pointer<crv::crvPhysWireNode> loose = factory->physNodes().at(b.get());
  // Only the root is taken out of the scene here and the factory is not told. It notices the
  // absence in the next update, which is why that call has to come before the checks.
  scene->removeNode(b->getNode(0));
  factory->update(0.0f);
  EXPECT_FALSE(ab->inScene());
  EXPECT_FALSE(loose->inScene());
  EXPECT_TRUE(factory->connections().empty());
  EXPECT_EQ(factory->physNodes().count(b.get()), 0u);
  EXPECT_EQ(factory->physNodes().count(c.get()), 1u);
  EXPECT_EQ(factory->trackedItems().count(b), 0u);
}

TEST_F(WireFactory, ClearingMidFallLeavesThePostAtItsTiltAndEmptiesTheFactory) {
  ThreePosts();
  factory->onItemDestroyed(a.get(), {0, 0, 1});
  factory->update(0.3f);
  const crvMat34 tilted = a->getTransform();
  EXPECT_GT(Tilt(*a), 0.0f);
  std::vector<crv::Pointer<crv::Node1>> nodes;
  // The nodes are collected before clear empties the map, because afterwards the factory has no
  // way to reach them.
  for (const auto& [item, node] : factory->physNodes()) nodes.emplace_back(node.get());
  factory->clear();
  // If clear had left the fall recorded, this update would turn the post further. An unchanged up
  // axis shows that the fall was forgotten and that the tilt was not reset.
  factory->update(0.3f);
  EXPECT_EQ(a->getTransform().y, tilted.y);
  EXPECT_TRUE(factory->connections().empty());
  EXPECT_TRUE(factory->physNodes().empty());
  EXPECT_TRUE(factory->trackedItems().empty());
  EXPECT_TRUE(factory->fallingPosts().empty());
  for (const crv::Pointer<crv::Node1>& node : nodes) EXPECT_FALSE(node->inScene());
}

TEST_F(WireFactory, ANodelessConnectionIsKeptWhenTheWireNodeCannotBeMade) {
  a = MakePost({0, 0, 0}, {5.0f});
  b = MakePost({10, 0, 0}, {5.0f});
  c = MakePost({20, 0, 0}, {5.0f});
  // A segment length of 0 makes the node's init fail, yet connect answers true, because the link
  // itself is recorded. The b-c link reaches the same state through the missing shader.
  EXPECT_TRUE(factory->connect(a.get(), b.get(), Params(0.0f)));
  EXPECT_TRUE(Logged(log.Lines(), u"crvWireNode::init: the segment length"));
  backEnd.missingShaders.insert(u"data/shaders/wire.fx");
  EXPECT_TRUE(factory->connect(b.get(), c.get(), Params()));
  EXPECT_TRUE(factory->hasWire(a.get(), b.get()));
  EXPECT_EQ(NodeBetween(a.get(), b.get()), nullptr);
  EXPECT_EQ(NodeBetween(b.get(), c.get()), nullptr);
  // No common attachment node: no connection at all.
  const auto bare = MakePost({30, 0, 0}, {});
  EXPECT_FALSE(factory->connect(c.get(), bare.get(), Params()));
  // Breaking a nodeless connection still gives both posts their (empty) loose-wire nodes.
  EXPECT_TRUE(factory->breakWire(a.get(), b.get()));
  EXPECT_FALSE(factory->hasWire(a.get(), b.get()));
  // The first removal finds the nodeless link and answers true, and the second finds nothing and
  // answers false.
  EXPECT_TRUE(factory->removeWire(b.get(), c.get()));
  EXPECT_FALSE(factory->removeWire(b.get(), c.get()));
}

TEST_F(WireFactory, AnItemsReportJoinsTheLinkAgainAndRestoresItsLooseWires) {
  ThreePosts();
  crv::ItemWireData_t reportA;
  crv::ItemWireData_t reportB;
  factory->getItemWireData(a.get(), reportA);
  factory->getItemWireData(b.get(), reportB);
  ASSERT_EQ(reportA.wires.size(), 1u);
  EXPECT_EQ(reportA.wires[0].point, (crvVec3{5, 0, 0}));
  EXPECT_EQ(reportA.phys, nullptr);
  // Post b reports one declaration per link, so its two links give two entries, each at the
  // midpoint that its partner reports too.
  EXPECT_EQ(reportB.wires.size(), 2u);
  factory->onItemDestroyed(c.get(), {1, 0, 0});
  crv::ItemWireData_t loose;
  factory->getItemWireData(b.get(), loose);
  ASSERT_NE(loose.phys, nullptr);
  const size_t masses = loose.phys->masses.size();

  factory->clear();
  // Both reports hold the point (5, 0, 0) with the same parameters, so handing them back works
  // like two fresh declarations and the next update joins the posts. The loose wires travel in the
  // same record of b.
  factory->addItemWires(a.get(), reportA);
  factory->addItemWires(b.get(), loose);
  factory->update(0.0f);
  EXPECT_NE(NodeBetween(a.get(), b.get()), nullptr);
  ASSERT_EQ(factory->physNodes().count(b.get()), 1u);
  EXPECT_EQ(factory->physNodes().at(b.get())->masses().size(), masses);
  EXPECT_TRUE(factory->physNodes().at(b.get())->inScene());
}

TEST_F(WireFactory, TheSceneFileReproducesConnectionsLooseWiresFallingPostsAndTrackedItems) {
  ThreePosts();
  factory->onItemDestroyed(c.get(), {1, 0, 0});
  // Ten frames of 0.02 seconds make 0.2 seconds, well inside the one-second fall, so the file is
  // written while c is still toppling.
  for (int frame = 0; frame < 10; ++frame) scene->update(static_cast<float>(frame) * 0.02f, 0.02f);
  ASSERT_EQ(factory->fallingPosts().size(), 1u);
  const auto countMasses = [this] {
    std::vector<size_t> counts;
    for (const auto& [item, node] : factory->physNodes()) counts.push_back(node->masses().size());
    // The map is keyed by items, and loading creates new ones, so its order may change. Sorting
    // makes the counts comparable before and after.
    std::sort(counts.begin(), counts.end());
    return counts;
  };
  const std::vector<size_t> masses = countMasses();
  const float fallTime = factory->fallingPosts().front().time;
  const crvVec3 axis = factory->fallingPosts().front().axis;

  // What corvidEngSave and corvidEngLoad write to and read from "scene.dat".
  std::string bytes;
  ASSERT_TRUE(crv::writeScene(*engine, bytes));
  ASSERT_TRUE(crv::readScene(*engine, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // The scene manager owns its wire factory: the loaded one took the old one's place.
  factory = &scene->wireFactory();

  // The scene was emptied and read back: new items, the same wires.
  EXPECT_EQ(factory->connections().size(), 2u);
  EXPECT_EQ(factory->physNodes().size(), 2u);
  EXPECT_EQ(countMasses(), masses);
  EXPECT_EQ(factory->trackedItems().size(), 3u);
  ASSERT_EQ(factory->fallingPosts().size(), 1u);
  EXPECT_EQ(factory->fallingPosts().front().time, fallTime);
  EXPECT_EQ(factory->fallingPosts().front().axis, axis);
  for (const auto& [item, links] : factory->connections()) {
    for (const auto& [other, info] : links) {
      ASSERT_TRUE(info.node);
      EXPECT_TRUE(info.node->inScene());
      EXPECT_EQ(info.node->wireCount(), 2);
      EXPECT_GT(info.node->vertices()->getUsedVertices(), 0);
    }
  }
  for (const auto& [item, node] : factory->physNodes()) {
    EXPECT_TRUE(node->inScene());
    EXPECT_EQ(node->owner(), item);
    // A mass of a loose wire is drawn with two vertices, so a filled buffer after loading shows
    // that the drawing data was built again from the masses.
    EXPECT_EQ(node->vertices()->getUsedVertices(), static_cast<int32_t>(2 * node->masses().size()));
  }
  // A second round trip keeps the wires.
  ASSERT_TRUE(crv::writeScene(*engine, bytes));
  ASSERT_TRUE(crv::readScene(*engine, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // The second load replaces the factory as well, so the pointer has to be fetched again before
  // the last checks.
  factory = &scene->wireFactory();
  EXPECT_EQ(countMasses(), masses);
  EXPECT_EQ(factory->connections().size(), 2u);
}

}  // namespace
