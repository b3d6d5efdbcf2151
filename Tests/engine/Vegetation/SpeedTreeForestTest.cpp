// The forest renderer's trees and instances: loading a folder's tree files, the geometry buffers,
// instance ids, moves, removals, queries and placements that name no loaded tree.
#include <gtest/gtest.h>

#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/engine/Vegetation/ForestFixture.h"

namespace {

// Loads a folder of two generated tree files through MakeRenderer and checks the trees, buffers
// and instances the renderer then holds. SetUp puts the files in place before each test, and a
// test that needs another file or another device sets it up before MakeRenderer, since loading
// happens there. Placements name a tree by its index in loading order: 0 is the bush, 1 the oak.
// Adding instances marks the cull engine dirty, and UpdateCullEngine builds it, so a test about
// the built engine calls that first.
const char16_t* const kFolder = u"data/models/plants/usa";

class SpeedTreeForestTest : public test::ForestTest {
 protected:
  void SetUp() override {
    ForestTest::SetUp();
    // The level and card counts feed the vertex sums checked below. Each leaf level holds half the
    // cards of the one before: the bush has 8 + 4 cards, the oak 20 + 10 + 5.
    Put(u"data/models/plants/usa/bush.spt", test::TreeText("BranchLevels 2\nLeafLevels 2\nLeafCards 8\n"));
    Put(u"data/models/plants/usa/oak.spt", test::TreeText("BranchLevels 3\nFrondLevels 1\nLeafLevels 3\n"
                                                          "LeafCards 20\nLeafMeshes 4\n"));
  }
  // An id of 0 asks the renderer to choose one. Height, scale and the other fields keep the
  // defaults of the record, so a test sets those it needs afterwards.
  static CSpeedTreeForest::SInstanceParams Placement(int32_t base, float x, float z, int32_t id = 0) {
    CSpeedTreeForest::SInstanceParams p;
    p.m_nBaseIndex = base;
    p.m_afPos[0] = x;
    p.m_afPos[2] = z;
    p.m_nID = id;
    return p;
  }
};

TEST_F(SpeedTreeForestTest, AFolderWithOrWithoutATrailingSeparatorLoadsTheSameTrees) {
  for (const char* folder : {"data/models/plants/usa", "data/models/plants/usa/", "data/models/plants/usa\\"}) {
    auto renderer = MakeRenderer(folder);
    ASSERT_EQ(renderer->BaseTreeCount(), 2) << folder;
    EXPECT_EQ(renderer->GetBaseTree(0)->Path(), "data/models/plants/usa/bush.spt");
    EXPECT_EQ(renderer->GetBaseTree(1)->Index(), 1);
  }
  (void)kFolder;
}

TEST_F(SpeedTreeForestTest, ABadTreeFileIsSkippedWithItsErrorAndTheOthersLoad) {
  // The text stops after the bounding box, which gives the "ends before" record. The name sorts
  // ahead of bush.spt, yet the bad file takes up no index: two trees are counted and its path is
  // not found.
  Put(u"data/models/plants/usa/broken.spt", "SpeedTree stand-in 1\nBoundingBox 0 0 0 1 1 1\n");
  auto renderer = MakeRenderer("data/models/plants/usa");
  EXPECT_EQ(renderer->BaseTreeCount(), 2);
  EXPECT_TRUE(Recorded("SPT load failure - data/models/plants/usa/broken.spt"));
  EXPECT_TRUE(Recorded("ends before"));
  EXPECT_EQ(renderer->FindBaseTree("data/models/plants/usa/broken.spt"), -1);
}

TEST_F(SpeedTreeForestTest, FindBaseTreeIgnoresLetterCase) {
  auto renderer = MakeRenderer("data/models/plants/usa");
  EXPECT_EQ(renderer->FindBaseTree("DATA/Models/Plants/USA/Oak.SPT"), 1);
  EXPECT_EQ(renderer->FindBaseTree("data/models/plants/usa/pine.spt"), -1);
}

TEST_F(SpeedTreeForestTest, ATreeWithoutLeavesLeavesTheLeafCardBufferOfTheOthersFinished) {
  // The stump sorts after the oak, so the bush and the oak keep indexes 0 and 1 and the oak can
  // still be fetched by number below.
  Put(u"data/models/plants/usa/stump.spt", test::TreeText("BranchLevels 1\n"));
  auto renderer = MakeRenderer("data/models/plants/usa");
  ASSERT_EQ(renderer->BaseTreeCount(), 3);
  const CSpeedTreeWrapper& stump = *renderer->GetBaseTree(renderer->FindBaseTree("data/models/plants/usa/stump.spt"));
  EXPECT_FALSE(stump.HasLeafCards());
  EXPECT_TRUE(stump.HasBranches());
  const CSpeedTreeBuffer& cards = renderer->Buffer(2);
  EXPECT_TRUE(cards.VerticesFinished());
  EXPECT_FALSE(cards.IndicesFinished());  // leaf cards are drawn without indices
  // 12 bush cards and 35 oak cards at 6 vertices each: 72 + 210 = 282. The stump adds nothing.
  EXPECT_EQ(cards.VertexCount(), (8u + 4u) * 6u + (20u + 10u + 5u) * 6u);
  // The oak's second leaf level follows its first in the buffer.
  const CSpeedTreeWrapper& oak = *renderer->GetBaseTree(1);
  // Level starts count vertices from the front of the shared buffer, not from the tree's own first
  // card. The oak's second level therefore starts 20 * 6 = 120 vertices after its first.
  EXPECT_EQ(oak.LeafCardLevels()[1].start, oak.LeafCardLevels()[0].start + 20u * 6u);
  EXPECT_TRUE(renderer->Buffer(3).IndicesFinished());
  // The device holds a copy of every finished buffer, each with its declaration.
  using Kind = crv::ForestDrawing::Kind;
  const crv::ForestDrawingDX9* side = test::DrawingDX9(*renderer);
  ASSERT_NE(side, nullptr);
  ASSERT_NE(side->vertexBuffer(Kind::LeafCards), nullptr);
  // GetLength is in bytes: 282 vertices of 32 bytes make 9024.
  EXPECT_EQ(side->vertexBuffer(Kind::LeafCards)->GetLength(), cards.VertexCount() * 32u);
  EXPECT_EQ(side->indexBuffer(Kind::LeafCards), nullptr);
  ASSERT_NE(side->indexBuffer(Kind::Branches), nullptr);
  EXPECT_EQ(side->indexBuffer(Kind::Branches)->IndexCount(), renderer->Buffer(0).IndexCount());
  for (size_t kind = 0; kind < 4; ++kind) {
    EXPECT_NE(side->declaration(static_cast<Kind>(kind)), nullptr) << kind;
  }
  // The library's copies are gone once the buffers hold them.
  EXPECT_EQ(oak.Tree().GetGeometry(CSpeedTreeRT::EGeometry::LeafCards, 0), nullptr);
}

// Every kind is drawn instanced when instancing is on, so every declaration reads the record.
TEST_F(SpeedTreeForestTest, InstancingNeedsShaderModelThreeAndGivesEveryKindTheInstanceStream) {
  // With instancing a declaration has 8 elements, without it 3. The difference of 5 is the
  // per-instance record read from the second stream.
  const struct {
    uint32_t pixelShader;
    bool instancing;
    size_t elements;
  } cases[] = {{0xFFFF0300u, true, 8}, {0xFFFF0200u, false, 3}};
  for (const auto& c : cases) {
    // The device is replaced before the renderer is made, because the renderer settles on
    // instancing from the device it is given. The previous round's renderer has already gone out
    // of scope by then.
    MakeDevice(c.pixelShader);
    auto renderer = MakeRenderer("data/models/plants/usa");
    EXPECT_EQ(renderer->Instancing(), c.instancing);
    EXPECT_EQ(renderer->Buffer(0).NonInstanced(), !c.instancing);
    const crv::ForestDrawingDX9* side = test::DrawingDX9(*renderer);
    ASSERT_NE(side, nullptr);
    for (size_t kind = 0; kind < 4; ++kind) {
      const auto& declaration = side->declaration(static_cast<crv::ForestDrawing::Kind>(kind));
      ASSERT_NE(declaration, nullptr) << kind;
      EXPECT_EQ(declaration->GetElements().size(), c.elements) << kind;
    }
  }
}

TEST_F(SpeedTreeForestTest, PlacementsWithoutAnIdGetConsecutiveIdsAboveTheLargestSeen) {
  auto renderer = MakeRenderer("data/models/plants/usa");
  std::vector<CSpeedTreeForest::SInstanceParams> batch = {Placement(0, 0, 0, 3), Placement(1, 5, 5),
                                                          Placement(0, 9, 9)};
  // The chosen ids are written back into the caller's batch. The given 3 is the largest seen, so
  // the two records without an id become 4 and 5.
  renderer->AddInstances(batch);
  EXPECT_EQ(batch[1].m_nID, 4);
  EXPECT_EQ(batch[2].m_nID, 5);
  // An id given raises the next one past it: 7 makes the next automatic id 8.
  CSpeedTreeForest::SInstanceParams seven = Placement(1, 1, 1, 7);
  ASSERT_TRUE(renderer->AddInstance(seven));
  // The counter holds the largest id seen, not the one to be handed out: it reads 7 here and is
  // raised to 8 before the next placement gets it.
  EXPECT_EQ(renderer->NextInstanceId(), 7);
  CSpeedTreeForest::SInstanceParams next = Placement(1, 2, 2);
  ASSERT_TRUE(renderer->AddInstance(next));
  EXPECT_EQ(next.m_nID, 8);
  // Indexes follow the order of adding. The batch took 0 to 2, so the instance with id 7 stands at
  // 3; the index is unrelated to the id.
  EXPECT_EQ(renderer->FindInstanceIndex(7), 3);
  EXPECT_EQ(renderer->FindInstanceIndex(99), -1);
  EXPECT_TRUE(renderer->CullEngineDirty());
}

TEST_F(SpeedTreeForestTest, PlacementsNamingNoLoadedTreeAreSkippedWithAnErrorRecord) {
  auto renderer = MakeRenderer("data/models/plants/usa");
  // With two trees loaded the valid bases are 0 and 1, so -1 and 2 fall off either end and the
  // middle record alone is planted. A bad record does not stop the rest of the batch.
  std::vector<CSpeedTreeForest::SInstanceParams> batch = {Placement(-1, 0, 0, 4), Placement(0, 1, 1, 5),
                                                          Placement(2, 2, 2, 6)};
  batch[2].m_pFallEvalutor = new FallEvalutor;  // freed with the skipped record
  renderer->AddInstances(batch);
  EXPECT_EQ(renderer->InstanceCount(), 1);
  EXPECT_EQ(renderer->Instance(0)->id, 5);
  // The caller's pointer is cleared along with the freed evaluator, so the batch is not left
  // pointing at released memory.
  EXPECT_EQ(batch[2].m_pFallEvalutor, nullptr);
  EXPECT_EQ(RecordedTimes("is not loaded"), 2u);
  EXPECT_TRUE(Recorded("CSpeedTreeForest::AddInstance: base tree 2 of instance 6 is not loaded (2 trees)"));
}

TEST_F(SpeedTreeForestTest, RemovingTheLastInstanceEmptiesTheCullEngineAtOnce) {
  auto renderer = MakeRenderer("data/models/plants/usa");
  std::vector<CSpeedTreeForest::SInstanceParams> batch = {Placement(0, 0, 0), Placement(1, 10, 10)};
  renderer->AddInstances(batch);
  // AddInstances leaves the engine dirty; its count follows the instances once it has been
  // updated.
  renderer->UpdateCullEngine();
  EXPECT_EQ(renderer->CullEngine().InstanceCount(), 2u);
  renderer->RemoveInstance(*renderer->Instance(0));
  EXPECT_TRUE(renderer->CullEngineDirty());
  renderer->UpdateCullEngine();
  // Index 0 now names the second tree, because the first removal closed the gap. With no instance
  // left there is nothing to rebuild, so the engine is emptied on the spot and ends up not dirty,
  // unlike after the removal above.
  renderer->RemoveInstance(*renderer->Instance(0));
  EXPECT_EQ(renderer->InstanceCount(), 0);
  EXPECT_FALSE(renderer->CullEngineDirty());
  EXPECT_TRUE(renderer->CullEngine().IsEmpty());
  std::vector<TreeInstance*> found;
  const float low[3] = {-100, -100, -100}, high[3] = {100, 100, 100};
  renderer->QueryInstances(low, high, found);
  EXPECT_TRUE(found.empty());
}

TEST_F(SpeedTreeForestTest, MovesKeepPositionAndScaleWhetherTheCullEngineIsDirtyOrNot) {
  auto renderer = MakeRenderer("data/models/plants/usa");
  std::vector<CSpeedTreeForest::SInstanceParams> batch = {Placement(0, 0, 0), Placement(1, 50, 50),
                                                          Placement(1, 25, 25)};
  renderer->AddInstances(batch);
  ASSERT_TRUE(renderer->CullEngineDirty());
  TreeInstance& tree = *renderer->Instance(0);
  const float to[3] = {3, 0, 4};
  // The last two arguments are the rotation and then the scale. Both must reach the instance even
  // though the dirty engine has yet to be built.
  renderer->MoveInstance(tree, to, 1.5f, 2.0f);
  EXPECT_EQ(tree.position[0], 3.0f);
  EXPECT_EQ(tree.position[2], 4.0f);
  EXPECT_EQ(tree.scale, 2.0f);
  EXPECT_EQ(tree.rotation, 1.5f);

  // Built: a small move inside the extents stays in place and keeps the engine clean.
  renderer->UpdateCullEngine();
  TreeInstance& middle = *renderer->Instance(2);
  // The three trees span 0 to 50 in x and z, so a step from 25 to 26 stays within the built
  // extents, while 500 below lies far outside them.
  const float near[3] = {26, 0, 25};
  renderer->MoveInstance(middle, near, 0.0f, 1.0f);
  EXPECT_FALSE(renderer->CullEngineDirty());
  EXPECT_EQ(middle.position[0], 26.0f);
  // A move that leaves the extents makes it rebuild.
  const float far[3] = {500, 0, 500};
  renderer->MoveInstance(middle, far, 0.0f, 1.0f);
  EXPECT_TRUE(renderer->CullEngineDirty());
  EXPECT_EQ(middle.position[0], 500.0f);
}

TEST_F(SpeedTreeForestTest, QueriesMeetTheScaledBoxesOfTheInstances) {
  auto renderer = MakeRenderer("data/models/plants/usa");
  // The trees' boxes reach 1 to each side; the second one is scaled by 3.
  std::vector<CSpeedTreeForest::SInstanceParams> batch = {Placement(0, 0, 0), Placement(1, 10, 0)};
  batch[1].m_fScale = 3.0f;
  renderer->AddInstances(batch);
  const struct {
    float low[3], high[3];
    std::vector<int32_t> ids;
  } cases[] = {
      {{6.5f, 0, -1}, {7.5f, 1, 1}, {2}},        // only the scaled box reaches 7
      {{1.5f, 0, -1}, {6.5f, 1, 1}, {}},         // between the two
      {{-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {1}},
      {{-5, 17, -5}, {20, 20, 5}, {2}},          // above the small tree, within the tall one
      {{-5, 0, -5}, {20, 1, 5}, {1, 2}},
  };
  for (const auto& c : cases) {
    std::vector<TreeInstance*> found;
    renderer->QueryInstances(c.low, c.high, found);
    std::vector<int32_t> ids;
    for (const TreeInstance* i : found) ids.push_back(i->id);
    // Sorting makes the comparison independent of the order in which the query finds the
    // instances.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.ids) << c.low[0] << " " << c.low[1];
  }
  float low[3], high[3];
  // The box is relative to the instance's position: -1 * 3 = -3, where a box moved to x = 10 would
  // start at 7.
  renderer->InstanceBoundingBox(*renderer->Instance(1), low, high);
  EXPECT_EQ(low[0], -3.0f);  // scaled, not moved
  EXPECT_EQ(high[1], 18.0f);
}

TEST_F(SpeedTreeForestTest, ExportGivesThePathsAndOneRecordPerInstance) {
  auto renderer = MakeRenderer("data/models/plants/usa");
  std::vector<CSpeedTreeForest::SInstanceParams> batch = {Placement(1, 2, 3, 12)};
  batch[0].m_fBrightness = 0.5f;
  batch[0].m_pFallEvalutor = new FallEvalutor;
  // The pointer is noted before AddInstances, which hands the evaluator over to the instance. The
  // test must not delete it.
  FallEvalutor* evaluator = batch[0].m_pFallEvalutor;
  renderer->AddInstances(batch);
  std::vector<std::string> paths;
  // The vector starts with a stale record to show that the export replaces the contents: one
  // record comes back, and its base is 1 rather than 0.
  std::vector<CSpeedTreeForest::SInstanceParams> placements = {Placement(0, 0, 0)};
  renderer->ExportForest(paths, placements);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[1], "data/models/plants/usa/oak.spt");
  ASSERT_EQ(placements.size(), 1u);
  EXPECT_EQ(placements[0].m_nBaseIndex, 1);
  EXPECT_EQ(placements[0].m_nID, 12);
  EXPECT_EQ(placements[0].m_afPos[2], 3.0f);
  EXPECT_EQ(placements[0].m_fBrightness, 0.5f);
  EXPECT_EQ(placements[0].m_pFallEvalutor, evaluator);  // lent: the instance keeps it
}

TEST_F(SpeedTreeForestTest, ClipDistancesGiveShadowDistancesByTheFactor) {
  auto renderer = MakeRenderer("data/models/plants/usa");
  renderer->SetClipDistance(0, 100.0f);
  EXPECT_EQ(renderer->GetBaseTree(0)->ClipDistance(), 100.0f);
  // The factor is 0.6: a clip distance of 100 gives shadows up to 60.
  EXPECT_FLOAT_EQ(renderer->GetBaseTree(0)->ShadowDistance(), 60.0f);
}

}  // namespace
