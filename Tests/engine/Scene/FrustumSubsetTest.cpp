// The planes a group of spheres is still tested against, and the culled pass built on them: every
// sphere gets the camera's own answer, and a tree pass draws exactly what a cell-by-cell walk of
// the camera's tests draws, in the same order, also after its nodes moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Scene/Camera1.h"
#include "engine/Scene/FrustumSubset.h"
#include "engine/Scene/PassPlanes.h"
#include "engine/Scene/SpatialContainers.h"
#include "engine/Scene/SphereGroups.h"
#include "tests/engine/Scene/CullingFixture.h"

namespace {

using crv::FrustumSubset;

// A fixed sequence of floats, the same on every run.
class Sequence {
 public:
  float next(float low, float high) {
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    const float unit = static_cast<float>(m_state >> 40) / 16777216.0f;
    return low + (high - low) * unit;
  }

 private:
  uint64_t m_state = 12345;
};

struct CameraCase {
  const char* name;
  bool orthographic;
  crvVec3 position;
  float yawDegrees;
  float pitchDegrees;
  // A clip plane when its normal is not zero; not of unit length on purpose.
  crv::Camera1::Plane clip;
};

crv::Pointer<crv::Camera1> MakeCamera(const CameraCase& c) {
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  if (c.orthographic) {
    camera->setOrthoOffCenter(-1500.0f, 1500.0f, -1200.0f, 1200.0f, 1.0f, 2000.0f);
  } else {
    camera->setPerspective(60.0f, 1.5f, 1.0f, 2000.0f);
  }
  crvMat34 placement;
  placement.translation = c.position;
  camera->setTransformation(placement);
  camera->rotateAtEye(c.yawDegrees, c.pitchDegrees);
  camera->collectRenderables(nullptr);  // the recompute a frame makes: the planes follow the turn
  if (c.clip[0] != 0.0f || c.clip[1] != 0.0f || c.clip[2] != 0.0f) camera->setClipPlane(&c.clip);
  return camera;
}

const CameraCase kCameras[] = {
    {"ahead", false, {0.0f, 0.0f, -500.0f}, 0.0f, 0.0f, {}},
    {"turned", false, {100.0f, 50.0f, -400.0f}, 37.0f, -12.0f, {}},
    {"clipped", false, {0.0f, 0.0f, -500.0f}, 10.0f, 5.0f, {0.0f, 2.0f, 0.0f, -100.0f}},
    {"short clip normal", false, {0.0f, 0.0f, -500.0f}, -20.0f, 0.0f, {0.25f, 0.0f, 0.0f, 5.0f}},
    {"orthographic", true, {0.0f, 0.0f, -500.0f}, 25.0f, 0.0f, {}},
};

// Drawn by a pass: not wholly outside the first plane the sphere is not wholly inside.
bool CameraDraws(const crv::Camera1& camera, const crvVec3& centre, float radius) {
  bool partial = false;
  return !camera.testSphere(centre, radius, partial) || partial;
}

// A sphere as a cell copies it.
using Sphere = crv::SphereRecord;

crv::SphereGroupBounds BoundsOf(const std::vector<Sphere>& spheres) { return crv::BoundsOf(spheres.data(), spheres.size()); }

// Runs the check once for each camera case, with the camera and its pass's planes.
template <typename Check>
void ForEachCamera(Check&& check) {
  for (const CameraCase& c : kCameras) {
    SCOPED_TRACE(c.name);
    const auto camera = MakeCamera(c);
    const crv::PassPlanes pass(*camera);
    check(*camera, pass);
  }
}

TEST(FrustumSubset, GivesEverySphereOfItsGroupTheCamerasOwnAnswer) {
  Sequence random;
  ForEachCamera([&](const crv::Camera1& camera, const crv::PassPlanes& pass) {
    int outcomes[3] = {};
    for (int group = 0; group < 400; ++group) {
      // Groups of every size, near and far, some on the planes.
      const float extent = random.next(1.0f, 400.0f);
      const crvVec3 middle{random.next(-1500.0f, 1500.0f), random.next(-1500.0f, 1500.0f),
                           random.next(-900.0f, 1800.0f)};
      std::vector<Sphere> spheres;
      for (int i = 0; i < 12; ++i) {
        spheres.push_back({{middle.x + random.next(-extent, extent), middle.y + random.next(-extent, extent),
                            middle.z + random.next(-extent, extent)},
                           i == 0 ? 0.0f : random.next(0.0f, extent / 2.0f)});
      }
      FrustumSubset planes;
      const FrustumSubset::Group kind = planes.narrow(pass, BoundsOf(spheres));
      ++outcomes[static_cast<int>(kind)];
      for (size_t i = 0; i < spheres.size(); ++i) {
        const Sphere& s = spheres[i];
        const bool expected = CameraDraws(camera, s.centre, s.radius);
        const bool drawn = kind == FrustumSubset::Group::kInside ||
                           (kind == FrustumSubset::Group::kCrossing && planes.draws(s.centre, s.radius));
        ASSERT_EQ(drawn, expected) << "group " << group << " at (" << s.centre.x << ", " << s.centre.y << ", "
                                   << s.centre.z << ") radius " << s.radius;
        // Four at a time, the same answers.
        if (kind == FrustumSubset::Group::kCrossing) {
          const bool inFour = ((planes.drawsFour(&spheres[i - i % 4]) >> (i % 4)) & 1u) != 0;
          ASSERT_EQ(inFour, expected) << "group " << group << " sphere " << i;
        }
      }
    }
    // Each outcome is met, so each path was checked.
    EXPECT_GT(outcomes[static_cast<int>(FrustumSubset::Group::kCulled)], 0);
    EXPECT_GT(outcomes[static_cast<int>(FrustumSubset::Group::kInside)], 0);
    EXPECT_GT(outcomes[static_cast<int>(FrustumSubset::Group::kCrossing)], 0);
  });
}

TEST(FrustumSubset, KeepsOnlyThePlanesAGroupCrossesAndEveryPlaneWithoutBounds) {
  // Ahead along z, outside where y > 50: seven planes.
  const auto camera = MakeCamera({"clipped ahead", false, {0.0f, 0.0f, -500.0f}, 0.0f, 0.0f, {0.0f, 2.0f, 0.0f, -100.0f}});
  const crv::PassPlanes pass(*camera);
  crv::SphereGroupBounds bounds;
  // A small group 500 ahead that crosses the clip plane only.
  bounds.lowest = {-1.0f, 45.0f, -1.0f};
  bounds.highest = {1.0f, 55.0f, 1.0f};
  bounds.radius = 0.5f;
  bounds.bounded = true;
  FrustumSubset planes;
  ASSERT_EQ(planes.narrow(pass, bounds), FrustumSubset::Group::kCrossing);
  EXPECT_EQ(planes.planeCount(), 1);
  EXPECT_FALSE(planes.draws({0.0f, 60.0f, 0.0f}, 1.0f));
  EXPECT_TRUE(planes.draws({0.0f, 50.0f, 0.0f}, 1.0f));
  bounds.lowest.y = bounds.highest.y = 0.0f;
  EXPECT_EQ(planes.narrow(pass, bounds), FrustumSubset::Group::kInside);
  bounds.lowest.y = bounds.highest.y = 80.0f;
  EXPECT_EQ(planes.narrow(pass, bounds), FrustumSubset::Group::kCulled);
  bounds.bounded = false;
  ASSERT_EQ(planes.narrow(pass, bounds), FrustumSubset::Group::kCrossing);
  EXPECT_EQ(planes.planeCount(), 7);
  // Every answer is then the sphere's own, whatever it is.
  EXPECT_FALSE(planes.draws({0.0f, 0.0f, -600.0f}, 1.0f));
  EXPECT_TRUE(planes.draws({0.0f, 0.0f, 0.0f}, 1.0f));
  EXPECT_FALSE(planes.draws({0.0f, 80.0f, 0.0f}, 1.0f));
  EXPECT_FALSE(planes.draws({0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}, 1.0f));
  // Four at a time: behind, in view, beyond the clip plane, a NaN centre.
  const Sphere four[4] = {{{0.0f, 0.0f, -600.0f}, 1.0f},
                          {{0.0f, 0.0f, 0.0f}, 1.0f},
                          {{0.0f, 80.0f, 0.0f}, 1.0f},
                          {{0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}, 1.0f}};
  static_assert(sizeof four == 16 * sizeof(float));
  EXPECT_EQ(planes.drawsFour(four), 0b0010u);
}

TEST(SphereGroups, AreMadeOnlyForAtLeastTwoGroupsWorthOfBoundedSpheres) {
  std::vector<crv::SphereRecord> spheres(2 * crv::SphereGroups::kGroupSize - 1, {{1.0f, 2.0f, 3.0f}, 1.0f});
  crv::SphereGroups groups;
  groups.rebuild(spheres, crv::BoundsOf(spheres.data(), spheres.size()));
  EXPECT_TRUE(groups.empty());
  spheres.push_back({{1.0f, 2.0f, 400.0f}, 1.0f});
  groups.rebuild(spheres, crv::BoundsOf(spheres.data(), spheres.size()));
  EXPECT_FALSE(groups.empty());
  EXPECT_EQ(groups.words(), 1u);
  // A centre that is not a finite number leaves the spheres to their own tests.
  spheres.back().centre.z = std::numeric_limits<float>::quiet_NaN();
  const crv::SphereGroupBounds unbounded = crv::BoundsOf(spheres.data(), spheres.size());
  EXPECT_FALSE(unbounded.bounded);
  groups.rebuild(spheres, unbounded);
  EXPECT_TRUE(groups.empty());
}

TEST(SphereGroups, MarkEachSphereByItsPlaceWithTheCamerasOwnAnswer) {
  Sequence random;
  ForEachCamera([&](const crv::Camera1& camera, const crv::PassPlanes& pass) {
    size_t drawn = 0;
    size_t tested = 0;
    for (int cell = 0; cell < 60; ++cell) {
      // A quad tree cell's shape: narrow on x and y, long on z; from two groups' worth to a few
      // hundred spheres, a last group not full, one word of bits or several.
      const crvVec3 corner{random.next(-1500.0f, 1300.0f), random.next(-1500.0f, 1300.0f), -1200.0f};
      std::vector<Sphere> spheres;
      const int count = 32 + cell * 5;
      for (int i = 0; i < count; ++i) {
        spheres.push_back({{corner.x + random.next(0.0f, 200.0f), corner.y + random.next(0.0f, 200.0f),
                            corner.z + random.next(0.0f, 3000.0f)},
                           random.next(0.0f, 30.0f)});
      }
      const crv::SphereGroupBounds all = BoundsOf(spheres);
      FrustumSubset planes;
      if (planes.narrow(pass, all) != FrustumSubset::Group::kCrossing) continue;
      crv::SphereGroups groups;
      groups.rebuild(spheres, all);
      ASSERT_FALSE(groups.empty());
      ASSERT_EQ(groups.words(), (spheres.size() + 63) / 64);
      std::vector<uint64_t> bits(groups.words(), ~uint64_t{0});  // stale bits are cleared
      groups.markDrawn(planes, bits.data());
      for (size_t i = 0; i < spheres.size(); ++i) {
        const bool expected = CameraDraws(camera, spheres[i].centre, spheres[i].radius);
        ASSERT_EQ(((bits[i / 64] >> (i % 64)) & 1u) != 0, expected) << "cell " << cell << " sphere " << i;
        drawn += expected ? 1 : 0;
      }
      tested += spheres.size();
    }
    // Both answers are met.
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, tested);
  });
}

// A camera that notes what a pass hands it, in order.
class RecordingCamera : public crv::Camera1 {
 public:
  void addToRenderList(crv::GeometryNode* node, crv::GeometryBody* body) override {
    if (node != nullptr && body != nullptr) drawn.push_back(node);
  }
  std::vector<const crv::GeometryNode*> drawn;
};

// The box a cell's cull tests, which must hold every sphere filed in and below the cell.
::testing::AssertionResult HoldsItsSubtree(const crv::rQuadTreeNode& cell, const crv::rQuadTreeNode& at) {
  const crv::rQuadTreeNode::ContentBox& box = cell.contents();
  for (const crv::GeometryNode* node : at.objects) {
    if (!box.holds({node->worldVolume().centre, node->worldVolume().radius})) {
      return ::testing::AssertionFailure() << "a cell's box does not hold a sphere filed below it";
    }
  }
  for (const crv::rQuadTreeNode* child : at.children) {
    ::testing::AssertionResult below = HoldsItsSubtree(cell, *child);
    if (!below) return below;
  }
  return ::testing::AssertionSuccess();
}

// The pass's rule, cell by cell: a cell decided by the box of what it and its children hold
// (taken whole when wholly in view), then each own node by the camera's sphere test, then the
// children.
void WalkCell(const crv::rQuadTreeNode& cell, const crv::Camera1& camera, bool whole,
              std::vector<const crv::GeometryNode*>& out) {
  if (cell.count == 0) return;
  EXPECT_TRUE(HoldsItsSubtree(cell, cell));
  const crv::rQuadTreeNode::ContentBox& box = cell.contents();
  if (!whole && !box.unbounded) {
    if (!box.any) return;
    crv::BoundVolume volume;
    volume.minimum = box.lowest;
    volume.maximum = box.highest;
    bool partial = false;
    if (camera.testBox(&volume, partial)) {
      if (!partial) return;
    } else {
      whole = true;
    }
  }
  for (const crv::GeometryNode* node : cell.objects) {
    if (whole || CameraDraws(camera, node->worldVolume().centre, node->worldVolume().radius)) out.push_back(node);
  }
  for (const crv::rQuadTreeNode* child : cell.children) WalkCell(*child, camera, whole, out);
}

// Where a tree test scatters its nodes: over the whole box (few nodes per cell), or crowded on a
// patch of x and y so that cells hold hundreds of nodes and are tested group by group.
struct Layout {
  const char* name;
  float lowX, highX, lowY, highY;
  // Some cell holds more than a hundred nodes.
  bool crowded;
};

const Layout kLayouts[] = {
    {"spread", -1800.0f, 3800.0f, -1800.0f, 2800.0f, false},
    {"crowded", 700.0f, 1300.0f, 300.0f, 700.0f, true},
};

size_t MostNodesInACell(const crv::QTreeContainer& tree) {
  size_t most = 0;
  for (const crv::rQuadTreeNode& cell : tree.cells()) most = std::max(most, cell.objects.size());
  return most;
}

TEST(SpatialContainers, ATreePassDrawsWhatTheCellByCellRuleDrawsInItsOrderAlsoAfterNodesMoved) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const auto tree = test::MakeMainQt();
    Sequence random;
    std::vector<crv::Pointer<crv::GeometryNode>> nodes;
    for (int i = 0; i < 3000; ++i) {
      // Radii from points to cell-sized, some centres outside the box (the root holds them).
      const float radius = i % 50 == 0 ? 0.0f : random.next(0.5f, i % 7 == 0 ? 900.0f : 40.0f);
      nodes.push_back(test::MakeCullable({random.next(layout.lowX, layout.highX),
                                          random.next(layout.lowY, layout.highY), random.next(-1800.0f, 3800.0f)},
                                         radius));
      ASSERT_TRUE(tree->insert(nodes.back().get()));
    }
    tree->recount();
    if (layout.crowded) {
      EXPECT_GT(MostNodesInACell(*tree), 100u);
    }
    const auto check = [&](const char* when) {
      SCOPED_TRACE(when);
      for (const CameraCase& c : kCameras) {
        SCOPED_TRACE(c.name);
        crv::Pointer<RecordingCamera> camera(new RecordingCamera());
        camera->setPerspective(50.0f, 1.3f, 1.0f, 20000.0f);
        if (c.orthographic) camera->setOrthoOffCenter(-900.0f, 900.0f, -600.0f, 600.0f, 1.0f, 20000.0f);
        crvMat34 placement;
        placement.translation = {c.position.x + 1000.0f, c.position.y + 500.0f, c.position.z - 1500.0f};
        camera->setTransformation(placement);
        camera->rotateAtEye(c.yawDegrees, c.pitchDegrees);
        camera->collectRenderables(nullptr);
        if (c.clip[0] != 0.0f || c.clip[1] != 0.0f || c.clip[2] != 0.0f) camera->setClipPlane(&c.clip);
        std::vector<const crv::GeometryNode*> expected;
        WalkCell(tree->cells().front(), *camera, false, expected);
        tree->collectVisible(camera.get());
        EXPECT_EQ(camera->drawn, expected);
        if (c.clip[0] == 0.0f) {
          EXPECT_GT(expected.size(), 0u);
        }
        EXPECT_LT(expected.size(), nodes.size());
      }
    };
    check("as filed");
    // Moved without refiling, one in three; every tenth one leaves and comes back elsewhere.
    for (size_t i = 0; i < nodes.size(); i += 3) {
      const crvVec3 c = nodes[i]->worldVolume().centre;
      test::PlaceSphere(*nodes[i], {c.x + random.next(-400.0f, 400.0f), c.y, c.z + random.next(-3000.0f, 3000.0f)},
                        nodes[i]->worldVolume().radius);
    }
    for (size_t i = 0; i < nodes.size(); i += 10) {
      ASSERT_TRUE(tree->remove(nodes[i].get()));
      test::PlaceSphere(*nodes[i],
                        {random.next(layout.lowX, layout.highX), random.next(layout.lowY, layout.highY), 0.0f}, 5.0f);
      ASSERT_TRUE(tree->insert(nodes[i].get()));
    }
    tree->recount();
    check("after moves");
    // Every other node gone: the cells' spheres, bounds and groups follow the swap-removals, and
    // cells shrink below two groups' worth or hold fewer groups.
    for (size_t i = 0; i < nodes.size(); i += 2) ASSERT_TRUE(tree->remove(nodes[i].get()));
    tree->recount();
    check("after removals");
  }
}

}  // namespace
