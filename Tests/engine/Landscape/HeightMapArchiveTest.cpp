// The saved form of the terrain height map: the grid comes back with its normals rebuilt, the
// coarse grid is replaced on every load, a load sets the engine's water levels for every later
// height query, and counts that disagree with their buffers fail the load without normals that
// would walk past the heights.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/WaterLevels.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Landscape/HeightMapFiles.h"

namespace {

using test::Bytes;

// Puts the engine's water back as the process started it.
struct WaterReset {
  ~WaterReset() { crv::setWaterLevel(-1000.0f); }
};

crv::HeightMap ThreeByTwo() {
  crv::HeightMap map;
  const std::vector<uint8_t> file = test::HeightMapFile(3, 2, {0.0f, 1.0f, 2.0f, 3.0f, 5.0f, 8.0f});
  EXPECT_TRUE(map.loadFromFileData(file.data(), file.size(), 20.0f, 10.0f, u"three.hmap"));
  return map;
}

std::vector<uint8_t> Saved(crv::HeightMap& map) {
  return test::SavePass([&](kv::Archive& ar) { map.serialize(ar); });
}

bool Load(const std::vector<uint8_t>& bytes, crv::HeightMap& map) {
  return test::LoadPass(bytes, [&](kv::Archive& ar) { map.serialize(ar); });
}

TEST(HeightMapArchive, TheGridComesBackWithItsNormalsRebuiltAndSavesTheSameBytes) {
  WaterReset reset;
  crv::HeightMap map = ThreeByTwo();
  ASSERT_TRUE(map.setCoarseGrid(2, 10.0f, 10.0f, {{0.0f, 1.0f}, {2.0f, 3.0f}}));
  const std::vector<uint8_t> bytes = Saved(map);

  crv::HeightMap back;
  ASSERT_TRUE(Load(bytes, back));
  EXPECT_EQ(back.columns(), 3u);
  EXPECT_EQ(back.rows(), 2u);
  EXPECT_TRUE(back.loaded());
  EXPECT_EQ(back.flags() & crv::HeightMap::kFlagNoFile, 0u);
  EXPECT_EQ(back.fileName(), u"three.hmap");
  for (uint32_t c = 0; c < 3; ++c) {
    for (uint32_t r = 0; r < 2; ++r) {
      EXPECT_EQ(back.sample(c, r), map.sample(c, r));
      EXPECT_EQ(back.packedNormal(c, r), map.packedNormal(c, r)) << c << "," << r;
    }
  }
  EXPECT_EQ(back.getHeight(7.0f, 3.0f, nullptr), map.getHeight(7.0f, 3.0f, nullptr));
  ASSERT_EQ(back.coarseColumns(), 2);
  EXPECT_EQ(back.coarseColumn(1)[1], 3.0f);
  EXPECT_FALSE(back.hasCellCollection());
  EXPECT_EQ(Saved(back), bytes);
}

TEST(HeightMapArchive, ALoadSetsTheWaterAndAdditionLevelsOfEveryLaterHeightQuery) {
  WaterReset reset;
  crv::HeightMap map = ThreeByTwo();
  crv::setWaterLevel(4.0f);
  crv::setWaterAdditionLevel(0.5f);
  const std::vector<uint8_t> bytes = Saved(map);
  crv::setWaterLevel(-1000.0f);
  ASSERT_EQ(map.heightAt(0.0f, 0.0f, nullptr), 0.0f);

  crv::HeightMap back;
  ASSERT_TRUE(Load(bytes, back));
  EXPECT_EQ(crv::getWaterLevel(), 4.0f);
  EXPECT_EQ(crv::getWaterAdditionLevel(), 0.5f);
  EXPECT_EQ(crv::getWaterFloor(), 4.5f);
  EXPECT_EQ(map.heightAt(0.0f, 0.0f, nullptr), 4.5f) << "a map the scene did not hold sees them too";
}

TEST(HeightMapArchive, ALoadTwiceReplacesTheCoarseGridOfTheFirst) {
  WaterReset reset;
  crv::HeightMap wide = ThreeByTwo();
  ASSERT_TRUE(wide.setCoarseGrid(3, 1.0f, 1.0f, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
  crv::HeightMap narrow = ThreeByTwo();
  ASSERT_TRUE(narrow.setCoarseGrid(1, 1.0f, 1.0f, {{42}}));
  crv::HeightMap back;
  ASSERT_TRUE(Load(Saved(wide), back));
  ASSERT_EQ(back.coarseColumns(), 3);
  ASSERT_TRUE(Load(Saved(narrow), back));  // the sanitizer sees the first grid freed
  ASSERT_EQ(back.coarseColumns(), 1);
  EXPECT_EQ(back.coarseRows(), 1);
  EXPECT_EQ(back.coarseColumn(0)[0], 42.0f);
  EXPECT_EQ(back.coarseColumn(1), nullptr);
}

// The stored grid with its width and depth replaced.
std::vector<uint8_t> WithSizes(std::vector<uint8_t> bytes, uint16_t width, uint16_t depth) {
  // Signature, the grid part's tag, the flag word (tag and 4 bytes), then width and depth.
  const size_t at = sizeof("\r\nSL.02\r\n") + 4 + 8;
  EXPECT_EQ(bytes[at], Bytes::kInt);
  bytes[at + 4] = static_cast<uint8_t>(width);
  bytes[at + 5] = static_cast<uint8_t>(width >> 8);
  bytes[at + 10] = static_cast<uint8_t>(depth);
  bytes[at + 11] = static_cast<uint8_t>(depth >> 8);
  return bytes;
}

TEST(HeightMapArchive, SizesThatDisagreeWithTheHeightsFailAndLeaveNoNormals) {
  WaterReset reset;
  test::EngineLogCapture log;
  crv::HeightMap map = ThreeByTwo();
  const std::vector<uint8_t> bytes = Saved(map);
  for (const auto& [width, depth] : {std::pair<uint16_t, uint16_t>{300, 200}, {3, 1}, {0, 2}}) {
    SCOPED_TRACE(width);
    crv::HeightMap back = ThreeByTwo();
    EXPECT_FALSE(Load(WithSizes(bytes, width, depth), back));
    EXPECT_FALSE(back.loaded());
    EXPECT_EQ(back.packedNormal(0, 0), 0u) << "no normals over heights that are not there";
    uint8_t outside = 0;
    EXPECT_EQ(back.getHeight(1.0f, 1.0f, &outside), 0.0f) << "no heights to read past";
    EXPECT_EQ(outside, 1u);
  }
}

TEST(HeightMapArchive, ACoarseColumnOfAnotherSizeOrANegativeCountFailsTheLoad) {
  WaterReset reset;
  test::EngineLogCapture log;
  crv::HeightMap map = ThreeByTwo();
  ASSERT_TRUE(map.setCoarseGrid(2, 1.0f, 1.0f, {{1, 2}, {3, 4}}));
  const std::vector<uint8_t> bytes = Saved(map);
  // Behind the grid part: the coarse column and row counts, the two spacings, the columns, then
  // the three water levels, each value a 4-byte tag and 4 bytes. Without columns the map's bytes
  // end 7 values after the column count.
  crv::HeightMap plain = ThreeByTwo();
  const size_t rowsAt = Saved(plain).size() - 7 * 8 + 8;
  ASSERT_EQ(bytes[rowsAt], Bytes::kInt);
  ASSERT_EQ(bytes[rowsAt + 4], 2u);
  for (int32_t rows : {3, -1}) {
    SCOPED_TRACE(rows);
    std::vector<uint8_t> damaged = bytes;
    for (int k = 0; k < 4; ++k) damaged[rowsAt + 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(rows >> (8 * k));
    crv::HeightMap back;
    EXPECT_FALSE(Load(damaged, back));
    EXPECT_EQ(back.coarseColumns(), 0);
  }
}

TEST(HeightMapArchive, EveryTruncationFailsAndLeavesAMapWhoseQueriesStayInsideItsHeights) {
  WaterReset reset;
  test::EngineLogCapture log;
  crv::HeightMap map = ThreeByTwo();
  ASSERT_TRUE(map.setCoarseGrid(2, 1.0f, 1.0f, {{1, 2}, {3, 4}}));
  const std::vector<uint8_t> bytes = Saved(map);
  for (size_t length = 10; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    crv::HeightMap back = ThreeByTwo();
    EXPECT_FALSE(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)), back));
    // The sanitizers see any read past the heights or the normals.
    for (const float at : {0.0f, 5.0f, 19.9f}) {
      (void)back.heightAt(at, at * 0.5f, nullptr);
      (void)back.normalAt(at, at * 0.5f);
    }
    (void)back.packedNormal(back.columns() - 1u, back.rows() - 1u);
    if (back.loaded()) {
      EXPECT_EQ(static_cast<size_t>(back.columns()) * back.rows(), 6u);
    }
    for (int32_t c = 0; c < back.coarseColumns(); ++c) EXPECT_NE(back.coarseColumn(c), nullptr);
  }
}

TEST(HeightMapArchive, TheFamilyMakesAMapByItsClassAndTheCellCollectionTravelsEmpty) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  WaterReset reset;
  crv::HeightMap* map = new crv::HeightMap(ThreeByTwo());
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::owned(ar, map); });
  crv::HeightMap* back = nullptr;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::owned(ar, back); }));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->sample(2, 1), 8.0f);
  delete back;
  delete map;
}

}  // namespace
