// The scene's height-map file as crv::HeightMap reads it.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Landscape/HeightMapFiles.h"

namespace {

// Height-map bytes built in memory go through crv::HeightMap::loadFromFileData, and the grid, the
// cell sizes and the samples are read back. A refused file must return false and leave the map
// without heights, with exactly one log line naming the file. A flat grid made without a file is
// checked last.
TEST(HeightMapFile, TwoColumnsAndThreeRowsOver100By300GiveCellsOf50By100) {
  const std::vector<uint8_t> file = test::HeightMapFile(2, 3, {0.0f, 1.0f, 2.0f, 3.0f, 4.5f, 5.0f});
  crv::HeightMap map;
  ASSERT_TRUE(map.loadFromFileData(file.data(), file.size(), 100.0f, 300.0f, u"maps\\hill.hmap"));
  EXPECT_EQ(map.columns(), 2);
  EXPECT_EQ(map.rows(), 3);
  EXPECT_FLOAT_EQ(map.cellSizeX(), 50.0f);
  EXPECT_FLOAT_EQ(map.cellSizeZ(), 100.0f);
  EXPECT_FLOAT_EQ(map.sample(0, 2), 4.5f);  // column + row x columns
  EXPECT_FLOAT_EQ(map.sample(1, 1), 3.0f);
  // Index 2 + 0 x 2 would land on the stored 2.0, so the 0 shows that the column is checked by
  // itself.
  EXPECT_FLOAT_EQ(map.sample(2, 0), 0.0f);  // outside the grid
  EXPECT_EQ(map.fileName(), u"maps\\hill.hmap");
}

TEST(HeightMapFile, EmptyZeroSizedAndShortFilesAreUnreadableAndLeaveNoHeights) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // A whole 2 x 3 file takes 4 + 6 x 4 = 28 bytes, and "one height short" has 24. The 0xFFFF sizes
  // ask for about 17 GB, a byte count that does not fit in 32 bits.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"half a header", {2, 0, 3}},
      {"zero columns", test::HeightMapFile(0, 3, {1.0f, 2.0f, 3.0f})},
      {"zero rows", test::HeightMapFile(4, 0, {})},
      {"one height short", test::HeightMapFile(2, 3, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f})},
      {"sizes far beyond the bytes", test::HeightMapFile(0xFFFF, 0xFFFF, {1.0f})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so the one line counted below belongs to this case.
    test::EngineLogCapture log;
    crv::HeightMap map;
    EXPECT_FALSE(map.loadFromFileData(c.bytes.data(), c.bytes.size(), 100.0f, 100.0f, u"bad.hmap"));
    EXPECT_FALSE(map.hasHeights());
    EXPECT_EQ(map.columns(), 0);
    EXPECT_EQ(map.rows(), 0);
    EXPECT_FLOAT_EQ(map.sample(0, 0), 0.0f);
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind from position 0 tests the beginning only; the rest of the line is left open.
    EXPECT_EQ(log.Lines()[0].rfind(u"crv::HeightMap::loadFromFileData: the height-map file \"bad.hmap\" is unreadable", 0), 0u);
  }
}

TEST(HeightMapFile, AHeightThatIsNoFiniteNumberRefusesTheFile) {
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    // The bad value has index 3: with 2 columns that is column 3 % 2 = 1, row 3 / 2 = 1, as the
    // message says.
    const std::vector<uint8_t> file = test::HeightMapFile(2, 3, {0.0f, 1.0f, 2.0f, bad, 4.0f, 5.0f});
    test::EngineLogCapture log;
    crv::HeightMap map;
    EXPECT_FALSE(map.loadFromFileData(file.data(), file.size(), 100.0f, 100.0f, u"bad.hmap"));
    EXPECT_FALSE(map.hasHeights());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              u"crv::HeightMap::loadFromFileData: the height-map file \"bad.hmap\" is refused: height 3 (column 1, row 1) "
              u"is not a finite number");
  }
}

TEST(HeightMapFile, AMapWithoutAFileIsAFlatGridOf1024Samples) {
  crv::HeightMap map;
  map.makeFlat(2048.0f, 1024.0f);
  EXPECT_EQ(map.columns(), 1024);
  EXPECT_EQ(map.rows(), 1024);
  EXPECT_TRUE(map.hasHeights());
  EXPECT_FLOAT_EQ(map.cellSizeX(), 2.0f);
  EXPECT_FLOAT_EQ(map.sample(1023, 1023), 0.0f);
}

}  // namespace
