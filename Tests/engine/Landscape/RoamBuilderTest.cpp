// The ROAM landscape builder: the split test's bounds, refinement without T-junctions, the patches
// and their neighbours, the progress lines and the hand-back of a threaded build to the handler.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Core/EngineMessages.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/HeightMapImage.h"
#include "engine/Landscape/RoamBuilder.h"
#include "engine/Landscape/RoamHandler.h"

namespace {

// A picture-made map over the square [0, side]: 64 x 64 pixels of a few bumps, heights 2 to 50.
std::unique_ptr<crv::HeightMap> BumpyMap(float side) {
  constexpr uint32_t kPixels = 64;
  std::vector<uint8_t> rgb(kPixels * kPixels * 3);
  for (uint32_t row = 0; row < kPixels; ++row) {
    for (uint32_t column = 0; column < kPixels; ++column) {
      const float wave = std::sin(static_cast<float>(column) * 0.4f) * std::cos(static_cast<float>(row) * 0.25f);
      const auto level = static_cast<uint8_t>(127.5f + 127.5f * wave);
      for (int i = 0; i < 3; ++i) rgb[(row * kPixels + column) * 3 + i] = level;
    }
  }
  std::unique_ptr<crv::HeightMap> map = crv::makeHeightMapFromPixels(rgb, kPixels, kPixels, kPixels * 3, 2.0f, 50.0f);
  map->setArea(0.0f, 0.0f, side, side);
  return map;
}

std::unique_ptr<crv::HeightMap> FlatMap(float side) {
  auto map = std::make_unique<crv::HeightMap>();
  map->setHeights(2, 2, {0.0f, 0.0f, 0.0f, 0.0f});
  map->setArea(0.0f, 0.0f, side, side);
  return map;
}

std::vector<ROAM::RoamTriangle> AllLeaves(const RoamBuilder& builder) {
  std::vector<ROAM::RoamTriangle> leaves;
  builder.tree()->forEachTriangle([&](const ROAM::RoamTriangle& t) {
    if (!t.split) leaves.push_back(t);
  });
  return leaves;
}

float HypotenuseSquared(const ROAM::RoamTriangle& t) {
  const float dx = t.corners.rightCorner.x - t.corners.leftCorner.x;
  const float dz = t.corners.rightCorner.z - t.corners.leftCorner.z;
  return dx * dx + dz * dz;
}

// A fingerprint of a finished build: every triangle's flags (those of every landscape triangle:
// corners as coordinates), corners and whether it split, in tree order, then every patch's box and
// its neighbours' centres (FNV-1a over the bytes).
class BuildFingerprint {
 public:
  explicit BuildFingerprint(const RoamBuilder& builder) {
    builder.tree()->forEachTriangle([this](const ROAM::RoamTriangle& t) {
      mix(ROAM::tBinTri::kCoordinates);
      mix(t.corners.apex);
      mix(t.corners.leftCorner);
      mix(t.corners.rightCorner);
      mix(t.split ? 1u : 0u);
    });
    for (const auto& patch : builder.patches()->patches()) {
      mix(patch->boundsMin);
      mix(patch->boundsMax);
      for (const ROAM::RoamPatch* next :
           {patch->westNeighbour, patch->eastNeighbour, patch->northNeighbour, patch->southNeighbour}) {
        mix(next != nullptr ? next->centre : crvVec3{-1.0f, -1.0f, -1.0f});
      }
    }
  }
  uint64_t value() const { return m_hash; }

 private:
  void mix(uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
      m_hash ^= (word >> shift) & 0xFFu;
      m_hash *= 1099511628211ull;
    }
  }
  void mix(const crvVec3& v) {
    for (const float f : {v.x, v.y, v.z}) mix(std::bit_cast<uint32_t>(f));
  }
  uint64_t m_hash = 14695981039346656037ull;
};

RoamBuildBounds Square(float side, const crv::HeightMap* map) { return {0.0f, 0.0f, 0.0f, side, 1000.0f, side, map}; }

// Builds post their progress lines; they are sent before the next test (nobody listening).
class RoamBuilds : public testing::Test {
 protected:
  void TearDown() override { crv::flushPostedMessages(); }
};

TEST(RoamSplitTest, LongHypotenusesAlwaysSplitShortOnesNeverAndTheRestByTheHeightError) {
  const std::unique_ptr<crv::HeightMap> flat = FlatMap(2048.0f);
  auto raised = std::make_unique<crv::HeightMap>();
  raised->setHeights(2, 2, {1.0f, 1.0f, 1.0f, 1.0f});
  raised->setArea(0.0f, 0.0f, 4096.0f, 4096.0f);
  struct Case {
    float length;  // of a hypotenuse along x
    bool fine;
    const crv::HeightMap* source;
    bool split;
  };
  const Case cases[] = {
      {128.5f, false, flat.get(), true},    // longer than 128: always
      {128.0f, false, flat.get(), false},   // 128 on flat ground: no error
      {2.4f, false, raised.get(), false},   // shorter than 2.5: never
      {19.0f, false, raised.get(), true},   // error 1 above a twentieth of 19
      {21.0f, false, raised.get(), false},  // error 1 below a twentieth of 21
      {2.4f, true, raised.get(), true},     // the fine switch lowers the bound and the tolerance
      {0.8f, true, raised.get(), false},    // below 0.884 with the fine switch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << (c.fine ? " fine" : ""));
    ROAM::setFineTessellation(c.fine);
    ROAM::tXRBinTree t;
    t.leftCorner = {100.0f, 0.0f, 100.0f};
    t.rightCorner = {100.0f + c.length, 0.0f, 100.0f};
    EXPECT_EQ(ROAM::hypotenuseNeedsSplit(t, *c.source), c.split);
  }
  ROAM::setFineTessellation(false);
}

TEST_F(RoamBuilds, FlatGroundSplitsOnlyThroughTheLengthBoundInto128Patches) {
  const std::unique_ptr<crv::HeightMap> map = FlatMap(1024.0f);
  RoamBuilder builder;
  EXPECT_FALSE(builder.start(Square(1024.0f, map.get()), false));
  ASSERT_NE(builder.tree(), nullptr);
  EXPECT_EQ(ROAM::tRoamTree::current(), builder.tree());
  const std::vector<ROAM::RoamTriangle> leaves = AllLeaves(builder);
  EXPECT_EQ(leaves.size(), 256u);  // seven halvings of each root
  for (const ROAM::RoamTriangle& leaf : leaves) {
    EXPECT_FLOAT_EQ(HypotenuseSquared(leaf), 16384.0f);
  }
  ASSERT_NE(builder.patches(), nullptr);
  EXPECT_EQ(builder.patches()->patches().size(), 128u);
  EXPECT_FLOAT_EQ(builder.patches()->largestPatchSize(), 128.0f);
  // Patches along the square's sides have no neighbour beyond them; inner ones have all four,
  // each the next square's patch that way.
  for (const auto& patch : builder.patches()->patches()) {
    EXPECT_EQ(patch->westNeighbour == nullptr, patch->boundsMin.x == 0.0f);
    EXPECT_EQ(patch->southNeighbour == nullptr, patch->boundsMin.z == 0.0f);
    EXPECT_EQ(patch->eastNeighbour == nullptr, patch->boundsMax.x == 1024.0f);
    EXPECT_EQ(patch->northNeighbour == nullptr, patch->boundsMax.z == 1024.0f);
    if (patch->eastNeighbour != nullptr) {
      EXPECT_EQ(patch->eastNeighbour->centre.x, patch->centre.x + 128.0f);
      EXPECT_EQ(patch->eastNeighbour->centre.z, patch->centre.z);
    }
  }
}

// The refinement, the patches and their links stay exactly those the builder has always made
// (the fingerprint was taken before its triangles moved into a pool).
TEST_F(RoamBuilds, TheBumpyGroundBuildsTheSameTreeAndPatchesAsEver) {
  const std::unique_ptr<crv::HeightMap> map = BumpyMap(256.0f);
  RoamBuilder builder;
  builder.start(Square(256.0f, map.get()), false);
  EXPECT_EQ(BuildFingerprint(builder).value(), 0x914de3fc3a2263c9ull);
  EXPECT_GT(builder.tree()->splitTriangles(), 1000u);
}

TEST_F(RoamBuilds, ALeafAboveTheCollectionDepthIsAPatchOfItsOwn) {
  const std::unique_ptr<crv::HeightMap> map = FlatMap(128.0f);
  RoamBuilder builder;
  builder.start(Square(128.0f, map.get()), false);
  // 128 x 128: the roots' hypotenuses (181) split once, the children (128) stay.
  EXPECT_EQ(AllLeaves(builder).size(), 4u);
  EXPECT_EQ(builder.patches()->patches().size(), 4u);
}

TEST_F(RoamBuilds, RefinedGroundHasNoTJunctions) {
  const std::unique_ptr<crv::HeightMap> map = BumpyMap(256.0f);
  RoamBuilder builder;
  builder.start(Square(256.0f, map.get()), false);
  const std::vector<ROAM::RoamTriangle> leaves = AllLeaves(builder);
  std::set<std::pair<float, float>> corners;
  float shortest = 1e9f;
  float longest = 0.0f;
  for (const ROAM::RoamTriangle& leaf : leaves) {
    for (const crvVec3* c : {&leaf.corners.apex, &leaf.corners.leftCorner, &leaf.corners.rightCorner}) {
      corners.insert({c->x, c->z});
    }
    shortest = std::min(shortest, HypotenuseSquared(leaf));
    longest = std::max(longest, HypotenuseSquared(leaf));
  }
  EXPECT_LT(shortest, longest);  // refined unevenly
  EXPECT_GE(shortest, 6.25f / 2.0f);
  // A corner of another leaf in the middle of an edge would be a T-junction; splits put every new
  // corner at an edge's midpoint.
  for (const ROAM::RoamTriangle& leaf : leaves) {
    const crvVec3* c[3] = {&leaf.corners.apex, &leaf.corners.leftCorner, &leaf.corners.rightCorner};
    for (int e = 0; e < 3; ++e) {
      const crvVec3& a = *c[e];
      const crvVec3& b = *c[(e + 1) % 3];
      EXPECT_EQ(corners.count({(a.x + b.x) / 2.0f, (a.z + b.z) / 2.0f}), 0u)
          << "edge (" << a.x << ", " << a.z << ") - (" << b.x << ", " << b.z << ")";
    }
  }
}

// Flushes the posted messages until `done` or a few seconds have passed.
template <typename Done>
bool FlushUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    crv::flushPostedMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class RoamHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    crv::flushPostedMessages();
    handler = ROAM::installRoamHandler();
  }
  void TearDown() override {
    crv::flushPostedMessages();
    ROAM::removeRoamHandler();
  }

  ROAM::ROAM_handler* handler = nullptr;
};

TEST_F(RoamHandlerTest, EveryEighteenThousandthVisitPostsAPointsLine) {
  const std::unique_ptr<crv::HeightMap> map = BumpyMap(256.0f);
  const uint32_t before = ROAM::tessellationVisits();
  RoamBuilder builder;
  builder.start(Square(256.0f, map.get()), false);
  const uint32_t after = ROAM::tessellationVisits();
  crv::flushPostedMessages();
  std::vector<std::u16string> expected;
  for (uint32_t n = (before / 18000 + 1) * 18000; n <= after; n += 18000) {
    const std::string digits = std::to_string(n);
    expected.push_back(u"points " + std::u16string(digits.begin(), digits.end()));
  }
  ASSERT_FALSE(expected.empty());
  const std::vector<std::u16string> lines(handler->lines().begin(), handler->lines().end());
  EXPECT_EQ(lines, expected);
}

TEST_F(RoamHandlerTest, DrawingKeepsTheThirtyNewestLines) {
  for (int i = 0; i < 35; ++i) handler->appendLine(std::u16string(u"line " + std::u16string(1, u'a' + i)).c_str());
  handler->appendLine(std::u16string(80, u'x').c_str());
  EXPECT_EQ(handler->lines().back().size(), 63u);
  crv::crvInvokeEngineEvent(crv::EngineMessageKind::kDebugLines, 0, nullptr);
  ASSERT_EQ(handler->lines().size(), 30u);
  EXPECT_EQ(handler->lines().front(), u"line g");
}

TEST_F(RoamHandlerTest, AThreadedBuildIsHandedBackAndDeletedAndMatchesOneBuiltInPlace) {
  const std::unique_ptr<crv::HeightMap> map = BumpyMap(256.0f);
  RoamBuilder inPlace;
  EXPECT_FALSE(inPlace.start(Square(256.0f, map.get()), false));
  std::vector<crvVec3> expected;
  for (const auto& patch : inPlace.patches()->patches()) expected.push_back(patch->centre);
  const size_t expectedLeaves = AllLeaves(inPlace).size();
  const uint64_t expectedFingerprint = BuildFingerprint(inPlace).value();

  // Until the next flush the finished holder stays for the comparison.
  auto* threaded = new RoamBuilder();
  ASSERT_TRUE(threaded->start(Square(256.0f, map.get())));
  threaded->joinWorker();
  std::vector<crvVec3> centres;
  for (const auto& patch : threaded->patches()->patches()) centres.push_back(patch->centre);
  EXPECT_EQ(centres, expected);
  EXPECT_EQ(AllLeaves(*threaded).size(), expectedLeaves);
  EXPECT_EQ(BuildFingerprint(*threaded).value(), expectedFingerprint);
  EXPECT_EQ(ROAM::tRoamTree::current(), threaded->tree());

  // Message 3001 joins the worker and deletes the holder (the sanitizers see a leak otherwise).
  crv::flushPostedMessages();
  ASSERT_FALSE(handler->lines().empty());
  EXPECT_EQ(handler->lines().back(), u"=============== Roam tree deleted!");
  EXPECT_EQ(ROAM::tRoamTree::current(), nullptr);

  // A build that is still running is taken back by a later flush.
  auto* handedBack = new RoamBuilder();
  ASSERT_TRUE(handedBack->start(Square(256.0f, map.get())));
  const size_t linesBefore = handler->lines().size();
  EXPECT_TRUE(FlushUntil([&] {
    return handler->lines().size() > linesBefore && handler->lines().back() == u"=============== Roam tree deleted!";
  }));
  EXPECT_EQ(ROAM::tRoamTree::current(), nullptr);
}

TEST_F(RoamBuilds, WithoutAHeightSourceNothingIsBuilt) {
  RoamBuilder builder;
  EXPECT_FALSE(builder.start(Square(64.0f, nullptr)));
  EXPECT_EQ(builder.tree(), nullptr);
  EXPECT_EQ(builder.patches(), nullptr);
}

}  // namespace
