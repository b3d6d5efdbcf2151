#include "ui/Mission/LayoutMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>

#include "tests/Support/LogCapture.h"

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

// A cell that changes under the grid is seen only after a refresh, and that refresh rebuilds the
// packs: the pair standing where the house now is moves off it.
TEST_F(MapperFixture, ACellChangedByARefreshRebuildsThePacks) {
  logic::Layout layout = MakeLine(2);
  prepare(layout);
  auto onHouse = [&] {
    int32_t count = 0;
    for (int32_t id : layout.getCompanyIds()) {
      const logic::Shape* s = layout.getShape(id);
      count += int32_t(hud.blocked.count({int(std::floor(s->getX())), int(std::floor(s->getY()))}));
    }
    return count;
  };
  mapper.Map(layout, 0, 600, 600, kPi / 2, true, 6, false);
  const int32_t refreshes = mapper.refreshCount(), rebuilds = mapper.rebuildCount();
  hud.blockRect(585, 585, 615, 615);
  ASSERT_GT(onHouse(), 0) << "the pair should stand where the house goes";
  // Too small a move: the grid is not sampled again, the packs stand on the old ground.
  mapper.Map(layout, 0, 600.9f, 600, kPi / 2, true, 6, false);
  EXPECT_EQ(mapper.refreshCount(), refreshes);
  EXPECT_EQ(mapper.rebuildCount(), rebuilds);
  EXPECT_GT(onHouse(), 0);
  mapper.Map(layout, 0, 601.1f, 600, kPi / 2, true, 6, false);
  EXPECT_EQ(mapper.refreshCount(), refreshes + 1);
  EXPECT_EQ(mapper.rebuildCount(), rebuilds + 1);
  EXPECT_EQ(onHouse(), 0);
  ExpectDisjointLines(mapper);
  // The next real move over the same ground changes no cell: no rebuild.
  mapper.Map(layout, 0, 602.2f, 600, kPi / 2, true, 6, false);
  EXPECT_EQ(mapper.refreshCount(), refreshes + 2);
  EXPECT_EQ(mapper.rebuildCount(), rebuilds + 1);
}

// The mirror vote through Map. Two companies side by side facing +y: the shown (plain) pack puts
// company 1 at the anchor + (-10, 4) and company 2 at + (0, 4), both turned with each test angle
// about the anchor; the mirror swaps them. Start points (relative to the anchor) pick how many of
// the seven test angles (facing -15 ... +15 degrees) see the plain paths cross and the mirror's
// not. Company 1 from below company 1's place, company 2 from the far left at height y0: the plain
// paths cross at the angles that lift company 1 above company 2's path (y0 -4: 5 angles; 1.5: 4;
// 6.5: 3; 12: 2; each boundary at least 0.4 away from the nearest place), the mirror's never.
struct MirrorStarts {
  float x1, y1, x2, y2;
};
constexpr MirrorStarts kCrossed{40, -100, -50, -100};    // every angle votes for the mirror
constexpr MirrorStarts kUncrossed{-50, -100, 40, -100};  // no angle does
constexpr MirrorStarts SplitStarts(float y0) { return {-10, -60, -60, y0}; }

struct MirrorFixture : MapperFixture {
  logic::Layout layout = MakeLine(2);
  void SetUp() override { prepare(layout); }
  void setStarts(const MirrorStarts& s, float ax, float ay) {
    hud.starts[1] = {ax + s.x1, ay + s.y1};
    hud.starts[2] = {ax + s.x2, ay + s.y2};
  }
  // Maps at the anchor and checks that the layout shows the pack the mirror flag names.
  bool map(float ax, float ay) {
    mapper.Map(layout, 0, ax, ay, kPi / 2, true, 6, false);
    const float x1 = layout.getShape(1)->getX() - ax, x2 = layout.getShape(2)->getX() - ax;
    EXPECT_NEAR(mapper.mirrored() ? x1 : x2, 0.0f, 1e-3f);
    EXPECT_NEAR(mapper.mirrored() ? x2 : x1, -10.0f, 1e-3f);
    return mapper.mirrored();
  }
};

TEST_F(MirrorFixture, CrossingPathsFlipTheMirrorBothWays) {
  setStarts(kUncrossed, 600, 600);
  EXPECT_FALSE(map(600, 600));
  setStarts(kCrossed, 610, 600);
  EXPECT_TRUE(map(610, 600));
  // Neither the place nor the level changed: no new vote, whatever the start points say now.
  setStarts(kUncrossed, 610, 600);
  EXPECT_TRUE(map(610, 600));
  EXPECT_FALSE(map(620, 600));
}

TEST_F(MirrorFixture, VotesBetweenTheThresholdsKeepTheMirror) {
  const struct {
    float y0;
    int32_t votes;
  } splits[] = {{-4, 5}, {1.5f, 4}, {6.5f, 3}, {12, 2}};
  for (bool before : {false, true}) {
    for (const auto& split : splits) {
      SCOPED_TRACE(testing::Message() << "mirrored before " << before << ", " << split.votes << " votes");
      setStarts(before ? kCrossed : kUncrossed, 600, 600);
      ASSERT_EQ(map(600, 600), before);
      setStarts(SplitStarts(split.y0), 620, 600);
      const bool expected = split.votes > 4 ? true : split.votes < 3 ? false : before;
      EXPECT_EQ(map(620, 600), expected);
    }
  }
}

// The log texts, each exactly as written, where it is written.
std::vector<std::u16string> ErrorsOf(const test::LogCapture& log, const std::u16string& text) {
  std::vector<std::u16string> found;
  for (const std::u16string& line : log.Lines()) {
    if (line.find(text) != std::u16string::npos) found.push_back(line);
  }
  return found;
}

// A company of no known movement type: every cell reads as passable for it (so it stands on ground
// blocked for all three types) and each reading is logged.
TEST(LayoutMapperLog, UnknownMovementTypeLogsAndReadsAsPassable) {
  TestHud hud;
  hud.blockRect(300, 300, 900, 900);
  LayoutMapper mapper{hud, [](int32_t) { return 0x20; }};
  logic::Layout layout = MakeLine(2);
  mapper.SetLimits(layout, 250, 200, 10);
  test::LogCapture log;
  mapper.Prepare(layout);
  mapper.Map(layout, 0, 600, 600, kPi / 2, true, 6, false);
  const std::u16string text = u"LayoutMapper::ShapeInfo::CheckPassibilityFlag - unknown company movement type";
  const auto found = ErrorsOf(log, text);
  ASSERT_FALSE(found.empty());
  for (const std::u16string& line : found) EXPECT_EQ(line, u"ERROR: " + text);
  ASSERT_FALSE(mapper.packs().empty());
  for (const LayoutMapper::Pack& p : mapper.packs()) EXPECT_FALSE(p.flags & kPackScattered);
  EXPECT_EQ(mapper.currentPack().companies().size(), 2u);
}

// NormalizeLine logs only when its fixed end companies leave negative room: a row open in one cell
// puts the first and the last company of a pair on it. A row open nowhere fails without the text.
TEST_F(MapperFixture, NormalizeLineLogsNegativeRoomOnly) {
  const std::u16string text = u"LayoutMapper::NormalizeLine - something wrong with pack";
  for (bool oneOpenCell : {true, false}) {
    SCOPED_TRACE(oneOpenCell ? "one open cell" : "no open cell");
    hud.blocked.clear();
    logic::Layout layout = MakeLine(2);
    mapper.SetLimits(layout, 250, 200, 10);
    // The grid faces +y at the layout's reference (500, 500): cell (row, column) is the square
    // of side 10 about its centre. Block row 10 except, when asked, its middle column.
    mapper.Prepare(layout);
    for (int32_t column = 0; column < mapper.grid().columns(); ++column) {
      if (oneOpenCell && column == 13) continue;
      const MapperGrid::Cell& c = mapper.grid().cell(10, column);
      hud.blockRect(int(std::lround(c.x)) - 5, int(std::lround(c.y)) - 5, int(std::lround(c.x)) + 5, int(std::lround(c.y)) + 5);
    }
    mapper.Map(layout, 0, 510, 500, kPi / 2, true, 6, false);  // moved: the grid is sampled again
    mapper.Map(layout, 0, 500, 500, kPi / 2, true, 6, false);
    ASSERT_EQ(bool(mapper.grid().cell(10, 13).flags & 1), !oneOpenCell);
    ASSERT_TRUE(mapper.grid().cell(10, 12).flags & 1);
    std::vector<LayoutMapper::ShapeInfo> line(2);
    for (size_t i = 0; i < line.size(); ++i) {
      line[i].companyId = int32_t(i) + 1;
      line[i].unitClass = 1;
      line[i].line = 10;
      line[i].column = 12 + int32_t(i);
    }
    test::LogCapture log;
    EXPECT_FALSE(mapper.NormalizeLine(line, 0, mapper.grid().columns() - 1));
    EXPECT_EQ(line[0].column, 12);
    EXPECT_EQ(line[1].column, 13);
    const auto found = ErrorsOf(log, text);
    if (oneOpenCell) {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0], u"ERROR: " + text);
    } else {
      EXPECT_TRUE(found.empty());
    }
  }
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
