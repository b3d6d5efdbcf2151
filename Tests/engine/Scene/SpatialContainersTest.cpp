// The spatial containers: the loose trees' layout and level rule, filing and moving nodes, the
// parameters check, and collection with and without culling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>
#include <vector>

#include "engine/Scene/Camera1.h"
#include "engine/Scene/SpatialContainers.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Scene/CullingFixture.h"

namespace {

using test::MakeCullable;
using test::MakeMainQt;
using test::PlaceSphere;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Checks that every node of every cell knows its cell and index.
::testing::AssertionResult IndicesAgree(const crv::LooseTreeContainer& tree) {
  for (const crv::rQuadTreeNode& cell : tree.cells()) {
    for (size_t i = 0; i < cell.objects.size(); ++i) {
      const crv::GeometryNode* node = cell.objects[i];
      if (node->containerCell() != &cell || node->containerIndex() != static_cast<int32_t>(i)) {
        return ::testing::AssertionFailure() << "object " << i << " of cell " << (&cell - tree.cells().data());
      }
      // The cell's copy of the sphere, which the culled pass tests.
      if (cell.spheres.size() != cell.objects.size() || !(cell.spheres[i].centre == node->worldVolume().centre) ||
          cell.spheres[i].radius != node->worldVolume().radius) {
        return ::testing::AssertionFailure() << "the sphere of object " << i << " of cell "
                                             << (&cell - tree.cells().data());
      }
    }
  }
  return ::testing::AssertionSuccess();
}

size_t CellIndex(const crv::LooseTreeContainer& tree, const crv::GeometryNode& node) {
  return static_cast<size_t>(node.containerCell() - tree.cells().data());
}

TEST(LooseTrees, TheMainQuadTreeHasFiveLevelsAndFilesASmallObjectAtLevelFourIndex154) {
  const auto tree = MakeMainQt();
  EXPECT_FLOAT_EQ(tree->size(), 5120.0f);
  EXPECT_EQ(tree->levels(), 5);
  EXPECT_EQ(tree->cellCount(), 341);
  EXPECT_EQ(tree->levelFor(5.0f), 4);
  crv::BoundVolume volume;
  volume.centre = {100.0f, 50.0f, 100.0f};
  volume.radius = 5.0f;
  EXPECT_EQ(tree->locate(volume), &tree->cells()[154]);
  // Cells split x and y and span z: the root's four children, each with four of its own.
  EXPECT_EQ(tree->cells()[0].children.size(), 4u);
  EXPECT_EQ(tree->cells()[1].children.size(), 4u);
  EXPECT_EQ(tree->cells()[1].parent, &tree->cells()[0]);
  EXPECT_TRUE(tree->cells()[340].children.empty());
  EXPECT_FLOAT_EQ(tree->cells()[0].volume.minimum.z, -3584.0f);
  EXPECT_FLOAT_EQ(tree->cells()[0].volume.maximum.z, 3584.0f);
}

TEST(LooseTrees, AnOctreeOverA1024CubeWithCell100HasThreeLevelsAnd73Cells) {
  crv::QuadTreeContainer tree;
  tree.build({0.0f, 0.0f, 0.0f}, {1024.0f, 1024.0f, 1024.0f}, 100.0f);
  EXPECT_EQ(tree.levels(), 3);
  EXPECT_EQ(tree.cellCount(), 73);
  EXPECT_EQ(tree.cells()[0].children.size(), 8u);
  for (size_t cell = 1; cell < 9; ++cell) EXPECT_EQ(tree.cells()[cell].children.size(), 8u) << cell;
  EXPECT_TRUE(tree.cells()[9].children.empty());
  // Children are kept in array order.
  EXPECT_EQ(tree.cells()[0].children.front(), &tree.cells()[1]);
  EXPECT_EQ(tree.cells()[0].children.back(), &tree.cells()[8]);
}

TEST(LooseTrees, ADefaultTreeAndOneWithACellAboveHalfTheExtentHoldNothing) {
  test::EngineLogCapture log;
  crv::QTreeContainer defaults;
  crv::QuadTreeContainer wide;
  wide.build({0.0f, 0.0f, 0.0f}, {1024.0f, 1024.0f, 1024.0f}, 600.0f);
  for (crv::LooseTreeContainer* tree : std::vector<crv::LooseTreeContainer*>{&defaults, &wide}) {
    EXPECT_EQ(tree->levels(), 0);
    EXPECT_EQ(tree->cellCount(), 0);
    auto node = MakeCullable({10.0f, 10.0f, 10.0f}, 1.0f);
    EXPECT_FALSE(tree->insert(node.get()));
    EXPECT_FALSE(node->inserted());
    EXPECT_EQ(tree->locate(node->worldVolume()), nullptr);
  }
  // No cells is a normal outcome, not a fault.
  EXPECT_TRUE(log.Lines().empty());
}

struct BadBuild {
  const char* what;
  crvVec3 max;
  float cellSize;
};

class LooseTreeBadBuilds : public testing::TestWithParam<BadBuild> {};

TEST_P(LooseTreeBadBuilds, LogOneRecordAndLeaveTheTreeWithoutCells) {
  test::EngineLogCapture log;
  auto tree = MakeMainQt();
  ASSERT_EQ(tree->cellCount(), 341);
  tree->build({0.0f, 0.0f, 0.0f}, GetParam().max, GetParam().cellSize);
  EXPECT_EQ(tree->cellCount(), 0);
  EXPECT_EQ(tree->levels(), 0);
  EXPECT_TRUE(tree->cells().empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].rfind(u"crv::QTreeContainer::build: ", 0), 0u);
  auto node = MakeCullable({10.0f, 10.0f, 0.0f}, 1.0f);
  EXPECT_FALSE(tree->insert(node.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Values, LooseTreeBadBuilds,
    testing::Values(BadBuild{"zero cell", {1024.0f, 1024.0f, 1024.0f}, 0.0f},
                    BadBuild{"negative cell", {1024.0f, 1024.0f, 1024.0f}, -10.0f},
                    BadBuild{"NaN cell", {1024.0f, 1024.0f, 1024.0f}, kNaN},
                    BadBuild{"infinite cell", {1024.0f, 1024.0f, 1024.0f}, kInfinity},
                    BadBuild{"NaN box", {kNaN, 1024.0f, 1024.0f}, 100.0f},
                    BadBuild{"inverted box", {-10.0f, -10.0f, 1024.0f}, 1.0f},
                    // 2^20 / 1: 20 levels, where 1 << 40 wraps a 32-bit shift.
                    BadBuild{"too many cells", {1048576.0f, 1048576.0f, 1.0f}, 1.0f},
                    BadBuild{"a huge level count", {3.0e38f, 3.0e38f, 1.0f}, 1.0e-30f}),
    [](const testing::TestParamInfo<BadBuild>& info) {
      std::string name = info.param.what;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST(LooseTrees, TheCellCapIsASettingAndABuildAboveItHoldsNothing) {
  test::EngineLogCapture log;
  const int64_t saved = crv::LooseTreeContainer::maxCells();
  crv::LooseTreeContainer::setMaxCells(340);
  const auto refused = MakeMainQt();
  crv::LooseTreeContainer::setMaxCells(341);
  const auto accepted = MakeMainQt();
  crv::LooseTreeContainer::setMaxCells(saved);
  EXPECT_EQ(refused->cellCount(), 0);
  EXPECT_EQ(accepted->cellCount(), 341);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
                             u"crv::QTreeContainer::build: more cells than the tree cap; the tree holds no cells"}));
}

struct LevelCase {
  const char* what;
  crvVec3 centre;
  float radius;
  int32_t index;  // the cell in "main_qt"
};

class MainQtLevelRule : public testing::TestWithParam<LevelCase> {};

TEST_P(MainQtLevelRule, FilesTheObjectInItsCellOrTheRoot) {
  const auto tree = MakeMainQt();
  crv::BoundVolume volume;
  volume.centre = GetParam().centre;
  volume.radius = GetParam().radius;
  EXPECT_EQ(tree->locate(volume), &tree->cells()[static_cast<size_t>(GetParam().index)]);
  auto node = MakeCullable(GetParam().centre, GetParam().radius);
  ASSERT_TRUE(tree->insert(node.get()));
  EXPECT_EQ(CellIndex(*tree, *node), static_cast<size_t>(GetParam().index));
}

INSTANTIATE_TEST_SUITE_P(
    Values, MainQtLevelRule,
    testing::Values(LevelCase{"small", {100.0f, 50.0f, 100.0f}, 5.0f, 154},
                    // Radius 0 is the smallest object: the deepest level.
                    LevelCase{"radius zero", {100.0f, 50.0f, 100.0f}, 0.0f, 154},
                    LevelCase{"radius denormal", {100.0f, 50.0f, 100.0f}, 1.0e-44f, 154},
                    // 5120 / 1500 = 3.4: level 1, row 0, column 0.
                    LevelCase{"large", {100.0f, 50.0f, 100.0f}, 1500.0f, 1},
                    // Larger than twice the tree: a negative level, the root.
                    LevelCase{"huge", {100.0f, 50.0f, 100.0f}, 20000.0f, 0},
                    LevelCase{"negative radius", {100.0f, 50.0f, 100.0f}, -5.0f, 0},
                    LevelCase{"NaN radius", {100.0f, 50.0f, 100.0f}, kNaN, 0},
                    LevelCase{"infinite radius", {100.0f, 50.0f, 100.0f}, kInfinity, 0},
                    LevelCase{"NaN centre", {kNaN, 50.0f, 100.0f}, 5.0f, 0},
                    LevelCase{"infinite centre", {100.0f, -kInfinity, 100.0f}, 5.0f, 0},
                    LevelCase{"below the box", {100.0f, -2000.0f, 100.0f}, 5.0f, 0},
                    // Column 16 of a 16-wide level: unclamped, cell 0 of the next row.
                    LevelCase{"right of the box", {3600.0f, 50.0f, 100.0f}, 5.0f, 0},
                    LevelCase{"left of the box", {-1900.0f, 50.0f, 100.0f}, 5.0f, 0},
                    // z does not split the quad tree: far out in z is still in its cell.
                    LevelCase{"far in z", {100.0f, 50.0f, 9000.0f}, 5.0f, 154}),
    [](const testing::TestParamInfo<LevelCase>& info) {
      std::string name = info.param.what;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST(LooseTrees, MovingNodesBetweenCellsAndTreesKeepsEveryIndexRight) {
  const auto tree = MakeMainQt();
  const auto other = MakeMainQt();
  auto a = MakeCullable({100.0f, 50.0f, 0.0f}, 5.0f);
  auto b = MakeCullable({101.0f, 51.0f, 0.0f}, 5.0f);
  auto c = MakeCullable({102.0f, 52.0f, 0.0f}, 5.0f);
  for (auto* node : {a.get(), b.get(), c.get()}) ASSERT_TRUE(tree->insert(node));
  const crv::rQuadTreeNode& cell = tree->cells()[154];
  ASSERT_EQ(cell.objects.size(), 3u);
  // A move inside one tree is one insert; the last object takes the free place.
  PlaceSphere(*a, {-1000.0f, -1000.0f, 0.0f}, 5.0f);
  ASSERT_TRUE(tree->insert(a.get()));
  EXPECT_EQ(cell.objects, (std::vector<crv::GeometryNode*>{c.get(), b.get()}));
  EXPECT_NE(CellIndex(*tree, *a), 154u);
  EXPECT_TRUE(IndicesAgree(*tree));
  // Into another tree: the old cell shrinks.
  ASSERT_TRUE(other->insert(b.get()));
  EXPECT_EQ(cell.objects, (std::vector<crv::GeometryNode*>{c.get()}));
  EXPECT_EQ(b->containerCell(), &other->cells()[154]);
  EXPECT_TRUE(IndicesAgree(*tree));
  EXPECT_TRUE(IndicesAgree(*other));
  // Inserting twice files once.
  ASSERT_TRUE(tree->insert(c.get()));
  EXPECT_EQ(tree->countObjects(), 2);
  EXPECT_TRUE(tree->remove(c.get()));
  EXPECT_FALSE(c->inserted());
  EXPECT_FALSE(tree->remove(c.get()));
  EXPECT_EQ(tree->countObjects(), 1);
}

TEST(LooseTrees, MoveContentsHandsEveryNodeToTheOtherContainerWhateverItsKind) {
  const auto tree = MakeMainQt();
  crv::NoTreeContainer flat;
  std::vector<crv::Pointer<crv::GeometryNode>> nodes;
  for (int i = 0; i < 5; ++i) {
    nodes.push_back(MakeCullable({100.0f * static_cast<float>(i), 50.0f, 0.0f}, 5.0f + 200.0f * static_cast<float>(i)));
    ASSERT_TRUE(tree->insert(nodes.back().get()));
  }
  tree->recount();
  ASSERT_EQ(tree->cells()[0].count, 5);
  tree->moveContentsTo(flat);
  EXPECT_EQ(tree->countObjects(), 0);
  EXPECT_EQ(flat.countObjects(), 5);
  EXPECT_EQ(flat.root().count, 5);
  for (const auto& node : nodes) EXPECT_EQ(node->containerCell(), &flat.root());
  // And back into a tree (the scene's replacement of "main_qt").
  const auto replacement = MakeMainQt();
  flat.moveContentsTo(*replacement);
  EXPECT_EQ(flat.countObjects(), 0);
  EXPECT_EQ(replacement->countObjects(), 5);
  EXPECT_TRUE(IndicesAgree(*replacement));
}

TEST(LooseTrees, ClearLeavesNodesInsertedButInNoCell) {
  const auto tree = MakeMainQt();
  auto node = MakeCullable({100.0f, 50.0f, 0.0f}, 5.0f);
  ASSERT_TRUE(tree->insert(node.get()));
  tree->recount();
  tree->clear();
  EXPECT_EQ(node->containerCell(), nullptr);
  EXPECT_EQ(node->containerIndex(), -1);
  EXPECT_TRUE(node->inserted());
  EXPECT_EQ(tree->countObjects(), 0);
  EXPECT_EQ(tree->cells()[0].count, 0);
  ASSERT_TRUE(tree->insert(node.get()));
  EXPECT_EQ(CellIndex(*tree, *node), 154u);
}

TEST(LooseTrees, ANodeFreedWhileFiledLeavesItsCell) {
  const auto tree = MakeMainQt();
  auto kept = MakeCullable({100.0f, 50.0f, 0.0f}, 5.0f);
  auto freed = MakeCullable({101.0f, 50.0f, 0.0f}, 5.0f);
  ASSERT_TRUE(tree->insert(freed.get()));
  ASSERT_TRUE(tree->insert(kept.get()));
  freed = nullptr;
  EXPECT_EQ(tree->cells()[154].objects, (std::vector<crv::GeometryNode*>{kept.get()}));
  EXPECT_EQ(kept->containerIndex(), 0);
}

struct ParameterCase {
  const char* what;
  crvVec3 min;
  crvVec3 max;
  float cellSize;
  bool same;
};

class TreeParameters : public testing::TestWithParam<ParameterCase> {};

TEST_P(TreeParameters, AreTheSameOnlyWithinTheSmallestFloat) {
  const auto tree = MakeMainQt();
  EXPECT_EQ(tree->hasParameters(GetParam().min, GetParam().max, GetParam().cellSize), GetParam().same);
  EXPECT_TRUE(crv::NoTreeContainer().hasParameters(GetParam().min, GetParam().max, GetParam().cellSize));
}

INSTANTIATE_TEST_SUITE_P(
    Values, TreeParameters,
    testing::Values(ParameterCase{"same", test::kMainQtMin, test::kMainQtMax, 120.0f, true},
                    ParameterCase{"min", {-1536.001f, -1536.0f, -1536.0f}, test::kMainQtMax, 120.0f, false},
                    ParameterCase{"max", test::kMainQtMin, {3584.0f, 2560.001f, 3584.0f}, 120.0f, false},
                    ParameterCase{"cell", test::kMainQtMin, test::kMainQtMax, 120.001f, false}),
    [](const testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.what); });

TEST(SpatialContainers, TheRayWalkReportsNoHit) {
  const auto tree = MakeMainQt();
  auto node = MakeCullable({100.0f, 50.0f, 0.0f}, 5.0f);
  ASSERT_TRUE(tree->insert(node.get()));
  tree->recount();
  crv::GeometryNode* hit = nullptr;
  crvVec3 point{7.0f, 7.0f, 7.0f};
  EXPECT_FALSE(tree->intersectRay(&hit, &point, {100.0f, 50.0f, -100.0f}, {0.0f, 0.0f, 1.0f}));
  EXPECT_FALSE(crv::NoTreeContainer().intersectRay(&hit, &point, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(point, (crvVec3{7.0f, 7.0f, 7.0f}));
}

TEST(SpatialContainers, ANamedContainerKeepsACopyAndIgnoresEmptyNames) {
  crv::NoTreeContainer container;
  EXPECT_EQ(container.name(), nullptr);
  container.setName(u"");
  EXPECT_EQ(container.name(), nullptr);
  std::u16string name = u"main_qt";
  container.setName(name.c_str());
  name[0] = u'x';
  EXPECT_EQ(std::u16string(container.name()), u"main_qt");
  container.setName(nullptr);
  EXPECT_EQ(std::u16string(container.name()), u"main_qt");
}

// A camera at the origin looking along +z, 90 degrees, near 1, far 1000.
crv::Pointer<crv::Camera1> ForwardCamera() {
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  camera->setPerspective(90.0f, 1.0f, 1.0f, 1000.0f);
  camera->setTransformation(crvMat34{});
  return camera;
}

TEST(SpatialContainers, CollectionCullsWhatTheCameraCannotSeeAndTakesWholeCellsInView) {
  crv::QTreeContainer tree;
  tree.build({-512.0f, -512.0f, -512.0f}, {512.0f, 512.0f, 512.0f}, 100.0f);
  ASSERT_EQ(tree.levels(), 3);
  auto ahead = MakeCullable({0.0f, 0.0f, 300.0f}, 5.0f);
  auto behind = MakeCullable({0.0f, 0.0f, -300.0f}, 5.0f);
  auto aside = MakeCullable({400.0f, 0.0f, 100.0f}, 5.0f);
  auto hidden = MakeCullable({0.0f, 0.0f, 200.0f}, 5.0f);
  hidden->setHidden(true);
  for (auto* node : {ahead.get(), behind.get(), aside.get(), hidden.get()}) ASSERT_TRUE(tree.insert(node));
  tree.recount();
  auto camera = ForwardCamera();
  tree.collectVisible(camera.get());
  std::vector<const crv::GeometryNode*> drawn;
  for (const auto& entry : camera->getRenderList().entries()) drawn.push_back(entry.node);
  // The quad tree's cells span z, so "behind" shares cells with "ahead": the node test culls it.
  EXPECT_EQ(drawn, (std::vector<const crv::GeometryNode*>{ahead.get()}));
  // Without culling everything with a body is drawn.
  crv::NoTreeContainer flat;
  for (auto* node : {ahead.get(), behind.get(), aside.get(), hidden.get()}) ASSERT_TRUE(flat.insert(node));
  camera->clearRenderList();
  flat.collectVisible(camera.get());
  EXPECT_EQ(camera->getRenderList().size(), 3u);
  flat.collectVisible(nullptr);
}

TEST(SpatialContainers, CollectionHandsTheListsTheLevelOfDetailForTheCameraAndNothingBeyondTheLast) {
  crv::NoTreeContainer flat;
  // Levels up to 100 and 400 about the node's centre, 250 ahead of the camera.
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
  const auto nearBody = test::MakeDrawableBody();
  const auto farBody = test::MakeDrawableBody();
  node->addBody(nearBody.get(), 100.0f);
  node->addBody(farBody.get(), 400.0f);
  PlaceSphere(*node, {0.0f, 0.0f, 250.0f}, 5.0f);
  ASSERT_TRUE(flat.insert(node.get()));
  auto camera = ForwardCamera();
  const struct {
    float z;
    const crv::GeometryBody* drawn;
  } cases[] = {{200.0f, nearBody.get()}, {0.0f, farBody.get()}, {-200.0f, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    crvMat34 placement;
    placement.translation = {0.0f, 0.0f, c.z};
    camera->setTransformation(placement);
    camera->clearRenderList();
    flat.collectVisible(camera.get());
    const auto entries = camera->getRenderList().entries();
    if (c.drawn == nullptr) {
      EXPECT_TRUE(entries.empty());
    } else {
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].body, c.drawn);
    }
  }
}

TEST(SpatialContainers, APartlyVisibleCellOfManyNodesDrawsThoseInViewInTheCellsOrder) {
  crv::QTreeContainer tree;
  tree.build({-512.0f, -512.0f, -512.0f}, {512.0f, 512.0f, 512.0f}, 100.0f);
  // Twenty nodes of one cell (the quad tree's cells span z), every third one behind the camera:
  // more than the culled pass looks ahead, so its last nodes are reached without a look-ahead.
  std::vector<crv::Pointer<crv::GeometryNode>> nodes;
  std::vector<const crv::GeometryNode*> inView;
  for (int i = 0; i < 20; ++i) {
    const float z = i % 3 == 0 ? -300.0f : 100.0f + 10.0f * static_cast<float>(i);
    nodes.push_back(MakeCullable({1.0f, 1.0f, z}, 5.0f));
    ASSERT_TRUE(tree.insert(nodes.back().get()));
    if (i % 3 != 0) inView.push_back(nodes.back().get());
  }
  ASSERT_EQ(nodes.front()->containerCell(), nodes.back()->containerCell());
  tree.recount();
  auto camera = ForwardCamera();
  tree.collectVisible(camera.get());
  std::vector<const crv::GeometryNode*> drawn;
  for (const auto& entry : camera->getRenderList().entries()) drawn.push_back(entry.node);
  EXPECT_EQ(drawn, inView);
}

TEST(SpatialContainers, APartlyVisibleCellCullsItsNodesWhereTheyAreNowWhenTheyMovedWithoutRefiling) {
  crv::QTreeContainer tree;
  tree.build({-512.0f, -512.0f, -512.0f}, {512.0f, 512.0f, 512.0f}, 100.0f);
  auto leaving = MakeCullable({1.0f, 1.0f, 200.0f}, 5.0f);
  auto arriving = MakeCullable({2.0f, 2.0f, -300.0f}, 5.0f);
  auto staying = MakeCullable({3.0f, 3.0f, 250.0f}, 5.0f);
  for (auto* node : {leaving.get(), arriving.get(), staying.get()}) ASSERT_TRUE(tree.insert(node));
  ASSERT_EQ(leaving->containerCell(), arriving->containerCell());
  tree.recount();
  // Within the same cell's reach, so no refiling is due: the node's new sphere alone decides.
  PlaceSphere(*leaving, {1.0f, 1.0f, -250.0f}, 5.0f);
  PlaceSphere(*arriving, {2.0f, 2.0f, 150.0f}, 5.0f);
  // A removal in the middle moves the last node (and its sphere) into the gap.
  ASSERT_TRUE(tree.remove(leaving.get()));
  ASSERT_TRUE(tree.insert(leaving.get()));
  EXPECT_TRUE(IndicesAgree(tree));
  auto camera = ForwardCamera();
  tree.collectVisible(camera.get());
  std::vector<const crv::GeometryNode*> drawn;
  for (const auto& entry : camera->getRenderList().entries()) drawn.push_back(entry.node);
  EXPECT_EQ(drawn, (std::vector<const crv::GeometryNode*>{staying.get(), arriving.get()}));
}

TEST(SpatialContainers, ACellWhollyInViewIsCollectedWhole) {
  crv::QuadTreeContainer tree;
  tree.build({0.0f, 0.0f, 0.0f}, {1024.0f, 1024.0f, 1024.0f}, 100.0f);
  // Nodes of one deep cell, one moved without refiling to elsewhere in view: the cell's contents
  // lie wholly in view and are taken as they are.
  auto node = MakeCullable({512.0f, 512.0f, 600.0f}, 1.0f);
  auto moved = MakeCullable({513.0f, 513.0f, 601.0f}, 1.0f);
  ASSERT_TRUE(tree.insert(node.get()));
  ASSERT_TRUE(tree.insert(moved.get()));
  ASSERT_EQ(node->containerCell(), moved->containerCell());
  tree.recount();
  PlaceSphere(*moved, {700.0f, 400.0f, 3000.0f}, 1.0f);
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  camera->setPerspective(90.0f, 1.0f, 1.0f, 10000.0f);
  camera->setTransformation([] {
    crvMat34 m;
    m.translation = {512.0f, 512.0f, -2000.0f};
    return m;
  }());
  tree.collectVisible(camera.get());
  EXPECT_EQ(camera->getRenderList().size(), 2u);
}

// A camera at `eye` looking along +x, or along -x, with a view of 90 degrees and the far distance.
crv::Pointer<crv::Camera1> CameraAlongX(const crvVec3& eye, bool backwards, float far) {
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  camera->setPerspective(90.0f, 1.0f, 1.0f, far);
  crvMat34 m;
  m.x = {0.0f, 0.0f, backwards ? 1.0f : -1.0f};
  m.y = {0.0f, 1.0f, 0.0f};
  m.z = {backwards ? -1.0f : 1.0f, 0.0f, 0.0f};
  m.translation = eye;
  camera->setTransformation(m);
  return camera;
}

std::vector<const crv::GeometryNode*> Drawn(const crv::Camera1& camera) {
  std::vector<const crv::GeometryNode*> drawn;
  for (const auto& entry : camera.getRenderList().entries()) drawn.push_back(entry.node);
  return drawn;
}

// The cull decides by what the cells hold, not by their loose boxes: a node is drawn whenever part
// of it is in view, wherever its cell lies.
TEST(SpatialContainers, ANodePartlyInViewIsDrawnThoughItReachesBeyondItsCellsLooseBox) {
  for (const bool octree : {false, true}) {
    SCOPED_TRACE(octree ? "octree" : "quad tree");
    std::unique_ptr<crv::LooseTreeContainer> tree;
    if (octree) {
      tree = std::make_unique<crv::QuadTreeContainer>();
    } else {
      tree = std::make_unique<crv::QTreeContainer>();
    }
    tree->build({-512.0f, -512.0f, -512.0f}, {512.0f, 512.0f, 512.0f}, 100.0f);
    // Radius 250 files at level 2 (cells of side 256): centre x 250 lies in the cell [0, 256)
    // whose loose box ends at x 384, while the sphere reaches x 500.
    auto wide = MakeCullable({250.0f, 128.0f, 128.0f}, 250.0f);
    ASSERT_TRUE(tree->insert(wide.get()));
    ASSERT_NE(wide->containerCell(), &tree->cells()[0]);
    ASSERT_EQ(wide->containerCell()->volume.maximum.x, 384.0f);
    tree->recount();
    // Looking back along -x from far away, the far plane at x 440: the loose box lies wholly
    // beyond it, the sphere's last 60 units before it.
    auto camera = CameraAlongX({3000.0f, 128.0f, 128.0f}, true, 2560.0f);
    tree->collectVisible(camera.get());
    EXPECT_EQ(Drawn(*camera), (std::vector<const crv::GeometryNode*>{wide.get()}));
    // The far plane at x 550: the whole sphere lies beyond it.
    camera = CameraAlongX({3000.0f, 128.0f, 128.0f}, true, 2450.0f);
    tree->collectVisible(camera.get());
    EXPECT_TRUE(Drawn(*camera).empty());
  }
}

TEST(SpatialContainers, ANodeMovedWithoutRefilingIsDrawnWhereItIsNowBeforeAndAfterTheRecount) {
  crv::QTreeContainer tree;
  tree.build({-512.0f, -512.0f, -512.0f}, {512.0f, 512.0f, 512.0f}, 100.0f);
  auto mover = MakeCullable({-300.0f, -300.0f, 0.0f}, 5.0f);
  auto stays = MakeCullable({-310.0f, -300.0f, 0.0f}, 5.0f);
  ASSERT_TRUE(tree.insert(mover.get()));
  ASSERT_TRUE(tree.insert(stays.get()));
  tree.recount();
  // Far from its cell, into the view of a camera whose far plane (at x 440) leaves the cell's
  // loose box wholly beyond it.
  PlaceSphere(*mover, {450.0f, 128.0f, 128.0f}, 5.0f);
  auto camera = CameraAlongX({3000.0f, 128.0f, 128.0f}, true, 2560.0f);
  tree.collectVisible(camera.get());
  EXPECT_EQ(Drawn(*camera), (std::vector<const crv::GeometryNode*>{mover.get()}));
  tree.recount();
  camera->clearRenderList();
  tree.collectVisible(camera.get());
  EXPECT_EQ(Drawn(*camera), (std::vector<const crv::GeometryNode*>{mover.get()}));
  // Back home: the recount shrinks the cell's box again, and the camera sees nothing.
  PlaceSphere(*mover, {-300.0f, -300.0f, 0.0f}, 5.0f);
  tree.recount();
  camera->clearRenderList();
  tree.collectVisible(camera.get());
  EXPECT_TRUE(Drawn(*camera).empty());
  // A sphere that cannot be measured leaves its cell's nodes to their own tests.
  PlaceSphere(*mover, {kNaN, 0.0f, 0.0f}, 5.0f);
  PlaceSphere(*stays, {450.0f, 128.0f, 128.0f}, 5.0f);
  tree.recount();
  camera->clearRenderList();
  tree.collectVisible(camera.get());
  const auto drawn = Drawn(*camera);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), stays.get()), drawn.end());
}

}  // namespace
