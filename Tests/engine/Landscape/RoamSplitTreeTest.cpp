// The split tree's refinement against the triangle objects' (tBinTri::forceSplit and the
// tessellation the builder always ran): the same split set, the same visits, with and without
// the skipped certain tests, over grounds that exercise every case of the proof.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Core/EngineMessages.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/RoamHeightBound.h"
#include "engine/Landscape/RoamSplitTree.h"
#include "engine/Landscape/RoamTessellation.h"
#include "engine/Landscape/TrianglePool.h"

namespace {

using ROAM::RoamCorners;
using ROAM::SplitNode;

// A columns x rows grid of height(column, row) over [x0, x1] x [z0, z1].
template <typename Height>
std::unique_ptr<crv::HeightMap> Map(uint16_t columns, uint16_t rows, float x0, float z0, float x1, float z1,
                                    Height height) {
  std::vector<float> heights;
  for (uint16_t row = 0; row < rows; ++row) {
    for (uint16_t column = 0; column < columns; ++column) heights.push_back(height(column, row));
  }
  auto map = std::make_unique<crv::HeightMap>();
  map->setHeights(columns, rows, std::move(heights));
  map->setArea(x0, z0, x1, z1);
  return map;
}

float Bumps(uint16_t column, uint16_t row) {
  return 26.0f + 24.0f * std::sin(static_cast<float>(column) * 0.4f) * std::cos(static_cast<float>(row) * 0.25f);
}

// The builder's two roots over [x0, x1] x [z0, z1].
void Roots(float x0, float z0, float x1, float z1, RoamCorners& first, RoamCorners& second) {
  first = {{x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z0}};
  second = {{x0, 0.0f, z1}, {x0, 0.0f, z0}, {x1, 0.0f, z1}};
}

// Resets the split tree over the builder's two roots of [0, x1] x [0, z1].
bool ResetOver(ROAM::RoamSplitTree& splits, float x1, float z1) {
  RoamCorners first;
  RoamCorners second;
  Roots(0, 0, x1, z1, first, second);
  return splits.reset(first, second, ROAM::kNeverSplitSquared);
}

struct ObjectTree {
  ROAM::TrianglePool pool;
  ROAM::tXRBinTree first;
  ROAM::tXRBinTree second;
};

// Walks the object tree and the split tree together; false at the first difference.
bool SameSplits(const ROAM::tBinTri& t, const ROAM::RoamSplitTree& splits, SplitNode node, size_t& compared) {
  ++compared;
  const bool split = t.leftChild != nullptr;
  if (split != splits.isSplit(node)) {
    ADD_FAILURE() << "triangle " << node.root << ":" << node.index << (split ? " split" : " a leaf")
                  << " in the objects";
    return false;
  }
  if (!split) return true;
  return SameSplits(*t.leftChild, splits, node.leftChild(), compared) &&
         SameSplits(*t.rightChild, splits, node.rightChild(), compared);
}

// How much of a ground's walk the height bound can prove.
enum class Proof {
  kNone,  // no more than half the visits are in subtrees whose tests are certain
  kPart,  // some subtrees are certain, but the walk tests more than half the visits itself
  kMost,  // most visits are in subtrees whose tests are certain
};

struct Ground {
  const char* name;
  std::unique_ptr<crv::HeightMap> map;
  float x0, z0, x1, z1;  // the built rectangle
  bool fine;
  Proof proof;
};

// Flat ground at 0 (nothing splits by height), a low slope next to a cliff up to 45 along
// x = 128 (a border of patches and of every coarser triangle there), steep noise beyond it, and
// a cliff down along the diagonal z = x (the roots' shared hypotenuse): subtrees refined whole
// meet walked ones, and each other, across every kind of edge.
float Patchwork(uint16_t column, uint16_t row) {
  if (row < 16) return 0.0f;
  if (column < 32) return 4.0f + 0.1f * static_cast<float>(row);
  if (column >= 48 && row >= 40) {
    return 25.0f + 20.0f * std::sin(static_cast<float>(column) * 1.7f) * std::cos(static_cast<float>(row) * 1.3f);
  }
  return row > column ? 45.0f : 7.0f;
}

// Blocks of 4 x 4 cells of one kind each, drawn by a fixed generator: flat at 0, flat at a level
// from 1 to 40, below 0, or noise.
std::unique_ptr<crv::HeightMap> RandomBlocks(uint32_t seed) {
  uint32_t state = seed;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::vector<uint32_t> kinds(16 * 16);
  std::vector<float> levels(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    kinds[i] = next() % 4;
    levels[i] = 1.0f + static_cast<float>(next() % 40);
  }
  std::vector<float> noise(65 * 65);
  for (float& n : noise) n = static_cast<float>(next() % 1000) * 0.05f;
  return Map(65, 65, 0, 0, 256, 256, [&](uint16_t c, uint16_t r) {
    const size_t block = std::min<size_t>(c / 4, 15) + 16 * std::min<size_t>(r / 4, 15);
    switch (kinds[block]) {
      case 0:
        return 0.0f;
      case 1:
        return levels[block];
      case 2:
        return -levels[block];
      default:
        return noise[c + 65u * r];
    }
  });
}

std::vector<Ground> Grounds() {
  std::vector<Ground> grounds;
  grounds.push_back({"bumps 2 to 50", Map(65, 65, 0, 0, 256, 256, Bumps), 0, 0, 256, 256, false, Proof::kMost});
  grounds.push_back(
      {"flat", Map(2, 2, 0, 0, 1024, 1024, [](auto, auto) { return 0.0f; }), 0, 0, 1024, 1024, false, Proof::kNone});
  // Thirds at 0, below 0 and above 0, then a band of heights close to the split bound's.
  grounds.push_back({"zero, negative and positive",
                     Map(49, 49, 0, 0, 256, 256,
                         [](uint16_t c, uint16_t r) {
                           if (c < 16) return 0.0f;
                           if (c < 32) return -20.0f - static_cast<float>(r % 5);
                           return r < 24 ? 30.0f : 1.0f + 0.05f * static_cast<float>(c % 7);
                         }),
                     0, 0, 256, 256, false, Proof::kMost});
  grounds.push_back({"not-a-number samples",
                     Map(65, 65, 0, 0, 256, 256,
                         [](uint16_t c, uint16_t r) {
                           return (c == 20 && r == 30) || (c > 50 && r == 10) ? std::numeric_limits<float>::quiet_NaN()
                                                                              : Bumps(c, r);
                         }),
                     0, 0, 256, 256, false, Proof::kMost});
  grounds.push_back(
      {"a rectangle beyond the map", Map(33, 33, 40, 40, 200, 200, Bumps), 0, 0, 256, 256, false, Proof::kMost});
  grounds.push_back({"the fine switch", Map(17, 17, 0, 0, 64, 64, Bumps), 0, 0, 64, 64, true, Proof::kMost});
  grounds.push_back({"not a square", Map(65, 41, 0, 0, 256, 160, Bumps), 0, 0, 256, 160, false, Proof::kNone});
  grounds.push_back({"an offset square of odd size", Map(65, 65, -37.5f, 11.25f, 262.5f, 311.25f, Bumps), -37.5f,
                     11.25f, 262.5f, 311.25f, false, Proof::kMost});
  grounds.push_back(
      {"flat, sloped, steep and cliffs", Map(65, 65, 0, 0, 256, 256, Patchwork), 0, 0, 256, 256, false, Proof::kMost});
  for (const auto& [name, seed] : {std::pair{"random blocks, seed 1", 1u}, std::pair{"random blocks, seed 2", 2u},
                                   std::pair{"random blocks, seed 3", 3u}}) {
    grounds.push_back({name, RandomBlocks(seed), 0, 0, 256, 256, false, Proof::kPart});
  }
  return grounds;
}

class RoamSplitTreeTest : public testing::Test {
 protected:
  void TearDown() override {
    ROAM::setFineTessellation(false);
    crv::flushPostedMessages();
  }
};

TEST_F(RoamSplitTreeTest, RefinesExactlyAsTheTriangleObjectsWithAndWithoutTheSkippedTests) {
  for (const Ground& ground : Grounds()) {
    SCOPED_TRACE(ground.name);
    ROAM::setFineTessellation(ground.fine);
    ROAM::tBinTri::setChildFactory(&ROAM::makeLandscapeChild);
    RoamCorners first;
    RoamCorners second;
    Roots(ground.x0, ground.z0, ground.x1, ground.z1, first, second);

    ObjectTree objects;
    for (auto [t, c] : {std::pair{&objects.first, &first}, std::pair{&objects.second, &second}}) {
      t->apex = c->apex;
      t->leftCorner = c->leftCorner;
      t->rightCorner = c->rightCorner;
      t->pool = &objects.pool;
    }
    objects.first.baseNeighbour = &objects.second;
    objects.second.baseNeighbour = &objects.first;
    uint32_t before = ROAM::tessellationVisits();
    ROAM::tessellate(objects.first, *ground.map);
    ROAM::tessellate(objects.second, *ground.map);
    const uint32_t objectVisits = ROAM::tessellationVisits() - before;

    const ROAM::RoamHeightBound bound(*ground.map);
    for (const ROAM::RoamHeightBound* certainSplits : {static_cast<const ROAM::RoamHeightBound*>(nullptr), &bound}) {
      SCOPED_TRACE(certainSplits != nullptr ? "skipping certain tests" : "testing every triangle");
      ROAM::RoamSplitTree splits;
      ASSERT_TRUE(splits.reset(first, second, ground.fine ? ROAM::kNeverSplitSquaredFine : ROAM::kNeverSplitSquared));
      before = ROAM::tessellationVisits();
      const uint32_t whole = ROAM::tessellate(splits, 0, *ground.map, certainSplits) +
                             ROAM::tessellate(splits, 1, *ground.map, certainSplits);
      // The proof must have carried most of the work where it can (or the comparison shows little).
      if (certainSplits != nullptr) {
        EXPECT_EQ(whole > objectVisits / 2, ground.proof == Proof::kMost) << whole << " of " << objectVisits;
        if (ground.proof == Proof::kPart) {
          EXPECT_GT(whole, 0u);
        }
      }
      EXPECT_EQ(ROAM::tessellationVisits() - before, objectVisits);
      size_t compared = 0;
      EXPECT_TRUE(SameSplits(objects.first, splits, {0, 1}, compared) &&
                  SameSplits(objects.second, splits, {1, 1}, compared));
      // No split outside the object tree either: each split made two objects.
      EXPECT_EQ(2 * splits.splitCount(), objects.pool.count());
      EXPECT_EQ(compared, objects.pool.count() + 2);
    }
  }
}

TEST_F(RoamSplitTreeTest, NeighboursAreMutualAcrossEveryEdge) {
  ROAM::RoamSplitTree splits;
  ASSERT_TRUE(ResetOver(splits, 64, 64));
  for (uint32_t root = 0; root < 2; ++root) {
    for (uint32_t index = 1; index < 256; ++index) {
      const SplitNode node{root, index};
      const SplitNode base = splits.baseNeighbour(node);
      const SplitNode left = splits.leftNeighbour(node);
      const SplitNode right = splits.rightNeighbour(node);
      if (!base.none()) {
        EXPECT_EQ(splits.baseNeighbour(base).index, index);
        EXPECT_EQ(splits.baseNeighbour(base).root, root);
      }
      // Same-level legs meet legs: the left edge is the neighbour's right edge.
      if (!left.none()) {
        EXPECT_EQ(splits.rightNeighbour(left).index, index);
      }
      if (!right.none()) {
        EXPECT_EQ(splits.leftNeighbour(right).index, index);
      }
    }
  }
  EXPECT_TRUE(splits.leftNeighbour({0, 1}).none());
  EXPECT_EQ(splits.baseNeighbour({0, 1}).root, 1u);
}

TEST_F(RoamSplitTreeTest, ARectangleTooLargeForTheBitsIsRefused) {
  ROAM::RoamSplitTree splits;
  EXPECT_FALSE(ResetOver(splits, 1e6f, 1e6f));
  EXPECT_FALSE(splits.active());
  EXPECT_FALSE(ResetOver(splits, std::numeric_limits<float>::infinity(), 10));
  EXPECT_TRUE(ResetOver(splits, 1024, 1024));
  EXPECT_EQ(splits.indexLimit(), uint32_t{1} << 20);
}

TEST(RoamHeightBoundTest, BoundsTheQueryFromBelowAndKnowsNothingWhereItCannotProve) {
  // Cells of 160 / 17 units: above 0 left of column 8, -3 from it on, one sample not a number.
  const auto map = Map(17, 17, 0, 0, 160, 160, [](uint16_t c, uint16_t r) {
    if (c == 2 && r == 12) return std::numeric_limits<float>::quiet_NaN();
    return c < 8 ? 5.0f + static_cast<float>(r) : -3.0f;
  });
  const ROAM::RoamHeightBound bound(*map);
  const float inside = bound.minAbsHeight(12, 12, 25, 25);
  EXPECT_GT(inside, 4.9f);
  EXPECT_LE(inside, 5.0f);
  for (float x = 12; x <= 25; x += 0.5f) {
    for (float z = 12; z <= 25; z += 0.5f) EXPECT_GE(std::fabs(map->heightAt(x, z, nullptr)), inside);
  }
  EXPECT_GT(bound.minAbsHeight(100, 12, 120, 25), 2.9f);  // all below 0
  EXPECT_EQ(bound.minAbsHeight(12, 12, 90, 25), 0.0f);    // both signs
  EXPECT_EQ(bound.minAbsHeight(-5, 12, 20, 25), 0.0f);    // beyond the cells
  EXPECT_EQ(bound.minAbsHeight(12, 140, 25, 158), 0.0f);  // beyond their far edge
  // Inside the last cell; on the cells' far edge (the query answers 0 there); too near it for
  // its rounding.
  const float edge = 16.0f * map->cellSizeX();
  const float nearEdge = bound.minAbsHeight(130, 12, edge - 0.5f, 25);
  EXPECT_GT(nearEdge, 2.9f);
  for (float x = 130; x <= edge - 0.5f; x += 0.25f) EXPECT_GE(std::fabs(map->heightAt(x, 20, nullptr)), nearEdge);
  EXPECT_EQ(bound.minAbsHeight(130, 12, edge, 25), 0.0f);
  EXPECT_EQ(bound.minAbsHeight(130, 12, edge - 0.001f * map->cellSizeX(), 25), 0.0f);
  EXPECT_EQ(bound.minAbsHeight(12, 100, 25, 125), 0.0f);  // over the sample that is not a number
}

}  // namespace
