// The fire-range nodes, factory and clusters of a started headless engine, with and without the
// clusters' worker threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/Landscape/FireRangeCluster.h"
#include "engine/Landscape/FireRangeGeometryNode.h"
#include "engine/Landscape/crvFireRangeFactory.h"
#include "engine/Landscape/crvFireRangeNode2.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/RendererResources.h"
#include "tests/engine/Core/EngineMainFixture.h"
#include "zorez/Text/kvString.h"

namespace test {
namespace {

// Checks that fire ranges set on nodes gather into one cluster per colour, and that a cluster's
// update turns them into sectors and then into a drawn outline. The tests place nodes, give them
// ranges, look the cluster up in the scene manager's factory and update it, then read its sectors,
// geometry node or log lines. The processor count in force when a cluster is made decides whether
// it uses a worker thread, so it has to be set before the first range of a colour. A threaded
// cluster shows its result one update later, so those tests wait between updates.
class FixedProcessors : public crv::ProcessorCountSource {
 public:
  explicit FixedProcessors(uint32_t count) : m_count(count) {}
  uint32_t processorCount() const override { return m_count; }

 private:
  uint32_t m_count;
};

// From the top byte down this is alpha, red, green, blue: 0x80FF2010 reaches the effect as (0xFF,
// 0x20, 0x10, 0x80) / 255. Four different bytes make a swapped channel show up.
constexpr uint32_t kRed = 0x80FF2010u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWaitMs = 10000;

class FireRangeTest : public EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    ASSERT_TRUE(Start());
    // One processor is the default, so a plain update() has its result ready when it returns.
    // Tests that want a worker call Use() again before they set a range.
    Use(1);
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const std::u16string& line : log.Lines()) std::printf("LOG %s\n", kv::kvString(line).ToUtf8().c_str());
    }
    // The nodes go while their clusters still exist, then the clusters go, and only then is the
    // processor source taken back. The source points into this fixture, so it must not stay
    // registered once the fixture is destroyed.
    nodes.clear();
    Factory().clear();
    crv::FireRangeCluster::setProcessorCountSource(nullptr);
    EngineMainTest::TearDown();
  }

  // The clusters made from now on see that many processors.
  void Use(uint32_t count) {
    // The count is copied into the member because the clusters are given a pointer to it; a local
    // object would be gone when this method returns.
    processors = FixedProcessors(count);
    crv::FireRangeCluster::setProcessorCountSource(&processors);
  }
  static crv::crvFireRangeFactory& Factory() { return crvMain::pSceneManager->fireRangeFactory(); }

  // A fire-range node standing at (x, z) facing along the angle (measured as the sectors are).
  crv::crvFireRangeNode2* Place(float x, float z, float facing) {
    crv::Pointer<crv::crvFireRangeNode2> node(new crv::crvFireRangeNode2());
    // The local +z axis points along the facing on the ground.
    crvMat34 pose;
    // Facing 0 gives z = (1, 0, 0) and x = (0, 0, -1). For any angle z cross x is (0, 1, 0), so
    // the pose stays upright and unmirrored.
    pose.z = {std::cos(facing), 0.0f, std::sin(facing)};
    pose.x = {std::sin(facing), 0.0f, -std::cos(facing)};
    pose.translation = {x, 0.0f, z};
    node->setLocalTransform(pose);
    // The fixture's reference keeps the node alive, so the returned raw pointer is good until
    // nodes is cleared.
    nodes.push_back(node);
    return node.get();
  }

  // One update; with a worker, waits for its result first, so that the next update finds it.
  static void Update(crv::FireRangeCluster& cluster) {
    cluster.update();
    // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(cluster.waitForWorker(kWaitMs));
  }

  static const crv::Vertices* Outline(const crv::FireRangeCluster& cluster) {
    const crv::FireRangeGeometryNode* node = cluster.geometryNode();
    // Before the first successful update there may be no geometry node or no body yet; null lets
    // callers tell that from an outline that exists but is empty.
    if (node == nullptr || node->getBody(0) == nullptr) return nullptr;
    return node->getBody(0)->vertices.get();
  }
  static std::vector<crvVec3> OutlinePositions(const crv::FireRangeCluster& cluster) {
    const crv::Vertices* vertices = Outline(cluster);
    if (vertices == nullptr || vertices->getUsedVertices() == 0) return {};
    const crvVec3* positions = vertices->getPosition(0);
    // The positions are copied, so they can still be compared after the cluster that made them has
    // been cleared.
    return {positions, positions + vertices->getUsedVertices()};
  }
  size_t LogCount(const std::u16string& prefix) const {
    size_t count = 0;
    for (const std::u16string& line : log.Lines()) count += line.starts_with(prefix) ? 1 : 0;
    return count;
  }

  FixedProcessors processors{1};
  std::vector<crv::Pointer<crv::crvFireRangeNode2>> nodes;
};

TEST_F(FireRangeTest, NodesFileTheirRangesInTheClusterOfEachColourAndLeaveWhenTheyGo) {
  crv::crvFireRangeNode2* node = Place(0, 0, 0);
  EXPECT_EQ(node->getType(), crv::CRV_FIRE_RANGE_NODE1);
  EXPECT_TRUE(node->hasFunction(crv::FN_FIRERANGE));
  node->setFireRange(1, 10, 2, kRed);
  // Same node and same colour: the params read below are {2, 20, 3}, with nothing left of {1, 10,
  // 2}.
  node->setFireRange(2, 20, 3, kRed);  // replaces
  node->setFireRange(0, 5, 7, kBlue);
  crv::FireRangeCluster* red = Factory().findCluster(kRed);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->colour(), kRed);
  EXPECT_EQ(*red->params(node), (crv::FireRangeParams{2, 20, 3}));
  EXPECT_EQ(Factory().size(), 2u);
  node->removeFireRange(kRed);
  EXPECT_EQ(red->params(node), nullptr);
  EXPECT_EQ(node->colours(), (std::set<uint32_t>{kBlue}));
  // A node that goes leaves the clusters of its colours.
  crv::FireRangeCluster* blue = Factory().findCluster(kBlue);
  // This drops the last references the test holds, so node dangles from here on. The blue cluster
  // stays in the factory and can still be asked for its count.
  nodes.clear();
  EXPECT_EQ(blue->nodeCount(), 0u);
}

TEST_F(FireRangeTest, AnOpeningOf628IsAFullCircleAnd627ASectorWithTwoEdges) {
  // 6.28 is slightly less than two pi (about 6.2832), yet it has to count as closed, with toAngle
  // set to exactly two pi and no edges.
  Place(0, 0, 0)->setFireRange(0, 10, 6.28f, kRed);
  Place(100, 0, 0)->setFireRange(5, 10, 6.27f, kBlue);
  // Ranges that are not positive or not increasing give no sector.
  Place(200, 0, 0)->setFireRange(10, 10, 1, kBlue);
  Place(300, 0, 0)->setFireRange(0, -1, 1, kBlue);
  crv::FireRangeCluster& red = *Factory().findCluster(kRed);
  crv::FireRangeCluster& blue = *Factory().findCluster(kBlue);
  red.update();
  blue.update();
  ASSERT_EQ(red.resultSectors().size(), 1u);
  const crv::FireRangeSector& ring = red.resultSectors()[0];
  EXPECT_FALSE(ring.hasEdges());
  EXPECT_EQ(ring.fromAngle, 0.0f);
  EXPECT_EQ(ring.toAngle, crv::kFireRangeTwoPi);
  // Three nodes have a blue range, but only the first one, 5 to 10, yields a sector: 10 to 10 does
  // not increase and 0 to -1 is negative.
  ASSERT_EQ(blue.resultSectors().size(), 1u);
  const crv::FireRangeSector& sector = blue.resultSectors()[0];
  EXPECT_TRUE(sector.hasEdges());
  EXPECT_EQ(sector.fromEdge.visible.size(), 1u);
  EXPECT_EQ(sector.toEdge.visible.size(), 1u);
  EXPECT_FALSE(sector.innerArc.empty());
  // Centred on the facing: 6.27 opens to both sides of angle 0.
  EXPECT_NEAR(crv::normalizeAngle(sector.fromAngle + 3.135f), 0.0f, 1e-3f);
}

TEST_F(FireRangeTest, TheGeometryNodeCarriesTheColourTextureAndEffectOfItsCluster) {
  Place(0, 0, 0)->setFireRange(0, 10, 1, kRed);
  crv::FireRangeCluster& red = *Factory().findCluster(kRed);
  // Only the frame step may trigger an update, so any other event must leave the cluster without a
  // geometry node.
  red.handleEvent(crv::EngineEvent::kFrameMoveSceneUpdated, 0, nullptr);  // not the frame step
  EXPECT_EQ(red.geometryNode(), nullptr);
  engine->invokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  ASSERT_NE(red.geometryNode(), nullptr);
  const crv::GeometryBody* body = red.geometryNode()->getBody(0);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->priority, crv::FireRangeCluster::kPriority);
  EXPECT_EQ(body->lodDistance, crv::FireRangeCluster::kLodDistance);
  EXPECT_EQ(std::u16string(body->shader->getName()), crv::FireRangeCluster::kEffect);  // no shader model 3
  EXPECT_TRUE(crv::fireRangeHeightsOnCpu);
  const crvQuat& colour = body->parameters->colorVector();
  EXPECT_FLOAT_EQ(colour.x, 255 * 0.003921569f);
  EXPECT_FLOAT_EQ(colour.y, 0x20 * 0.003921569f);
  EXPECT_FLOAT_EQ(colour.z, 0x10 * 0.003921569f);
  EXPECT_FLOAT_EQ(colour.w, 0x80 * 0.003921569f);
  EXPECT_EQ(body->parameters->stageTexture(0), crv::FireRangeCluster::kTexture);
  EXPECT_TRUE(red.geometryNode()->testAllFlags(crv::FireRangeCluster::kGeometryFlags));
  EXPECT_NE(red.geometryNode()->bodyFor(nullptr), nullptr);
  EXPECT_GT(Outline(red)->getUsedTriangles(), 0);
}

// The node is inserted before it has an outline; its volume must follow the outline it is given,
// or the scene's culling keeps the empty volume and never draws it.
TEST_F(FireRangeTest, TheGeometryVolumeHoldsTheOutlineWhereverItsUnitsMove) {
  crv::crvFireRangeNode2* node = Place(40, -30, 0);
  node->setFireRange(2, 4, 6.3f, kRed);
  crv::FireRangeCluster& red = *Factory().findCluster(kRed);
  // The first position is where the node already stands and tests the volume of a first outline;
  // the second tests that the volume follows a later move.
  for (const crvVec3& at : {crvVec3{40, 0, -30}, crvVec3{-100, 0, 250}}) {
    crvMat34 pose = node->localTransform();
    pose.translation = at;
    node->setLocalTransform(pose);
    red.update();
    const std::vector<crvVec3> outline = OutlinePositions(red);
    ASSERT_FALSE(outline.empty());
    const crv::BoundVolume& volume = red.geometryNode()->worldVolume();
    // The outer band reaches 4.5 from the unit.
    EXPECT_NEAR(volume.centre.x, at.x, 0.1f);
    EXPECT_NEAR(volume.centre.z, at.z, 0.1f);
    EXPECT_GE(volume.radius, 4.4f);
    for (const crvVec3& p : outline) {
      const crvVec3 d = p - volume.centre;
      // The comparison is of squared lengths, and the factor 1.0001 allows for rounding at
      // vertices that lie right on the sphere.
      EXPECT_LE(d.dot(d), volume.radius * volume.radius * 1.0001f);
    }
  }
}

TEST_F(FireRangeTest, SectorsOfDifferentColoursNeverCutEachOther) {
  Place(0, 0, 0)->setFireRange(0, 10, 6.3f, kRed);
  Place(5, 0, 0)->setFireRange(0, 10, 6.3f, kBlue);
  // The two blue discs are about 50 apart with radius 10 and cannot touch. The first blue disc
  // does overlap the red one, 5 away, so a cut in any arc could only come from the other colour.
  Place(0, 50, 0)->setFireRange(0, 10, 6.3f, kBlue);
  for (uint32_t colour : {kRed, kBlue}) Factory().findCluster(colour)->update();
  EXPECT_EQ(Factory().findCluster(kRed)->resultSectors()[0].outerArc.intervals().size(), 1u);
  for (const crv::FireRangeSector& s : Factory().findCluster(kBlue)->resultSectors()) {
    EXPECT_EQ(*s.outerArc.intervals().begin(), (std::pair<const float, float>{0.0f, crv::kFireRangeTwoPi}));
  }
}

TEST_F(FireRangeTest, RemovingTheLastRangeLeavesAnEmptyClusterThatDrawsNothing) {
  crv::crvFireRangeNode2* node = Place(0, 0, 0);
  node->setFireRange(0, 10, 1, kRed);
  crv::FireRangeCluster& red = *Factory().findCluster(kRed);
  red.update();
  ASSERT_GT(Outline(red)->getUsedTriangles(), 0);
  node->removeFireRange(kRed);
  // The factory keeps a cluster that has lost its last range, so the reference stays usable and
  // the next update can empty the outline already in the scene.
  EXPECT_EQ(Factory().findCluster(kRed), &red);
  red.update();
  EXPECT_EQ(Outline(red)->getUsedTriangles(), 0);
  EXPECT_EQ(Outline(red)->getUsedVertices(), 0);
  EXPECT_EQ(red.geometryNode()->bodyFor(nullptr), nullptr);
  // The scene's clean-up lets every cluster go, and the geometry leaves the scene.
  crv::Pointer<crv::FireRangeGeometryNode> geometry(red.geometryNode());
  crvMain::pSceneManager->cleanUpScene();
  EXPECT_TRUE(Factory().empty());
  EXPECT_FALSE(geometry->inserted());
}

class FireRangeThreadsTest : public FireRangeTest {
 protected:
  // The same nodes and ranges every time, in a new cluster that sees `count` processors: whether
  // the first update drew nothing yet, and the outline.
  std::vector<crvVec3> Draw(uint32_t count, bool& lagged) {
    // The old cluster has to go before the ranges are set again. Otherwise the factory would hand
    // back the existing red cluster, made under the previous processor count.
    Factory().clear();
    Use(count);
    if (nodes.empty()) {
      const float facings[] = {0.3f, 2.0f, 4.0f, 5.5f};
      for (int i = 0; i < 4; ++i) {
        Place(static_cast<float>(8 * i), static_cast<float>(3 * i), facings[i]);
        // This gives 0 to 20, 4 to 21, 0 to 22 and 4 to 23 with openings of 1 to 4 radians, so
        // sectors with and without an inner arc overlap.
        ranges.push_back({i % 2 == 0 ? 0.0f : 4.0f, 20.0f + static_cast<float>(i), 1.0f + static_cast<float>(i)});
      }
      Place(10, 10, 0);
      ranges.push_back({0, 15, 6.3f});
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
      nodes[i]->setFireRange(ranges[i].minRange, ranges[i].maxRange, ranges[i].angle, kRed);
    }
    crv::FireRangeCluster& red = *Factory().findCluster(kRed);
    EXPECT_EQ(red.threaded(), count > 1);
    Update(red);
    lagged = OutlinePositions(red).empty();
    // With a worker the first update only starts the work; the second picks up the result that
    // Update() has waited for.
    if (lagged) Update(red);
    return OutlinePositions(red);
  }

  // Runs parallel to nodes: entry i belongs to node i. Both are filled once, on the first Draw().
  std::vector<crv::FireRangeParams> ranges;
};

// The parameter is the processor count: 1 runs the work inside update(), more than 1 uses a
// worker.
class FireRangeModesTest : public FireRangeTest, public testing::WithParamInterface<uint32_t> {};

TEST_F(FireRangeThreadsTest, OneProcessorDrawsInTheSameUpdateAndFourGiveTheSameOutlineOneUpdateLater) {
  bool lagged = true;
  const std::vector<crvVec3> alone = Draw(1, lagged);
  EXPECT_FALSE(lagged);
  ASSERT_FALSE(alone.empty());
  const std::vector<crvVec3> threaded = Draw(4, lagged);
  EXPECT_TRUE(lagged);
  // The coordinates are compared without a tolerance, so the worker has to compute in the same
  // order as the single-threaded path.
  EXPECT_EQ(threaded, alone);
}

TEST_F(FireRangeThreadsTest, AClusterDestroyedWhileItsWorkerWorksEndsCleanly) {
  Use(4);
  // Twenty nodes to a row, 7 apart, with a range of 15, so neighbours overlap and the union has
  // much to cut.
  for (int i = 0; i < 300; ++i) {
    Place(static_cast<float>(i % 20) * 7.0f, static_cast<float>(i / 20) * 7.0f, 0.1f * static_cast<float>(i))
        ->setFireRange(2.0f, 15.0f, 2.5f, kBlue);
  }
  crv::FireRangeCluster& blue = *Factory().findCluster(kBlue);
  ASSERT_TRUE(blue.threaded());
  blue.update();  // the worker starts on 300 sectors
  blue.update();  // busy: skipped
  // There is no wait before this, so the worker may still be computing when its cluster is
  // destroyed.
  Factory().clear();
  EXPECT_TRUE(Factory().empty());
}

TEST_P(FireRangeModesTest, AMissingEffectThenAnAddedOneDrawsAtTheNextUpdate) {
  Use(GetParam());
  backEnd.missingShaders = {crv::FireRangeCluster::kEffect};
  Place(0, 0, 0)->setFireRange(0, 10, 1, kRed);
  crv::FireRangeCluster& red = *Factory().findCluster(kRed);
  EXPECT_EQ(red.threaded(), GetParam() > 1);
  Update(red);
  // Threaded, the second update is the first to find a result to draw. With one processor both
  // updates meet the missing effect, and still only one message may be logged.
  Update(red);
  EXPECT_EQ(red.geometryNode(), nullptr);
  EXPECT_EQ(LogCount(u"crv::FireRangeCluster::update: the effect data/shaders/firerange_new.fx cannot be loaded"), 1u);
  backEnd.missingShaders.clear();
  Update(red);
  ASSERT_NE(red.geometryNode(), nullptr);
  EXPECT_GT(Outline(red)->getUsedTriangles(), 0);
}

INSTANTIATE_TEST_SUITE_P(OneAndFourProcessors, FireRangeModesTest, testing::Values(1u, 4u));

TEST_F(FireRangeThreadsTest, AnOutlinePast60000VerticesStopsAtTheLastIntervalThatFitsAndLogsOnce) {
  // Each disc of radius 3000 needs 2 * 9425 + 2 vertices: three fit, the fourth does not.
  for (int i = 0; i < 4; ++i) Place(static_cast<float>(10000 * i), 0, 0)->setFireRange(0, 3000, 6.3f, kBlue);
  crv::FireRangeCluster& blue = *Factory().findCluster(kBlue);
  blue.update();
  blue.update();
  const crv::Vertices* outline = Outline(blue);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->getUsedVertices(), 3 * (2 * 9425 + 2));
  EXPECT_EQ(outline->getUsedTriangles(), 3 * 2 * 9425);
  const crv::crvTriangle16* triangles = outline->getTriangle(0);
  uint16_t highest = 0;
  for (int32_t t = 0; t < outline->getUsedTriangles(); ++t) {
    highest = std::max({highest, triangles[t].a, triangles[t].b, triangles[t].c});
  }
  // The highest index has to be 56555, which fits in 16 bits. Equality also shows that no vertices
  // of the dropped fourth disc were left at the end.
  EXPECT_EQ(highest, outline->getUsedVertices() - 1);
  EXPECT_TRUE(blue.geometryNode()->limitReported());
  EXPECT_EQ(LogCount(u"crv::FireRangeGeometryNode::buildFromSectors: the outline needs more than 60000 vertices"), 1u);
}

}  // namespace
}  // namespace test
