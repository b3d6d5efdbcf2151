// The landscape bodies, their collector and the patch merger: the choice of the three materials,
// the chequerboard of cells with its height offsets, which bodies a cell takes, hiding without
// merging and the reset, the collector's upkeep, and a cell too large for 16-bit indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Landscape/LandscapeBody.h"
#include "engine/Landscape/LandscapeBodyCollector.h"
#include "engine/Landscape/PatchMerger.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Scene/SceneManagerFixture.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace {

using crv::Pointer;

class PatchMergerTest : public test::SceneManagerTest {
 protected:
  void SetUp() override {
    // Without the depth shader no depth copies join the collector beside the patches.
    backEnd.missingShaders.insert(u"data\\shaders\\Land4_Z.fx");
    test::SceneManagerTest::SetUp();
    crv::tLandsBodyCollector::instance().clear();
  }

  // A square patch of side `size` centred at (x, z), its heights 0 to 2 (centre height 1), with
  // `quads` x `quads` quads, in the scene.
  Pointer<crv::LandscapeBody> Patch(float x, float z, crv::Shader* shader, float size = 10.0f, int32_t quads = 1) {
    Pointer<crv::Vertices> mesh(new crv::Vertices());
    test::MeshData data;
    const int32_t side = quads + 1;
    for (int32_t j = 0; j < side; ++j) {
      for (int32_t i = 0; i < side; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(quads);
        const float v = static_cast<float>(j) / static_cast<float>(quads);
        data.positions.push_back({x + (u - 0.5f) * size, (i + j) % 2 == 0 ? 0.0f : 2.0f, z + (v - 0.5f) * size});
      }
    }
    // Both height extremes at least once, so the centre height is 1.
    data.positions.front().y = 0.0f;
    data.positions.back().y = 2.0f;
    for (int32_t j = 0; j < quads; ++j) {
      for (int32_t i = 0; i < quads; ++i) {
        const auto at = [side](int32_t a, int32_t b) { return static_cast<uint16_t>(a + b * side); };
        data.corners.insert(data.corners.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1),
                                                 at(i + 1, j + 1)});
      }
    }
    test::WriteMesh(*mesh, data);
    Pointer<crv::LandscapeBody> body(new crv::LandscapeBody());
    body->setVertices(mesh.get());
    body->setShader(shader);
    scene->insertGeometry(body.get());
    return body;
  }
  bool Hidden(const crv::LandscapeBody* body) const {
    for (const auto& node : scene->sceneGraph()->geometryNodes()) {
      if (node->getBody(0) == body) return node->hidden();
    }
    return false;
  }

  Pointer<crv::Shader> s1{new crv::Shader()};
  Pointer<crv::Shader> s2{new crv::Shader()};
  Pointer<crv::Shader> s3{new crv::Shader()};
  crv::PatchMerger merger;
};

TEST_F(PatchMergerTest, ClassifyChoosesTheMaterialsAndSwapsAsTheBodiesDemand) {
  // b1 (P, S1), b2 (P, S2), b3 (Q, S3), b4 (Q, S1): base b1, reference b2, third b3; b4 has the base
  // material at the third's place, so base and reference swap. P at the centre keeps b2 as base.
  {
    const auto b1 = Patch(50.0f, 50.0f, s1.get());
    const auto b2 = Patch(50.0f, 50.0f, s2.get());
    const auto b3 = Patch(0.0f, 0.0f, s3.get());
    const auto b4 = Patch(0.0f, 0.0f, s1.get());
    const auto far = Patch(100.0f, 100.0f, s3.get());
    merger.classify(crv::tLandsBodyCollector::instance());
    EXPECT_EQ(merger.baseBody(), b2.get());
    EXPECT_EQ(merger.referenceBody(), b1.get());
    EXPECT_EQ(merger.thirdBody(), b3.get());
  }
  // With Q at the centre, base and third swap at the end.
  engine->cleanUpScene();
  crv::PatchMerger second;
  const auto b1 = Patch(0.0f, 0.0f, s1.get());
  const auto b2 = Patch(0.0f, 0.0f, s2.get());
  const auto b3 = Patch(50.0f, 50.0f, s3.get());
  const auto b4 = Patch(50.0f, 50.0f, s1.get());
  const auto far = Patch(100.0f, 100.0f, s3.get());
  second.classify(crv::tLandsBodyCollector::instance());
  EXPECT_EQ(second.baseBody(), b3.get());
  EXPECT_EQ(second.referenceBody(), b1.get());
  EXPECT_EQ(second.thirdBody(), b2.get());
}

TEST_F(PatchMergerTest, NineCellsFormAChequerboardWhoseFalseCellsRiseBy15AndTrueCellsSinkBy5) {
  std::vector<Pointer<crv::LandscapeBody>> bodies;
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 3; ++j) bodies.push_back(Patch(10.0f * i + 5.0f, 10.0f * j + 5.0f, s1.get()));
  }
  const std::unique_ptr<crv::BoundArray> cells = merger.mergeBounds(crv::tLandsBodyCollector::instance(), 3, 3);
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->cells().size(), 9u);
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 3; ++j) {
      SCOPED_TRACE(testing::Message() << i << ", " << j);
      const crv::BoundVolume* cell = cells->cells()[static_cast<size_t>(i * 3 + j)].get();
      const bool even = (i + j) % 2 == 0;
      EXPECT_EQ(merger.adjacency().value(cell), even);
      EXPECT_EQ(merger.adjacency().heightOffset(cell), even ? -5.0f : 15.0f);
    }
  }
  EXPECT_EQ(merger.mergeBounds(crv::tLandsBodyCollector::instance(), 0, 3), nullptr);
}

// Inner ground of S3 surrounded by a ring of S1, with S2 beside the S1 at one place: the inner
// ground, nearest the centre, becomes the base material, the ring the third.
class PatchMergerSplit : public PatchMergerTest {
 protected:
  void SetUp() override {
    PatchMergerTest::SetUp();
    for (int32_t i = 0; i < 3; ++i) {
      for (int32_t j = 0; j < 3; ++j) {
        if (i == 1 && j == 1) continue;
        ring.push_back(Patch(20.0f * i + 10.0f, 20.0f * j + 10.0f, s1.get(), 20.0f));
      }
    }
    reference = Patch(10.0f, 10.0f, s2.get(), 20.0f);
    inner = Patch(30.0f, 30.0f, s3.get(), 20.0f);
    merger.classify(crv::tLandsBodyCollector::instance());
    ASSERT_EQ(merger.baseBody(), inner.get());
    ASSERT_EQ(merger.referenceBody(), reference.get());
    ASSERT_EQ(merger.thirdBody(), ring[0].get());
    cells = merger.mergeBounds(crv::tLandsBodyCollector::instance(), 3, 3);
    nodesBefore = scene->sceneGraph()->geometryNodes().size();
  }
  float LowestHeight(const crv::GeometryNode& node) const {
    const std::vector<crvVec3> positions = test::Positions(*node.getBody(0)->vertices);
    return std::min_element(positions.begin(), positions.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
  }

  std::vector<Pointer<crv::LandscapeBody>> ring;
  Pointer<crv::LandscapeBody> reference;
  Pointer<crv::LandscapeBody> inner;
  std::unique_ptr<crv::BoundArray> cells;
  size_t nodesBefore = 0;
};

TEST_F(PatchMergerSplit, InsideTheBaseVolumeOnlyTheInnerGroundMergesUntilTheReset) {
  const crv::PatchMergeStats stats = merger.splitArray(*cells, false, false);
  EXPECT_EQ(stats.nodes, 1);
  EXPECT_EQ(stats.vertices, 4);
  EXPECT_EQ(stats.triangles, 2);
  EXPECT_TRUE(Hidden(inner.get()));
  EXPECT_FALSE(Hidden(ring[0].get()));
  EXPECT_FALSE(Hidden(reference.get()));
  ASSERT_EQ(merger.createdNodes().size(), 1u);
  EXPECT_EQ(merger.createdNodes()[0]->getBody(0)->shader.get(), s3.get());
  EXPECT_EQ(scene->sceneGraph()->geometryNodes().size(), nodesBefore + 1);
  // The merged body is no patch of the collector.
  EXPECT_EQ(crv::tLandsBodyCollector::instance().bodies().size(), 10u);
  merger.reset();
  EXPECT_FALSE(Hidden(inner.get()));
  EXPECT_TRUE(merger.createdNodes().empty());
  EXPECT_EQ(scene->sceneGraph()->geometryNodes().size(), nodesBefore);
}

TEST_F(PatchMergerSplit, SeparateExDHidesTheReferenceUnmergedAndResetSeparateShowsItAgain) {
  // Outside mode without merging the reference: the ring merges cell by cell with the third
  // body's material, the reference only hides.
  const crv::PatchMergeStats stats = merger.splitArray(*cells, true, false);
  EXPECT_EQ(stats.nodes, 8);
  EXPECT_TRUE(Hidden(reference.get()));
  EXPECT_TRUE(Hidden(ring[3].get()));
  EXPECT_FALSE(Hidden(inner.get()));
  for (const auto& node : merger.createdNodes()) EXPECT_EQ(node->getBody(0)->shader.get(), s1.get());
  // Cell (0, 0) is a true cell (its neighbours false): its ground sinks by 5; cell (0, 1) rises by 15.
  ASSERT_GE(merger.createdNodes().size(), 2u);
  EXPECT_EQ(LowestHeight(*merger.createdNodes()[0]), -5.0f);
  EXPECT_EQ(LowestHeight(*merger.createdNodes()[1]), 15.0f);
  merger.reset();
  EXPECT_FALSE(Hidden(reference.get()));
  EXPECT_FALSE(Hidden(ring[3].get()));
  EXPECT_EQ(scene->sceneGraph()->geometryNodes().size(), nodesBefore);
}

TEST_F(PatchMergerTest, ABodyCentredOnACellBorderBelongsToNoCell) {
  const auto a = Patch(5.0f, 5.0f, s1.get());
  const auto c = Patch(5.0f, 5.0f, s2.get());
  const auto t = Patch(25.0f, 5.0f, s3.get());
  const auto border = Patch(15.0f, 5.0f, s1.get());  // the border of two 15-wide cells
  merger.classify(crv::tLandsBodyCollector::instance());
  ASSERT_EQ(merger.baseBody(), t.get());
  const std::unique_ptr<crv::BoundArray> cells = merger.mergeBounds(crv::tLandsBodyCollector::instance(), 2, 1);
  merger.splitArray(*cells, true, true);
  EXPECT_TRUE(Hidden(a.get()));
  EXPECT_FALSE(Hidden(border.get()));
  merger.reset();
}

TEST_F(PatchMergerTest, AnUnclassifiedSplitMergesNothingAndLogsOnce) {
  const auto a = Patch(5.0f, 5.0f, s1.get());
  const auto b = Patch(15.0f, 5.0f, s1.get());
  const std::unique_ptr<crv::BoundArray> cells = merger.mergeBounds(crv::tLandsBodyCollector::instance(), 2, 2);
  log.Clear();
  const crv::PatchMergeStats stats = merger.splitArray(*cells, true, true);
  EXPECT_EQ(stats.nodes, 0);
  EXPECT_FALSE(Hidden(a.get()));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"crv::PatchMerger::splitArray"), std::u16string::npos);
  // One place and one material: classify leaves the reference and the third body unset.
  merger.classify(crv::tLandsBodyCollector::instance());
  EXPECT_EQ(merger.thirdBody(), nullptr);
  EXPECT_EQ(merger.splitArray(*cells, false, true).nodes, 0);
}

TEST_F(PatchMergerTest, TheCollectorForgetsDestroyedBodiesAndEmptiesOnTheScenesCleanUp) {
  Pointer<crv::LandscapeBody> a(new crv::LandscapeBody());
  {
    Pointer<crv::LandscapeBody> b(new crv::LandscapeBody());
    EXPECT_EQ(crv::tLandsBodyCollector::instance().bodies().size(), 2u);
  }
  ASSERT_EQ(crv::tLandsBodyCollector::instance().bodies().size(), 1u);
  EXPECT_EQ(crv::tLandsBodyCollector::instance().bodies()[0], a.get());
  EXPECT_EQ(a->priority, crv::LandscapeBody::kPriority);
  engine->cleanUpScene();  // engine event 13
  EXPECT_TRUE(crv::tLandsBodyCollector::instance().bodies().empty());
  Pointer<crv::LandscapeBody> c(new crv::LandscapeBody());
  EXPECT_EQ(crv::tLandsBodyCollector::instance().bodies().size(), 1u);
}

TEST_F(PatchMergerTest, ACellPastSixteenBitIndicesGoesOnInAFurtherMergedBody) {
  // Two patches of 201 x 201 = 40401 vertices each in one cell: 80802 would wrap 16-bit indices.
  const auto a = Patch(5.0f, 5.0f, s1.get(), 10.0f, 200);
  const auto ref = Patch(5.0f, 5.0f, s2.get());
  const auto third = Patch(25.0f, 25.0f, s3.get());
  const auto b = Patch(6.0f, 6.0f, s1.get(), 10.0f, 200);
  const auto extra = Patch(-30.0f, -30.0f, s1.get());  // draws the centre towards a
  merger.classify(crv::tLandsBodyCollector::instance());
  ASSERT_EQ(merger.baseBody(), a.get());
  const std::unique_ptr<crv::BoundArray> cells = merger.mergeBounds(crv::tLandsBodyCollector::instance(), 1, 1);
  const crv::PatchMergeStats stats = merger.splitArray(*cells, false, false);
  // a, then b with the small extra patch (a second body), then the reference alone; the third
  // lies outside the base volume.
  EXPECT_EQ(stats.nodes, 3);
  EXPECT_EQ(stats.vertices, 40405);
  for (const auto& node : merger.createdNodes()) {
    const crv::Vertices& mesh = *node->getBody(0)->vertices;
    const size_t positions = test::Positions(mesh).size();
    for (const uint16_t index : test::Corners(mesh)) ASSERT_LT(index, positions);
  }
  merger.reset();
}

}  // namespace
