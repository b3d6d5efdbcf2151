// The map file reader: layout, plain and compressed storage, the cell queries, and the refusal of
// files whose sizes, counts, codes or edge targets cannot be right.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "logic/Combat/MapFile.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/MapFileBytes.h"
#include "zorez/Resource/kvCompressedStream.h"

namespace {

using combat_test::MapFileBytes;
using combat_test::SmallMapFile;
using combat_test::SmallMapLayout;

// Loads map files built in memory by SmallMapFile and checks both the values read and the
// refusals. Good files go through LoadMapFile from disk, plain or compressed, or straight through
// ReadMapFile as bytes. Bad ones are made by damaging one field of a good file or by writing a
// short header, so that a single check has to catch them. A refusal must return false, leave the
// map and the graphs null and, when loading from disk, log this one line whatever the cause.
const std::u16string kInvalid = u"ERROR: Can't load map. Invalid file version.";

// Widens char by char without decoding, so it suits ASCII paths.
kv::kvString Wide(const std::string& path) { return kv::kvString(std::u16string(path.begin(), path.end())); }

// Gives each test a folder to write its files in and an empty map and graph set to load into. The
// helpers return the path of the written file, ready for LoadMapFile.
class MapFileTest : public testing::Test {
 protected:
  // A folder of its own per test, since the tests of this file may run at the same time.
  MapFileTest()
      : m_folder(std::filesystem::path(testing::TempDir()) /
                 (std::string("map_file_") + testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(m_folder);
  }
  ~MapFileTest() override { std::filesystem::remove_all(m_folder); }

  std::string WritePlain(const std::string& name, const std::string& bytes) {
    const std::string path = (m_folder / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string WriteCompressed(const std::string& name, const std::string& bytes) {
    const std::string path = (m_folder / name).string();
    kv::kvCompressedStream out(Wide(path), 0x12);
    EXPECT_TRUE(out.Write(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_TRUE(out.Commit());
    return path;
  }
  // Loads the file and expects the refusal on both the log file and the status channel.
  void ExpectRefused(const std::string& path) {
    test::LogCapture file(kv::kLogChannelFile, u"test://map_file");
    test::LogCapture status(kv::kLogChannelStatus, u"test://map_status");
    // These locals hide the fixture's members, so the null checks below hold even if the test has
    // loaded a map before.
    std::unique_ptr<Map> map;
    std::unique_ptr<LayerGraphSet> graphs;
    EXPECT_FALSE(logic::LoadMapFile(Wide(path), map, graphs));
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(graphs, nullptr);
    // The whole list is compared, so a second line or a more detailed message also fails the test.
    EXPECT_EQ(file.Lines(), std::vector<std::u16string>{kInvalid});
    EXPECT_EQ(status.Lines(), std::vector<std::u16string>{kInvalid});
  }

  std::filesystem::path m_folder;
  std::unique_ptr<Map> map;
  std::unique_ptr<LayerGraphSet> graphs;
};

TEST_F(MapFileTest, ReadsTheLayoutInRowOrderWithGraphsAfterTheSegments) {
  ASSERT_TRUE(logic::LoadMapFile(Wide(WritePlain("small.map", SmallMapFile())), map, graphs));
  EXPECT_EQ(map->GetWidth(), 2u);
  EXPECT_EQ(map->GetHeight(), 3u);
  for (int32_t l = 0; l < 3; ++l) {
    const MapLayer& layer = map->getMapLayer(l);
    for (uint32_t x = 0; x < 2; ++x) {
      for (uint32_t y = 0; y < 3; ++y) {
        SCOPED_TRACE(testing::Message() << "layer " << l << " cell " << x << "," << y);
        const MapLayer::Cell* cell = layer.GetCell(x, y);
        ASSERT_NE(cell, nullptr);
        // Graph 0 has 8 nodes, graph 1 none, graph 2 one: a basin beyond its graph names none.
        const int32_t stored = 100 * l + 10 * int32_t(x) + int32_t(y);
        // Layer 0 stores 0, 1, 2 in column 0 and 10, 11, 12 in column 1; with 8 nodes the first
        // three stay and the rest become -1. Layers 1 and 2 start at 100 and 200, beyond their
        // graphs, so each of their cells reads -1. Such a basin is corrected, not refused.
        const int32_t nodes[3] = {8, 0, 1};
        EXPECT_EQ(cell->basin, stored < nodes[l] ? stored : -1);
        EXPECT_EQ(cell->clearance, -(100 * l + 10 * int32_t(x) + int32_t(y)));
        EXPECT_EQ(cell->direction, x == 0 && y == 0 ? -1 : int32_t((x + y) % 8));
        // A position anywhere inside the cell must find it, so the fractions have to be cut off,
        // not rounded.
        EXPECT_EQ(layer.GetCellA(x + 0.5f, y + 0.99f), cell->basin);
      }
    }
  }
  ASSERT_EQ(map->GetObstacleSegments().size(), 1u);
  // The file holds 1.5, 2.5, 3.5, 4.5 for the segment, so the second point's x comes third.
  EXPECT_EQ(map->GetObstacleSegments()[0].x2, 3.5f);
  EXPECT_EQ(map->GetObstacleSegments()[0].properties, 7u);

  const LayerGraph& g0 = graphs->Get(0);
  ASSERT_EQ(g0.GetNodeCount(), 8u);
  EXPECT_EQ(g0.GetNode(5).index, 5);
  EXPECT_EQ(g0.GetNode(5).y, 10.0f);
  // The file stores a node's position and nothing more; the index comes from its place in the list
  // and the penalty starts at 0.
  EXPECT_EQ(g0.GetNode(5).penalty, 0.0f);
  for (size_t n = 0; n < 8; ++n) {
    if (n == 3) continue;
    EXPECT_TRUE(g0.GetEdges(n).empty()) << "node " << n;  // no reverse edge at 7
  }
  ASSERT_EQ(g0.GetEdges(3).size(), 1u);
  EXPECT_EQ(g0.GetEdges(3)[0].from, 3);
  EXPECT_EQ(g0.GetEdges(3)[0].to, 7);
  EXPECT_EQ(g0.GetEdges(3)[0].weight, 2.5f);
  EXPECT_EQ(graphs->Get(1).GetNodeCount(), 0u);  // the third graph follows its count directly
  ASSERT_EQ(graphs->Get(2).GetNodeCount(), 1u);
  EXPECT_EQ(graphs->Get(2).GetNode(0).x, 9.0f);
}

TEST_F(MapFileTest, ReadsAMapWithoutSegments) {
  // Reads the bytes directly, without a file. With a segment count of 0 the graphs must begin
  // right after it.
  ASSERT_TRUE(logic::ReadMapFile(SmallMapFile(0), map, graphs));
  EXPECT_TRUE(map->GetObstacleSegments().empty());
  EXPECT_EQ(graphs->Get(0).GetNodeCount(), 8u);
}

TEST_F(MapFileTest, CompressedAndPlainFilesLoadTheSame) {
  std::unique_ptr<Map> plainMap;
  std::unique_ptr<LayerGraphSet> plainGraphs;
  // Two segments, with properties 7 and 8, so the comparison of the second one would show a wrong
  // step between records.
  ASSERT_TRUE(logic::LoadMapFile(Wide(WritePlain("plain.map", SmallMapFile(2))), plainMap, plainGraphs));
  ASSERT_TRUE(logic::LoadMapFile(Wide(WriteCompressed("packed.map", SmallMapFile(2))), map, graphs));
  EXPECT_EQ(map->m_masks, plainMap->m_masks);
  ASSERT_EQ(map->GetObstacleSegments().size(), 2u);
  EXPECT_EQ(map->GetObstacleSegments()[1].properties, plainMap->GetObstacleSegments()[1].properties);
  for (int32_t l = 0; l < 3; ++l)
    for (uint32_t x = 0; x < 2; ++x)
      for (uint32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(map->getMapLayer(l).GetCell(x, y)->basin, plainMap->getMapLayer(l).GetCell(x, y)->basin);
        EXPECT_EQ(map->getMapLayer(l).GetCell(x, y)->direction, plainMap->getMapLayer(l).GetCell(x, y)->direction);
      }
  EXPECT_EQ(graphs->Get(0).GetEdges(3)[0].to, plainGraphs->Get(0).GetEdges(3)[0].to);
}

TEST_F(MapFileTest, TestCellAnswersFromTheMaskInsideAndFromTheGivenMaskOutside) {
  ASSERT_TRUE(logic::ReadMapFile(SmallMapFile(), map, graphs));
  // Cell (1, 2) has mask 1 << 0; cell (1, 1) has 1 << 2.
  EXPECT_TRUE(map->testCell(1.9f, 2.9f, 1));
  // 6 is bits 1 and 2, which cell (1, 2) with bit 0 lacks.
  EXPECT_FALSE(map->testCell(1.9f, 2.9f, 6));
  EXPECT_TRUE(map->testCell(1.0f, 1.0f, 4));
  // Truncation toward zero: -0.5 lies in column 0, -1 outside.
  EXPECT_TRUE(map->testCell(-0.5f, 1.5f, 2));  // cell (0, 1) has 1 << 1
  EXPECT_FALSE(map->testCell(-0.5f, 1.5f, 5));
  // Covers the first column and row past the end, the first column before the start, and values
  // that are not finite. Those must be caught before the conversion to an integer, which C++
  // leaves undefined for them.
  const float outside[][2] = {{2.0f, 0.0f}, {0.0f, 3.0f}, {-1.0f, 1.0f}, {NAN, 1.0f}, {1.0f, INFINITY}, {-INFINITY, 1.0f}};
  for (const auto& p : outside) {
    EXPECT_TRUE(map->testCell(p[0], p[1], 2)) << p[0] << "," << p[1];
    EXPECT_TRUE(map->testCell(p[0], p[1], 4)) << p[0] << "," << p[1];
    // Outside there is no stored mask to compare with, so a non-zero mask passes and an empty one
    // does not.
    EXPECT_FALSE(map->testCell(p[0], p[1], 0)) << p[0] << "," << p[1];
    EXPECT_EQ(map->getMapLayer(0).GetCellA(p[0], p[1]), -1);
    EXPECT_EQ(map->getMapLayer(0).GetCellB(p[0], p[1]), -1);
  }
}

TEST_F(MapFileTest, AnUnknownPassabilityTypeIsLoggedAndGivesLayerZero) {
  ASSERT_TRUE(logic::ReadMapFile(SmallMapFile(), map, graphs));
  test::LogCapture log;
  // Compares addresses: the fallback is layer 0 itself, not a copy or an empty layer.
  EXPECT_EQ(&map->getMapLayer(3), &map->getMapLayer(0));
  EXPECT_EQ(&map->getMapLayer(-1), &map->getMapLayer(0));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: Map::getMapLayer unknown passability type: 3",
                                                      u"ERROR: Map::getMapLayer unknown passability type: -1"}));
}

TEST_F(MapFileTest, RefusesAMissingFileAndEveryOtherMagic) {
  ExpectRefused((m_folder / "missing.map").string());
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    std::string bytes = SmallMapFile();
    // Flipping 0x20 changes a letter's case, so the comparison must be exact. The last character
    // becomes '4' instead, a plausible neighbouring number that must be refused as well.
    bytes[i] = i == 8 ? '4' : char(bytes[i] ^ 0x20);
    ExpectRefused(WritePlain("magic.map", bytes));
  }
  ExpectRefused(WritePlain("short.map", "FWMAP00"));
}

TEST_F(MapFileTest, RefusesEveryTruncation) {
  const std::string whole = SmallMapFile();
  // Cuts the file at each length short of the whole, so the cut falls inside every field and
  // between fields. A read without a length check, or a map handed out before the end is reached,
  // would show here.
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(logic::ReadMapFile(std::string_view(whole).substr(0, size), map, graphs));
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(graphs, nullptr);
  }
  // The compressed file itself is complete and only its content is one byte short, so the refusal
  // must come from the map reader. The missing byte belongs to the last node's edge count.
  ExpectRefused(WriteCompressed("cut.map", whole.substr(0, whole.size() - 1)));
}

TEST_F(MapFileTest, RefusesSizesAndCountsBeyondTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  // 2^32 cells would wrap a 32-bit product to 0.
  cases.push_back({"cells wrap", MapFileBytes().Raw("FWMAP0005").U32(0x10000).U32(0x10000).bytes});
  cases.push_back({"cells beyond the file", MapFileBytes().Raw("FWMAP0005").U32(1000).U32(1000).bytes + std::string(1000, '\0')});
  std::string segments = SmallMapFile(0);
  // The segment count follows 9 bytes of magic, 8 of width and height, and 6 cells of 19 bytes:
  // three layers of 2 + 2 + 1, and a mask of 4. That gives 131; adding a field to the format moves
  // it.
  const size_t countAt = 9 + 8 + 6 * 19;
  segments.replace(countAt, 4, MapFileBytes().U32(0x0CCCCCCD).bytes);  // 20 x count wraps to 4 in 32 bits
  cases.push_back({"segments", segments});
  std::string nodes = SmallMapFile(0);
  nodes.replace(countAt + 4, 4, MapFileBytes().U32(0x20000000).bytes);  // 8 x count wraps to 0
  cases.push_back({"nodes", nodes});
  std::string edges = SmallMapFile(0);
  // Node 0's edge count: past the segment count, the node count and 8 nodes of 8 bytes, at 131 + 4
  // + 4 + 64 = 203.
  edges.replace(countAt + 4 + 4 + 8 * 8, 4, MapFileBytes().U32(0xFFFFFFFF).bytes);
  cases.push_back({"edges", edges});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefused(WritePlain("big.map", c.bytes));
  }
}

TEST_F(MapFileTest, RefusesMapsWithoutCellsAndSidesBeyondTheLongestAllowed) {
  // Complete files otherwise: no cells, no segments, three empty graphs (the last three counts).
  const auto file = [](uint32_t width, uint32_t height) {
    // The four zeros are the segment count and the three node counts.
    return MapFileBytes().Raw("FWMAP0005").U32(width).U32(height).U32(0).U32(0).U32(0).U32(0).bytes;
  };
  // Each case has a product of 0, so a check of the cell count against the file size lets it
  // through, even with a huge width. The sides have to be checked by themselves.
  for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{50394370, 0}, {0, 64}, {0, 0}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    ExpectRefused(WritePlain("empty.map", file(width, height)));
  }
  // One past the limit, with a height of 1 to keep the file small. The zero bytes are valid cells,
  // and 16 of them make the four closing counts, so the side length is the one reason left to
  // refuse.
  const uint32_t side = Map::kMaxSide + 1;
  std::string wide = MapFileBytes().Raw("FWMAP0005").U32(side).U32(1).bytes;
  wide.append(size_t(side) * Map::kFileBytesPerCell + 16, '\0');  // every cell there, zero segments and graphs
  ExpectRefused(WritePlain("wide.map", wide));
}

TEST_F(MapFileTest, RefusesDirectionCodesAboveSevenAndEdgesToMissingNodes) {
  SmallMapLayout layout;
  const std::string good = SmallMapFile(1, &layout);
  std::string code8 = good;
  // Cells are stored column by column with 3 rows, so offset 4 is cell (1, 1) and offset 5 below
  // is (1, 2). 8 is the first code past the allowed 7, and 127 is the largest a signed byte holds.
  code8[layout.firstDirection + 4] = 8;
  ExpectRefused(WritePlain("code8.map", code8));
  std::string code127 = good;
  code127[layout.firstDirection + 5] = 127;
  ExpectRefused(WritePlain("code127.map", code127));
  std::string target = good;
  target.replace(layout.edgeTarget, 4, MapFileBytes().U32(8).bytes);  // the graph has 8 nodes
  ExpectRefused(WritePlain("target.map", target));
  // Read as a signed number this is -1, which would pass a check against the upper end alone.
  target.replace(layout.edgeTarget, 4, MapFileBytes().U32(0xFFFFFFFF).bytes);
  ExpectRefused(WritePlain("target.map", target));
}

}  // namespace
