#include "ui/Mission/LayoutMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace mission {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The HUD double: a 1000 x 1000 map answered per unit square from a table of blocked squares, a
// playable zone of x below a bound, and start points per company.
class TestHud : public MapperHud {
 public:
  std::set<std::pair<int, int>> blocked;  // all three movement types
  std::map<int32_t, std::pair<float, float>> starts;
  int32_t battleGridCell(float x, float y) const override {
    if (x < 0 || y < 0 || x >= 1000 || y >= 1000) return -1;
    return blocked.count({int(std::floor(x)), int(std::floor(y))}) ? 7 : 0;
  }
  bool isInPlayableZone(float, float) const override { return true; }
  std::optional<std::pair<float, float>> startPoint(int32_t id, bool) const override {
    auto it = starts.find(id);
    if (it == starts.end()) return std::nullopt;
    return it->second;
  }
  void blockRect(int x0, int y0, int x1, int y1) {
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y1; ++y) blocked.insert({x, y});
  }
};

// Companies 8 wide side by side around (500, 500), facing +y, all of movement type 1.
logic::Layout MakeLine(int32_t count, float facing = kPi / 2) {
  logic::Layout layout;
  for (int32_t i = 0; i < count; ++i) {
    auto shape = std::make_unique<logic::Shape>();
    shape->setUnitCount(1, 3.5f);  // 8 x 8
    shape->setPosition(500 + 10.0f * float(i) - 5.0f * float(count - 1), 500, facing);
    layout.setShape(i + 1, std::move(shape));
  }
  layout.transform(500, 500, facing, false);
  return layout;
}

void ExpectDisjointLines(const LayoutMapper& mapper) {
  for (const auto* packs : {&mapper.packs(), &mapper.mirroredPacks()}) {
    for (const LayoutMapper::Pack& p : *packs) {
      for (const auto& line : p.lines) {
        for (size_t i = 1; i < line.size(); ++i) EXPECT_GE(line[i].column, line[i - 1].column + line[i - 1].span);
      }
    }
  }
}

struct MapperFixture : ::testing::Test {
  TestHud hud;
  LayoutMapper mapper{hud, [](int32_t) { return 1; }};
  void prepare(logic::Layout& layout) {
    mapper.SetLimits(layout, 250, 200, 10);
    mapper.Prepare(layout);
  }
};

TEST_F(MapperFixture, MapPlacesEveryCompanyOnOpenGround) {
  logic::Layout layout = MakeLine(4);
  prepare(layout);
  EXPECT_EQ(mapper.grid().columns(), 27);
  EXPECT_EQ(mapper.grid().rows(), 21);
  const int32_t result = mapper.Map(layout, 0, 600, 600, kPi / 2, true, 6, false);
  EXPECT_TRUE(result == 2 || result == 4 || result == 8);
  ASSERT_FALSE(mapper.packs().empty());
  EXPECT_EQ(mapper.packs().size(), mapper.mirroredPacks().size());
  for (size_t i = 1; i < mapper.packs().size(); ++i) EXPECT_LE(mapper.packs()[i - 1].width, mapper.packs()[i].width);
  EXPECT_EQ(layout.size(), 4u);
  for (int32_t id : layout.getCompanyIds()) {
    EXPECT_LT(std::hypot(layout.getShape(id)->getX() - 600, layout.getShape(id)->getY() - 600), 150.0f);
  }
  ExpectDisjointLines(mapper);
  // Every level places the companies apart from each other.
  for (int32_t level = 0; level < int32_t(mapper.packs().size()) + 2; ++level) {
    mapper.Map(layout, level, 600, 600, kPi / 2, false, 6, false);
    std::set<std::pair<int, int>> cells;
    for (int32_t id : layout.getCompanyIds()) {
      cells.insert({int(std::floor(layout.getShape(id)->getX())), int(std::floor(layout.getShape(id)->getY()))});
    }
    EXPECT_EQ(cells.size(), 4u) << level;
  }
}

TEST_F(MapperFixture, RefreshOnlyAfterRealMoves) {
  logic::Layout layout = MakeLine(3);
  prepare(layout);
  mapper.Map(layout, 1, 600, 600, kPi / 2, true, 6, false);
  const int32_t refreshes = mapper.refreshCount(), rebuilds = mapper.rebuildCount();
  mapper.Map(layout, 1, 600.9f, 600, kPi / 2, false, 6, false);
  EXPECT_EQ(mapper.refreshCount(), refreshes);
  mapper.Map(layout, 1, 601.1f, 600, kPi / 2, false, 6, false);
  EXPECT_EQ(mapper.refreshCount(), refreshes + 1);
  // Open ground on both sides: the refresh changed no cell, so the packs stand.
  EXPECT_EQ(mapper.rebuildCount(), rebuilds);
}

// A house-sized block (the sample house is a few cells across) under the drop point: no company
// of a two-company move stands on a blocked cell.
TEST_F(MapperFixture, TwoCompaniesAvoidTheHouse) {
  hud.blockRect(585, 585, 615, 615);
  logic::Layout layout = MakeLine(2);
  prepare(layout);
  for (int32_t level : {0, 1, 3}) {
    mapper.Map(layout, level, 600, 600, kPi / 2, level == 0, 6, false);
    for (int32_t id : layout.getCompanyIds()) {
      const logic::Shape* s = layout.getShape(id);
      EXPECT_FALSE(hud.blocked.count({int(std::floor(s->getX())), int(std::floor(s->getY()))}))
          << level << " " << s->getX() << " " << s->getY();
    }
  }
  ExpectDisjointLines(mapper);
}

// Ground open only in scattered cells: no width fits, the scattered arrangement still places all.
TEST_F(MapperFixture, ScatteredPlacesEveryCompany) {
  hud.blockRect(300, 300, 900, 900);
  for (int dx : {-40, 0, 40}) hud.blocked.erase({600 + dx, 600});
  logic::Layout layout = MakeLine(3);
  prepare(layout);
  const int32_t result = mapper.Map(layout, 0, 600, 600, kPi / 2, true, 6, false);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(layout.size(), 3u);
  ASSERT_FALSE(mapper.packs().empty());
  EXPECT_TRUE(mapper.packs()[0].flags & kPackScattered);
  EXPECT_EQ(mapper.packs()[0].companies().size(), 3u);
}

// Apply puts every company on the cells its pack names, in the grid as it was sampled: the body
// of a company (its anchor half its depth behind the front) stands at the middle of its span's
// cells in its line's row, whether the pack's width and line count are odd or even (an even one,
// centred in the odd grid, is not centred on the anchor).
TEST_F(MapperFixture, ApplyPutsEachCompanyOnTheCellsOfItsPack) {
  const struct {
    int32_t columnsPerLine, lines, span;
  } cases[] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {2, 2, 1}, {1, 2, 2}, {2, 3, 2}};
  const float facing = 30 * kPi / 180;
  for (const auto& c : cases) {
    logic::Layout layout = MakeLine(c.columnsPerLine * c.lines);
    prepare(layout);
    mapper.Map(layout, 0, 600, 600, facing, true, 6, false);
    const MapperGrid& grid = mapper.grid();
    LayoutMapper::Pack pack;
    pack.width = c.columnsPerLine * c.span;
    pack.lineCount = c.lines;
    const int32_t left = (grid.columns() - pack.width) / 2, top = (grid.rows() - pack.lineCount) / 2;
    int32_t id = 1;
    for (int32_t l = 0; l < c.lines; ++l) {
      pack.lines.emplace_back();
      for (int32_t k = 0; k < c.columnsPerLine; ++k) {
        LayoutMapper::ShapeInfo s;
        s.companyId = id++;
        s.unitClass = 1;
        s.width = s.depth = 8;
        s.span = c.span;
        s.column = left + k * c.span;
        s.line = top + l;
        pack.lines.back().push_back(s);
      }
    }
    mapper.Apply(layout, pack, 600, 600, facing);
    for (const auto& line : pack.lines) {
      for (const LayoutMapper::ShapeInfo& s : line) {
        const logic::Shape* shape = layout.getShape(s.companyId);
        ASSERT_NE(shape, nullptr);
        const MapperGrid::Cell& first = grid.cell(s.line, s.column);
        const MapperGrid::Cell& last = grid.cell(s.line, s.column + s.span - 1);
        const float bodyX = shape->getX() - std::cos(facing) * s.depth / 2;
        const float bodyY = shape->getY() - std::sin(facing) * s.depth / 2;
        EXPECT_NEAR(bodyX, (first.x + last.x) / 2, 1e-3f) << c.columnsPerLine << "x" << c.lines << " company " << s.companyId;
        EXPECT_NEAR(bodyY, (first.y + last.y) / 2, 1e-3f) << c.columnsPerLine << "x" << c.lines << " company " << s.companyId;
        EXPECT_NEAR(shape->getDirection(), facing, 1e-4f);
      }
    }
  }
}

// A two-company line beside a wall that stops at the edge of its cells: both companies stand on
// the open cells they were fitted to, none on the wall (half a cell off, one would).
TEST_F(MapperFixture, ASideBySidePairKeepsOffTheWallBesideItsCells) {
  logic::Layout layout = MakeLine(2);
  prepare(layout);
  // Facing +y with cells of 10: the grid's middle column spans x 595 to 605, the pair takes the
  // columns x 585 to 605. Block the ground east of x 605 in the rows about the anchor.
  hud.blockRect(605, 560, 700, 640);
  mapper.Map(layout, 0, 600, 600, kPi / 2, true, 6, false);
  for (int32_t level = 0; level < int32_t(mapper.packs().size()); ++level) {
    mapper.Map(layout, level, 600, 600, kPi / 2, false, 6, false);
    for (int32_t id : layout.getCompanyIds()) {
      const logic::Shape* s = layout.getShape(id);
      const float bodyY = s->getY() - 4.0f;
      if (bodyY + 4.0f <= 560.0f || bodyY - 4.0f >= 640.0f) continue;  // beside the wall's rows
      EXPECT_LE(s->getX() + 4.0f, 605.0f) << "level " << level << " company " << id << " at " << s->getX() << "," << s->getY();
    }
  }
}

TEST_F(MapperFixture, PrepareFacesAcrossPi) {
  const float deg = kPi / 180;
  logic::Layout layout = MakeLine(2, 179 * deg);
  layout.getShape(2)->setPosition(layout.getShape(2)->getX(), layout.getShape(2)->getY(), -179 * deg);
  prepare(layout);
  // The grid faces the group's mean, 180 degrees, not 0.
  EXPECT_NEAR(std::fabs(mapper.grid().facing()), kPi, 1e-3f);
}

}  // namespace
}  // namespace mission
