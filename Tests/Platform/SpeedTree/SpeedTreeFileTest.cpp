// The tree library: its description files (good, cut and hostile ones), the geometry it builds,
// the allocator every block goes through, and the wind model's counts and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/SpeedTree/SpeedTreeFile.h"
#include "platform/SpeedTree/SpeedTreeRT.h"
#include "platform/SpeedTree/SpeedWind.h"

namespace {

using platform::speedtree::ReadTreeFile;
using platform::speedtree::TreeDescription;

// A complete, valid file that the tests below share. They rely on its numbers, such as 3 branch
// levels and 12 leaf cards, and one cuts it in half to get a file without its end.
const std::string kTree =
    "SpeedTree stand-in 1\n"
    "BoundingBox -2 0 -2 2 8 2\n"
    "BranchLevels 3\n"
    "FrondLevels 1\n"
    "LeafLevels 2\n"
    "LeafCards 12\n"
    "Billboard360Images 4\n"
    "CompositeMap 0 maps\\composite_diffuse.tga\n"
    "BillboardMap 2 bb_normal.tga\n"
    "LeafMaterial 0.5 0.6 0.7 1\n"
    "BranchSelfShadow 1\n"
    "End\n";

TEST(SpeedTreeFile, AGoodFileGivesItsEntries) {
  TreeDescription tree;
  std::string error;
  ASSERT_TRUE(ReadTreeFile(kTree, tree, error)) << error;
  EXPECT_FLOAT_EQ(tree.boundingBox[4], 8.0f);
  EXPECT_EQ(tree.branchLevels, 3u);
  EXPECT_EQ(tree.leafCards, 12u);
  // Keys the file leaves out keep their defaults: zero, an empty name or false.
  EXPECT_EQ(tree.leafMeshes, 0u);
  EXPECT_EQ(tree.compositeDiffuse, "maps\\composite_diffuse.tga");
  // The number after BillboardMap picks the layer: 2 is the normal map, so the diffuse name stays
  // empty.
  EXPECT_EQ(tree.billboardNormal, "bb_normal.tga");
  EXPECT_TRUE(tree.billboardDiffuse.empty());
  EXPECT_FLOAT_EQ(tree.leafMaterial[1], 0.6f);
  EXPECT_TRUE(tree.branchSelfShadow);
  EXPECT_FALSE(tree.frondSelfShadow);
}

TEST(SpeedTreeFile, CutAndHostileFilesAreRefusedWithAReason) {
  const std::string head = "SpeedTree stand-in 1\nBoundingBox -2 0 -2 2 8 2\n";
  // The reason is a part of the error text, not all of it, so a file refused for the wrong cause
  // still fails the test. Some values sit just past a type's range: 4294967296 is 2^32 and would
  // wrap to 0 in 32 bits, and 1e99 is too large for a float.
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "signature"},
      {"another format", "SPT 4.2 binary\n", "signature"},
      {"cut before End", kTree.substr(0, kTree.size() / 2), "ends before"},
      {"no bounding box", "SpeedTree stand-in 1\nBranchLevels 1\nEnd\n", "BoundingBox"},
      {"inverted box", "SpeedTree stand-in 1\nBoundingBox 1 0 0 0 1 1\nEnd\n", "line 2"},
      {"too many levels", head + "BranchLevels 9\nEnd\n", "line 3"},
      {"huge leaf count", head + "LeafCards 4294967296\nEnd\n", "line 3"},
      {"negative count", head + "LeafCards -1\nEnd\n", "line 3"},
      {"not a number", head + "Size nan\nEnd\n", "line 3"},
      {"infinite", head + "LeafLightingAdjust 1e99\nEnd\n", "line 3"},
      {"key twice", head + "BranchLevels 1\nBranchLevels 2\nEnd\n", "twice"},
      {"unknown key", head + "Shell rm -rf\nEnd\n", "line 3"},
      {"text after a value", head + "BranchLevels 1 2\nEnd\n", "line 3"},
      {"control character in a name", head + "BranchMap bark\x01.tga\nEnd\n", "line 3"},
      {"name too long", head + "BranchMap " + std::string(300, 'a') + "\nEnd\n", "line 3"},
      {"line too long", head + "BranchMap " + std::string(600, ' ') + "x\nEnd\n", "too long"},
      {"layer 1", head + "CompositeMap 1 a.tga\nEnd\n", "line 3"},
      {"text after End", head + "End\nBranchLevels 1\n", "after"},
      {"larger than the limit", head + std::string(70000, '\n') + "End\n", "larger"},
  };
  for (const auto& c : cases) {
    TreeDescription tree;
    std::string error;
    EXPECT_FALSE(ReadTreeFile(c.text, tree, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(SpeedTreeRT, ABadFileIsRefusedWithTheErrorText) {
  CSpeedTreeRT tree;
  // Valid as far as it goes, but without the End line, so it counts as cut off.
  const std::string bad = "SpeedTree stand-in 1\nBoundingBox 0 0 0 1 1 1\n";
  EXPECT_FALSE(tree.LoadTree(reinterpret_cast<const uint8_t*>(bad.data()), static_cast<uint32_t>(bad.size())));
  EXPECT_NE(std::string(CSpeedTreeRT::GetCurrentError()).find("ends before"), std::string::npos);
  // A refused load leaves nothing to compute, and the geometry getter answers null instead of an
  // empty mesh.
  EXPECT_FALSE(tree.Compute());
  EXPECT_EQ(tree.GetGeometry(CSpeedTreeRT::EGeometry::Branches, 0), nullptr);
}

TEST(SpeedTreeRT, ComputesLevelsOfEveryKindAndForgetsWhatIsDeleted) {
  CSpeedTreeRT tree;
  ASSERT_TRUE(tree.LoadTree(reinterpret_cast<const uint8_t*>(kTree.data()), static_cast<uint32_t>(kTree.size())));
  ASSERT_TRUE(tree.Compute());
  // The error text is static, shared by all trees, so a success has to clear what an earlier
  // failure left there.
  EXPECT_STREQ(CSpeedTreeRT::GetCurrentError(), "");
  ASSERT_EQ(tree.GetNumBranchLodLevels(), 3);
  const auto* branches = tree.GetGeometry(CSpeedTreeRT::EGeometry::Branches, 0);
  ASSERT_NE(branches, nullptr);
  EXPECT_GT(branches->indices.size(), 2u);
  // Lower levels have fewer sides.
  EXPECT_LT(tree.GetGeometry(CSpeedTreeRT::EGeometry::Branches, 2)->indices.size(), branches->indices.size());
  // Each card takes six vertices. Level 0 has all 12 cards and gives 72; level 1 has half of them
  // and gives 36.
  EXPECT_EQ(tree.GetGeometry(CSpeedTreeRT::EGeometry::LeafCards, 0)->vertices.size(), 12u * 6u);
  EXPECT_EQ(tree.GetGeometry(CSpeedTreeRT::EGeometry::LeafCards, 1)->vertices.size(), 6u * 6u);
  // The file names no leaf meshes, so the level exists but is empty. Null is the answer for a
  // level that doesn't exist, such as branch level 3 below, where valid levels are 0 to 2.
  EXPECT_TRUE(tree.GetGeometry(CSpeedTreeRT::EGeometry::LeafMeshes, 0)->vertices.empty());
  EXPECT_EQ(tree.GetGeometry(CSpeedTreeRT::EGeometry::Branches, 3), nullptr);
  EXPECT_EQ(tree.GetBillboardTexCoords().size(), 16u);

  // Frees one kind of geometry and leaves the others usable.
  tree.DeleteBranchGeometry();
  EXPECT_EQ(tree.GetGeometry(CSpeedTreeRT::EGeometry::Branches, 0), nullptr);
  EXPECT_NE(tree.GetGeometry(CSpeedTreeRT::EGeometry::LeafCards, 0), nullptr);
  EXPECT_EQ(tree.GetNumBranchLodLevels(), 3);  // the level table stays
}

// Adds one for each block handed out and takes one off for each returned, so zero at the end means
// nothing was kept.
class CountingAllocator final : public CSpeedTreeAllocator {
 public:
  void* Alloc(size_t size, size_t alignment) override {
    ++blocks;
    return ::operator new(size, std::align_val_t(alignment));
  }
  void Free(void* block) override {
    --blocks;
    ::operator delete(block, std::align_val_t(16));
  }
  int blocks = 0;
};

TEST(SpeedTreeRT, EveryBlockGoesThroughTheAllocatorAndBackToIt) {
  CountingAllocator allocator;
  // The allocator is set for the whole class, not for one tree, and this one is a local. It has to
  // be replaced before the test ends, which the call with null does.
  CSpeedTreeRT::SetAllocator(&allocator);
  {
    // Made with new so that the test can choose when it is destroyed: after the allocator has been
    // changed.
    auto* tree = new CSpeedTreeRT;
    ASSERT_TRUE(tree->LoadTree(reinterpret_cast<const uint8_t*>(kTree.data()), static_cast<uint32_t>(kTree.size())));
    ASSERT_TRUE(tree->Compute());
    EXPECT_GT(allocator.blocks, 2);
    // A block made now goes back to this allocator even after another is installed.
    CSpeedTreeRT::SetAllocator(nullptr);
    delete tree;
  }
  // Reaches zero only if each block remembers who made it; going by the allocator installed at the
  // time of the delete would leave the count above zero.
  EXPECT_EQ(allocator.blocks, 0);
}

// Keys follow the previous value without a separator, as in "8WindResponseAndLimit", so the reader
// has to end a number where the next key's letters begin. The first key gives 6 matrices and 8
// leaf angles.
const char kWindText[] =
    "NumWindMatricesAndLeafAngles 6 8WindResponseAndLimit 0.5 0.01MaxBendAngle 20BranchExponent 2LeafExponent "
    "2GustStrengthMinMax 0.25 0.5GustDurationMinMax 5 15GustFrequency 0.1BranchOscillationX_LaLsHaHs 0.3 1 4 "
    "2BranchOscillationY_LaLsHaHs 0.1 2 5 3LeafRocking_LaLsHaHs 1 1 4 3LeafRustling_LaLsHaHs 2 2 6 6";

TEST(SpeedWind, TheDefaultTextGivesSixMatricesAndEightAnglesThatMoveWithTime) {
  CSpeedWind wind;
  // Before a text is loaded there are no matrices, so even index 0 is null.
  EXPECT_EQ(wind.GetWindMatrix(0), nullptr);
  // sizeof includes the closing zero byte, so Load has to accept one at the end.
  ASSERT_TRUE(wind.Load(kWindText, sizeof(kWindText)));
  EXPECT_EQ(wind.GetNumWindMatrices(), 6);
  EXPECT_EQ(wind.GetNumLeafAngleMatrices(), 8);
  EXPECT_EQ(wind.GetWindMatrix(6), nullptr);
  wind.SetWindStrengthAndDirection(0.2f, 1, 0, 0);
  const float camera[3] = {0, 0, 1};
  wind.Advance(1.0f, true, false, camera);
  float first[16];
  // Copied out, because the next Advance changes the matrices and the old values are needed for
  // the comparison.
  std::memcpy(first, wind.GetWindMatrix(0), sizeof(first));
  float rock[8];
  ASSERT_TRUE(wind.GetRockAngles(rock, 8));
  // The size passed in has to hold all 8 angles; with 7 the call refuses.
  EXPECT_FALSE(wind.GetRockAngles(rock, 7));
  // Gusts may raise the strength above the 0.2 that was set, but the result must not fall below
  // it.
  EXPECT_GE(wind.GetFinalStrength(), 0.2f);
  wind.Advance(2.5f, true, false, camera);
  EXPECT_NE(std::memcmp(first, wind.GetWindMatrix(0), sizeof(first)), 0);

  // The same text and times give the same numbers.
  CSpeedWind again;
  ASSERT_TRUE(again.Load(kWindText, sizeof(kWindText)));
  again.SetWindStrengthAndDirection(0.2f, 1, 0, 0);
  again.Advance(1.0f, true, false, camera);
  // Compared byte for byte, so any gust or phase chosen at random has to come out the same in
  // every new object.
  EXPECT_EQ(std::memcmp(first, again.GetWindMatrix(0), sizeof(first)), 0);
}

TEST(SpeedWind, BadTextsKeepThePreviousSettings) {
  CSpeedWind wind;
  ASSERT_TRUE(wind.Load(kWindText, sizeof(kWindText)));
  // In turn: no text, a count too large, a missing second count, no counts at all, an unknown key
  // and a fractional count.
  for (const char* bad : {"", "NumWindMatricesAndLeafAngles 99 8", "NumWindMatricesAndLeafAngles 6",
                          "MaxBendAngle 20", "NumWindMatricesAndLeafAngles 2 2Bogus 1",
                          "NumWindMatricesAndLeafAngles 2.5 2"}) {
    EXPECT_FALSE(wind.Load(bad, static_cast<int32_t>(std::strlen(bad)))) << bad;
    // The text with 2 2 starts with valid counts and fails later, so a count still at 6 shows that
    // new settings are taken over after the whole text has been read.
    EXPECT_EQ(wind.GetNumWindMatrices(), 6) << bad;
  }
  // No leaf angles is a valid choice, and the other keys may be left out.
  const char none[] = "NumWindMatricesAndLeafAngles 3 0";
  ASSERT_TRUE(wind.Load(none, sizeof(none)));
  EXPECT_EQ(wind.GetNumLeafAngleMatrices(), 0);
}

}  // namespace
