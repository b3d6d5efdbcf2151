// Map entities in the grid: the figures of outlines and open lines, neighbours, obstacle chains,
// removal, lookups and refused duplicate ids.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficGridAccess.h"
#include "tests/Support/LogCapture.h"

namespace {

using logic::Grid;
using logic::GridSegment;

// The two kinds add up to the figures filed under an id. The small count cuts across them, so a
// small closed square gives 1 polygon, 4 circles and 5 small.
struct FigureCount {
  int circles = 0;
  int polygons = 0;
  int small = 0;
};

// Figures are filed in a map that takes many per id, so the whole equal range is walked. Whatever
// is not a polygon is counted as a circle, and an id without figures gives zeros.
FigureCount FiguresOf(const Grid& grid, int32_t id) {
  FigureCount count;
  auto [first, last] = grid.GetFigures().equal_range(id);
  for (auto it = first; it != last; ++it) {
    (it->second->getKind() == logic::Figure::kKindPolygon ? count.polygons : count.circles)++;
    if (it->second->small_obstacle) ++count.small;
  }
  return count;
}

// The position is the origin that segment coordinates are relative to. The hit points are positive
// so that the 0 in a removed entity's copy can be told from the value it was filed with.
Grid::MapEntityData Entity(int32_t id, float x, float y, uint32_t properties = 0x1) {
  Grid::MapEntityData data(properties, id);
  data.position = {x, y, 0};
  data.HP = 10;
  return data;
}

// Cell entries (pieces and figures) that belong to the entity with the id.
int CellEntriesOf(const Grid& grid, int32_t id) {
  // Counts entries, not objects: a wall or figure lying in three cells adds three. The tests
  // therefore compare the sum with zero or with an earlier sum, not with a number of figures.
  int found = 0;
  for (int32_t i = 0; i < grid.GetCellsX(); ++i) {
    for (int32_t j = 0; j < grid.GetCellsY(); ++j) {
      for (const auto& piece : *grid.GetCellSegments(i, j))
        if (Grid::EntityOf(piece)->ID == id) ++found;
      for (const auto& figure : grid.GetCell(i, j)->m_geoms)
        if (figure.entity->ID == id) ++found;
    }
  }
  return found;
}

// Relative to the entity's position, each segment starting where the one before ends and the last
// returning to the first corner. No corner lies at (0, 0), because that would make the outline
// count as open.
const std::vector<GridSegment> kSquare{{{-5, -5}, {5, -5}}, {{5, -5}, {5, 5}}, {{5, 5}, {-5, 5}}, {{-5, 5}, {-5, -5}}};

TEST(GridEntities, OutlinesBecomeAPolygonWithCornerCirclesAndOpenLinesSegmentFigures) {
  Grid grid(200, 200, 5);
  ASSERT_TRUE(grid.addMapEntity(Entity(1, 50, 50), kSquare));
  // A closed outline gives one polygon for the whole shape and one circle per corner, and
  // getPolygon finds that polygon by the entity's id.
  EXPECT_EQ(FiguresOf(grid, 1).polygons, 1);
  EXPECT_EQ(FiguresOf(grid, 1).circles, 4);
  EXPECT_NE(grid.getPolygon(1), nullptr);

  ASSERT_TRUE(grid.addMapEntity(Entity(2, 100, 50), {{{0.5f, 0}, {10, 0}}, {{10, 0}, {10, 10}}}));  // an L fence
  // An open line is filed segment by segment, a polygon and two end circles for each. Two segments
  // give 2 and 4, with the shared corner at (10, 0) counted twice, and there is no outline for
  // getPolygon to return.
  EXPECT_EQ(FiguresOf(grid, 2).polygons, 2);
  EXPECT_EQ(FiguresOf(grid, 2).circles, 4);
  EXPECT_EQ(grid.getPolygon(2), nullptr);

  // A closed outline with a corner at the entity's own origin counts as open.
  ASSERT_TRUE(grid.addMapEntity(Entity(3, 150, 50), {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}}));
  EXPECT_EQ(FiguresOf(grid, 3).polygons, 4);
  EXPECT_EQ(FiguresOf(grid, 3).circles, 8);
  EXPECT_EQ(grid.getPolygon(3), nullptr);

  ASSERT_TRUE(grid.addMapEntity(Entity(4, 50, 150, 0x1 | Grid::kSmallObstacle), kSquare));
  // The small obstacle property reaches the polygon and its four corner circles alike, 1 + 4 = 5.
  EXPECT_EQ(FiguresOf(grid, 4).small, 5);
  EXPECT_EQ(FiguresOf(grid, 1).small, 0);
  // The house's pieces are traced in map coordinates.
  const Grid::MapEntityData& house = grid.getMapEntityData(1);
  ASSERT_EQ(house.originalSegments.size(), 4u);
  // The first segment runs from (-5, -5) to (5, -5); moved by the position (50, 50) it starts at x
  // = 45 and ends at y = 45.
  EXPECT_EQ(house.originalSegments.front().p0.x, 45.0f);
  EXPECT_EQ(house.originalSegments.front().p1.y, 45.0f);
}

TEST(GridEntities, EntitiesOfOneClassWithinTheNewRadiusAreNeighbours) {
  // The two entities of class 4 stand 3 apart. A radius of 5 links them and a radius of 3 does
  // not, so a distance equal to the radius is already outside.
  for (const auto& [radius, linked] : {std::pair{5.0f, true}, std::pair{3.0f, false}}) {
    Grid grid(100, 100, 5);
    Grid::MapEntityData first = Entity(1, 20, 20);
    first.MapEntityClassID = 4;
    Grid::MapEntityData second = Entity(2, 23, 20);
    second.MapEntityClassID = 4;
    // The radius is set just on the entity added last, yet the link must appear in the lists of
    // both.
    second.neighbourClassRadius = radius;
    // Stands between the two and nearer to each than they are to one another, so that only its
    // different class can keep it out of their lists.
    Grid::MapEntityData other = Entity(3, 21, 20);
    other.MapEntityClassID = 5;
    ASSERT_TRUE(grid.addMapEntity(first, {}));
    ASSERT_TRUE(grid.addMapEntity(other, {}));
    ASSERT_TRUE(grid.addMapEntity(second, {}));
    EXPECT_EQ(grid.getMapEntityData(1).classNeighbours, linked ? std::list<int32_t>{2} : std::list<int32_t>{});
    EXPECT_EQ(grid.getMapEntityData(2).classNeighbours, linked ? std::list<int32_t>{1} : std::list<int32_t>{});
    EXPECT_TRUE(grid.getMapEntityData(3).classNeighbours.empty());
  }
}

TEST(GridEntities, MapObstacleChainsCloseIntoPolygonsOnlyWithEqualPropertiesAndNoGaps) {
  using Records = std::vector<ObstacleSegment>;
  // The records of a case run (10, 10), (30, 10), (20, 30) and back. The first closes into one
  // polygon with three corner circles. A differing last value in the second, or a gap of 0.2 in
  // the third, leaves three separate segments with a polygon and two circles each, 3 and 6.
  struct Case {
    Records records;
    int polygons, circles;
    bool outline;
  } cases[] = {
      {{{10, 10, 30, 10, 1}, {30, 10, 20, 30, 1}, {20, 30, 10, 10, 1}}, 1, 3, true},
      {{{10, 10, 30, 10, 1}, {30, 10, 20, 30, 1}, {20, 30, 10, 10, 2}}, 3, 6, false},
      {{{10, 10, 30, 10, 1}, {30.2f, 10, 20, 30, 1}, {20, 30, 10, 10, 1}}, 3, 6, false},
  };
  for (const Case& c : cases) {
    Grid grid;  // no cells: the figures alone
    grid.addObstacleSegments(c.records);
    EXPECT_EQ(FiguresOf(grid, -1).polygons, c.polygons);
    EXPECT_EQ(FiguresOf(grid, -1).circles, c.circles);
    EXPECT_EQ(grid.getPolygon(-1) != nullptr, c.outline);
    // The count is of records handed in, so it stays 3 whether or not they were joined into one
    // polygon.
    EXPECT_EQ(grid.GetObstacleSegmentCount(), 3u);
  }
  // The border of a new grid: three open runs, segment figures only.
  Grid grid(100, 100, 5);
  // Four border segments with a polygon and two end circles each make 4 and 8.
  EXPECT_EQ(FiguresOf(grid, -1).polygons, 4);
  EXPECT_EQ(FiguresOf(grid, -1).circles, 8);
}

TEST(GridEntities, RemovalLeavesNoCellEntryAndKeepsACopyOnce) {
  Grid grid(100, 100, 5);
  ASSERT_TRUE(grid.addMapEntity(Entity(7, 50, 50), kSquare));
  Grid::MapEntityData tough = Entity(8, 20, 20);
  // Negative hit points must survive removal: the copy of this entity keeps -1, while the copy of
  // an ordinary one is set to 0.
  tough.HP = -1;
  ASSERT_TRUE(grid.addMapEntity(tough, kSquare));
  // Without entries beforehand the zero counts after removal would prove nothing.
  ASSERT_GT(CellEntriesOf(grid, 7), 0);
  const size_t entities = grid.GetMapEntities().size();

  grid.removeMapEntity(7);
  grid.removeMapEntity(8);
  EXPECT_EQ(CellEntriesOf(grid, 7), 0);
  EXPECT_EQ(CellEntriesOf(grid, 8), 0);
  EXPECT_FALSE(grid.hasMapEntity(7));
  EXPECT_EQ(grid.getPolygon(7), nullptr);
  EXPECT_EQ(grid.GetFigures().count(7), 0u);
  // Copies are appended in order of removal, so 7 is at the front and 8 at the back.
  ASSERT_EQ(grid.GetRemovedEntities().size(), 2u);
  EXPECT_EQ(grid.GetRemovedEntities().front().HP, 0);
  EXPECT_EQ(grid.GetRemovedEntities().back().HP, -1);
  // The copy still lists the cells the entity occupied, although those cells no longer hold its
  // entries.
  EXPECT_FALSE(grid.GetRemovedEntities().front().occupiedItems.empty());
  EXPECT_EQ(grid.GetMapEntities().size(), entities - 2);

  // Removing an id that is already gone must not add a second copy.
  grid.removeMapEntity(7);
  EXPECT_EQ(grid.GetRemovedEntities().size(), 2u);
}

TEST(GridEntities, DiscardingAnEntityOfManyOverlappingFiguresClearsItsCellsAndKeepsNoCopy) {
  Grid grid(100, 100, 5);
  ASSERT_TRUE(grid.addMapEntity(Entity(7, 50, 50), kSquare));
  ASSERT_TRUE(grid.addMapEntity(Entity(9, 52, 52), kSquare));
  // Footprints overlap one another and the two houses: the same cells are listed many times.
  for (int n = 0; n < 12; ++n)
    grid.addFigureForEntity(std::make_unique<logic::Circle>(45.0f + float(n), 50.0f, 4.0f), 32167);
  // The sum for the two houses must be the same after the discard, which shows that clearing the
  // shared cells took nothing of theirs.
  const int before = CellEntriesOf(grid, 7) + CellEntriesOf(grid, 9);
  std::vector<std::vector<const logic::Figure*>> kept;  // the other entities' figures, cell by cell
  for (int32_t i = 0; i < grid.GetCellsX(); ++i) {
    for (int32_t j = 0; j < grid.GetCellsY(); ++j) {
      kept.emplace_back();
      for (const auto& figure : grid.GetCell(i, j)->m_geoms)
        if (figure.entity->ID != 32167) kept.back().push_back(figure.figure);
    }
  }
  // More entries than the 12 circles means that some circles lie in several cells, the case where
  // cells repeat in the entity's list.
  ASSERT_GT(CellEntriesOf(grid, 32167), 12);
  const size_t entities = grid.GetMapEntities().size();

  grid.discardMapEntity(32167);
  EXPECT_EQ(CellEntriesOf(grid, 32167), 0);
  EXPECT_FALSE(grid.hasMapEntity(32167));
  EXPECT_EQ(grid.GetFigures().count(32167), 0u);
  EXPECT_TRUE(grid.GetRemovedEntities().empty());
  // Adding a figure under an unknown id created the entity, and discarding takes that one entity
  // away again.
  EXPECT_EQ(grid.GetMapEntities().size(), entities - 1);
  EXPECT_EQ(CellEntriesOf(grid, 7) + CellEntriesOf(grid, 9), before);
  // Runs in step with the loops, which visit cells in the order in which the lists were stored.
  // Comparing whole lists also checks order: clearing a cell by moving its last entry into the
  // hole would fail here.
  size_t cell = 0;
  for (int32_t i = 0; i < grid.GetCellsX(); ++i) {
    for (int32_t j = 0; j < grid.GetCellsY(); ++j, ++cell) {
      std::vector<const logic::Figure*> now;
      for (const auto& figure : grid.GetCell(i, j)->m_geoms) now.push_back(figure.figure);
      EXPECT_EQ(now, kept[cell]) << "cell " << i << ", " << j;
    }
  }
  grid.discardMapEntity(32167);
  EXPECT_TRUE(grid.GetRemovedEntities().empty());
}

TEST(GridEntities, DiscardingCanHandTheFiguresBackInFilingOrderAndLeavesOthersAlone) {
  Grid grid(100, 100, 5);
  ASSERT_TRUE(grid.addMapEntity(Entity(7, 50, 50), kSquare));
  std::vector<const logic::Figure*> filed;
  for (int n = 0; n < 5; ++n) {
    auto circle = std::make_unique<logic::Circle>(40.0f + 3.0f * float(n), 50.0f, 2.0f);
    // The address is taken before ownership moves into the grid, since the local pointer is null
    // afterwards.
    filed.push_back(circle.get());
    grid.addFigureForEntity(std::move(circle), 32167);
  }
  const size_t houseFigures = grid.GetFigures().count(7);

  std::vector<std::unique_ptr<logic::Figure>> released;
  released.push_back(std::make_unique<logic::Circle>(0.0f, 0.0f, 1.0f));  // kept: handed over after it
  // With a vector given, the figures are appended and ownership passes to the caller. The circle
  // already in it stays first, so filed figure n is found at n + 1.
  grid.discardMapEntity(32167, &released);
  ASSERT_EQ(released.size(), 6u);
  for (size_t n = 0; n < filed.size(); ++n) EXPECT_EQ(released[n + 1].get(), filed[n]) << n;
  EXPECT_EQ(CellEntriesOf(grid, 32167), 0);
  EXPECT_FALSE(grid.hasMapEntity(32167));
  EXPECT_TRUE(grid.GetRemovedEntities().empty());
  EXPECT_EQ(grid.GetFigures().count(7), houseFigures);
  EXPECT_GT(CellEntriesOf(grid, 7), 0);

  grid.discardMapEntity(32167, &released);  // unknown now: nothing more
  EXPECT_EQ(released.size(), 6u);
}

TEST(GridEntities, ADuplicateIdIsRefusedWithAnErrorLine) {
  // Set up before the grid, so the single expected line also shows that construction and the
  // first, accepted entity log nothing.
  test::LogCapture log;
  Grid grid(100, 100, 5);
  ASSERT_TRUE(grid.addMapEntity(Entity(3, 50, 50), kSquare));
  EXPECT_FALSE(grid.addMapEntity(Entity(3, 20, 20), kSquare));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"ERROR: Grid::addMapEntity"), std::u16string::npos);
  EXPECT_EQ(grid.getMapEntityData(3).position.x, 50.0f);
  grid.removeMapEntity(3);
  // Anything the refused call had filed around (20, 20) under the same id would be left over here
  // or counted among the entries.
  EXPECT_EQ(CellEntriesOf(grid, 3), 0);
  EXPECT_TRUE(grid.GetFigures().empty() || grid.GetFigures().count(3) == 0);
}

TEST(GridEntities, LookupsOfUnknownIdsTagsAndFigureRadii) {
  Grid grid(100, 100, 5);
  // An unknown id yields a writable reference to one shared default. The test dirties it on
  // purpose: the next failed lookup must hand it back with its initial values, or one caller's
  // writes would leak into another's result.
  Grid::MapEntityData& none = grid.getMapEntityData(42);
  EXPECT_EQ(none.ID, -1);
  none.HP = 500;
  none.mapProperties = 0x7;
  EXPECT_EQ(grid.findMapEntityData(43).HP, -1);  // the shared default comes back reset
  EXPECT_EQ(grid.getMapEntityData(43).mapProperties, 0u);

  grid.setTaggedEntity(u"bridge", 4);
  // Setting a tag again replaces its id, so the lookup gives 9 and not 4.
  grid.setTaggedEntity(u"bridge", 9);
  EXPECT_EQ(grid.getTaggedEntityID(u"bridge"), 9);
  EXPECT_EQ(grid.getTaggedEntityID(u"mill"), -1);

  ASSERT_TRUE(grid.addMapEntity(Entity(1, 50, 50, 0x2), kSquare));
  grid.addFigureForEntity(std::make_unique<logic::Circle>(20.0f, 20.0f, 1.0f), 900);
  EXPECT_EQ(grid.getMapEntityData(900).mapProperties, 0x7u);
  // Entities whose properties meet the mask 0x1 get 2.0 and the others 0.5. House 1 has properties
  // 0x2 and gets 0.5, while the border and entity 900, which was created with 0x7, get 2.0.
  grid.setFigureRadii(2.0f, 0.5f, 0x1);
  for (const auto& [id, figure] : grid.GetFigures()) {
    const float expected = id == 1 ? 0.5f : 2.0f;
    // The set radius is added to the figure's own: the circle of entity 900 was made with 1.0 and
    // ends at 3.0.
    EXPECT_FLOAT_EQ(figure->radius, id == 900 ? expected + 1.0f : expected) << id;
  }
  // Zero radii bring the polygon back from 0.5 to 0, so a new setting replaces the last one and
  // does not pile up on it.
  grid.setFigureRadii(0, 0, 0);
  EXPECT_EQ(grid.getPolygon(1)->radius, 0.0f);

  test::LogCapture log;
  const size_t anonymous = grid.GetFigures().count(-1);
  grid.addFigureForEntity(std::make_unique<logic::Circle>(20.0f, 20.0f, 1.0f), -1);
  EXPECT_EQ(grid.GetFigures().count(-1), anonymous);
  // The grid does hold an entity with id -1, but that id stands for anonymous ones and is not
  // reported as known. Filing a figure under it is refused with a log line.
  EXPECT_FALSE(grid.hasMapEntity(-1));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"ERROR: Grid::addFigureForEntity"), std::u16string::npos);
}

}  // namespace

// What the traffic controller reads of the grid: pieces under a square, properties, outlines.
TEST(GridEntities, TrafficSeesThePiecesPropertiesAndOutlinesOfFiledEntities) {
  Grid grid(200, 200, 5);
  ASSERT_TRUE(grid.addMapEntity(Entity(1, 50, 50, 0x6), kSquare));
  std::vector<logic::GridObstaclePiece> pieces;
  logic::CollectObstaclePieces(grid, 40, 40, 60, 60, pieces);
  int ofTheHouse = 0;
  for (const auto& piece : pieces)
    if (piece.entityID == 1) {
      EXPECT_EQ(piece.mapProperties, 0x6u);
      ++ofTheHouse;
    }
  EXPECT_GE(ofTheHouse, 4) << "each wall at least once, a wall crossing cells once per cell";
  pieces.clear();
  // This square touches neither the house, which spans 45 to 55, nor the border.
  logic::CollectObstaclePieces(grid, 100, 100, 110, 110, pieces);
  EXPECT_TRUE(pieces.empty());

  EXPECT_EQ(logic::GetEntityMapProperties(grid, 1), 0x6u);
  EXPECT_EQ(logic::GetEntityMapProperties(grid, 9), 0u);
  // The return value tells whether the entity has an outline to test, and this flag receives the
  // answer. It starts false and is true before the second call, so both results must have been
  // written by the call.
  bool inside = false;
  EXPECT_TRUE(logic::TestEntityOutline(grid, 1, 51, 49, inside));
  EXPECT_TRUE(inside);
  EXPECT_TRUE(logic::TestEntityOutline(grid, 1, 58, 49, inside));
  EXPECT_FALSE(inside);
  EXPECT_FALSE(logic::TestEntityOutline(grid, 9, 51, 49, inside));
}

namespace {

// The pieces of the cells of a rectangle, one cell at a time, as the piece query must find them.
std::vector<const logic::GridSegmentEntry*> PiecesCellByCell(const Grid& grid, int32_t i0, int32_t j0, int32_t i1,
                                                             int32_t j1) {
  // Both index bounds are inclusive and cells are read column by column, the order the query has
  // to match. Addresses are kept, so a wall filed in two cells counts as two distinct entries.
  std::vector<const logic::GridSegmentEntry*> pieces;
  for (int32_t i = i0; i <= i1; ++i)
    for (int32_t j = j0; j <= j1; ++j)
      for (const logic::GridSegmentEntry& piece : *grid.GetCellSegments(i, j)) pieces.push_back(&piece);
  return pieces;
}

// Works only while the query passes references to the cells' own entries; a reference to a
// temporary copy would give addresses that match nothing.
std::vector<const logic::GridSegmentEntry*> PiecesQueried(const Grid& grid, float ax, float ay, float bx, float by) {
  std::vector<const logic::GridSegmentEntry*> pieces;
  grid.forEachPieceInRect(ax, ay, bx, by, [&](const logic::GridSegmentEntry& piece) { pieces.push_back(&piece); });
  return pieces;
}

}  // namespace

// The piece query passes over cells without pieces: it must still find every piece in cell order
// after entities come and go and after a cell is handed out for writing.
TEST(GridEntities, ThePieceQueryFindsEveryCellsPiecesInOrderThroughFilingAndRemoval) {
  // The twelve houses get ids 10 to 21, with centres from x = 12 to 177 and y = 20 to 56, which
  // leaves many cells without pieces between them and the border.
  Grid grid(200, 150, 5);  // 40 x 30 cells, the border in the outer ones
  for (int32_t k = 0; k < 12; ++k)
    ASSERT_TRUE(grid.addMapEntity(Entity(10 + k, 12.0f + 15.0f * float(k), 20.0f + 9.0f * float(k % 5)), kSquare));
  const auto expectSame = [&](const char* when) {
    // Inclusive cell ranges: the whole grid, an inner block, a single column, a single row and a
    // far corner.
    const int32_t boxes[][4] = {{0, 0, 39, 29}, {2, 3, 9, 11}, {17, 0, 17, 29}, {0, 14, 39, 14}, {35, 25, 39, 29}};
    for (const auto& b : boxes) {
      const float ax = 5.0f * float(b[0]), ay = 5.0f * float(b[1]);
      // Adding 4.9 stays inside the last cell of width 5: cell 39 starts at 195 and the corner
      // lies at 199.9.
      const float bx = 5.0f * float(b[2]) + 4.9f, by = 5.0f * float(b[3]) + 4.9f;
      // The larger corner is passed first, so the query must also put the corners in order itself.
      EXPECT_EQ(PiecesQueried(grid, bx, by, ax, ay), PiecesCellByCell(grid, b[0], b[1], b[2], b[3]))
          << when << ": cells " << b[0] << "," << b[1] << " - " << b[2] << "," << b[3];
    }
  };
  expectSame("filed");
  // Both ways of taking an entity out are used, since either must leave the query in agreement
  // with the cells.
  grid.removeMapEntity(12);
  grid.discardMapEntity(15);
  expectSame("removed");
  // The left wall of house 10 stands at x = 7 from y = 15 to 25 and so passes through cell (1, 4).
  ASSERT_FALSE(grid.GetCellSegments(1, 4)->empty());
  grid.GetCell(1, 4);  // written through: the unit lists may change, the pieces stay
  ASSERT_TRUE(grid.addMapEntity(Entity(40, 33, 27), kSquare));
  expectSame("refiled");
  // The houses reach no farther than y = 61, so this rectangle is empty, while the one over the
  // whole map meets walls.
  EXPECT_TRUE(grid.isRectangleClear(100, 120, 110, 130, 0x1));
  EXPECT_FALSE(grid.isRectangleClear(0, 0, 199, 149, 0x1));
}
