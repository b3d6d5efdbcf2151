// The grid in an archive: a round trip keeps cells, figures, entities and references; version 1
// archives carry no typed unit lists; damaged archives fail the pass and leave an empty grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "logic/Movement/Grid.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using Bytes = std::vector<uint8_t>;
using logic::Grid;

enum class Kind { Binary, Simple };

template <class T>
Bytes Save(Kind kind, T& root) {
  ArchiveHolder holder;
  kv::Archive* ar = kind == Kind::Binary ? holder.CreateBinary() : holder.CreateSimple();
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(*ar, stream, root));
  return stream.ToBytes();
}

bool Load(Kind kind, Bytes bytes, Grid& grid) {
  ArchiveHolder holder;
  kv::Archive* ar = kind == Kind::Binary ? holder.CreateBinary() : holder.CreateSimple();
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  return kv::LoadRoot(*ar, stream, grid);
}

// Everything a loaded grid must repeat, as text: figures by position in the figure map.
std::string Describe(const Grid& grid) {
  std::ostringstream out;
  std::vector<const logic::Figure*> figures;
  for (const auto& [id, figure] : grid.GetFigures()) {
    figures.push_back(figure.get());
    out << "F" << id << ":" << figure->getKind() << "," << figure->radius << "," << figure->small_obstacle << ","
        << figure->box.minX << "," << figure->box.maxY << "," << figure->box.maxX << "," << figure->box.minY << ";";
  }
  std::vector<const Grid::MapEntityData*> entities;
  for (const auto& e : grid.GetMapEntities()) {
    entities.push_back(&e);
    out << "E" << e.ID << "," << e.mapProperties << "," << e.HP << "," << e.position.x << "," << e.occupiedItems.size()
        << "," << e.originalSegments.size() << "," << e.classNeighbours.size() << "," << e.limits.size() << ";";
  }
  auto indexOf = [](const auto& list, const void* p) {
    return std::find(list.begin(), list.end(), p) - list.begin();
  };
  out << "\n" << grid.GetCellsX() << "x" << grid.GetCellsY() << "/" << grid.GetInterval() << "\n";
  for (int32_t i = 0; i < grid.GetCellsX(); ++i) {
    for (int32_t j = 0; j < grid.GetCellsY(); ++j) {
      const Grid::Item* cell = grid.GetCell(i, j);
      if (cell == nullptr) continue;
      out << "C" << i << "," << j << ":";
      for (const auto* list : {&cell->m_units, &cell->m_units_vehicle, &cell->m_units_infantry}) {
        for (const auto& u : *list) out << u.m_unitID << " ";
        out << "|";
      }
      for (const auto& g : cell->m_geoms) out << indexOf(figures, g.figure) << "@" << indexOf(entities, g.entity) << " ";
      for (const auto& s : *grid.GetCellSegments(i, j)) {
        out << s.segment.x0 << "," << s.segment.y0 << "," << s.segment.x1 << "," << s.segment.y1 << "," << s.segment.c
            << "@" << indexOf(entities, Grid::EntityOf(s)) << (s.ownerFlags == &Grid::EntityOf(s)->mapProperties) << " ";
      }
      out << "\n";
    }
  }
  for (const auto& [tag, id] : grid.GetTaggedEntities()) out << "T" << std::string(tag.begin(), tag.end()) << id << ";";
  for (const auto& e : grid.GetRemovedEntities()) out << "R" << e.ID << "," << e.HP << ";";
  out << "P" << (grid.getPolygon(1) ? indexOf(figures, grid.getPolygon(1)) : -1);
  return out.str();
}

void Fill(Grid& grid) {
  grid.init(40, 30, 5);
  Grid::MapEntityData house(0x1, 1);
  house.position = {20, 15, 0.5f};
  house.HP = 40;
  house.MapEntityClassID = 2;
  house.limits = {0, 50, 100};
  house.neighbourClassRadius = 30;
  grid.addMapEntity(house, {{{-3, -3}, {3, -3}}, {{3, -3}, {3, 3}}, {{3, 3}, {-3, 3}}, {{-3, 3}, {-3, -3}}});
  Grid::MapEntityData fence(0x1 | Grid::kSmallObstacle, 2);
  fence.position = {8, 8, 0};
  fence.MapEntityClassID = 2;
  grid.addMapEntity(fence, {{{0, 0}, {6, 2}}});
  Grid::MapEntityData gone(0x2, 3);
  gone.HP = 12;
  grid.addMapEntity(gone, {{{30, 20}, {35, 25}}});
  grid.removeMapEntity(3);
  grid.setTaggedEntity(u"mill", 1);
  grid.setFigureRadii(1.5f, 0.25f, 0x1);
  grid.GetCell(1, 1)->m_units.push_back({70});
  grid.GetCell(1, 1)->m_units_vehicle.push_back({71});
  grid.GetCell(2, 1)->m_units_infantry.push_back({72});
  grid.GetCell(2, 1)->m_units_infantry.push_back({73});
}

class GridArchive : public testing::TestWithParam<Kind> {};

TEST_P(GridArchive, ARoundTripKeepsCellsFiguresEntitiesAndReferences) {
  Grid saved;
  Fill(saved);
  const Bytes bytes = Save(GetParam(), saved);
  Grid loaded;
  ASSERT_TRUE(Load(GetParam(), bytes, loaded));
  // The rectangle query of the loaded grid sees the loaded lists (nothing has written its cells).
  logic::GridCollector collector;
  std::as_const(loaded).collectInRect(0, 0, 1000, 1000, collector, 3);
  const std::vector<int32_t> filed =
      GetParam() == Kind::Binary ? std::vector<int32_t>{70, 71, 72, 73} : std::vector<int32_t>{70};
  EXPECT_EQ(collector.units, filed);
  // So does the piece query: each loaded piece once, as the cells hold them.
  size_t pieces = 0, filedPieces = 0;
  loaded.forEachPieceInRect(0, 0, 1000, 1000, [&](const logic::GridSegmentEntry&) { ++pieces; });
  for (int32_t i = 0; i < loaded.GetCellsX(); ++i)
    for (int32_t j = 0; j < loaded.GetCellsY(); ++j) filedPieces += loaded.GetCellSegments(i, j)->size();
  EXPECT_EQ(pieces, filedPieces);
  EXPECT_GT(pieces, 4u);
  std::string expected = Describe(saved);
  if (GetParam() == Kind::Simple) {
    // Version 1: the typed lists are neither written nor read.
    for (const char* typed : {"71 ", "72 73 "}) expected.erase(expected.find(typed), std::strlen(typed));
  }
  EXPECT_EQ(Describe(loaded), expected);
  EXPECT_EQ(loaded.GetMapEntities().front().ID, -1);
  EXPECT_EQ(loaded.getTaggedEntityID(u"mill"), 1);
  if (GetParam() == Kind::Binary) {
    EXPECT_EQ(Save(GetParam(), loaded), bytes);
  }
  // The loaded grid works: removal finds every entry again.
  loaded.removeMapEntity(1);
  for (int32_t i = 0; i < loaded.GetCellsX(); ++i) {
    for (int32_t j = 0; j < loaded.GetCellsY(); ++j) {
      for (const auto& piece : *loaded.GetCellSegments(i, j)) EXPECT_NE(Grid::EntityOf(piece)->ID, 1);
      for (const auto& figure : loaded.GetCell(i, j)->m_geoms) EXPECT_NE(figure.entity->ID, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridArchive, testing::Values(Kind::Binary, Kind::Simple));

TEST(GridArchiveBytes, TheGridWithoutCellsHasItsGoldenBytes) {
  Grid grid;
  grid.setTaggedEntity(u"a", 2);
  const Bytes bytes = Save(Kind::Simple, grid);
  // Root object id, then sizes 1 x 1 of interval 1, no figures or entities, a 0 x 0 table, three
  // empty maps, no removed entities and one tag {"a", 2}.
  const Bytes golden = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // id, m_sizeX, m_sizeY, m_interval
                        0, 0, 0, 0, 0, 0, 0, 0,                          // m_geoms, m_mapEntities
                        0, 0, 0, 0, 0, 0, 0, 0,                          // a 0 x 0 table
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // by id, by properties, polygons, removed
                        1, 0, 0, 0, 1, 0, 0, 0, 97, 0, 2, 0, 0, 0};      // one tag: "a", 2
  EXPECT_EQ(bytes, golden);
}

// Writes the grid's form by hand with one fault: a cell's figure entry naming a figure that is
// filed under another entity id.
struct MisfiledFigure {
  std::unique_ptr<logic::Figure> circle = std::make_unique<logic::Circle>(1.0f, 1.0f, 0.0f);
  std::list<Grid::MapEntityData> entities{Grid::MapEntityData()};
  void Serialize(kv::Archive& ar) {
    int32_t one = 1, five = 5;
    uint32_t count = 1, none = 0;
    ar.Write(one);
    ar.Write(one);
    ar.Write(five);
    ar.Write(count);
    ar.Write(five);
    kv::Detail::SerializeItem(ar, circle);
    ar.Member("m_mapEntities", entities);
    ar.Write(count);
    ar.Write(count);  // a 1 x 1 table
    ar.Write(none);   // item.m_units
    ar.Write(count);  // one figure entry
    logic::Figure* figure = circle.get();
    kv::Detail::SerializeCross(ar, figure);
    int32_t index = 0;
    ar.Write(index);  // the anonymous entity, id -1: not the figure's id 5
    ar.Write(none);
    for (int n = 0; n < 5; ++n) ar.Write(none);
  }
};

TEST(GridArchiveDamage, BrokenIndexesSizesAndReferencesFailTheLoad) {
  Grid small(5, 5, 5);
  const Bytes good = Save(Kind::Simple, small);
  auto find = [&](const Bytes& pattern, bool last) {
    auto it = last ? std::find_end(good.begin(), good.end(), pattern.begin(), pattern.end())
                   : std::search(good.begin(), good.end(), pattern.begin(), pattern.end());
    EXPECT_NE(it, good.end());
    return static_cast<size_t>(it - good.begin());
  };
  Bytes wrongSize = good;
  wrongSize[find({1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0}, false)] = 2;  // m_sizeX 2 over a 1 x 1 table
  Bytes pastList = good;
  pastList[find({7, 0, 0, 0, 1, 0, 0, 0}, true) + 4] = 9;  // the border entity's index
  MisfiledFigure misfiled;
  const Bytes badReference = Save(Kind::Simple, misfiled);
  Grid twoIds(40, 30, 5);
  twoIds.addMapEntity(Grid::MapEntityData(0x1, 1), {{{1, 1}, {9, 1}}});
  twoIds.addMapEntity(Grid::MapEntityData(0x800001, 2), {{{1, 5}, {9, 5}}});
  Bytes sharedId = Save(Kind::Simple, twoIds);
  const Bytes fence{2, 0, 0, 0, 1, 0, 0x80, 0};
  const auto fenceAt = std::search(sharedId.begin(), sharedId.end(), fence.begin(), fence.end());
  ASSERT_NE(fenceAt, sharedId.end());
  *fenceAt = 1;  // the fence's record now carries the house's id
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));

  int n = 0;
  for (const Bytes& bytes : {std::cref(wrongSize), std::cref(pastList), std::cref(badReference), std::cref(sharedId),
                             std::cref(truncated)}) {
    SCOPED_TRACE(n++);
    test::LogCapture log;
    Grid grid(100, 100, 5);
    EXPECT_FALSE(Load(Kind::Simple, bytes, grid));
    EXPECT_TRUE(grid.GetMapEntities().empty());
    EXPECT_TRUE(grid.GetFigures().empty());
    EXPECT_EQ(grid.GetCell(0, 0), nullptr);
    if (&bytes != &truncated) {
      EXPECT_FALSE(log.Lines().empty());
    }
  }
  Grid grid;
  EXPECT_TRUE(Load(Kind::Simple, good, grid));
}

}  // namespace
