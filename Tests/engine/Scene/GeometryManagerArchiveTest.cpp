// The geometry manager's saved form: a manager with "main_qt", a listed unpartitioned container
// and the default container, saved through the engine archive and loaded into a fresh manager,
// files the same nodes in the same cells and collects the same; moves run on alike. Damaged and
// foreign archives fail with one record and leave nothing half-filed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/GeometryManager.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Scene/CullingFixture.h"

namespace test {

// A geometry node that carries its sphere, its unpartitioned flag and a tag through the archive:
// geometry nodes have no saved form of their own yet, and the cells' collection needs the sphere.
class ArchivedGeometry : public crv::GeometryNode {
 public:
  static constexpr const char* kTypeName = "class test::ArchivedGeometry";
  ArchivedGeometry() { addBody(test::MakeDrawableBody().get(), kDrawnEverywhere); }
  void serialize(kv::Archive& ar) override {
    crv::archive::baseClass<crv::Object>(ar, *this);
    crv::archive::value(ar, tag);
    crvVec3 centre = localVolume().centre;
    float radius = localVolume().radius;
    crv::archive::embedded(ar, centre);
    crv::archive::value(ar, radius);
    bool alone = unpartitioned();
    crv::archive::value(ar, alone);
    if (!ar.IsLoading()) return;
    PlaceSphere(*this, centre, radius);
    setUnpartitioned(alone);
  }
  int32_t tag = 0;
};

}  // namespace test

namespace {

using test::ArchivedGeometry;

bool RegisterArchivedGeometry() {
  static const bool registered = crv::RegisterEngineClasses() &&
                                 crv::RegisterEngineClass<crv::Object, ArchivedGeometry>("test::ArchivedGeometry");
  return registered;
}

ArchivedGeometry& Geometry(const crv::Pointer<crv::GeometryNode>& node) {
  return static_cast<ArchivedGeometry&>(*node);
}

// A camera at the origin looking along +z, 90 degrees, near 1, far 1000: it sees a corner of
// "main_qt" and culls the rest.
crv::Pointer<crv::Camera1> ForwardCamera() {
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  camera->setPerspective(90.0f, 1.0f, 1.0f, 1000.0f);
  camera->setTransformation(crvMat34{});
  return camera;
}

// The tags of what the manager collects for the camera, in collection order.
std::vector<int32_t> Collected(crv::GeometryManager& manager) {
  auto camera = ForwardCamera();
  manager.recount();
  manager.collectVisible(camera.get());
  std::vector<int32_t> tags;
  for (const auto& entry : camera->getRenderList().entries()) {
    tags.push_back(static_cast<const ArchivedGeometry*>(entry.node)->tag);
  }
  return tags;
}

// What a container holds, cell by cell: (object count, subtree count, tags in order).
struct CellContents {
  size_t objects;
  int32_t count;
  std::vector<int32_t> tags;
  friend bool operator==(const CellContents&, const CellContents&) = default;
};

std::vector<CellContents> Contents(const crv::rQuadTreeNode& cell) {
  std::vector<int32_t> tags;
  for (const crv::GeometryNode* node : cell.objects) tags.push_back(static_cast<const ArchivedGeometry*>(node)->tag);
  return {{cell.objects.size(), cell.count, tags}};
}

std::vector<CellContents> Contents(const crv::SpatialContainer& container) {
  if (const auto* tree = dynamic_cast<const crv::LooseTreeContainer*>(&container)) {
    std::vector<CellContents> all;
    for (const crv::rQuadTreeNode& cell : tree->cells()) all.push_back(Contents(cell).front());
    return all;
  }
  return Contents(dynamic_cast<const crv::NoTreeContainer&>(container).root());
}

class GeometryManagerArchive : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterArchivedGeometry());
    crv::GeometryManager::reservedValue() = 0;
  }
  void TearDown() override { crv::GeometryManager::reservedValue() = 0; }

  crv::Pointer<crv::GeometryNode> Make(int32_t tag, const crvVec3& centre, float radius) {
    crv::Pointer<crv::GeometryNode> node(new ArchivedGeometry());
    Geometry(node).tag = tag;
    test::PlaceSphere(*node, centre, radius);
    return node;
  }

  // "main_qt" and a listed unpartitioned container "plain"; nodes in view, behind the camera, off
  // to the side, large, outside the box, one unpartitioned (the default container) and one filed
  // in "plain" directly; the last two inserted after the frame's flush.
  void Fill() {
    source.addContainer(test::MakeMainQt());
    auto plain = std::make_unique<crv::NoTreeContainer>();
    plain->setName(u"plain");
    source.addContainer(std::move(plain));
    source.getDistanceBlendParams().distance = 1.5f;
    source.getDistanceBlendParams().enabled = false;
    const struct {
      crvVec3 centre;
      float radius;
    } places[] = {{{0, 0, 100}, 5},     {{50, -20, 400}, 1},    {{-300, 100, 700}, 20}, {{0, 0, -200}, 5},
                  {{900, 0, 100}, 3},   {{0, 0, 500}, 2000},    {{5000, 0, 50}, 4},     {{100, 50, 100}, 5},
                  {{20, 20, 250}, 12},  {{-100, -100, 900}, 8}};
    int32_t tag = 0;
    for (const auto& place : places) nodes.push_back(Make(++tag, place.centre, place.radius));
    for (size_t i = 0; i + 2 < nodes.size(); ++i) ASSERT_TRUE(source.insert(nodes[i].get()));
    source.flushInserted();
    nodes[8]->setUnpartitioned(true);
    ASSERT_TRUE(source.insert(nodes[8].get()));
    ASSERT_TRUE(source.insert(nodes[9].get()));
    source.remove(nodes[7].get());
    ASSERT_TRUE(source.containers()[1]->insert(nodes[7].get()));
    crv::GeometryManager::reservedValue() = 7;
  }

  // The manager, then the nodes as the node trees would hold them (read back by reference).
  void Archive(kv::Archive& ar, crv::GeometryManager& manager, std::vector<crv::Pointer<crv::GeometryNode>>& held) {
    crv::archive::identified(ar, manager);
    uint32_t count = static_cast<uint32_t>(held.size());
    crv::archive::value(ar, count);
    if (ar.IsLoading()) held.assign(ar.Failed() ? 0 : std::min<uint32_t>(count, 64), {});
    for (crv::Pointer<crv::GeometryNode>& node : held) crv::archive::pointer(ar, node);
  }

  std::vector<uint8_t> Save() {
    return test::SavePass([&](kv::Archive& ar) { Archive(ar, source, nodes); });
  }

  bool Load(const std::vector<uint8_t>& bytes) {
    return test::LoadPass(bytes, [&](kv::Archive& ar) { Archive(ar, loaded, loadedNodes); });
  }

  crv::GeometryManager source;
  crv::GeometryManager loaded;
  std::vector<crv::Pointer<crv::GeometryNode>> nodes;
  std::vector<crv::Pointer<crv::GeometryNode>> loadedNodes;
};

TEST_F(GeometryManagerArchive, ALoadedManagerHoldsTheSameContainersCellsAndParametersAndCollectsTheSame) {
  Fill();
  const std::vector<uint8_t> bytes = Save();
  crv::GeometryManager::reservedValue() = 0;
  ASSERT_TRUE(Load(bytes));

  EXPECT_FLOAT_EQ(loaded.getDistanceBlendParams().distance, 1.5f);
  EXPECT_FALSE(loaded.getDistanceBlendParams().enabled);
  EXPECT_EQ(crv::GeometryManager::reservedValue(), 7u);
  ASSERT_EQ(loaded.containers().size(), 2u);
  const auto* tree = dynamic_cast<const crv::QTreeContainer*>(loaded.findContainer(u"main_qt"));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->cellCount(), 341);
  EXPECT_EQ(tree->levels(), 5);
  EXPECT_TRUE(tree->hasParameters(test::kMainQtMin, test::kMainQtMax, test::kMainQtCellSize));
  ASSERT_NE(dynamic_cast<const crv::NoTreeContainer*>(loaded.findContainer(u"plain")), nullptr);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Contents(*loaded.containers()[i]), Contents(*source.containers()[i])) << "container " << i;
  }
  EXPECT_EQ(Contents(loaded.defaultContainer().root()), Contents(source.defaultContainer().root()));
  ASSERT_EQ(loaded.insertedObjects().size(), 2u);
  EXPECT_EQ(Geometry(loaded.insertedObjects()[0]).tag, 9);
  EXPECT_EQ(Geometry(loaded.insertedObjects()[1]).tag, 10);

  // The node trees' references and the cells name the same nodes, each knowing its cell.
  ASSERT_EQ(loadedNodes.size(), nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    ASSERT_NE(loadedNodes[i], nullptr);
    EXPECT_EQ(Geometry(loadedNodes[i]).tag, Geometry(nodes[i]).tag);
    EXPECT_EQ(loadedNodes[i]->containerIndex(), nodes[i]->containerIndex()) << "node " << i + 1;
    EXPECT_EQ(loadedNodes[i]->inserted(), nodes[i]->inserted());
    // The cell's copy of the sphere, which culling tests, is the one the node loaded.
    if (const crv::rQuadTreeNode* cell = loadedNodes[i]->containerCell()) {
      const auto& sphere = cell->spheres.at(static_cast<size_t>(loadedNodes[i]->containerIndex()));
      EXPECT_TRUE(sphere.centre == loadedNodes[i]->worldVolume().centre) << "node " << i + 1;
      EXPECT_EQ(sphere.radius, loadedNodes[i]->worldVolume().radius) << "node " << i + 1;
    }
  }
  const auto& sourceTree = dynamic_cast<const crv::QTreeContainer&>(*source.containers()[0]);
  const ptrdiff_t cellIndex = nodes[0]->containerCell() - sourceTree.cells().data();
  EXPECT_EQ(loadedNodes[0]->containerCell(), &tree->cells()[static_cast<size_t>(cellIndex)]);
  EXPECT_EQ(loadedNodes[8]->containerCell(), &loaded.defaultContainer().root());

  const std::vector<int32_t> seen = Collected(source);
  EXPECT_FALSE(seen.empty());
  EXPECT_LT(seen.size(), nodes.size()) << "the camera culls some";
  EXPECT_EQ(Collected(loaded), seen);
}

TEST_F(GeometryManagerArchive, MovesRemovalsAndInsertionsRunOnAlikeAfterALoad) {
  Fill();
  ASSERT_TRUE(Load(Save()));
  auto step = [](crv::GeometryManager& manager, std::vector<crv::Pointer<crv::GeometryNode>>& held) {
    test::PlaceSphere(*held[3], {0.0f, 0.0f, 300.0f}, 5.0f);  // from behind into view
    manager.refile(held[3].get());
    test::PlaceSphere(*held[0], {0.0f, 0.0f, -300.0f}, 5.0f);  // out of view
    manager.refile(held[0].get());
    test::PlaceSphere(*held[1], {60.0f, -20.0f, 420.0f}, 40.0f);  // grows: another level
    manager.refile(held[1].get());
    manager.remove(held[2].get());
    manager.flushInserted();
    manager.clear();
    for (const crv::Pointer<crv::GeometryNode>& node : held) {
      if (node->containerCell() == nullptr) manager.refile(node.get());
    }
  };
  step(source, nodes);
  step(loaded, loadedNodes);
  const std::vector<int32_t> seen = Collected(source);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 4), seen.end());
  EXPECT_EQ(std::find(seen.begin(), seen.end(), 1), seen.end());
  EXPECT_EQ(Collected(loaded), seen);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Contents(*loaded.containers()[i]), Contents(*source.containers()[i])) << "container " << i;
  }
  EXPECT_EQ(loaded.insertedObjects().size(), source.insertedObjects().size());
}

TEST_F(GeometryManagerArchive, ALoadReplacesTheContainersItHadBefore) {
  Fill();
  const std::vector<uint8_t> bytes = Save();
  loaded.addContainer(test::MakeMainQt());
  auto stale = Make(99, {0, 0, 100}, 5);
  ASSERT_TRUE(loaded.insert(stale.get()));
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(loaded.containers().size(), 2u) << "not three: the old main_qt is gone";
  EXPECT_EQ(stale->containerCell(), nullptr);
}

TEST_F(GeometryManagerArchive, AnIdentityPlacementSavedAfterTheManagerComesBackAsTheSharedIdentity) {
  const crv::STRIDE_FLOAT16* matrix = &crv::kIdentityTransform;
  const crvMat34* transform = &crv::kIdentityMat34;
  auto body = [&](kv::Archive& ar) {
    crv::archive::identified(ar, source);
    auto* m = const_cast<crv::STRIDE_FLOAT16*>(matrix);
    auto* t = const_cast<crvMat34*>(transform);
    crv::archive::reference(ar, m);
    crv::archive::reference(ar, t);
    matrix = m;
    transform = t;
  };
  const std::vector<uint8_t> bytes = test::SavePass(body);
  matrix = nullptr;
  transform = nullptr;
  ASSERT_TRUE(test::LoadPass(bytes, body));
  EXPECT_EQ(matrix, &crv::kIdentityTransform);
  EXPECT_EQ(transform, &crv::kIdentityMat34);
}

// Every cut of a saved manager fails cleanly: no crash, no leak, at most one record (a stream that
// ends early fails without one; the scene file's reader names the file), and whatever was read is
// consistent (no node claims a cell that does not hold it).
TEST_F(GeometryManagerArchive, EveryTruncationFailsWithOneRecordAndLeavesConsistentCells) {
  Fill();
  const std::vector<uint8_t> bytes = Save();
  for (size_t cut = 12; cut < bytes.size(); cut += 211) {
    crv::GeometryManager target;
    std::vector<crv::Pointer<crv::GeometryNode>> held;
    test::LogCapture log;
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_FALSE(test::LoadPass(part, [&](kv::Archive& ar) { Archive(ar, target, held); })) << "cut at " << cut;
    EXPECT_LE(log.Lines().size(), 1u) << "cut at " << cut;
    for (const auto& container : target.containers()) {
      if (const auto* tree = dynamic_cast<const crv::LooseTreeContainer*>(container.get())) {
        for (const crv::rQuadTreeNode& cell : tree->cells()) {
          for (size_t i = 0; i < cell.objects.size(); ++i) {
            EXPECT_EQ(cell.objects[i]->containerCell(), &cell);
            EXPECT_EQ(cell.objects[i]->containerIndex(), static_cast<int32_t>(i));
          }
        }
      }
    }
    target.flushInserted();  // the first frame lets go of nodes no node tree took
  }
}

// A tree whose stored layout disagrees with its own box and cell size (a foreign or edited file)
// fails with one record and keeps no cells; the nodes it named are released, not leaked.
TEST_F(GeometryManagerArchive, ATreeWhoseStoredLayoutDisagreesFailsAndKeepsNoCells) {
  auto tree = test::MakeMainQt();
  auto node = Make(1, {100, 50, 100}, 5);
  ASSERT_TRUE(tree->insert(node.get()));
  crv::QTreeContainer* raw = tree.get();
  std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    crv::SpatialContainer* p = raw;
    crv::archive::owned(ar, p);
  });
  // The cell size is the last float of the tree: 120 becomes 60 (one level more).
  const float was = test::kMainQtCellSize;
  const float now = 60.0f;
  const auto at = std::find_end(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&was),
                                reinterpret_cast<const uint8_t*>(&was) + 4);
  ASSERT_NE(at, bytes.end());
  std::copy(reinterpret_cast<const uint8_t*>(&now), reinterpret_cast<const uint8_t*>(&now) + 4, at);

  std::vector<crv::Pointer<crv::GeometryNode>> holds;
  crv::SpatialContainer* read = nullptr;
  test::LogCapture log;
  {
    crv::rQuadTreeNode::LoadHolds keep(holds);
    EXPECT_FALSE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::owned(ar, read); }));
  }
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"QTreeContainer::serialize"), std::u16string::npos);
  std::unique_ptr<crv::SpatialContainer> owner(read);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(dynamic_cast<crv::QTreeContainer&>(*read).cellCount(), 0);
  ASSERT_EQ(holds.size(), 1u);
  EXPECT_EQ(holds[0]->containerCell(), nullptr);
}

}  // namespace
